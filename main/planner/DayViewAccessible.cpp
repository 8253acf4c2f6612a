/*
 * Exposes the painted day view to assistive technology as a one-row table whose columns are the
 * days shown, each day a list whose children are that day's events, taken from WeekLayout segments
 * of the view's item source. DayViewAccessible creates DayAccessible and EventAccessible nodes on
 * first request and keeps their registered ids in two hashes, so repeated queries return the same
 * objects until the table is destroyed and deletes them. Day and event nodes hold the view through
 * a QPointer and re-read the live items on every call, finding an event by its key and day.
 * Selection changes of the view become focus events on the matching event node. Event actions
 * select the event, then queue opening or moving it. DayViewAccessibleFactory builds the table for
 * TPlannerView widgets and hands TPlannerMonthView to the month view's function.
 */
#include "DayViewAccessible.h"

#include "DayView.h"
#include "ItemDescription.h"
#include "ItemSource.h"
#include "MonthView.h"
#include "MonthViewAccessible.h"
#include "PlannerItem.h"
#include "WeekLayout.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QKeySequence>
#include <QPointer>

namespace {

// The events of one day, in the order the view lays them out.
QList<TPlannerItem *> eventsOfDay(const TPlannerView *view, int day)
{
    QList<TPlannerItem *> events;
    const TDBDaySource *source = view->itemSource();
    // Without an item source the day has no events, so childCount reports zero and child returns
    // nullptr.
    if (!source)
        return events;
    // A fresh layout over all days shown is built on every call, and only the segments of the
    // asked day are kept, so each query pays for a full layout.
    const WeekLayout layout(view->dayAt(0), view->dayCount(), source->items());
    for (const WeekLayout::Segment &segment : layout.segments())
        if (segment.day == day)
            events.append(segment.item);
    return events;
}

QRect toScreen(const TPlannerView *view, const QRect &rect)
{
    // QAccessibleInterface::rect is in screen coordinates: the top-left corner is mapped from the
    // viewport and the size is kept.
    return QRect(view->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

class EventAccessible;

// The keyboard's changes of an event, offered as actions to assistive technology that lists them.
struct EventChange
{
    QString name;
    // Days to move the event by; negative moves it earlier.
    int days;
    // Grid rows to move the event by, or to change its length by when resize is set.
    int rows;
    // When set, the rows change the event's length instead of moving it.
    bool resize;
    // Reported by keyBindingsForAction only; the shortcut is not installed here.
    QKeySequence key;
};

const QList<EventChange> &eventChanges()
{
    // A function-local static built on first call; eventChange hands out pointers into it, which
    // stay valid for the program's life. Each name doubles as the action name.
    static const QList<EventChange> changes{
        {QStringLiteral("Przesuń o pół godziny wcześniej"), 0, -1, false, QKeySequence(Qt::CTRL | Qt::Key_Up)},
        {QStringLiteral("Przesuń o pół godziny później"), 0, 1, false, QKeySequence(Qt::CTRL | Qt::Key_Down)},
        {QStringLiteral("Przesuń o dzień wcześniej"), -1, 0, false, QKeySequence(Qt::CTRL | Qt::Key_Left)},
        {QStringLiteral("Przesuń o dzień później"), 1, 0, false, QKeySequence(Qt::CTRL | Qt::Key_Right)},
        {QStringLiteral("Skróć o pół godziny"), 0, -1, true, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Up)},
        {QStringLiteral("Wydłuż o pół godziny"), 0, 1, true, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Down)},
    };
    return changes;
}

const EventChange *eventChange(const QString &name)
{
    // A linear search by action name; the standard press and focus actions and unknown names give
    // nullptr, which callers use to tell change actions apart.
    for (const EventChange &change : eventChanges())
        if (change.name == name)
            return &change;
    return nullptr;
}

// One node per day and per event, made on demand and kept while the view lives, so that
// assistive technology gets the same object each time it asks.
class DayViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit DayViewAccessible(TPlannerView *view);
    ~DayViewAccessible() override;

    // The static_cast relies on the factory creating this interface only for TPlannerView widgets.
    TPlannerView *view() const { return static_cast<TPlannerView *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return view()->title();
        return QAccessibleWidget::text(t);
    }
    // Only the days are direct children; events are reached through their day nodes.
    int childCount() const override { return view()->dayCount(); }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    QAccessibleInterface *eventNode(int day, TPlannerItem *item) const;

    // A table of one row: the days shown are its columns, each day a cell listing its events.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    // Only row 0 exists; any column maps to its day node, and child gives nullptr for a column
    // outside the days shown.
    QAccessibleInterface *cellAt(int row, int column) const override { return row == 0 ? child(column) : nullptr; }
    // Exactly one cell, the day of the view's cell selection, is reported selected, also while an
    // event is selected.
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface *> selectedCells() const override { return {child(view()->selection().day)}; }
    QString columnDescription(int column) const override
    {
        return WeekLayout::dayHeaderText(view()->dayAt(column)).trimmed();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 1; }
    // No row is ever reported selected, so the selected column stands alone.
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return view()->dayCount(); }
    int rowCount() const override { return 1; }
    QList<int> selectedColumns() const override { return {view()->selection().day}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int column) const override { return column == view()->selection().day; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int column) override;
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    void announceSelection(TPlannerItem *item);

    // Day index to registered interface id, filled by child on first request.
    mutable QHash<int, QAccessible::Id> m_days;
    // Keyed by day and event key, so an event listed on two days gets a separate node for each.
    mutable QHash<QString, QAccessible::Id> m_events; // "day/key"
    // Kept so the destructor can break the connection, whose lambda captures this.
    QMetaObject::Connection m_selection;
};

// A day column shown as a list. It has no QObject, so its validity, geometry and name all come
// from the view.
class DayAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    DayAccessible(const DayViewAccessible *parent, int day) : m_parent(parent), m_view(parent->view()), m_day(day) {}

    // The node stays registered after the view is gone, but then reports itself invalid.
    bool isValid() const override { return !m_view.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    // Looked up through QAccessible rather than stored, so it resolves to the interface registered
    // for the view.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessible::Role role() const override { return QAccessible::List; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Hidden whenever the view is gone or not visible; no other state flag is set.
        state.invisible = !m_view || !m_view->isVisible();
        return state;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!m_view || t != QAccessible::Name)
            return {};
        return WeekLayout::dayHeaderText(m_view->dayAt(m_day)).trimmed();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_view)
            return {};
        // The column takes its left edge and width from the day's first cell and runs from the
        // viewport's top over its whole height, whatever the scroll position: a cell at x 120 and
        // 90 wide gives a column from 120 to 210.
        const QRect first = m_view->cellRect(m_day, 0);
        const QRect column(first.left(), 0, first.width(), m_view->viewport()->height());
        return toScreen(m_view, column);
    }
    int childCount() const override { return m_view ? int(eventsOfDay(m_view, m_day).size()) : 0; }
    QAccessibleInterface *child(int index) const override
    {
        const QList<TPlannerItem *> events = m_view ? eventsOfDay(m_view, m_day) : QList<TPlannerItem *>();
        if (index < 0 || index >= events.size())
            return nullptr;
        // Event nodes live in the table's cache, so the same event on the same day always gives
        // the same node.
        return m_parent->eventNode(m_day, events.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // childCount and child each rebuild the layout, so a hit test over n events builds it
        // about 2n+1 times.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface *node = child(i); node && node->rect().contains(x, y))
                return node;
        return nullptr;
    }

    int day() const { return m_day; }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the table cell interface is offered; other types get nullptr, with no fallback to a
        // base class.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }
    bool isSelected() const override { return m_view && m_view->selection().day == m_day; }
    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    // The column is the day index, matching cellAt(0, day).
    int columnIndex() const override { return m_day; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int rowIndex() const override { return 0; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    const DayViewAccessible *m_parent;
    QPointer<TPlannerView> m_view;
    int m_day;
};

class EventAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    EventAccessible(const DayViewAccessible *parent, int day, const QString &key)
        : m_parent(parent), m_view(parent->view()), m_day(day), m_key(key)
    {}

    // Events are read anew with every week switch: find the live one by its key, and among the
    // occurrences of a recurring event (which share the key) the one shown in this day.
    TPlannerItem *item() const
    {
        if (!m_view || !m_view->itemSource())
            return nullptr;
        TPlannerItem *found = nullptr;
        for (const auto &item : m_view->itemSource()->items()) {
            if (item->Key != m_key)
                continue;
            // An occurrence drawn in this day wins at once; otherwise the first item with the key
            // is returned, so the node still finds an event though isValid then reports false.
            if (!m_view->itemRect(item.get(), m_day).isEmpty())
                return item.get();
            found = found ? found : item.get();
        }
        return found;
    }

    // Valid only while the event is drawn in this day; item() runs twice here, each time scanning
    // all items.
    bool isValid() const override { return item() && !m_view->itemRect(item(), m_day).isEmpty(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    // The parent is the day node from the table's cache, created if it is not there yet.
    QAccessibleInterface *parent() const override { return m_parent->child(m_day); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const TPlannerItem *event = item();
        state.focusable = true;
        state.selectable = true;
        // Compared by address with the live item found by key, so it holds after the items are
        // read again.
        state.selected = event && m_view->selectedItem() == event;
        state.focused = state.selected && m_view->hasFocus();
        // A node whose event can no longer be found is reported invisible.
        state.invisible = !event;
        return state;
    }
    QString text(QAccessible::Text t) const override
    {
        const TPlannerItem *event = item();
        if (!event)
            return {};
        if (t == QAccessible::Name) {
            // The end comes from shownEnd, as on screen, giving names such as "10:00–11:00" before
            // the subject.
            const QString times = event->Start.toString(QStringLiteral("HH:mm")) + QStringLiteral("–")
                + event->shownEnd().toString(QStringLiteral("HH:mm"));
            // An event made from a task has no subject: its notes say what it is, as on screen.
            const QString what
                = event->Subject.isEmpty() ? event->Notes.join(QLatin1Char(' ')).simplified() : event->Subject;
            // With neither subject nor notes the name is the times alone.
            return what.isEmpty() ? times : times + QLatin1Char(' ') + what;
        }
        // What the tooltip says: when, what, the alarm, whether it repeats, the start of the notes.
        if (t == QAccessible::Description)
            return ItemDescription(*event);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const TPlannerItem *event = item();
        return event ? toScreen(m_view, m_view->itemRect(event, m_day)) : QRect();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        // The two standard actions come first, then every change in table order.
        QStringList names{pressAction(), setFocusAction()};
        for (const EventChange &change : eventChanges())
            names.append(change.name);
        return names;
    }
    QString localizedActionName(const QString &name) const override
    {
        // Change names are already the words to show and are returned as they are; the standard
        // names get Qt's localized text.
        return eventChange(name) ? name : QAccessibleActionInterface::localizedActionName(name);
    }
    QString localizedActionDescription(const QString &name) const override
    {
        if (name == pressAction())
            return QStringLiteral("Otwórz zdarzenie");
        if (name == setFocusAction())
            return QStringLiteral("Zaznacz zdarzenie");
        if (eventChange(name))
            return name + QStringLiteral(" i zapisz");
        return {};
    }
    void doAction(const QString &name) override
    {
        TPlannerItem *event = item();
        if (!event)
            return;
        // moveSelectedItem acts on the view's selection, so selecting the event first is what
        // makes a queued change apply to this event.
        m_view->selectItem(event);
        if (name == pressAction()) {
            // The event dialog is modal: open it after the caller (an assistive technology
            // waiting for its answer) has been answered, as a button's press does.
            QMetaObject::invokeMethod(
                m_view.data(),
                [view = m_view, key = m_key] {
                    // Captures the QPointer and key rather than this node, and looks the event up
                    // again when it runs, since items may have been read anew meanwhile.
                    if (!view || !view->itemSource())
                        return;
                    for (const auto &item : view->itemSource()->items())
                        if (item->Key == key) {
                            // The first item with the key is opened, whichever occurrence of a
                            // recurring event that is.
                            emit view->itemDblClick(item.get());
                            return;
                        }
                },
                Qt::QueuedConnection);
        } else if (name == setFocusAction()) {
            // Focus moves to the view itself; announceSelection then reports the selected event as
            // focused.
            m_view->setFocus(Qt::OtherFocusReason);
        } else if (const EventChange *change = eventChange(name)) {
            // Stored after the caller was answered: a failure is told in a message box.
            QMetaObject::invokeMethod(
                m_view.data(),
                [view = m_view, change = *change] {
                    if (view)
                        view->moveSelectedItem(change.days, change.rows, change.resize);
                },
                Qt::QueuedConnection);
        }
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction())
            return {QKeySequence(Qt::Key_Return).toString()};
        if (const EventChange *change = eventChange(name))
            return {change->key.toString()};
        return {};
    }

    const QString &key() const { return m_key; }

private:
    const DayViewAccessible *m_parent;
    QPointer<TPlannerView> m_view;
    int m_day;
    QString m_key;
};

DayViewAccessible::DayViewAccessible(TPlannerView *view) : QAccessibleWidget(view, QAccessible::Table)
{
    // The connection's context is the view, so it also ends with the view.
    m_selection = QObject::connect(view, &TPlannerView::selectedItemChanged, view,
                                   [this](TPlannerItem *item) { announceSelection(item); });
}

// The event selected from the keyboard is where the focus is for assistive technology.
void DayViewAccessible::announceSelection(TPlannerItem *item)
{
    // Only while the view has keyboard focus; a selection made in an unfocused view sends nothing.
    if (!item || !view()->hasFocus())
        return;
    const int day = view()->selection().day;
    // The day is that of the cell selection; an event not drawn there gets no focus event, since
    // its node would be invalid.
    if (view()->itemRect(item, day).isEmpty())
        return;
    QAccessibleEvent focus(eventNode(day, item), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

DayViewAccessible::~DayViewAccessible()
{
    // Disconnected first, so no selection change reaches this object while it is being destroyed.
    QObject::disconnect(m_selection);
    // Event nodes are deleted before day nodes; every id was registered by this object through
    // child or eventNode.
    for (QAccessible::Id id : std::as_const(m_events))
        QAccessible::deleteAccessibleInterface(id);
    for (QAccessible::Id id : std::as_const(m_days))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *DayViewAccessible::child(int index) const
{
    // Cached nodes of days above a day count that has since shrunk stay in the hash until
    // destruction.
    if (index < 0 || index >= view()->dayCount())
        return nullptr;
    if (!m_days.contains(index))
        m_days.insert(index, QAccessible::registerAccessibleInterface(new DayAccessible(this, index)));
    return QAccessible::accessibleInterface(m_days.value(index));
}

int DayViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Only days already created can be found, which covers any node a client holds, since day
    // nodes are made only through child.
    for (auto it = m_days.cbegin(); it != m_days.cend(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    return -1;
}

QAccessibleInterface *DayViewAccessible::childAt(int x, int y) const
{
    // A hit test creates every day node it passes.
    for (int day = 0; day < view()->dayCount(); ++day)
        if (QAccessibleInterface *node = child(day); node->rect().contains(x, y))
            return node;
    return nullptr;
}

bool DayViewAccessible::selectColumn(int column)
{
    if (column < 0 || column >= view()->dayCount())
        return false;
    // The selected rows keep their range and move to the chosen day after the event selection is
    // cleared: rows 18 to 21 on day 2 become rows 18 to 21 on day 5.
    const TPlannerView::CellRange cells = view()->selection();
    view()->selectItem(nullptr);
    view()->selectCells(column, cells.fromRow, cells.toRow);
    return true;
}

QAccessibleInterface *DayViewAccessible::eventNode(int day, TPlannerItem *item) const
{
    // Day 3 and key K give the id "3/K".
    const QString id = QString::number(day) + QLatin1Char('/') + item->Key;
    if (!m_events.contains(id))
        m_events.insert(id, QAccessible::registerAccessibleInterface(new EventAccessible(this, day, item->Key)));
    return QAccessible::accessibleInterface(m_events.value(id));
}

int DayAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // dynamic_cast rejects anything that is not an event node; a node of another day still matches
    // by key if that event is also listed in this day.
    const auto *node = dynamic_cast<const EventAccessible *>(child);
    if (!node || !m_view)
        return -1;
    const QList<TPlannerItem *> events = eventsOfDay(m_view, m_day);
    for (int i = 0; i < events.size(); ++i)
        if (events.at(i)->Key == node->key())
            return i;
    return -1;
}

} // namespace

QAccessibleInterface *DayViewAccessibleFactory(const QString &className, QObject *object)
{
    // The static casts below rely on the class name together with the widget check.
    if (className == QLatin1String("TPlannerView") && object && object->isWidgetType())
        return new DayViewAccessible(static_cast<TPlannerView *>(object));
    if (className == QLatin1String("TPlannerMonthView") && object && object->isWidgetType())
        return NewMonthViewAccessible(static_cast<TPlannerMonthView *>(object));
    // Any other class gets nullptr, so Qt goes on to its other factories.
    return nullptr;
}
