/*
 * Draws and drives a month grid of whole weeks, fed by a TDBDaySource. The source's signals only
 * mark the cached MonthLayout dirty. monthLayout() rebuilds it on demand from month(), the
 * source's items and the number of lines that fit in a cell, and painting, hit testing and
 * tooltips all read that cache. Geometry maps grid indices (row*7+column, Monday first) to cell
 * rectangles and back. renderMonth lays out a separate page at a fixed pixel width for printing
 * and leaves the cache alone.
 */
#include "MonthView.h"

#include "ItemSource.h"
#include "PlannerColours.h"
#include "PlannerItem.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace {

namespace Colour = PlannerColour;

// Inset in pixels between a cell's edge and its text; it also decides whether a long weekday name
// fits its header box.
constexpr int Padding = 4;
QLocale polish()
{
    return QLocale(QLocale::Polish, QLocale::Poland);
}

// Height of one event line and of the day-number row: the font height plus two pixels of spacing.
int lineHeight(const QFontMetrics &metrics)
{
    return metrics.height() + 2;
}

} // namespace

QRectF TPlannerMonthView::Geometry::cell(int index) const
{
    // Example: a 700×600 widget with title 30, header 26 and 6 weeks has cells 100 wide and
    // (600−56)/6 ≈ 90.7 high. Index 9 is row 1, column 2, at x 200, y 56+90.7. The max guards
    // against a zero week count.
    const double width = size.width() / 7.0;
    const double height = double(size.height() - titleHeight - headerHeight) / std::max(1, weeks);
    return QRectF((index % 7) * width, titleHeight + headerHeight + (index / 7) * height, width, height);
}

int TPlannerMonthView::Geometry::indexAt(const QPointF &pos) const
{
    const double top = titleHeight + headerHeight;
    // Points in the title or header, or outside the widget, give -1. The clamps absorb rounding at
    // the right and bottom edges; e.g. x 350 in a width of 700 gives column int(350*7/700)=3.
    if (pos.y() < top || pos.x() < 0 || pos.x() >= size.width() || pos.y() >= size.height())
        return -1;
    const int column = std::clamp(int(pos.x() * 7 / size.width()), 0, 6);
    const int row = std::clamp(int((pos.y() - top) * weeks / (size.height() - top)), 0, weeks - 1);
    return row * 7 + column;
}

TPlannerMonthView::TPlannerMonthView(QWidget *parent) : QWidget(parent), m_title(QStringLiteral("Terminarz Velno"))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Miesiąc"));
    // selectDate, run on each itemsReset, replaces this with the month's first day when the grid
    // does not hold it.
    m_selected = QDate::currentDate();
}

void TPlannerMonthView::setItemSource(TDBDaySource *source)
{
    // Drops every connection from the old source to this view, so its signals no longer invalidate
    // it.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        // A reset may bring a different range of days, so the selection is checked against the new
        // grid before the repaint.
        connect(m_source, &TDBDaySource::itemsReset, this, [this] {
            selectDate(m_selected);
            invalidate();
        });
        connect(m_source, &TDBDaySource::itemAdded, this, &TPlannerMonthView::invalidate);
        connect(m_source, &TDBDaySource::itemChanged, this, &TPlannerMonthView::invalidate);
        // Laid out again once the event has gone, so that no line holds it.
        connect(m_source, &TDBDaySource::itemAboutToBeRemoved, this, [this] {
            // Clearing m_layout at once drops its lines, which point at items (line.item is
            // dereferenced by the accessibility code). The queued invalidate repaints after the
            // removal has run.
            QMetaObject::invokeMethod(this, &TPlannerMonthView::invalidate, Qt::QueuedConnection);
            m_layout = MonthLayout();
            m_layoutDirty = true;
        });
    }
    invalidate();
}

void TPlannerMonthView::setTitle(const QString &title)
{
    m_title = title;
    update();
}

QDate TPlannerMonthView::month() const
{
    // The grid starts on the Monday before the month's first day, so its first week holds that day.
    const QDate inMonth = m_source ? m_source->day().addDays(6) : QDate::currentDate();
    return QDate(inMonth.year(), inMonth.month(), 1);
}

void TPlannerMonthView::selectDate(const QDate &date)
{
    const QDate first = MonthLayout::gridStart(month());
    // A date is held when it lies between the grid's first day and gridDays() − 1 days after it.
    // An invalid or outside date falls back to the month's first day, and an unchanged choice
    // emits nothing.
    const bool held = date.isValid() && first.daysTo(date) >= 0 && first.daysTo(date) < MonthLayout::gridDays(month());
    const QDate chosen = held ? date : month();
    if (chosen == m_selected)
        return;
    m_selected = chosen;
    update();
    emit selectedDateChanged(m_selected);
}

void TPlannerMonthView::invalidate()
{
    m_layoutDirty = true;
    update();
}

TPlannerMonthView::Geometry TPlannerMonthView::geometry(const QSize &size, const QFontMetrics &metrics, int weeks) const
{
    // The title band is the font height plus 12 pixels, and the weekday header the font height
    // plus 8.
    return {size, metrics.height() + 12, metrics.height() + 8, weeks};
}

int TPlannerMonthView::linesPerDay(const Geometry &geometry, const QFontMetrics &metrics) const
{
    // Room left in a cell after the day-number line and the top and bottom padding. Example: a
    // 90-pixel cell with 18-pixel lines leaves 90−18−8=64, which fits 3 event lines; the result is
    // never negative.
    const double room = geometry.cell(0).height() - lineHeight(metrics) - 2 * Padding;
    return std::max(0, int(room / lineHeight(metrics)));
}

MonthLayout TPlannerMonthView::layoutFor(const Geometry &geometry, const QFontMetrics &metrics) const
{
    // Static, so the reference handed to MonthLayout stays valid when there is no source.
    static const std::vector<std::unique_ptr<TPlannerItem>> none;
    return MonthLayout(month(), m_source ? m_source->items() : none, linesPerDay(geometry, metrics));
}

const MonthLayout &TPlannerMonthView::monthLayout() const
{
    if (m_layoutDirty) {
        const QFontMetrics metrics(font());
        // The week count comes from gridDays of the month, because the layout that would report
        // weeks() is the one being built.
        m_layout = layoutFor(geometry(size(), metrics, MonthLayout::gridDays(month()) / 7), metrics);
        m_layoutDirty = false;
    }
    return m_layout;
}

QRect TPlannerMonthView::dayRect(const QDate &date) const
{
    const MonthLayout &layout = monthLayout();
    const int index = layout.indexOf(date);
    if (index < 0)
        return {};
    // Geometry is recomputed from the current size and font rather than stored. The paint and
    // input handlers do the same, so they agree as long as the layout was built for this size.
    return geometry(size(), fontMetrics(), layout.weeks()).cell(index).toAlignedRect();
}

QStringList TPlannerMonthView::dayLines(int index) const
{
    static const std::vector<std::unique_ptr<TPlannerItem>> none;
    // Built with AllLines instead of read from the cache, so days whose events were cut to a
    // "more" count still list every event.
    const MonthLayout all(month(), m_source ? m_source->items() : none, MonthLayout::AllLines);
    QStringList lines;
    if (index < 0 || index >= int(all.days().size()))
        return lines;
    for (const MonthLayout::Line &line : all.days()[size_t(index)].lines)
        lines.append(line.time.isEmpty() ? QStringLiteral("cały dzień ") + line.subject
                                         : line.time + QLatin1Char(' ') + line.subject);
    return lines;
}

// ---- painting ----

void TPlannerMonthView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const MonthLayout &layout = monthLayout();
    paintMonth(painter, geometry(size(), fontMetrics(), layout.weeks()), layout, false);
}

void TPlannerMonthView::renderMonth(QPainter &painter, const QRectF &target)
{
    // Drawn on a page of a fixed width in pixels and scaled to the target: a font in pixels
    // scales with it, one in points would not.
    QFont font = this->font();
    // QFontInfo gives the pixel size actually used even when the widget's font was set in points.
    font.setPixelSize(QFontInfo(this->font()).pixelSize());
    const int width = 1400;
    // The page keeps the target's aspect ratio: a 700×500 target gives a 1400×1000 page, later
    // scaled by 0.5 both ways.
    const int height = int(width * target.height() / target.width());
    const QFontMetrics metrics(font);
    const Geometry page = geometry(QSize(width, height), metrics, MonthLayout::gridDays(month()) / 7);
    const MonthLayout layout = layoutFor(page, metrics);
    // save and restore around the translate, scale and font change, so the caller's painter comes
    // back as it was.
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / width, target.height() / height);
    painter.setFont(font);
    paintMonth(painter, page, layout, true);
    painter.restore();
}

void TPlannerMonthView::paintMonth(QPainter &painter, const Geometry &geometry, const MonthLayout &layout,
                                   bool printing) const
{
    const QSize size = geometry.size;
    // The whole area is filled first, since the widget paints opaquely (WA_OpaquePaintEvent) and
    // its background is not cleared.
    painter.fillRect(QRect(QPoint(0, 0), size), Colour::Working);
    QFont titleFont = painter.font();
    titleFont.setBold(true);
    const QFont plain = painter.font();
    painter.fillRect(QRect(0, 0, size.width(), geometry.titleHeight), Colour::TitleBand);
    painter.setFont(titleFont);
    painter.setPen(Colour::TitleText);
    const QString monthName = polish().standaloneMonthName(layout.month().month()) + QLatin1Char(' ')
        + QString::number(layout.month().year());
    // The title is drawn at the left and the month name at the right of the same band.
    painter.drawText(QRect(10, 0, size.width() - 20, geometry.titleHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    painter.drawText(QRect(10, 0, size.width() - 20, geometry.titleHeight), Qt::AlignRight | Qt::AlignVCenter,
                     monthName);

    const QRect header(0, geometry.titleHeight, size.width(), geometry.headerHeight);
    painter.fillRect(header, Colour::HeaderBand);
    painter.setFont(plain);
    painter.setPen(Colour::HeaderText);
    for (int column = 0; column < 7; ++column) {
        const QRectF cell = geometry.cell(column);
        const QRectF box(cell.left(), header.top(), cell.width(), header.height());
        // standaloneDayName takes 1 for Monday, matching column 0 of the Monday-first grid. The
        // short name replaces the long one when the long one is wider than the box less padding.
        QString name = polish().standaloneDayName(column + 1, QLocale::LongFormat);
        if (painter.fontMetrics().horizontalAdvance(name) > box.width() - 2 * Padding)
            name = polish().standaloneDayName(column + 1, QLocale::ShortFormat);
        painter.drawText(box, Qt::AlignCenter, name);
    }

    // Days are painted before the grid lines, so the lines stay on top of the cell fills.
    for (size_t index = 0; index < layout.days().size(); ++index)
        paintDay(painter, geometry.cell(int(index)), layout.days()[index], printing);

    painter.setPen(Colour::HourLine);
    const double top = geometry.titleHeight + geometry.headerHeight;
    for (int column = 1; column < 7; ++column) {
        const double x = geometry.cell(column).left();
        painter.drawLine(QPointF(x, header.top()), QPointF(x, size.height()));
    }
    // Draws weeks+1 horizontal lines: the grid's top, then the bottom of each week's last cell
    // (index week*7−1); week 2, for example, uses cell 13.
    for (int week = 0; week <= layout.weeks(); ++week) {
        const double y = week == 0 ? top : geometry.cell(week * 7 - 1).bottom();
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    }
}

void TPlannerMonthView::paintDay(QPainter &painter, const QRectF &cell, const MonthLayout::Day &day,
                                 bool printing) const
{
    // When printing, neither today's tint nor the selection is drawn.
    const bool today = !printing && day.date == QDate::currentDate();
    // Today's tint takes the place of the in-month or other-month fill, and the selection fill is
    // laid over it.
    painter.fillRect(cell, today ? Colour::TodayHeader : day.inMonth ? Colour::Working : Colour::OffHours);
    if (!printing && day.date == m_selected) {
        painter.fillRect(cell, Colour::Selection);
        if (hasFocus()) {
            painter.setPen(QPen(Colour::SelectionEdge, 2));
            painter.drawRect(cell.adjusted(1, 1, -1, -1));
        }
    }
    const QFont plain = painter.font();
    const QFontMetrics metrics(plain);
    const double line = lineHeight(metrics);
    QFont bold = plain;
    bold.setBold(true);

    // The day's number; the first of a month names its month.
    QString number = QString::number(day.date.day());
    // A month's first day also shows its abbreviated month name after the number.
    if (day.date.day() == 1)
        number += QLatin1Char(' ') + polish().toString(day.date, QStringLiteral("MMM"));
    painter.setFont(bold);
    painter.setPen(today ? Colour::TodayText : day.inMonth ? Colour::HeaderText : Colour::OtherMonthText);
    const QRectF text = cell.adjusted(Padding, Padding, -Padding, -Padding);
    painter.drawText(QRectF(text.left(), text.top(), text.width(), line), Qt::AlignLeft | Qt::AlignVCenter, number);

    // Event lines start one line below the day-number row.
    double y = text.top() + line;
    const QColor subjectColour = day.inMonth ? Colour::ItemText : Colour::OtherMonthText;
    for (const MonthLayout::Line &entry : day.lines) {
        const QRectF row(text.left(), y, text.width(), line);
        if (entry.time.isEmpty()) {
            // A whole day: a band, as the week's all-day events are drawn.
            QPainterPath band;
            // The band is shrunk by a pixel at top and bottom so that bands in neighbouring lines
            // do not touch. Its text is inset 3 pixels each side and elided to fit.
            band.addRoundedRect(row.adjusted(0, 1, 0, -1), 3, 3);
            painter.fillPath(band, Colour::ItemFill);
            painter.setFont(plain);
            painter.setPen(subjectColour);
            painter.drawText(row.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(entry.subject, Qt::ElideRight, int(row.width() - 6)));
        } else {
            const QString time = entry.time + QLatin1Char(' ');
            painter.setFont(bold);
            painter.setPen(day.inMonth ? Colour::ItemTime : Colour::OtherMonthText);
            painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, time);
            // Measured with the bold font the time was drawn in, so the subject starts right after
            // the time and is elided to the rest of the row.
            const double used = QFontMetricsF(bold).horizontalAdvance(time);
            painter.setFont(plain);
            painter.setPen(subjectColour);
            painter.drawText(QRectF(row.left() + used, row.top(), row.width() - used, row.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(entry.subject, Qt::ElideRight, int(row.width() - used)));
        }
        y += line;
    }
    // more counts the events that did not fit into the lines the layout allowed.
    if (day.more > 0) {
        painter.setFont(plain);
        painter.setPen(Colour::Gutter);
        painter.drawText(QRectF(text.left(), y, text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                         MonthLayout::moreText(day.more));
    }
    // Restores the plain font for the next day and for the grid lines drawn after all days.
    painter.setFont(plain);
}

// ---- input ----

void TPlannerMonthView::mousePressEvent(QMouseEvent *event)
{
    const MonthLayout &layout = monthLayout();
    // Only the left button selects, but the event goes on to QWidget in every case.
    const int index = geometry(size(), fontMetrics(), layout.weeks()).indexAt(event->position());
    if (index >= 0 && event->button() == Qt::LeftButton)
        selectDate(layout.days()[size_t(index)].date);
    QWidget::mousePressEvent(event);
}

void TPlannerMonthView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const MonthLayout &layout = monthLayout();
    const int index = geometry(size(), fontMetrics(), layout.weeks()).indexAt(event->position());
    // A double click selects the day and activates it, emitting dayActivated even when the day was
    // already selected.
    if (index < 0 || event->button() != Qt::LeftButton)
        return;
    const QDate date = layout.days()[size_t(index)].date;
    selectDate(date);
    emit dayActivated(date);
}

void TPlannerMonthView::keyPressEvent(QKeyEvent *event)
{
    // Combinations with Alt or Ctrl go to the base class, so shortcuts are not taken by the arrow
    // handling.
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        moveSelection(-1);
        break;
    case Qt::Key_Right:
        moveSelection(1);
        break;
    case Qt::Key_Up:
        moveSelection(-7);
        break;
    case Qt::Key_Down:
        moveSelection(7);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit dayActivated(m_selected);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Only handled keys reach this point; the others returned right after the base call.
    event->accept();
}

// The arrows stay inside the grid; the buttons over the view go to other months.
void TPlannerMonthView::moveSelection(int days)
{
    // Left and right move one day, up and down one week. A step that leaves the grid is ignored
    // instead of changing the month.
    const QDate next = m_selected.addDays(days);
    if (monthLayout().indexOf(next) >= 0)
        selectDate(next);
}

// Hovering a day lists all its events, also those that found no room.
bool TPlannerMonthView::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const MonthLayout &layout = monthLayout();
    // The help event's position is widget-local, as indexAt expects.
    const int index = geometry(size(), fontMetrics(), layout.weeks()).indexAt(help->pos());
    const QStringList lines = index >= 0 ? dayLines(index) : QStringList();
    // An empty day hides any tooltip already shown. Returning true keeps QWidget::event from
    // handling the event itself.
    if (lines.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const QString text
        = MonthLayout::dayName(layout.days()[size_t(index)].date) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    // Escaped: a subject that looks like markup is shown as typed.
    QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), this,
                       dayRect(layout.days()[size_t(index)].date));
    return true;
}

void TPlannerMonthView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size changes how many lines fit in a cell, so the layout is rebuilt.
    invalidate();
}

void TPlannerMonthView::changeEvent(QEvent *event)
{
    // A font change alters the line height and so the lines per day.
    if (event->type() == QEvent::FontChange)
        invalidate();
    QWidget::changeEvent(event);
}
