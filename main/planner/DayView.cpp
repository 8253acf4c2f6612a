/*
 * Lays out and drives a scrolling week grid of planner items: a title, day headers, a band of
 * whole-day bars, and rows of clock time. A WeekLayout places the timed events and an AllDayLayout
 * places the bars. Both are rebuilt lazily: a change only marks them dirty, and ensureLayout
 * recomputes them before geometry or hit testing, placing a dragged event at its preview times.
 * Mouse, keyboard and drops become cell selection, event selection, moves and resizes. Time
 * changes are stored through storeTimes, which records an undo step. The item source's signals
 * reset or refresh the pointers, the drag state and the rung-alarm record.
 */
#include "DayView.h"

#include "ErrorDisplay.h"
#include "EventFailure.h"
#include "ItemDescription.h"
#include "ItemSource.h"
#include "PlannerItem.h"
#include "WallClock.h"
#include "WeekLayout.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace {

using WallClock::MinutesPerDay;
constexpr int ColumnGap = 6; // free room right of the events, so the empty grid stays clickable
// The largest side of the delete button in pixels; glyphRect shrinks it for small boxes.
constexpr int GlyphSize = 14;
// Height in pixels at a box's top and bottom edges where a press resizes instead of moving.
constexpr int ResizeZone = 5;

} // namespace

TPlannerView::TPlannerView(QWidget *parent) : QAbstractScrollArea(parent), m_title(QStringLiteral("Terminarz Velno"))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Promises that painting covers the whole viewport, so Qt does not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    updateGeometryMetrics();
    connect(&m_clock, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    m_clock.start(60 * 1000);
    // Configured but not started here; each tick passes the current time to checkAlarms.
    m_alarmTimer.setInterval(AlarmCheckInterval);
    connect(&m_alarmTimer, &QTimer::timeout, this, [this] { checkAlarms(QDateTime::currentDateTime()); });
    // Both the widget and its viewport must accept drops for drag events to reach the handlers
    // below.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

// Public access goes through ensureLayout, so callers never get a layout older than the last
// change.
const WeekLayout &TPlannerView::weekLayout() const
{
    ensureLayout();
    return m_layout;
}

const AllDayLayout &TPlannerView::allDayLayout() const
{
    ensureLayout();
    return m_band;
}

TPlannerView::~TPlannerView() = default;

// Every connection from the old source to this view is dropped before the new one is linked, so
// the old source cannot call back. itemsReset then clears state tied to the old items.
void TPlannerView::setItemSource(TDBDaySource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &TDBDaySource::itemsReset, this, &TPlannerView::itemsReset);
        connect(m_source, &TDBDaySource::itemAdded, this, &TPlannerView::itemStored);
        connect(m_source, &TDBDaySource::itemChanged, this, &TPlannerView::itemStored);
        // Runs forget while the item still exists, so no pointer held here is left to a removed
        // item.
        connect(m_source, &TDBDaySource::itemAboutToBeRemoved, this, &TPlannerView::forget);
    }
    itemsReset();
}

void TPlannerView::setItemMenu(QMenu *menu)
{
    m_itemMenu = menu;
}

void TPlannerView::setGridMenu(QMenu *menu)
{
    m_gridMenu = menu;
}

void TPlannerView::setTitle(const QString &title)
{
    m_title = title;
    viewport()->update();
}

QString TPlannerView::dayHeaderText(const QDate &date)
{
    return WeekLayout::dayHeaderText(date);
}

// Without a source the columns start today.
QDate TPlannerView::dayAt(int column) const
{
    const QDate first = m_source ? m_source->day() : QDate::currentDate();
    return first.addDays(column);
}

int TPlannerView::dayCount() const
{
    return m_source ? m_source->days() : TDBDaySource::Days;
}

// Clamps the day into the shown days and the rows into 0..Rows−1, orders the ends so fromRow ≤
// toRow, and sets the anchor to fromRow. selectCells(2, 9, 4) selects rows 4 to 9 of day 2 with
// anchor 4. Callers that extend from an anchor save and restore m_anchorRow around the call.
void TPlannerView::selectCells(int day, int fromRow, int toRow)
{
    m_selection.day = qBound(0, day, dayCount() - 1);
    m_selection.fromRow = qBound(0, std::min(fromRow, toRow), Rows - 1);
    m_selection.toRow = qBound(0, std::max(fromRow, toRow), Rows - 1);
    m_anchorRow = m_selection.fromRow;
    viewport()->update();
}

// Rows are clock times: on the nights the clocks change a row still means the time beside it.
QDateTime TPlannerView::selectionStart() const
{
    return WeekLayout::cellsStart(dayAt(m_selection.day), m_selection.fromRow);
}

QDateTime TPlannerView::selectionEnd() const
{
    return WeekLayout::cellsEnd(dayAt(m_selection.day), m_selection.fromRow, m_selection.toRow);
}

// The cells follow the item within the current day. selectedItemChanged is emitted only when the
// pointer changed, but the viewport always repaints.
void TPlannerView::selectItem(TPlannerItem *item)
{
    const bool changed = m_selectedItem != item;
    m_selectedItem = item;
    if (item)
        selectCellsOf(item, m_selection.day);
    viewport()->update();
    if (changed)
        emit selectedItemChanged(item);
}

// The cell selection follows the selected event (in the given day when it is shown there), so
// that the keyboard goes on from what the user sees.
void TPlannerView::selectCellsOf(const TPlannerItem *item, int day)
{
    ensureLayout();
    if (const Segment *found = m_layout.find(item, day))
        selectCells(found->day, found->top / MinutesPerRow, (found->bottom - 1) / MinutesPerRow);
}

// Returns null without a source; otherwise the new item becomes the selected one.
TPlannerItem *TPlannerView::createItemAtSelection()
{
    if (!m_source)
        return nullptr;
    TPlannerItem *item = m_source->insertItem(selectionStart(), selectionEnd());
    selectItem(item);
    return item;
}

TPlannerItem *TPlannerView::newItemAtSelection()
{
    if (!m_source)
        return nullptr;
    TPlannerItem *item = m_source->newItem(selectionStart(), selectionEnd());
    selectItem(item);
    return item;
}

void TPlannerView::deleteItem(TPlannerItem *item)
{
    if (m_source && item)
        m_source->deleteItem(item);
}

void TPlannerView::deleteItemUndoably(TPlannerItem *item)
{
    if (!m_source || !item)
        return;
    // An event never stored has nothing to bring back; an occurrence comes back from its series.
    if (item->Key.isEmpty()) {
        m_source->deleteItem(item);
        return;
    }
    // Copied before deleteItem, which may destroy the item. The copy and the stored row are what
    // undo restores from.
    const TPlannerItem deleted = *item;
    const TDeletedRow row = item->isOccurrence() ? TDeletedRow() : m_source->storedRow(item);
    m_source->deleteItem(item);
    m_undo.recordDelete(deleted, row);
}

// Only for occurrences. The whole series goes, so the days are read again. m_keepUndo stays true
// during that reload so itemsReset does not clear the step just recorded, and the rollback
// restores the flag afterwards.
void TPlannerView::deleteSeries(TPlannerItem *item)
{
    if (!m_source || !item || !item->isOccurrence())
        return;
    const TPlannerItem deleted = *item;
    const TDeletedRow row = m_source->storedRow(item);
    m_source->deleteSeries(item);
    m_undo.recordSeriesDelete(deleted, row);
    const QScopedValueRollback keep(m_keepUndo, true);
    m_source->reload();
}

// A drag is cancelled first because undo may replace the dragged item. A throw still marks the
// layout dirty before rethrowing, since items may already have changed. A restored series is read
// again with the undo list kept. Otherwise the restored item is selected and scrolled to, toRow
// first, so its top row wins when both do not fit.
void TPlannerView::undo()
{
    if (!m_source || m_undo.isEmpty())
        return;
    cancelDrag();
    TPlannerItem *item = nullptr;
    try {
        item = m_undo.undo(*m_source);
    } catch (...) {
        invalidateLayout();
        throw;
    }
    if (m_undo.seriesRestored()) {
        const QScopedValueRollback keep(m_keepUndo, true);
        m_source->reload();
        return;
    }
    invalidateLayout();
    if (!item)
        return;
    selectItem(item);
    ensureRowVisible(m_selection.toRow);
    ensureRowVisible(m_selection.fromRow);
}

// Pointers into the old items are dropped because the read may have replaced them.
void TPlannerView::itemsReset()
{
    m_selectedItem = nullptr;
    m_popupItem = nullptr;
    m_dragItem = nullptr;
    m_dragHold.reset();
    m_drag = DragKind::None;
    // The steps name events of the days read before; the view's own reads keep them.
    if (!m_keepUndo)
        m_undo.clear();
    // An event read again keeps the inactive alarm it had after ringing, as it would have had
    // without the read; storing it again writes that to its row.
    if (m_source) {
        for (const auto &item : m_source->items()) {
            if (m_rungAlarms.rang(*item))
                item->Alarm.Active = false;
        }
    }
    m_alarmSourceStale = true;
    // Fewer days shown than before: the selection stays inside them.
    m_selection.day = std::min(m_selection.day, dayCount() - 1);
    invalidateLayout();
}

// A stored event with an active alarm was armed by the user (again): it may ring at its time.
void TPlannerView::itemStored(TPlannerItem *item)
{
    // Only an active alarm clears the rung record, so an event that rang and was saved without
    // re-arming stays quiet after later reads.
    if (item->Alarm.Active)
        m_rungAlarms.forget(*item);
    m_alarmSourceStale = true;
    invalidateLayout();
}

// Clears each pointer this view holds to the item being removed, including a drag in progress and
// its hold.
void TPlannerView::forget(TPlannerItem *item)
{
    m_alarmSourceStale = true;
    if (m_selectedItem == item)
        m_selectedItem = nullptr;
    if (m_popupItem == item)
        m_popupItem = nullptr;
    if (m_dragItem == item) {
        m_dragItem = nullptr;
        m_dragHold.reset();
        m_drag = DragKind::None;
    }
    invalidateLayout();
}

// Cheap: it only sets the flag and schedules a repaint. The layouts are rebuilt on the next
// ensureLayout.
void TPlannerView::invalidateLayout()
{
    m_layoutDirty = true;
    viewport()->update();
}

// ---- layout ----

void TPlannerView::ensureLayout() const
{
    if (!m_layoutDirty)
        return;
    // A static empty list for the no-source case, so the reference below stays valid.
    static const std::vector<std::unique_ptr<TPlannerItem>> none;
    // Only after the drag has passed the start distance is the item laid out at its preview times;
    // before that it stays where it is stored.
    const WeekLayout::Moved dragged = m_dragItem && m_dragStarted
        ? WeekLayout::Moved{m_dragItem, m_previewStart, m_previewEnd}
        : WeekLayout::Moved{};
    const auto &items = m_source ? m_source->items() : none;
    // The band row count before the rebuild, to notice a change in the header's height.
    const int bandRows = m_band.rows();
    m_layout = WeekLayout(dayAt(0), dayCount(), items, dragged, true);
    m_band = AllDayLayout(dayAt(0), dayCount(), items);
    m_layoutDirty = false;
    // The band grew or shrank: the hours begin elsewhere.
    if (m_band.rows() != bandRows)
        const_cast<TPlannerView *>(this)->updateScrollRange();
}

// Every size comes from the font. A row is at least 22 pixels, or the text height plus 8 when that
// is more. The gutter is the width of "00:00" plus 18. The method runs on construction and on font
// changes, and ends by refitting the scroll range.
void TPlannerView::updateGeometryMetrics()
{
    const QFontMetrics metrics(font());
    m_rowHeight = std::max(22, metrics.height() + 8);
    m_gutterWidth = metrics.horizontalAdvance(QStringLiteral("00:00")) + 18;
    m_titleHeight = metrics.height() + 12;
    m_dayHeaderHeight = 2 * metrics.height() + 12;
    m_bandRowHeight = metrics.height() + 6;
    setViewportMargins(0, 0, 0, 0);
    updateScrollRange();
}

// Only the hour rows scroll; the header stays above them. With Rows 48 and rows of 22 pixels the
// content is 1056, so a 400-pixel visible area gives the range 0–656 and a page step of 400.
void TPlannerView::updateScrollRange()
{
    const int visible = std::max(0, viewport()->height() - headerHeight());
    const int content = Rows * m_rowHeight;
    verticalScrollBar()->setRange(0, std::max(0, content - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(m_rowHeight);
    // The first scroll to WorkStartRow waits for a visible height: before that the range is 0 and
    // the value would be clamped to it.
    if (m_scrollToWorkPending && visible > 0) {
        verticalScrollBar()->setValue(WorkStartRow * m_rowHeight);
        m_scrollToWorkPending = false;
    }
}

int TPlannerView::headerHeight() const
{
    return m_titleHeight + m_dayHeaderHeight + bandHeight();
}

// Without band rows there is no band, and the hours start right under the day headers. Otherwise 4
// pixels of padding are added, 2 above the first row.
int TPlannerView::bandHeight() const
{
    ensureLayout();
    return m_band.rows() == 0 ? 0 : m_band.rows() * m_bandRowHeight + 4;
}

// Inset 2 pixels on each side within its day column and band row.
QRectF TPlannerView::bandCellRect(int day, int row, const QSize &size) const
{
    const double width = dayWidth(size.width());
    return QRectF(m_gutterWidth + day * width + 2, bandTop() + 2 + row * m_bandRowHeight, width - 4,
                  m_bandRowHeight - 2);
}

// A bar over several days is the union of its first and last day cells in its row.
QRectF TPlannerView::barRect(const Bar &bar, const QSize &size) const
{
    const QRectF first = bandCellRect(bar.firstDay, bar.row, size);
    return first.united(bandCellRect(bar.lastDay, bar.row, size));
}

// At least one pixel, so dayAtX never divides by zero on a very narrow view.
double TPlannerView::dayWidth(int width) const
{
    return std::max(1.0, double(width - m_gutterWidth) / dayCount());
}

// Edges come from truncated day boundaries, so neighbouring cells meet without gaps: at a width of
// 100.5, day 1 spans 100 to 201 past the gutter.
QRect TPlannerView::cellRect(int day, int row) const
{
    const double width = dayWidth(viewport()->width());
    const int left = m_gutterWidth + int(day * width);
    const int right = m_gutterWidth + int((day + 1) * width);
    const int top = headerHeight() + row * m_rowHeight - verticalScrollBar()->value();
    return QRect(left, top, right - left, m_rowHeight);
}

// Lanes share the day width less ColumnGap, and minutes map to pixels at m_rowHeight per
// MinutesPerRow. With rows of 22 pixels per 30 minutes, a segment from 540 to 600 starts 397
// pixels below the header before scrolling and is 42 pixels tall after the insets.
QRectF TPlannerView::segmentRect(const Segment &segment, const QSize &size, int scrollY) const
{
    const double width = dayWidth(size.width());
    const double laneWidth = (width - ColumnGap) / segment.lanes;
    const double left = m_gutterWidth + segment.day * width + segment.lane * laneWidth + 1;
    const double top = headerHeight() + double(segment.top) * m_rowHeight / MinutesPerRow - scrollY + 1;
    const double height = double(segment.bottom - segment.top) * m_rowHeight / MinutesPerRow - 2;
    return QRectF(left, top, laneWidth - 2, height);
}

// Every event has a delete button; in a narrow lane it shrinks so that the box can still be grabbed.
QRectF TPlannerView::glyphRect(const QRectF &box) const
{
    // The side is at most 14, never more than the box height minus 4 or half its width, and never
    // under 4. A box 20 wide and tall enough gets a side of 10 and a 1-pixel margin, since 20 < 10
    // + 12.
    const double side = std::max(4.0, std::min({double(GlyphSize), box.height() - 4, box.width() / 2}));
    const double margin = box.width() >= side + 12 ? 2 : 1;
    return QRectF(box.right() - side - margin, box.top() + margin, side, side);
}

// Uses the event's segment in that day when it has one. Otherwise it uses its bar, or the day's
// last band cell, where the "+N" stands, when the bar is hidden in the overflow. Returns an empty
// rect when the event is not on that day.
QRect TPlannerView::itemRect(const TPlannerItem *item, int day) const
{
    ensureLayout();
    for (const Segment &segment : m_layout.segments()) {
        if (segment.item == item && segment.day == day)
            return segmentRect(segment, viewport()->size(), verticalScrollBar()->value()).toAlignedRect();
    }
    const Bar *bar = m_band.find(item);
    if (!bar || day < bar->firstDay || day > bar->lastDay)
        return {};
    const QSize size = viewport()->size();
    return (bar->shown ? barRect(*bar, size) : bandCellRect(day, AllDayLayout::MaxRows - 1, size)).toAlignedRect();
}

// A hidden bar has no delete button of its own, so the result is an empty rect.
QRect TPlannerView::deleteGlyphRect(const TPlannerItem *item, int day) const
{
    ensureLayout();
    for (const Segment &segment : m_layout.segments()) {
        if (segment.item == item && segment.day == day)
            return glyphRect(segmentRect(segment, viewport()->size(), verticalScrollBar()->value())).toAlignedRect();
    }
    const Bar *bar = m_band.find(item);
    if (!bar || !bar->shown || day < bar->firstDay || day > bar->lastDay)
        return {};
    return glyphRect(barRect(*bar, viewport()->size())).toAlignedRect();
}

// Scrolls as little as needed: up so the row is at the top, or down so its bottom meets the
// viewport's bottom. The visible height counts as at least one row.
void TPlannerView::ensureRowVisible(int row)
{
    const int top = row * m_rowHeight;
    const int visible = std::max(m_rowHeight, viewport()->height() - headerHeight());
    QScrollBar *bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + m_rowHeight > bar->value() + visible)
        bar->setValue(top + m_rowHeight - visible);
}

// ---- hit testing ----

bool TPlannerView::insideGrid(const QPoint &pos) const
{
    // Below the whole header, band included, and right of the hour gutter.
    return pos.y() >= headerHeight() && pos.x() >= m_gutterWidth && pos.x() < viewport()->width();
}

// Clamped, so a point left of the gutter gives day 0 and one past the last column the last day.
int TPlannerView::dayAtX(int x) const
{
    return qBound(0, int((x - m_gutterWidth) / dayWidth(viewport()->width())), dayCount() - 1);
}

// Minutes from midnight under y, scroll included, clamped to 0..MinutesPerDay. With rows of 22
// pixels per 30 minutes, 44 pixels into the content give 60.
int TPlannerView::minuteAtY(int y) const
{
    const int contentY = y - headerHeight() + verticalScrollBar()->value();
    return qBound(0, contentY * MinutesPerRow / m_rowHeight, MinutesPerDay);
}

// Only shown bars can be hit. A bar hit carries a null segment, which callers use to tell bars
// from segments.
TPlannerView::Hit TPlannerView::bandHitTest(const QPoint &pos) const
{
    ensureLayout();
    if (pos.y() < bandTop() || pos.y() >= bandTop() + bandHeight() || pos.x() < m_gutterWidth)
        return {};
    for (const Bar &bar : m_band.bars()) {
        const QRectF box = barRect(bar, viewport()->size());
        if (!bar.shown || !box.contains(pos))
            continue;
        const DragKind kind = glyphRect(box).contains(pos) ? DragKind::DeleteGlyph : DragKind::None;
        return {bar.item, nullptr, &bar, kind, box};
    }
    return {};
}

// The day whose last band cell lies under pos and holds hidden bars, or −1.
int TPlannerView::overflowDayAt(const QPoint &pos) const
{
    ensureLayout();
    if (!m_band.overflows())
        return -1;
    for (int day = 0; day < dayCount(); ++day) {
        if (bandCellRect(day, AllDayLayout::MaxRows - 1, viewport()->size()).contains(pos)
            && !m_band.hiddenItems(day).empty())
            return day;
    }
    return -1;
}

// Checks the band first, then the grid. Segments are scanned from last to first, so where boxes
// overlap, the one later in the layout's list wins. Within a box the order is delete button,
// bottom edge, top edge, then body. Edges count only on the day where the event starts or ends. A
// top resize needs a box taller than 3 × ResizeZone, so short boxes stay movable.
TPlannerView::Hit TPlannerView::hitTest(const QPoint &pos) const
{
    if (const Hit bar = bandHitTest(pos); bar.item)
        return bar;
    if (!insideGrid(pos))
        return {};
    ensureLayout();
    const QSize size = viewport()->size();
    const int scrollY = verticalScrollBar()->value();
    for (auto it = m_layout.segments().rbegin(); it != m_layout.segments().rend(); ++it) {
        const QRectF box = segmentRect(*it, size, scrollY);
        if (!box.contains(pos))
            continue;
        if (glyphRect(box).contains(pos))
            return {it->item, &*it, nullptr, DragKind::DeleteGlyph, box};
        if (it->endsHere && pos.y() >= box.bottom() - ResizeZone)
            return {it->item, &*it, nullptr, DragKind::ResizeEnd, box};
        if (it->startsHere && box.height() > 3 * ResizeZone && pos.y() <= box.top() + ResizeZone - 1)
            return {it->item, &*it, nullptr, DragKind::ResizeStart, box};
        return {it->item, &*it, nullptr, DragKind::Move, box};
    }
    return {};
}

// ---- mouse ----

void TPlannerView::mousePressEvent(QMouseEvent *event)
{
    // Kept so that a double click can bring back a selection of several cells that its first press
    // narrowed.
    m_selectionBeforePress = m_selection;
    m_pressWasGlyph = false;
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const Hit hit = hitTest(pos);
    if (hit.item) {
        // For a bar, the day is the one under the mouse, clamped into the bar's days.
        const int day = hit.segment ? hit.segment->day : qBound(hit.bar->firstDay, dayAtX(pos.x()), hit.bar->lastDay);
        selectCells(day, m_selection.fromRow, m_selection.toRow);
        selectItem(hit.item);
        m_pressWasGlyph = hit.kind == DragKind::DeleteGlyph;
        // Bars of the band are not dragged; their delete button works as the others' do.
        if (hit.segment || m_pressWasGlyph)
            beginDrag(hit, pos);
        return;
    }
    if (!insideGrid(pos))
        return;
    selectItem(nullptr);
    const int day = dayAtX(pos.x());
    const int row = rowAtY(pos.y());
    // Shift extends from the anchor only within the same day; in another day it starts a new
    // selection.
    if ((event->modifiers() & Qt::ShiftModifier) && day == m_selection.day) {
        const int anchor = m_anchorRow;
        selectCells(day, anchor, row);
        m_anchorRow = anchor;
    } else {
        selectCells(day, row, row);
    }
    // Later moves with the button held extend the cells until release.
    m_drag = DragKind::Select;
}

// Records where the press happened and on what. Nothing moves until dragTo sees the start distance
// passed. A hold is taken on the item for moves and resizes, but not for the delete button.
void TPlannerView::beginDrag(const Hit &hit, const QPoint &pos)
{
    m_drag = hit.kind;
    m_dragItem = hit.item;
    m_dragStarted = false;
    m_pressPos = pos;
    m_pressDay = dayAtX(pos.x());
    m_pressMinute = minuteAtY(pos.y());
    m_originalStart = m_dragItem->Start;
    m_originalEnd = m_dragItem->End;
    m_previewStart = m_originalStart;
    m_previewEnd = m_originalEnd;
    if (m_drag != DragKind::DeleteGlyph)
        m_dragHold = std::make_unique<TEventHold>(m_source, m_dragItem);
}

// Without a drag in progress, only the cursor changes, to show what a press here would do.
void TPlannerView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton) || m_drag == DragKind::None) {
        const Hit hit = hitTest(pos);
        if (hit.kind == DragKind::ResizeStart || hit.kind == DragKind::ResizeEnd)
            viewport()->setCursor(Qt::SizeVerCursor);
        else if (hit.kind == DragKind::DeleteGlyph)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
        return;
    }
    if (m_drag == DragKind::Select) {
        // selectCells resets the anchor to fromRow, so it is saved and put back; otherwise
        // dragging upward would move the anchor.
        const int anchor = m_anchorRow;
        selectCells(m_selection.day, anchor, rowAtY(pos.y()));
        m_anchorRow = anchor;
        ensureRowVisible(rowAtY(pos.y()));
        return;
    }
    dragTo(pos);
}

// Ignores movement under the platform's start-drag distance, so a plain click does not move the
// event by a row.
void TPlannerView::dragTo(const QPoint &pos)
{
    if (!m_dragItem || m_drag == DragKind::DeleteGlyph)
        return;
    if (!m_dragStarted && (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragStarted = true;
    const int day = dayAtX(pos.x());
    const int minute = minuteAtY(pos.y());
    // Steps are taken on the clock, so the event lands on the rows under the mouse.
    if (m_drag == DragKind::Move) {
        // The vertical offset is rounded to whole rows. With 30-minute rows, a pointer 40 minutes
        // below the press shifts the event by 30, and one 50 minutes below shifts it by 60.
        const int shift = qRound(double(minute - m_pressMinute) / MinutesPerRow) * MinutesPerRow;
        const int days = day - m_pressDay;
        const QDateTime start = WallClock::shifted(m_originalStart, days, shift);
        QDateTime end = WallClock::shifted(m_originalEnd, days, shift);
        // Both ends in the skipped hour would meet: the event keeps its length.
        if (end <= start && m_originalEnd > m_originalStart)
            end = start.addSecs(m_originalStart.secsTo(m_originalEnd));
        m_previewStart = start;
        m_previewEnd = end;
    } else {
        const int snapped = qRound(double(minute) / MinutesPerRow) * MinutesPerRow;
        const QDateTime at = WallClock::atMinute(dayAt(day), snapped);
        // The moving end snaps to the nearest row boundary in the column under the mouse, so a
        // resize can change the day. It stays at least one row from the other end.
        if (m_drag == DragKind::ResizeEnd)
            m_previewEnd = std::max(at, WallClock::shifted(m_originalStart, 0, MinutesPerRow));
        else
            m_previewStart = std::min(at, WallClock::shifted(m_originalEnd, 0, -MinutesPerRow));
    }
    // Keeps the pointer's row in sight while dragging.
    ensureRowVisible(qBound(0, minute / MinutesPerRow, Rows - 1));
    invalidateLayout();
}

void TPlannerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const DragKind drag = m_drag;
    m_drag = DragKind::None;
    // The delete button acts on release, and only when released over the same event's button, so
    // sliding off it deletes nothing.
    if (drag == DragKind::DeleteGlyph) {
        TPlannerItem *item = m_dragItem;
        m_dragItem = nullptr;
        const Hit hit = hitTest(event->position().toPoint());
        if (item && hit.kind == DragKind::DeleteGlyph && hit.item == item)
            RunCommand([&] { deleteItemUndoably(item); }, ReportEventFailure);
        return;
    }
    if (drag == DragKind::Move || drag == DragKind::ResizeStart || drag == DragKind::ResizeEnd)
        finishDrag();
}

// The hold is moved into a local so that it lasts until after storeTimes. Nothing is stored if the
// drag never started or ended at the original times.
void TPlannerView::finishDrag()
{
    TPlannerItem *item = m_dragItem;
    m_dragItem = nullptr;
    const std::unique_ptr<TEventHold> hold = std::move(m_dragHold); // released after the store
    invalidateLayout();
    if (!item || !m_dragStarted || (m_previewStart == m_originalStart && m_previewEnd == m_originalEnd))
        return;
    // Stored once, where the preview left it.
    storeTimes(item, m_previewStart, m_previewEnd);
}

// The one way a move or resize reaches the table, from the mouse and from the keyboard.
void TPlannerView::storeTimes(TPlannerItem *item, const QDateTime &start, const QDateTime &end)
{
    // The item gets its new times first so the store writes them. If the store throws, they go
    // back unless the row was read again, the layout is refreshed, and the error rethrows to
    // RunCommand for ReportEventFailure. Only a successful store records an undo step with the old
    // times.
    const QDateTime oldStart = item->Start;
    const QDateTime oldEnd = item->End;
    item->Start = start;
    item->End = end;
    RunCommand(
        [&] {
            try {
                m_source->updateItem(item);
            } catch (...) {
                // The row keeps its old place, so the event goes back there too; read again after
                // another user's change, it already shows where that user left it.
                if (!EventReadAgain(std::current_exception())) {
                    item->Start = oldStart;
                    item->End = oldEnd;
                }
                invalidateLayout();
                throw;
            }
            m_undo.recordTimes(*item, oldStart, oldEnd);
        },
        ReportEventFailure);
}

// Repaints only when a preview was shown; during a drag only the preview times change, never the
// item.
void TPlannerView::cancelDrag()
{
    if (m_dragItem && m_dragStarted)
        invalidateLayout();
    m_dragItem = nullptr;
    m_dragHold.reset();
    m_drag = DragKind::None;
}

void TPlannerView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first click of a double click on a delete button has already deleted the event.
    if (m_pressWasGlyph)
        return;
    const QPoint pos = event->position().toPoint();
    const Hit hit = hitTest(pos);
    // The first click's press began a drag, which is dropped before the event opens.
    cancelDrag();
    if (hit.item) {
        emit itemDblClick(hit.item);
        return;
    }
    if (!insideGrid(pos))
        return;
    // A double click inside a selection of several cells keeps it, although its first click
    // narrowed it to one cell.
    const int day = dayAtX(pos.x());
    const int row = rowAtY(pos.y());
    const CellRange before = m_selectionBeforePress;
    if (before.day == day && row >= before.fromRow && row <= before.toRow)
        selectCells(before.day, before.fromRow, before.toRow);
    else
        selectCells(day, row, row);
    emit plannerDblClick();
}

void TPlannerView::contextMenuEvent(QContextMenuEvent *event)
{
    const QPoint pos = event->pos();
    const Hit hit = hitTest(pos);
    if (hit.item) {
        m_popupItem = hit.item;
        const int day = hit.segment ? hit.segment->day : qBound(hit.bar->firstDay, dayAtX(pos.x()), hit.bar->lastDay);
        selectCells(day, m_selection.fromRow, m_selection.toRow);
        selectItem(m_popupItem);
        if (m_itemMenu)
            m_itemMenu->popup(event->globalPos());
        return;
    }
    if (!insideGrid(pos))
        return;
    const int day = dayAtX(pos.x());
    const int row = rowAtY(pos.y());
    // Right-clicking inside the current selection keeps all its cells for the grid menu.
    if (day != m_selection.day || row < m_selection.fromRow || row > m_selection.toRow)
        selectCells(day, row, row);
    selectItem(nullptr);
    if (m_gridMenu)
        m_gridMenu->popup(event->globalPos());
}

// Hovering an event shows all of it, however narrow its box: when, what, its alarm and its notes.
bool TPlannerView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    auto *help = static_cast<QHelpEvent *>(event);
    QRect area;
    const QString text = toolTipAt(help->pos(), &area);
    if (text.isEmpty()) {
        QToolTip::hideText();
        // Handled but ignored, with no tooltip where nothing is described.
        event->ignore();
        return true;
    }
    // Escaped: a subject that looks like markup is shown as typed.
    QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), viewport(),
                       viewport()->rect().intersected(area));
    return true;
}

// ---- keyboard ----

void TPlannerView::keyPressEvent(QKeyEvent *event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // One page is the visible rows less one, at least one: 10 visible rows give 9.
    const int page = std::max(1, (viewport()->height() - headerHeight()) / m_rowHeight - 1);
    if (event->matches(QKeySequence::Undo)) {
        RunCommand([this] { undo(); }, ReportEventFailure);
        event->accept();
        return;
    }
    // Ctrl with an arrow changes the selected event; without one selected the arrows move the cells.
    const bool changeItem = (event->modifiers() & Qt::ControlModifier) && m_selectedItem;
    // Key 0 matches no case, so this switch only acts with Ctrl held and an event selected.
    switch (changeItem ? event->key() : 0) {
    case Qt::Key_Up:
        moveSelectedItem(0, -1, extend);
        event->accept();
        return;
    case Qt::Key_Down:
        moveSelectedItem(0, 1, extend);
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Ctrl+Shift+Left or Right is accepted without effect, since only the end time can be
        // resized.
        if (!extend)
            moveSelectedItem(event->key() == Qt::Key_Left ? -1 : 1, 0, false);
        event->accept();
        return;
    default:
        break;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        moveSelection(0, -1, extend);
        break;
    case Qt::Key_Down:
        moveSelection(0, 1, extend);
        break;
    case Qt::Key_Left:
        moveSelection(-1, 0, false);
        break;
    case Qt::Key_Right:
        moveSelection(1, 0, false);
        break;
    case Qt::Key_PageUp:
        moveSelection(0, -page, extend);
        break;
    case Qt::Key_PageDown:
        moveSelection(0, page, extend);
        break;
    case Qt::Key_Home:
        // A step of Rows clamps to the first or last row.
        moveSelection(0, -Rows, extend);
        break;
    case Qt::Key_End:
        moveSelection(0, Rows, extend);
        break;
    case Qt::Key_Insert:
        // With an event selected the cells shown are the event's, wherever it has moved since.
        if (m_selectedItem)
            selectCellsOf(m_selectedItem, m_selection.day);
        RunCommand([this] { createItemAtSelection(); });
        break;
    case Qt::Key_Delete:
        if (m_selectedItem)
            RunCommand([this] { deleteItemUndoably(m_selectedItem); }, ReportEventFailure);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selectedItem)
            emit itemDblClick(m_selectedItem);
        else
            emit plannerDblClick();
        break;
    case Qt::Key_Escape:
        if (m_dragItem)
            cancelDrag();
        else
            selectItem(nullptr);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Steps on the clock as a drag takes them, and only within the days shown, so that the event stays
// in sight.
void TPlannerView::moveSelectedItem(int days, int rows, bool resize)
{
    // Ctrl with the arrows arrives here: days and rows move the whole event, and with Shift only
    // its end.
    TPlannerItem *item = m_selectedItem;
    if (!item || !m_source)
        return;
    // A whole-day event moves by whole days only: its hours are not shown.
    if (AllDayLayout::IsAllDay(*item) && (rows != 0 || resize))
        return;
    const int minutes = rows * MinutesPerRow;
    QDateTime start = item->Start;
    QDateTime end = item->End;
    // A resize moves only the end. Shrinking stops at one row, and an event already that short
    // refuses to shrink.
    if (resize) {
        // Never shorter than one row.
        const QDateTime shortest = WallClock::shifted(start, 0, MinutesPerRow);
        if (minutes < 0 && end <= shortest)
            return;
        end = std::max(WallClock::shifted(end, 0, minutes), shortest);
    } else {
        start = WallClock::shifted(item->Start, days, minutes);
        end = WallClock::shifted(item->End, days, minutes);
        // Both ends in the skipped hour would meet: the event keeps its length.
        if (end <= start && item->End > item->Start)
            end = start.addSecs(item->Start.secsTo(item->End));
    }
    // Refused when the new start leaves the source's window or nothing would change.
    if (start < m_source->windowStart() || start >= m_source->windowEnd() || (start == item->Start && end == item->End))
        return;
    // The day the selection should follow, clamped to the shown days.
    const int day = qBound(0, m_selection.day + days, dayCount() - 1);
    {
        // Held while it is stored, as a dragged event is: a refused store shows the row as read again.
        const TEventHold hold(m_source, item);
        storeTimes(item, start, end);
    }
    // A refused store of a row deleted elsewhere takes the event away when the hold ends.
    if (!m_source->contains(item))
        return;
    invalidateLayout();
    selectCellsOf(item, day);
    if (resize) {
        ensureRowVisible(m_selection.toRow);
    } else {
        ensureRowVisible(m_selection.toRow);
        ensureRowVisible(m_selection.fromRow);
    }
}

// Tab and Backtab step through events while the view has focus. Past either end of the order,
// focus leaves as usual.
bool TPlannerView::focusNextPrevChild(bool next)
{
    if (hasFocus() && stepEvent(next))
        return true;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// Reading order is day by day, each day's whole-day events first and then its hours in the order
// of the segments, each event at its first day shown; without an event selected, Tab goes on from
// the selected cell.
bool TPlannerView::stepEvent(bool next)
{
    ensureLayout();
    struct Stop
    {
        TPlannerItem *item;
        int day;
        int top;
    };
    std::vector<Stop> order;
    std::vector<const Bar *> bars;
    for (const Bar &bar : m_band.bars())
        bars.push_back(&bar);
    // Bars sorted by first day, then by row.
    std::stable_sort(bars.begin(), bars.end(), [](const Bar *a, const Bar *b) {
        return a->firstDay != b->firstDay ? a->firstDay < b->firstDay : a->row < b->row;
    });
    auto nextBar = bars.begin();
    // Merges bars in ahead of segments: every bar starting on or before a segment's day is listed
    // first, at minute 0.
    const auto barsUntil = [&](int day) {
        for (; nextBar != bars.end() && (*nextBar)->firstDay <= day; ++nextBar)
            order.push_back({(*nextBar)->item, (*nextBar)->firstDay, 0});
    };
    for (const Segment &segment : m_layout.segments()) {
        barsUntil(segment.day);
        // An event split over days is listed once, at its first segment.
        if (std::none_of(order.begin(), order.end(), [&](const Stop &seen) { return seen.item == segment.item; }))
            order.push_back({segment.item, segment.day, segment.top});
    }
    barsUntil(dayCount());
    const auto selected
        = std::find_if(order.begin(), order.end(), [this](const Stop &stop) { return stop.item == m_selectedItem; });
    const Stop *target = nullptr;
    if (selected != order.end()) {
        if (next && selected + 1 != order.end())
            target = &*(selected + 1);
        else if (!next && selected != order.begin())
            target = &*(selected - 1);
    } else {
        // Without a selected event, positions are minutes from the first day shown. Day 1 at row 4
        // with 30-minute rows is 1 × 1440 + 120 = 1560. Tab takes the first stop at or after it,
        // and Backtab the last before it.
        const auto place = [](int day, int minute) { return day * WallClock::MinutesPerDay + minute; };
        const int cell = place(m_selection.day, m_selection.fromRow * MinutesPerRow);
        for (const Stop &stop : order) {
            const int at = place(stop.day, stop.top);
            if (next && at >= cell) {
                target = &stop;
                break;
            }
            if (!next && at < cell)
                target = &stop;
        }
    }
    if (!target)
        return false;
    // A bar has no cells of its own: the selection keeps its rows in the bar's day.
    if (m_band.find(target->item))
        selectCells(target->day, m_selection.fromRow, m_selection.toRow);
    selectItem(target->item);
    selectCellsOf(target->item, target->day);
    ensureRowVisible(m_selection.toRow);
    ensureRowVisible(m_selection.fromRow);
    return true;
}

void TPlannerView::moveSelection(int dayStep, int rowStep, bool extend)
{
    const TPlannerItem *from = m_selectedItem;
    const int fromLane = from ? laneOf(from, m_selection.day) : 0;
    // Left or Right from a selected event first tries the events beside it in the same day.
    if (from && !extend && rowStep == 0 && stepLane(dayStep, fromLane))
        return;
    selectItem(nullptr);
    const int anchor = m_anchorRow;
    // The moving end of the selection is the one away from the anchor; from an event the arrows
    // go on from its edge, so that they leave it.
    int active = m_selection.fromRow == anchor ? m_selection.toRow : m_selection.fromRow;
    if (from && !extend)
        active = rowStep < 0 ? m_selection.fromRow : rowStep > 0 ? m_selection.toRow : m_selection.fromRow;
    const int row = qBound(0, active + rowStep, Rows - 1);
    const int day = qBound(0, m_selection.day + dayStep, dayCount() - 1);
    // Shift extends only vertically; a day step always collapses the selection to one cell.
    if (extend && dayStep == 0) {
        selectCells(day, anchor, row);
        m_anchorRow = anchor;
    } else {
        selectCells(day, row, row);
        // An event under the cell is selected, so that Enter opens it and Delete removes it; coming
        // from the right it is the rightmost of those side by side.
        if (const Segment *under = segmentAt(day, row, dayStep < 0))
            selectItem(under->item);
    }
    ensureRowVisible(row);
}

int TPlannerView::laneOf(const TPlannerItem *item, int day) const
{
    ensureLayout();
    const Segment *segment = m_layout.find(item, day);
    return segment ? segment->lane : 0;
}

// Left and Right go through the events drawn side by side with the selected one before they
// leave the day. True when they moved to one.
bool TPlannerView::stepLane(int dayStep, int lane)
{
    if (dayStep == 0)
        return false;
    ensureLayout();
    const int top = m_selection.fromRow * MinutesPerRow;
    const int bottom = (m_selection.toRow + 1) * MinutesPerRow;
    const Segment *next = nullptr;
    for (const Segment &segment : m_layout.segments()) {
        if (segment.day != m_selection.day || segment.top >= bottom || segment.bottom <= top)
            continue;
        const bool ahead = dayStep > 0 ? segment.lane > lane : segment.lane < lane;
        if (!ahead)
            continue;
        const int distance = std::abs(segment.lane - lane);
        // The nearest lane wins; a tie goes to the segment that starts earlier.
        if (!next || distance < std::abs(next->lane - lane)
            || (distance == std::abs(next->lane - lane) && segment.top < next->top))
            next = &segment;
    }
    if (!next)
        return false;
    selectItem(next->item);
    return true;
}

// The segment covering the row's first minute on that day. Among lanes side by side it takes the
// leftmost, or the rightmost when rightmost is set.
const TPlannerView::Segment *TPlannerView::segmentAt(int day, int row, bool rightmost) const
{
    ensureLayout();
    const int minute = row * MinutesPerRow;
    const Segment *found = nullptr;
    for (const Segment &segment : m_layout.segments()) {
        if (segment.day != day || segment.top > minute || segment.bottom <= minute)
            continue;
        if (!found || (rightmost ? segment.lane > found->lane : segment.lane < found->lane))
            found = &segment;
    }
    return found;
}

// ---- dropping ----

bool TPlannerView::takesDrop(const QMimeData *data, const QPoint &pos)
{
    // The position must be in the grid and the drop filter must accept the data; without a filter
    // nothing is taken.
    return insideGrid(pos) && m_dropFilter && m_dropFilter(data);
}

void TPlannerView::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering over the headers is fine: the drop itself must land in the grid.
    if (m_dropFilter && m_dropFilter(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TPlannerView::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!takesDrop(event->mimeData(), pos)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // While hovering, the target cell is shown as the selection.
    selectItem(nullptr);
    selectCells(dayAtX(pos.x()), rowAtY(pos.y()), rowAtY(pos.y()));
}

void TPlannerView::dropEvent(QDropEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!takesDrop(event->mimeData(), pos)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const int day = dayAtX(pos.x());
    const int row = rowAtY(pos.y());
    selectCells(day, row, row);
    // Emits the clock start of the cell dropped on; what the drop creates is left to the receiver.
    emit plannerDragDrop(event->mimeData(), WeekLayout::cellsStart(dayAt(day), row));
}

// ---- widget events ----

// What a narrow box cannot show: when, what, its alarm and its notes (ItemDescription); over the
// delete button, what it does; over a day's "+N" in the band, the whole-day events left out.
QString TPlannerView::toolTipAt(const QPoint &pos, QRect *area) const
{
    const Hit hit = hitTest(pos);
    if (hit.item) {
        *area = hit.box.toAlignedRect();
        if (hit.kind == DragKind::DeleteGlyph)
            return QStringLiteral("Usuń zdarzenie (Delete)");
        return ItemDescription(*hit.item);
    }
    const int day = overflowDayAt(pos);
    if (day < 0)
        return {};
    *area = bandCellRect(day, AllDayLayout::MaxRows - 1, viewport()->size()).toAlignedRect();
    QStringList hidden;
    for (const TPlannerItem *item : m_band.hiddenItems(day))
        hidden.append(ItemDescription(*item));
    // Descriptions of the hidden events, separated by a blank line.
    return hidden.join(QStringLiteral("\n\n"));
}

// The visible height changed, and with it the scroll range and page step.
void TPlannerView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

// Showing may be the first moment with a visible height, when the pending scroll to working hours
// can run.
void TPlannerView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    updateScrollRange();
}

void TPlannerView::changeEvent(QEvent *event)
{
    // Row height and header sizes depend on the font, so they are measured again.
    if (event->type() == QEvent::FontChange)
        updateGeometryMetrics();
    QAbstractScrollArea::changeEvent(event);
}
