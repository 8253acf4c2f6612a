/*
 * Exposes the month view to assistive technology as a table whose cells are the grid's days, each
 * with the day's event lines as children. MonthViewAccessible creates each cell and line interface
 * on first request, registers it with QAccessible and keeps its id in m_nodes under "day" or
 * "day/line". It deletes all of them when it is destroyed. Cell and line nodes hold only their
 * indices and recompute date, text and events from the view on every call, so they follow month
 * changes without being rebuilt. A selection change in the view is sent out as a focus event for
 * the newly selected cell.
 */
#include "MonthViewAccessible.h"

#include "ItemDescription.h"
#include "ItemSource.h"
#include "MonthLayout.h"
#include "MonthView.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

// dayRect is in widget coordinates, while accessibility rectangles are in global screen
// coordinates.
QRect toScreen(const QWidget *widget, const QRect &rect)
{
    return QRect(widget->mapToGlobal(rect.topLeft()), rect.size());
}

// The events of a grid's day, all of them, in the order of the lines.
std::vector<MonthLayout::Line> eventsOfDay(const TPlannerMonthView *view, int index)
{
    const TDBDaySource *source = view->itemSource();
    static const std::vector<std::unique_ptr<TPlannerItem>> none;
    // Laid out anew with AllLines on each call, apart from the view's cache, so it includes events
    // cut from the painted cell. The static empty vector keeps the reference valid without a
    // source.
    const MonthLayout all(view->month(), source ? source->items() : none, MonthLayout::AllLines);
    if (index < 0 || index >= int(all.days().size()))
        return {};
    return all.days()[size_t(index)].lines;
}

class MonthViewAccessible;

class EventLineAccessible : public QAccessibleInterface
{
public:
    EventLineAccessible(const MonthViewAccessible *parent, int day, int line)
        : m_parent(parent), m_day(day), m_line(line)
    {}
    TPlannerMonthView *view() const;
    // A line node turns invalid when its day now has no more than m_line events, e.g. after a
    // removal, while its id stays in m_nodes.
    bool isValid() const override { return view() && m_line < int(eventsOfDay(view(), m_day).size()); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return view() ? view()->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Only invisibility is reported; a line is neither focusable nor selectable.
        state.invisible = !view() || !view()->isVisible();
        return state;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!view())
            return {};
        const std::vector<MonthLayout::Line> lines = eventsOfDay(view(), m_day);
        if (m_line >= int(lines.size()))
            return {};
        const MonthLayout::Line &line = lines[size_t(m_line)];
        // Same wording as TPlannerMonthView::dayLines, so a line's name matches its cell's
        // description.
        if (t == QAccessible::Name)
            return line.time.isEmpty() ? QStringLiteral("cały dzień ") + line.subject
                                       : line.time + QLatin1Char(' ') + line.subject;
        if (t == QAccessible::Description)
            return ItemDescription(*line.item);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

private:
    const MonthViewAccessible *m_parent;
    int m_day;
    int m_line;
};

class DayCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    DayCellAccessible(const MonthViewAccessible *parent, int index) : m_parent(parent), m_index(index) {}
    TPlannerMonthView *view() const;
    // Index 0 is the grid's first day, so any index maps to that day plus the index.
    QDate date() const { return view() ? MonthLayout::gridStart(view()->month()).addDays(m_index) : QDate(); }
    bool isValid() const override { return view() && m_index < MonthLayout::gridDays(view()->month()); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return view() ? view()->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !view() || !view()->isVisible();
        state.focusable = true;
        state.selectable = true;
        // Selected when the view's selected date is this cell's date; focused additionally needs
        // the view to have keyboard focus.
        state.selected = view() && view()->selectedDate() == date();
        state.focused = state.selected && view()->hasFocus();
        return state;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!view())
            return {};
        if (t == QAccessible::Name)
            return MonthLayout::dayName(date());
        if (t == QAccessible::Description) {
            const QStringList lines = view()->dayLines(m_index);
            // A day without events gets a fixed text instead of an empty description.
            return lines.isEmpty() ? QStringLiteral("Brak wydarzeń") : lines.join(QLatin1Char('\n'));
        }
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return view() ? toScreen(view(), view()->dayRect(date())) : QRect(); }
    // Counts every event of the day, not only the lines painted.
    int childCount() const override { return view() ? int(eventsOfDay(view(), m_index).size()) : 0; }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the table-cell interface is offered here; other casts give null.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }
    bool isSelected() const override { return state().selected; }
    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    // Example: index 9 is row 1, column 2.
    int columnIndex() const override { return m_index % 7; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int rowIndex() const override { return m_index / 7; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    const MonthViewAccessible *m_parent;
    int m_index;
};

// One node per day and per line, made on demand and kept while the view lives, so that assistive
// technology gets the same object each time it asks.
class MonthViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit MonthViewAccessible(TPlannerMonthView *view) : QAccessibleWidget(view, QAccessible::Table)
    {
        // The view is the context, so the connection also goes when the view does. The destructor
        // disconnects it as well, since the lambda captures this.
        m_selection = QObject::connect(view, &TPlannerMonthView::selectedDateChanged, view, [this](const QDate &date) {
            const int index = MonthLayout::gridStart(this->view()->month()).daysTo(date);
            // No focus event is sent when the view lacks focus or the date lies before the grid.
            if (!this->view()->hasFocus() || index < 0)
                return;
            QAccessibleEvent focus(child(int(index)), QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        });
    }
    // Deletes every registered node, since each holds a plain pointer to this object.
    ~MonthViewAccessible() override
    {
        QObject::disconnect(m_selection);
        for (QAccessible::Id id : std::as_const(m_nodes))
            QAccessible::deleteAccessibleInterface(id);
    }

    TPlannerMonthView *view() const { return static_cast<TPlannerMonthView *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // The name joins the widget's accessible name with the month name and the year.
        if (t == QAccessible::Name)
            return view()->accessibleName() + QLatin1Char(' ')
                + QLocale(QLocale::Polish, QLocale::Poland).standaloneMonthName(view()->month().month())
                + QLatin1Char(' ') + QString::number(view()->month().year());
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return MonthLayout::gridDays(view()->month()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // node() returns the same interface for an index on every call.
        return node(QString::number(index), [&] { return new DayCellAccessible(this, index); });
    }
    QAccessibleInterface *lineNode(int day, int line) const
    {
        return node(QStringLiteral("%1/%2").arg(day).arg(line),
                    [&] { return new EventLineAccessible(this, day, line); });
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only looks among nodes already created and never creates one.
        for (int index = 0; index < childCount(); ++index)
            if (m_nodes.contains(QString::number(index))
                && QAccessible::accessibleInterface(m_nodes.value(QString::number(index))) == child)
                return index;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // child() creates each cell node it reaches, so one hit test can register every cell.
        for (int index = 0; index < childCount(); ++index)
            if (QAccessibleInterface *day = child(index); day->rect().contains(x, y))
                return day;
        return nullptr;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // The row is not checked here; child() rejects an index outside the grid.
        return column >= 0 && column < 7 ? child(row * 7 + column) : nullptr;
    }
    // Exactly one cell, the one of the selected date, is reported as selected.
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface *> selectedCells() const override { return {child(selectedIndex())}; }
    QString columnDescription(int column) const override
    {
        return QLocale(QLocale::Polish, QLocale::Poland).standaloneDayName(column + 1, QLocale::LongFormat);
    }
    QString rowDescription(int) const override { return {}; }
    // Whole rows or columns are never selected, and the select and unselect calls below refuse.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return 7; }
    int rowCount() const override { return childCount() / 7; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    // Offset in days of the selected date from the grid's first day, which is the cell index.
    int selectedIndex() const { return int(MonthLayout::gridStart(view()->month()).daysTo(view()->selectedDate())); }

    template <typename Make>
    QAccessibleInterface *node(const QString &id, Make make) const
    {
        // make() runs only for an id not yet stored; the registered interface's id is kept, and
        // each call looks the interface up by that id.
        if (!m_nodes.contains(id))
            m_nodes.insert(id, QAccessible::registerAccessibleInterface(make()));
        return QAccessible::accessibleInterface(m_nodes.value(id));
    }

    mutable QHash<QString, QAccessible::Id> m_nodes; // "day" and "day/line"
    QMetaObject::Connection m_selection;
};

TPlannerMonthView *EventLineAccessible::view() const
{
    return m_parent->view();
}

QAccessibleInterface *EventLineAccessible::parent() const
{
    // The parent is the cached cell node of the line's day.
    return m_parent->child(m_day);
}

QRect EventLineAccessible::rect() const
{
    // A line has no painted box of its own, so it reports its day's cell rectangle.
    return m_parent->child(m_day)->rect();
}

TPlannerMonthView *DayCellAccessible::view() const
{
    return m_parent->view();
}

QAccessibleInterface *DayCellAccessible::parent() const
{
    // The parent is the view's interface as QAccessible finds it, rather than m_parent itself.
    return QAccessible::queryAccessibleInterface(view());
}

QAccessibleInterface *DayCellAccessible::child(int index) const
{
    return index >= 0 && index < childCount() ? m_parent->lineNode(m_index, index) : nullptr;
}

int DayCellAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (int index = 0; index < childCount(); ++index)
        if (m_parent->lineNode(m_index, index) == child)
            return index;
    return -1;
}

} // namespace

QAccessibleInterface *NewMonthViewAccessible(TPlannerMonthView *view)
{
    // Makes a new table interface for the view; the cell and line nodes it creates live as long as
    // it does.
    return new MonthViewAccessible(view);
}
