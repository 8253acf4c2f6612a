// The painting of the day view: grid, events, current-time line, headers and the band of
// whole-day events.
#include "DayView.h"

#include "ItemSource.h"
#include "PlannerColours.h"
#include "PlannerItem.h"
#include "WeekLayout.h"
#include "WrappedText.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace {

// A font some points larger or smaller; a font given in pixels (as on a printed page) stays in pixels.
QFont resized(QFont font, double points)
{
    // A pixel font changes by the points converted at 4/3 pixels each, rounded: one point more
    // gives one pixel more (1.33 rounds to 1). Either form is kept at 6 or above.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(6, font.pixelSize() + qRound(points * 4 / 3)));
    else
        font.setPointSizeF(std::max(6.0, font.pointSizeF() + points));
    return font;
}

namespace Colour = PlannerColour;

QString timeText(const QDateTime &start, const QDateTime &end)
{
    // One date, or an end at midnight of the next day, gives the short form, so 22:00 to 00:00 the
    // next day shows "22:00 – 00:00"; any other span of dates shows day and month on both ends.
    if (start.date() == end.date() || (end.time() == QTime(0, 0) && start.date().addDays(1) == end.date()))
        return start.toString(QStringLiteral("HH:mm")) + QStringLiteral(" – ") + end.toString(QStringLiteral("HH:mm"));
    return start.toString(QStringLiteral("dd.MM HH:mm")) + QStringLiteral(" – ")
        + end.toString(QStringLiteral("dd.MM HH:mm"));
}

// Without a subject (a task dragged from the list) the notes say what the event is, greyed.
QString shownSubject(const TPlannerItem &item)
{
    if (!item.Subject.isEmpty())
        return item.Subject;
    // Notes are joined on one line with spaces; with neither subject nor notes a fixed placeholder
    // is shown.
    return item.Notes.isEmpty() ? QStringLiteral("(bez tytułu)") : item.Notes.join(QLatin1Char(' '));
}

// The box of an event or a bar: rounded, the coloured edge on its left (orange when the alarm is
// on) where it starts, and the delete glyph where glyph is not empty.
void paintItemBox(QPainter &painter, const QRectF &box, const QRectF &glyph, bool selected, bool alarm, bool edge)
{
    QPainterPath shape;
    shape.addRoundedRect(box, 4, 4);
    painter.fillPath(shape, selected ? Colour::ItemFillSelected : Colour::ItemFill);
    // A selected box is outlined thicker, in the stripe colour.
    painter.setPen(QPen(selected ? Colour::ItemStripe : Colour::ItemEdge, selected ? 1.5 : 1));
    painter.drawPath(shape);
    // paintBar passes false for a bar that goes on from before the days shown, which then has no
    // stripe.
    if (edge) {
        painter.save();
        // Clipped to the rounded shape so the stripe's left corners follow the rounding.
        painter.setClipPath(shape);
        painter.fillRect(QRectF(box.left(), box.top(), 4, box.height()),
                         alarm ? Colour::ItemStripeAlarm : Colour::ItemStripe);
        painter.restore();
    }
    if (!glyph.isEmpty()) {
        painter.setPen(QPen(Colour::Glyph, 1.6, Qt::SolidLine, Qt::RoundCap));
        // The cross is inset 28% of the glyph's width on each side: a 14-pixel glyph gives a cross
        // about 6.2 pixels across.
        const double inset = glyph.width() * 0.28;
        const QRectF cross = glyph.adjusted(inset, inset, -inset, -inset);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }
}

} // namespace

// The day's header in the longest form that fits whole: " środa 23.gru.2026", then the weekday
// above the date, then "śr 23.12", then "23.12".
QString TPlannerView::fittedDayHeader(const QDate &date, const QFontMetrics &metrics, const QSize &room)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    const QString full = dayHeaderText(date).trimmed();
    // The last space in the full header; the second form breaks the line there.
    const qsizetype split = full.lastIndexOf(QLatin1Char(' '));
    QString weekday = polish.toString(date, QStringLiteral("ddd"));
    // Dots are removed from the locale's short weekday name.
    weekday.remove(QLatin1Char('.'));
    const QStringList forms = {
        full,
        full.left(split) + QLatin1Char('\n') + full.mid(split + 1),
        weekday + QLatin1Char(' ') + date.toString(QStringLiteral("dd.MM")),
        weekday + QLatin1Char('\n') + date.toString(QStringLiteral("dd.MM")),
    };
    for (const QString &form : forms) {
        // With flags 0 the metrics measure line breaks, so the two-line forms need two lines of
        // height.
        const QSize needed = metrics.size(0, form);
        if (needed.width() <= room.width() && needed.height() <= room.height())
            return form;
    }
    // Returned even when it does not fit.
    return date.toString(QStringLiteral("dd.MM"));
}

void TPlannerView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    // The viewport is painted at the current vertical scroll offset.
    paintContents(painter, viewport()->size(), verticalScrollBar()->value());
}

void TPlannerView::paintContents(QPainter &painter, const QSize &size, int scrollY, bool printing)
{
    ensureLayout();
    // The helpers read m_printing; it is reset at the end, so it holds only within this call.
    m_printing = printing;
    // On a page the view is drawn scaled; a font in pixels scales with it, one in points would not.
    m_paintFont = font();
    // The screen font's size in pixels is fixed so that scaling the painter scales the text.
    if (printing)
        m_paintFont.setPixelSize(QFontInfo(font()).pixelSize());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(m_paintFont);
    // Grid, events and the now line are clipped below the header, so scrolled rows never paint
    // over it; header and band are painted afterwards, unclipped.
    painter.setClipRect(QRect(0, headerHeight(), size.width(), size.height() - headerHeight()));
    paintGrid(painter, size, scrollY);
    paintItems(painter, size, scrollY);
    if (!printing)
        paintNowLine(painter, size, scrollY);
    painter.setClipping(false);
    paintHeader(painter, size);
    paintBand(painter, size);
    painter.restore();
    m_printing = false;
}

// The whole day, all 48 rows, fitted into the target; its width follows the target's shape.
void TPlannerView::renderWeek(QPainter &painter, const QRectF &target)
{
    // The width keeps the target's shape but is at least the gutter plus 80 per day: a height of
    // 1000 into a 600×800 target gives width 750 (where that minimum is smaller) and a scale of
    // min(600/750, 800/1000) = 0.8.
    const int height = headerHeight() + Rows * m_rowHeight;
    const int width = std::max(int(height * target.width() / target.height()), m_gutterWidth + dayCount() * 80);
    const double scale = std::min(target.width() / width, target.height() / height);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    // Scroll 0 with printing set: no now line, today tint or cell selection.
    paintContents(painter, QSize(width, height), 0, true);
    painter.restore();
}

void TPlannerView::paintGrid(QPainter &painter, const QSize &size, int scrollY) const
{
    const int top = headerHeight();
    const double width = dayWidth(size.width());
    const int gridRight = size.width();
    // Without antialiasing the one-pixel fills and lines stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, top, size.width(), size.height() - top), Colour::OffHours);
    // The working hours span from WorkStartRow to WorkEndRow, moved with the scroll offset.
    const int workTop = top + WorkStartRow * m_rowHeight - scrollY;
    painter.fillRect(
        QRect(m_gutterWidth, workTop, gridRight - m_gutterWidth, (WorkEndRow - WorkStartRow) * m_rowHeight),
        Colour::Working);

    const QDate today = QDate::currentDate();
    for (int day = 0; day < dayCount(); ++day) {
        if (!m_printing && dayAt(day) == today)
            painter.fillRect(QRectF(m_gutterWidth + day * width, top, width, size.height() - top), Colour::TodayTint);
    }

    // The cell selection shows only while no event is selected, and never on a page.
    if (m_selectedItem == nullptr && !m_printing) {
        const double left = m_gutterWidth + m_selection.day * width;
        const QRectF cells(left, top + m_selection.fromRow * m_rowHeight - scrollY, width,
                           (m_selection.toRow - m_selection.fromRow + 1) * m_rowHeight);
        painter.fillRect(cells, Colour::Selection);
        if (hasFocus()) {
            painter.setPen(Colour::SelectionEdge);
            painter.drawRect(cells.adjusted(0, 0, -1, -1));
        }
    }

    const QFontMetrics metrics(painter.font());
    for (int row = 0; row <= Rows; ++row) {
        const int y = top + row * m_rowHeight - scrollY;
        // Rows outside the visible height are skipped; the one just above the top is still drawn,
        // since its label reaches below it.
        if (y < top - m_rowHeight || y > size.height())
            continue;
        // Even rows are full hours, with a line reaching 6 pixels into the gutter and a label: row
        // 18 is labelled 09:00, row 19 gets only the lighter line.
        const bool hour = row % 2 == 0;
        painter.setPen(hour ? Colour::HourLine : Colour::HalfHourLine);
        painter.drawLine(hour ? m_gutterWidth - 6 : m_gutterWidth, y, gridRight, y);
        // Row Rows is the closing line at the bottom and has no label.
        if (hour && row < Rows) {
            painter.setPen(Colour::Gutter);
            const QString label = QTime(row / 2, 0).toString(QStringLiteral("HH:mm"));
            painter.drawText(QRect(0, y + 2, m_gutterWidth - 8, metrics.height()), Qt::AlignRight | Qt::AlignTop,
                             label);
        }
    }
    painter.setPen(Colour::HourLine);
    for (int day = 0; day <= dayCount(); ++day) {
        // Day edges are truncated to whole pixels, as the header's cells are.
        const int x = m_gutterWidth + int(day * width);
        painter.drawLine(x, top, x, size.height());
    }
}

void TPlannerView::paintNowLine(QPainter &painter, const QSize &size, int scrollY) const
{
    const int top = headerHeight();
    const double width = dayWidth(size.width());
    const QDate today = QDate::currentDate();
    for (int day = 0; day < dayCount(); ++day) {
        if (dayAt(day) != today)
            continue;
        const QTime now = QTime::currentTime();
        // Minutes since midnight divided by MinutesPerRow give rows, times the row height give
        // pixels below the header, less the scroll offset.
        const double y = top + (now.hour() * 60 + now.minute()) * double(m_rowHeight) / MinutesPerRow - scrollY;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Colour::NowLine, 2));
        const double left = m_gutterWidth + day * width;
        painter.drawLine(QPointF(left, y), QPointF(left + width, y));
        painter.setBrush(Colour::NowLine);
        painter.setPen(Qt::NoPen);
        // A dot marks the line's start at the day's left edge.
        painter.drawEllipse(QPointF(left + 1, y), 4, 4);
        painter.setBrush(Qt::NoBrush);
    }
}

void TPlannerView::paintItems(QPainter &painter, const QSize &size, int scrollY) const
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect visible(0, headerHeight(), size.width(), size.height() - headerHeight());
    for (const Segment &segment : m_layout.segments()) {
        const QRectF box = segmentRect(segment, size, scrollY);
        // Only segments meeting the area below the header are painted.
        if (box.intersects(visible))
            paintSegment(painter, segment, box);
    }
}

void TPlannerView::paintSegment(QPainter &painter, const Segment &segment, const QRectF &box) const
{
    const TPlannerItem &item = *segment.item;
    // A dragged event shows where it would go; it is stored there only when the mouse is released.
    const bool previewed = &item == m_dragItem && m_dragStarted;
    const QDateTime start = previewed ? m_previewStart : item.Start;
    // max keeps the previewed end from coming before the start when the drag runs backwards.
    const QDateTime end = previewed ? std::max(m_previewStart, m_previewEnd) : item.shownEnd();
    const bool selected = !m_printing && &item == m_selectedItem;
    // A printed page has no buttons.
    const QRectF glyph = m_printing ? QRectF() : glyphRect(box);
    paintItemBox(painter, box, glyph, selected, item.Alarm.Active, true);

    QRectF text = box.adjusted(8, 2, -4, -2);
    // Too small for any text: the box alone is drawn.
    if (text.width() < 8 || text.height() < 6)
        return;
    QFont timeFont = resized(m_paintFont, -1);
    timeFont.setBold(true);
    const QFontMetricsF timeMetrics(timeFont);
    const QFontMetricsF metrics(painter.font());
    // The first line leaves room for the delete glyph plus 2 pixels.
    const double firstLineWidth = text.width() - (glyph.isEmpty() ? 0 : glyph.width() + 2);
    // A segment that does not start in this day begins with "… "; if the whole time text is too
    // wide, only the start time is kept.
    QString times = (segment.startsHere ? QString() : QStringLiteral("… ")) + timeText(start, end);
    if (timeMetrics.horizontalAdvance(times) > firstLineWidth)
        times = start.toString(QStringLiteral("HH:mm"));
    const QString subject = shownSubject(item);

    painter.setPen(item.Subject.isEmpty() ? Colour::Gutter : Colour::ItemText);
    // Less room than a time line and a subject line together: the one-row layout is used.
    if (text.height() < timeMetrics.height() + metrics.height()) {
        // One row: the time and the subject on one line; when the box is too narrow for both, the
        // subject alone (the rows beside it tell the time, the tooltip tells both).
        const QString startText = start.toString(QStringLiteral("HH:mm "));
        // Fewer than about four average characters left after the start time: the subject is drawn
        // alone over the first line's width.
        if (firstLineWidth - timeMetrics.horizontalAdvance(startText) < 4 * metrics.averageCharWidth()) {
            painter.drawText(QRectF(text.left(), text.top(), firstLineWidth, text.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(subject, Qt::ElideRight, firstLineWidth));
            return;
        }
        painter.setFont(timeFont);
        painter.setPen(Colour::ItemTime);
        painter.drawText(QRectF(text.left(), text.top(), firstLineWidth, text.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, startText);
        const double used = timeMetrics.horizontalAdvance(startText);
        painter.setFont(m_paintFont);
        painter.setPen(item.Subject.isEmpty() ? Colour::Gutter : Colour::ItemText);
        painter.drawText(QRectF(text.left() + used, text.top(), firstLineWidth - used, text.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(subject, Qt::ElideRight, firstLineWidth - used));
        return;
    }
    painter.setFont(timeFont);
    painter.setPen(Colour::ItemTime);
    painter.drawText(QRectF(text.left(), text.top(), firstLineWidth, timeMetrics.height()),
                     Qt::AlignLeft | Qt::AlignTop, timeMetrics.elidedText(times, Qt::ElideRight, firstLineWidth));
    painter.setFont(m_paintFont);
    painter.setPen(item.Subject.isEmpty() ? Colour::Gutter : Colour::ItemText);
    const double top = text.top() + timeMetrics.height() + 1;
    // How many subject lines fit below the time; none leaves only the time.
    const int lines = int((text.bottom() - top) / metrics.lineSpacing());
    if (lines < 1)
        return;
    // A subject longer than the box ends in "…" on its last line: the tooltip shows it whole.
    const QStringList subjectLines = WrappedLines(subject, painter.font(), text.width(), lines);
    for (int i = 0; i < subjectLines.size(); ++i)
        painter.drawText(QRectF(text.left(), top + i * metrics.lineSpacing(), text.width(), metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignTop, subjectLines.at(i));
}

void TPlannerView::paintHeader(QPainter &painter, const QSize &size) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The title is one point larger and bold.
    QFont titleFont = resized(m_paintFont, 1);
    titleFont.setBold(true);
    painter.fillRect(QRect(0, 0, size.width(), m_titleHeight), Colour::TitleBand);
    painter.setFont(titleFont);
    painter.setPen(Colour::TitleText);
    painter.drawText(QRect(10, 0, size.width() - 20, m_titleHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);

    const QRect band(0, m_titleHeight, size.width(), m_dayHeaderHeight);
    painter.fillRect(band, Colour::HeaderBand);
    const double width = dayWidth(size.width());
    const QDate today = QDate::currentDate();
    QFont dayFont = m_paintFont;
    for (int day = 0; day < dayCount(); ++day) {
        const QDate date = dayAt(day);
        // Edges are computed from truncated products so neighbouring cells meet without gaps;
        // widths may differ by one pixel.
        const QRect cell(m_gutterWidth + int(day * width), band.top(), int((day + 1) * width) - int(day * width),
                         band.height());
        const bool isToday = !m_printing && date == today;
        if (isToday)
            painter.fillRect(cell, Colour::TodayHeader);
        dayFont.setBold(isToday);
        painter.setFont(dayFont);
        painter.setPen(isToday ? Colour::TodayText : Colour::HeaderText);
        const QRect inner = cell.adjusted(4, 2, -4, -2);
        // Each header takes the longest form that fits its inner box.
        painter.drawText(inner, Qt::AlignCenter, fittedDayHeader(date, painter.fontMetrics(), inner.size()));
        painter.setPen(Colour::HourLine);
        painter.drawLine(cell.left(), cell.top(), cell.left(), cell.bottom());
    }
    painter.setPen(Colour::HourLine);
    painter.drawLine(0, band.bottom(), size.width(), band.bottom());
}

void TPlannerView::paintBand(QPainter &painter, const QSize &size) const
{
    const int height = bandHeight();
    // A band of zero height draws nothing.
    if (height == 0)
        return;
    const QRect band(0, bandTop(), size.width(), height);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(band, Colour::HeaderBand);
    const double width = dayWidth(size.width());
    painter.setPen(Colour::HourLine);
    for (int day = 0; day <= dayCount(); ++day) {
        const int x = m_gutterWidth + int(day * width);
        painter.drawLine(x, band.top(), x, band.bottom());
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const Bar &bar : m_band.bars()) {
        // Bars not shown are left out here; the days holding them get a "+N" count instead.
        if (bar.shown)
            paintBar(painter, bar, barRect(bar, size));
    }
    if (m_band.overflows()) {
        painter.setFont(m_paintFont);
        painter.setPen(Colour::ItemTime);
        for (int day = 0; day < dayCount(); ++day) {
            const size_t hidden = m_band.hiddenItems(day).size();
            // The count is drawn in the last row of the band, e.g. "+3" when three events of that
            // day are hidden.
            if (hidden > 0)
                painter.drawText(bandCellRect(day, AllDayLayout::MaxRows - 1, size).adjusted(6, 0, -2, 0),
                                 Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("+%1").arg(hidden));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Colour::HourLine);
    painter.drawLine(0, band.bottom(), size.width(), band.bottom());
}

// A bar of the band: the subject over the days it covers, "…" where it goes on past the days shown.
void TPlannerView::paintBar(QPainter &painter, const Bar &bar, const QRectF &box) const
{
    const TPlannerItem &item = *bar.item;
    const bool selected = !m_printing && &item == m_selectedItem;
    const QRectF glyph = m_printing ? QRectF() : glyphRect(box);
    paintItemBox(painter, box, glyph, selected, item.Alarm.Active, bar.startsHere);
    // The text leaves room on the right for the glyph plus 6 pixels.
    const QRectF text = box.adjusted(8, 0, -(glyph.isEmpty() ? 4 : glyph.width() + 6), 0);
    if (text.width() < 8)
        return;
    // "… " before and " …" after mark a bar going on past the first or last day shown.
    const QString subject = (bar.startsHere ? QString() : QStringLiteral("… ")) + shownSubject(item)
        + (bar.endsHere ? QString() : QStringLiteral(" …"));
    painter.setFont(m_paintFont);
    painter.setPen(item.Subject.isEmpty() ? Colour::Gutter : Colour::ItemText);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(m_paintFont).elidedText(subject, Qt::ElideRight, text.width()));
}
