#include "DayView.h"

#include "ItemSource.h"
#include "PlannerItem.h"
#include "WallClock.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextOption>

#include <algorithm>

namespace {

using WallClock::MinutesPerDay;
constexpr int ColumnGap = 6; // free room right of the events, so the empty grid stays clickable
constexpr int GlyphSize = 14;
constexpr int ResizeZone = 5;

namespace Colour {
const QColor TitleBand(0x2c, 0x3e, 0x50);
const QColor TitleText(Qt::white);
const QColor HeaderBand(0xf4, 0xf6, 0xf9);
const QColor HeaderText(0x33, 0x3d, 0x4a);
const QColor TodayHeader(0xdb, 0xea, 0xfe);
const QColor TodayText(0x1d, 0x4e, 0xd8);
const QColor Working(Qt::white);
const QColor OffHours(0xf0, 0xf2, 0xf5);
const QColor TodayTint(0x93, 0xc5, 0xfd, 38);
const QColor HourLine(0xd5, 0xda, 0xe1);
const QColor HalfHourLine(0xec, 0xef, 0xf3);
const QColor Gutter(0x6b, 0x72, 0x80);
const QColor Selection(0x25, 0x63, 0xeb, 48);
const QColor SelectionEdge(0x25, 0x63, 0xeb);
const QColor ItemFill(0xdb, 0xea, 0xfe);
const QColor ItemFillSelected(0xbf, 0xdb, 0xfe);
const QColor ItemEdge(0x93, 0xc5, 0xfd);
const QColor ItemStripe(0x25, 0x63, 0xeb);
const QColor ItemStripeAlarm(0xea, 0x58, 0x0c);
const QColor ItemText(0x1e, 0x29, 0x3b);
const QColor ItemTime(0x1d, 0x4e, 0xd8);
const QColor Glyph(0x64, 0x74, 0x8b);
const QColor NowLine(0xef, 0x44, 0x44);
} // namespace Colour

QChar dateSeparator(const QLocale &locale)
{
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && !c.isSpace())
            return c;
    }
    return QLatin1Char('/');
}

QString timeText(const TPlannerItem &item)
{
    const QDateTime end = item.shownEnd();
    if (item.Start.date() == end.date() || (end.time() == QTime(0, 0) && item.Start.date().addDays(1) == end.date()))
        return item.Start.toString(QStringLiteral("HH:mm")) + QStringLiteral(" – ") + end.toString(QStringLiteral("HH:mm"));
    return item.Start.toString(QStringLiteral("dd.MM HH:mm")) + QStringLiteral(" – ")
           + end.toString(QStringLiteral("dd.MM HH:mm"));
}

} // namespace

TPlannerView::TPlannerView(QWidget *parent)
    : QAbstractScrollArea(parent), m_title(QStringLiteral("Terminarz Velno"))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    updateGeometryMetrics();
    connect(&m_clock, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    m_clock.start(60 * 1000);
}

TPlannerView::~TPlannerView() = default;

void TPlannerView::setItemSource(TDBDaySource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &TDBDaySource::itemsReset, this, &TPlannerView::itemsReset);
        connect(m_source, &TDBDaySource::itemAdded, this, &TPlannerView::invalidateLayout);
        connect(m_source, &TDBDaySource::itemChanged, this, &TPlannerView::invalidateLayout);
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
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    const QChar separator = dateSeparator(polish);
    return polish.toString(date, QStringLiteral(" dddd dd") + separator + QStringLiteral("MMM") + separator
                                     + QStringLiteral("yyyy"));
}

QDate TPlannerView::dayAt(int column) const
{
    const QDate first = m_source ? m_source->day() : QDate::currentDate();
    return first.addDays(column);
}

void TPlannerView::selectCells(int day, int fromRow, int toRow)
{
    m_selection.day = qBound(0, day, TDBDaySource::Days - 1);
    m_selection.fromRow = qBound(0, std::min(fromRow, toRow), Rows - 1);
    m_selection.toRow = qBound(0, std::max(fromRow, toRow), Rows - 1);
    m_anchorRow = m_selection.fromRow;
    viewport()->update();
}

// Rows are clock times: on the nights the clocks change a row still means the time beside it.
QDateTime TPlannerView::selectionStart() const
{
    return WallClock::atMinute(dayAt(m_selection.day), m_selection.fromRow * MinutesPerRow);
}

QDateTime TPlannerView::selectionEnd() const
{
    const QDateTime end = WallClock::atMinute(dayAt(m_selection.day), (m_selection.toRow + 1) * MinutesPerRow);
    const QDateTime start = selectionStart();
    // Cells inside the hour the clocks skip start and end at its end: the event keeps their length.
    if (end <= start)
        return start.addSecs(qint64(m_selection.toRow - m_selection.fromRow + 1) * MinutesPerRow * 60);
    return end;
}

void TPlannerView::selectItem(TPlannerItem *item)
{
    m_selectedItem = item;
    if (item)
        selectCellsOf(item, m_selection.day);
    viewport()->update();
}

// The cell selection follows the selected event (in the given day when it is shown there), so
// that the keyboard goes on from what the user sees.
void TPlannerView::selectCellsOf(const TPlannerItem *item, int day)
{
    ensureLayout();
    const Segment *found = nullptr;
    for (const Segment &segment : m_segments) {
        if (segment.item != item)
            continue;
        if (!found || segment.day == day)
            found = &segment;
        if (segment.day == day)
            break;
    }
    if (found)
        selectCells(found->day, found->top / MinutesPerRow, (found->bottom - 1) / MinutesPerRow);
}

TPlannerItem *TPlannerView::createItemAtSelection()
{
    if (!m_source)
        return nullptr;
    TPlannerItem *item = m_source->insertItem(selectionStart(), selectionEnd());
    selectItem(item);
    return item;
}

void TPlannerView::deleteItem(TPlannerItem *item)
{
    if (m_source && item)
        m_source->deleteItem(item);
}

void TPlannerView::itemsReset()
{
    m_selectedItem = nullptr;
    m_popupItem = nullptr;
    m_dragItem = nullptr;
    m_drag = DragKind::None;
    invalidateLayout();
}

void TPlannerView::forget(TPlannerItem *item)
{
    if (m_selectedItem == item)
        m_selectedItem = nullptr;
    if (m_popupItem == item)
        m_popupItem = nullptr;
    if (m_dragItem == item) {
        m_dragItem = nullptr;
        m_drag = DragKind::None;
    }
    invalidateLayout();
}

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
    m_segments.clear();
    for (int day = 0; day < TDBDaySource::Days; ++day)
        layoutDay(day, m_segments);
    m_layoutDirty = false;
}

void TPlannerView::layoutDay(int day, std::vector<Segment> &segments) const
{
    if (!m_source)
        return;
    const QDateTime dayStart = dayAt(day).startOfDay();
    const QDateTime dayEnd = dayAt(day + 1).startOfDay();
    std::vector<Segment> own;
    for (const auto &item : m_source->items()) {
        if (!item->overlaps(dayStart, dayEnd))
            continue;
        // Placed by the clock, not by the time elapsed since midnight, which differs on the
        // nights the clocks change.
        int top = item->Start <= dayStart ? 0 : WallClock::minuteOfDay(item->Start);
        const int end = item->shownEnd() >= dayEnd ? MinutesPerDay : WallClock::minuteOfDay(item->shownEnd());
        int bottom = std::min(MinutesPerDay, std::max(end, top + MinutesPerRow));
        top = std::min(top, bottom - MinutesPerRow);
        own.push_back({item.get(), day, top, bottom, item->Start >= dayStart, item->shownEnd() <= dayEnd});
    }
    std::stable_sort(own.begin(), own.end(), [](const Segment &a, const Segment &b) {
        return a.top != b.top ? a.top < b.top : a.bottom > b.bottom;
    });
    // Events that overlap, directly or through others, share the column in lanes.
    size_t clusterBegin = 0;
    int clusterBottom = -1;
    std::vector<int> laneBottoms;
    auto closeCluster = [&](size_t end) {
        for (size_t i = clusterBegin; i < end; ++i)
            own[i].lanes = int(laneBottoms.size());
        laneBottoms.clear();
        clusterBegin = end;
    };
    for (size_t i = 0; i < own.size(); ++i) {
        if (own[i].top >= clusterBottom && i > clusterBegin)
            closeCluster(i);
        auto free = std::find_if(laneBottoms.begin(), laneBottoms.end(), [&](int b) { return b <= own[i].top; });
        if (free == laneBottoms.end()) {
            own[i].lane = int(laneBottoms.size());
            laneBottoms.push_back(own[i].bottom);
        } else {
            own[i].lane = int(free - laneBottoms.begin());
            *free = own[i].bottom;
        }
        clusterBottom = std::max(clusterBottom, own[i].bottom);
    }
    closeCluster(own.size());
    segments.insert(segments.end(), own.begin(), own.end());
}

void TPlannerView::updateGeometryMetrics()
{
    const QFontMetrics metrics(font());
    m_rowHeight = std::max(22, metrics.height() + 8);
    m_gutterWidth = metrics.horizontalAdvance(QStringLiteral("00:00")) + 18;
    m_titleHeight = metrics.height() + 12;
    m_dayHeaderHeight = 2 * metrics.height() + 12;
    setViewportMargins(0, 0, 0, 0);
    updateScrollRange();
}

void TPlannerView::updateScrollRange()
{
    const int visible = std::max(0, viewport()->height() - headerHeight());
    const int content = Rows * m_rowHeight;
    verticalScrollBar()->setRange(0, std::max(0, content - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(m_rowHeight);
    if (m_scrollToWorkPending && visible > 0) {
        verticalScrollBar()->setValue(WorkStartRow * m_rowHeight);
        m_scrollToWorkPending = false;
    }
}

int TPlannerView::headerHeight() const
{
    return m_titleHeight + m_dayHeaderHeight;
}

double TPlannerView::dayWidth(int width) const
{
    return std::max(1.0, double(width - m_gutterWidth) / TDBDaySource::Days);
}

QRect TPlannerView::cellRect(int day, int row) const
{
    const double width = dayWidth(viewport()->width());
    const int left = m_gutterWidth + int(day * width);
    const int right = m_gutterWidth + int((day + 1) * width);
    const int top = headerHeight() + row * m_rowHeight - verticalScrollBar()->value();
    return QRect(left, top, right - left, m_rowHeight);
}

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
    const double side = std::max(4.0, std::min({double(GlyphSize), box.height() - 4, box.width() / 2}));
    const double margin = box.width() >= side + 12 ? 2 : 1;
    return QRectF(box.right() - side - margin, box.top() + margin, side, side);
}

QRect TPlannerView::itemRect(const TPlannerItem *item, int day) const
{
    ensureLayout();
    for (const Segment &segment : m_segments) {
        if (segment.item == item && segment.day == day)
            return segmentRect(segment, viewport()->size(), verticalScrollBar()->value()).toAlignedRect();
    }
    return {};
}

QRect TPlannerView::deleteGlyphRect(const TPlannerItem *item, int day) const
{
    ensureLayout();
    for (const Segment &segment : m_segments) {
        if (segment.item == item && segment.day == day)
            return glyphRect(segmentRect(segment, viewport()->size(), verticalScrollBar()->value())).toAlignedRect();
    }
    return {};
}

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
    return pos.y() >= headerHeight() && pos.x() >= m_gutterWidth && pos.x() < viewport()->width();
}

int TPlannerView::dayAtX(int x) const
{
    return qBound(0, int((x - m_gutterWidth) / dayWidth(viewport()->width())), TDBDaySource::Days - 1);
}

int TPlannerView::minuteAtY(int y) const
{
    const int contentY = y - headerHeight() + verticalScrollBar()->value();
    return qBound(0, contentY * MinutesPerRow / m_rowHeight, MinutesPerDay);
}

TPlannerView::Hit TPlannerView::hitTest(const QPoint &pos) const
{
    if (!insideGrid(pos))
        return {};
    ensureLayout();
    const QSize size = viewport()->size();
    const int scrollY = verticalScrollBar()->value();
    for (auto it = m_segments.rbegin(); it != m_segments.rend(); ++it) {
        const QRectF box = segmentRect(*it, size, scrollY);
        if (!box.contains(pos))
            continue;
        if (glyphRect(box).contains(pos))
            return {&*it, DragKind::DeleteGlyph};
        if (it->endsHere && pos.y() >= box.bottom() - ResizeZone)
            return {&*it, DragKind::ResizeEnd};
        if (it->startsHere && box.height() > 3 * ResizeZone && pos.y() <= box.top() + ResizeZone - 1)
            return {&*it, DragKind::ResizeStart};
        return {&*it, DragKind::Move};
    }
    return {};
}

// ---- mouse ----

void TPlannerView::mousePressEvent(QMouseEvent *event)
{
    m_selectionBeforePress = m_selection;
    m_pressWasGlyph = false;
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const Hit hit = hitTest(pos);
    if (hit.segment) {
        selectCells(hit.segment->day, m_selection.fromRow, m_selection.toRow);
        selectItem(hit.segment->item);
        m_pressWasGlyph = hit.kind == DragKind::DeleteGlyph;
        beginDrag(hit, pos);
        return;
    }
    if (!insideGrid(pos))
        return;
    selectItem(nullptr);
    const int day = dayAtX(pos.x());
    const int row = rowAtY(pos.y());
    if ((event->modifiers() & Qt::ShiftModifier) && day == m_selection.day) {
        const int anchor = m_anchorRow;
        selectCells(day, anchor, row);
        m_anchorRow = anchor;
    } else {
        selectCells(day, row, row);
    }
    m_drag = DragKind::Select;
}

void TPlannerView::beginDrag(const Hit &hit, const QPoint &pos)
{
    m_drag = hit.kind;
    m_dragItem = hit.segment->item;
    m_dragStarted = false;
    m_pressPos = pos;
    m_pressDay = dayAtX(pos.x());
    m_pressMinute = minuteAtY(pos.y());
    m_originalStart = m_dragItem->Start;
    m_originalEnd = m_dragItem->End;
}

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
        const int anchor = m_anchorRow;
        selectCells(m_selection.day, anchor, rowAtY(pos.y()));
        m_anchorRow = anchor;
        ensureRowVisible(rowAtY(pos.y()));
        return;
    }
    dragTo(pos);
}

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
        const int shift = qRound(double(minute - m_pressMinute) / MinutesPerRow) * MinutesPerRow;
        const int days = day - m_pressDay;
        const QDateTime start = WallClock::shifted(m_originalStart, days, shift);
        QDateTime end = WallClock::shifted(m_originalEnd, days, shift);
        // Both ends in the skipped hour would meet: the event keeps its length.
        if (end <= start && m_originalEnd > m_originalStart)
            end = start.addSecs(m_originalStart.secsTo(m_originalEnd));
        m_dragItem->Start = start;
        m_dragItem->End = end;
    } else {
        const int snapped = qRound(double(minute) / MinutesPerRow) * MinutesPerRow;
        const QDateTime at = WallClock::atMinute(dayAt(day), snapped);
        if (m_drag == DragKind::ResizeEnd)
            m_dragItem->End = std::max(at, WallClock::shifted(m_originalStart, 0, MinutesPerRow));
        else
            m_dragItem->Start = std::min(at, WallClock::shifted(m_originalEnd, 0, -MinutesPerRow));
    }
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
    if (drag == DragKind::DeleteGlyph) {
        TPlannerItem *item = m_dragItem;
        m_dragItem = nullptr;
        const Hit hit = hitTest(event->position().toPoint());
        if (item && hit.kind == DragKind::DeleteGlyph && hit.segment->item == item)
            deleteItem(item);
        return;
    }
    if (drag == DragKind::Move || drag == DragKind::ResizeStart || drag == DragKind::ResizeEnd)
        finishDrag();
}

void TPlannerView::finishDrag()
{
    TPlannerItem *item = m_dragItem;
    m_dragItem = nullptr;
    if (!item || !m_dragStarted)
        return;
    if (item->Start == m_originalStart && item->End == m_originalEnd)
        return;
    try {
        m_source->updateItem(item);
    } catch (...) {
        // The row keeps its old place, so the event goes back there too.
        item->Start = m_originalStart;
        item->End = m_originalEnd;
        invalidateLayout();
        throw;
    }
}

void TPlannerView::cancelDrag()
{
    if (m_dragItem && m_dragStarted) {
        m_dragItem->Start = m_originalStart;
        m_dragItem->End = m_originalEnd;
        invalidateLayout();
    }
    m_dragItem = nullptr;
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
    cancelDrag();
    if (hit.segment) {
        emit itemDblClick(hit.segment->item);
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
    if (hit.segment) {
        m_popupItem = hit.segment->item;
        selectCells(hit.segment->day, m_selection.fromRow, m_selection.toRow);
        selectItem(m_popupItem);
        if (m_itemMenu)
            m_itemMenu->popup(event->globalPos());
        return;
    }
    if (!insideGrid(pos))
        return;
    const int day = dayAtX(pos.x());
    const int row = rowAtY(pos.y());
    if (day != m_selection.day || row < m_selection.fromRow || row > m_selection.toRow)
        selectCells(day, row, row);
    selectItem(nullptr);
    if (m_gridMenu)
        m_gridMenu->popup(event->globalPos());
}

// ---- keyboard ----

void TPlannerView::keyPressEvent(QKeyEvent *event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const int page = std::max(1, (viewport()->height() - headerHeight()) / m_rowHeight - 1);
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
        moveSelection(0, -Rows, extend);
        break;
    case Qt::Key_End:
        moveSelection(0, Rows, extend);
        break;
    case Qt::Key_Insert:
        // With an event selected the cells shown are the event's, wherever it has moved since.
        if (m_selectedItem)
            selectCellsOf(m_selectedItem, m_selection.day);
        createItemAtSelection();
        break;
    case Qt::Key_Delete:
        if (m_selectedItem)
            deleteItem(m_selectedItem);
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

void TPlannerView::moveSelection(int dayStep, int rowStep, bool extend)
{
    selectItem(nullptr);
    const int anchor = m_anchorRow;
    // The moving end of the selection is the one away from the anchor.
    const int active = m_selection.fromRow == anchor ? m_selection.toRow : m_selection.fromRow;
    const int row = qBound(0, active + rowStep, Rows - 1);
    const int day = qBound(0, m_selection.day + dayStep, TDBDaySource::Days - 1);
    if (extend && dayStep == 0) {
        selectCells(day, anchor, row);
        m_anchorRow = anchor;
    } else {
        selectCells(day, row, row);
    }
    ensureRowVisible(row);
}

// ---- painting ----

void TPlannerView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    paintContents(painter, viewport()->size(), verticalScrollBar()->value());
}

void TPlannerView::paintContents(QPainter &painter, const QSize &size, int scrollY)
{
    ensureLayout();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font());
    painter.setClipRect(QRect(0, headerHeight(), size.width(), size.height() - headerHeight()));
    paintGrid(painter, size, scrollY);
    paintItems(painter, size, scrollY);
    paintNowLine(painter, size, scrollY);
    painter.setClipping(false);
    paintHeader(painter, size);
    painter.restore();
}

void TPlannerView::paintGrid(QPainter &painter, const QSize &size, int scrollY) const
{
    const int top = headerHeight();
    const double width = dayWidth(size.width());
    const int gridRight = size.width();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, top, size.width(), size.height() - top), Colour::OffHours);
    const int workTop = top + WorkStartRow * m_rowHeight - scrollY;
    painter.fillRect(QRect(m_gutterWidth, workTop, gridRight - m_gutterWidth, (WorkEndRow - WorkStartRow) * m_rowHeight),
                     Colour::Working);

    const QDate today = QDate::currentDate();
    for (int day = 0; day < TDBDaySource::Days; ++day) {
        if (dayAt(day) == today)
            painter.fillRect(QRectF(m_gutterWidth + day * width, top, width, size.height() - top), Colour::TodayTint);
    }

    if (m_selectedItem == nullptr) {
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
        if (y < top - m_rowHeight || y > size.height())
            continue;
        const bool hour = row % 2 == 0;
        painter.setPen(hour ? Colour::HourLine : Colour::HalfHourLine);
        painter.drawLine(hour ? m_gutterWidth - 6 : m_gutterWidth, y, gridRight, y);
        if (hour && row < Rows) {
            painter.setPen(Colour::Gutter);
            const QString label = QTime(row / 2, 0).toString(QStringLiteral("HH:mm"));
            painter.drawText(QRect(0, y + 2, m_gutterWidth - 8, metrics.height()), Qt::AlignRight | Qt::AlignTop, label);
        }
    }
    painter.setPen(Colour::HourLine);
    for (int day = 0; day <= TDBDaySource::Days; ++day) {
        const int x = m_gutterWidth + int(day * width);
        painter.drawLine(x, top, x, size.height());
    }

}

void TPlannerView::paintNowLine(QPainter &painter, const QSize &size, int scrollY) const
{
    const int top = headerHeight();
    const double width = dayWidth(size.width());
    const QDate today = QDate::currentDate();
    for (int day = 0; day < TDBDaySource::Days; ++day) {
        if (dayAt(day) != today)
            continue;
        const QTime now = QTime::currentTime();
        const double y = top + (now.hour() * 60 + now.minute()) * double(m_rowHeight) / MinutesPerRow - scrollY;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Colour::NowLine, 2));
        const double left = m_gutterWidth + day * width;
        painter.drawLine(QPointF(left, y), QPointF(left + width, y));
        painter.setBrush(Colour::NowLine);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(left + 1, y), 4, 4);
        painter.setBrush(Qt::NoBrush);
    }
}

void TPlannerView::paintItems(QPainter &painter, const QSize &size, int scrollY) const
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect visible(0, headerHeight(), size.width(), size.height() - headerHeight());
    for (const Segment &segment : m_segments) {
        const QRectF box = segmentRect(segment, size, scrollY);
        if (box.intersects(visible))
            paintSegment(painter, segment, box);
    }
}

void TPlannerView::paintSegment(QPainter &painter, const Segment &segment, const QRectF &box) const
{
    const TPlannerItem &item = *segment.item;
    const bool selected = &item == m_selectedItem;
    QPainterPath shape;
    shape.addRoundedRect(box, 4, 4);
    painter.fillPath(shape, selected ? Colour::ItemFillSelected : Colour::ItemFill);
    painter.setPen(QPen(selected ? Colour::ItemStripe : Colour::ItemEdge, selected ? 1.5 : 1));
    painter.drawPath(shape);

    // The coloured edge: orange when the alarm is on.
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(QRectF(box.left(), box.top(), 4, box.height()),
                     item.Alarm.Active ? Colour::ItemStripeAlarm : Colour::ItemStripe);
    painter.restore();

    const QRectF glyph = glyphRect(box);
    if (!glyph.isEmpty()) {
        painter.setPen(QPen(Colour::Glyph, 1.6, Qt::SolidLine, Qt::RoundCap));
        const double inset = glyph.width() * 0.28;
        const QRectF cross = glyph.adjusted(inset, inset, -inset, -inset);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }

    QRectF text = box.adjusted(8, 2, -4, -2);
    if (text.width() < 8 || text.height() < 6)
        return;
    QFont timeFont = painter.font();
    timeFont.setBold(true);
    timeFont.setPointSizeF(std::max(6.0, timeFont.pointSizeF() - 1));
    const QFontMetricsF timeMetrics(timeFont);
    const QFontMetricsF metrics(painter.font());
    const double firstLineWidth = text.width() - (glyph.width() + 2);
    QString times = (segment.startsHere ? QString() : QStringLiteral("… ")) + timeText(item);
    if (timeMetrics.horizontalAdvance(times) > firstLineWidth)
        times = item.Start.toString(QStringLiteral("HH:mm"));
    const QString subject = item.Subject.isEmpty() ? QStringLiteral("(bez tytułu)") : item.Subject;

    painter.setPen(item.Subject.isEmpty() ? Colour::Gutter : Colour::ItemText);
    if (text.height() < timeMetrics.height() + metrics.height()) {
        // One row: the time and the subject on one line.
        painter.setFont(timeFont);
        const QString start = item.Start.toString(QStringLiteral("HH:mm "));
        painter.setPen(Colour::ItemTime);
        painter.drawText(QRectF(text.left(), text.top(), firstLineWidth, text.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         start);
        const double used = timeMetrics.horizontalAdvance(start);
        painter.setFont(font());
        painter.setPen(item.Subject.isEmpty() ? Colour::Gutter : Colour::ItemText);
        painter.drawText(QRectF(text.left() + used, text.top(), firstLineWidth - used, text.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(subject, Qt::ElideRight, firstLineWidth - used));
        return;
    }
    painter.setFont(timeFont);
    painter.setPen(Colour::ItemTime);
    painter.drawText(QRectF(text.left(), text.top(), firstLineWidth, timeMetrics.height()), Qt::AlignLeft | Qt::AlignTop,
                     timeMetrics.elidedText(times, Qt::ElideRight, firstLineWidth));
    painter.setFont(font());
    painter.setPen(item.Subject.isEmpty() ? Colour::Gutter : Colour::ItemText);
    const double top = text.top() + timeMetrics.height() + 1;
    const int lines = int((text.bottom() - top) / metrics.lineSpacing());
    if (lines < 1)
        return;
    const QRectF subjectRect(text.left(), top, text.width(), lines * metrics.lineSpacing());
    painter.save();
    painter.setClipRect(subjectRect, Qt::IntersectClip);
    // Words are not broken in the middle: a word wider than a narrow box is cut at its edge.
    QTextOption wrap(Qt::AlignLeft | Qt::AlignTop);
    wrap.setWrapMode(QTextOption::WordWrap);
    painter.drawText(subjectRect, subject, wrap);
    painter.restore();
}

void TPlannerView::paintHeader(QPainter &painter, const QSize &size) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    QFont titleFont = painter.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 1);
    painter.fillRect(QRect(0, 0, size.width(), m_titleHeight), Colour::TitleBand);
    painter.setFont(titleFont);
    painter.setPen(Colour::TitleText);
    painter.drawText(QRect(10, 0, size.width() - 20, m_titleHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);

    const QRect band(0, m_titleHeight, size.width(), m_dayHeaderHeight);
    painter.fillRect(band, Colour::HeaderBand);
    const double width = dayWidth(size.width());
    const QDate today = QDate::currentDate();
    QFont dayFont = font();
    for (int day = 0; day < TDBDaySource::Days; ++day) {
        const QDate date = dayAt(day);
        const QRect cell(m_gutterWidth + int(day * width), band.top(), int((day + 1) * width) - int(day * width),
                         band.height());
        const bool isToday = date == today;
        if (isToday)
            painter.fillRect(cell, Colour::TodayHeader);
        dayFont.setBold(isToday);
        painter.setFont(dayFont);
        painter.setPen(isToday ? Colour::TodayText : Colour::HeaderText);
        const QString text = dayHeaderText(date);
        const QRect inner = cell.adjusted(4, 2, -4, -2);
        if (painter.fontMetrics().horizontalAdvance(text) <= inner.width()) {
            painter.drawText(inner, Qt::AlignCenter, text);
        } else {
            // Too narrow for one line: the weekday above the date.
            const qsizetype split = text.lastIndexOf(QLatin1Char(' '));
            painter.drawText(inner, Qt::AlignCenter,
                             text.left(split).trimmed() + QLatin1Char('\n') + text.mid(split + 1));
        }
        painter.setPen(Colour::HourLine);
        painter.drawLine(cell.left(), cell.top(), cell.left(), cell.bottom());
    }
    painter.setPen(Colour::HourLine);
    painter.drawLine(0, band.bottom(), size.width(), band.bottom());
}

// ---- widget events ----

void TPlannerView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void TPlannerView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    updateScrollRange();
}

void TPlannerView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometryMetrics();
    QAbstractScrollArea::changeEvent(event);
}
