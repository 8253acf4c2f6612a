#pragma once

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "AlarmRule.h"
#include "AllDayLayout.h"
#include "ItemSource.h"
#include "PlannerItem.h"
#include "PlannerUndo.h"
#include "WeekLayout.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenu;
class QMimeData;

// The planner's day view: the days of its item source side by side (one, the five working days or
// seven), 48 half-hour rows, the events of its item
// source drawn as boxes. Events are moved and resized with the mouse in half-hour steps: the view
// shows where the event would go while the mouse moves, and the event is changed and stored once,
// when the mouse is released. The arrow keys move the selected cell and select the event drawn over
// it (Left and Right go through events side by side first); Enter opens the selected event or makes
// a new one over the selected cells, Insert makes one, Delete removes the selected event. Tab and
// Shift+Tab go from event to event in reading order (day by day, by start) and leave the view after
// the last or before the first. Ctrl+Up/Down move the selected event by a row, Ctrl+Left/Right by a
// day, Shift+Ctrl+Up/Down move its end by a row; each step is stored as a move of the mouse is.
// Ctrl+Z takes back the latest move, resize or delete made here (PlannerUndo), while the same days
// are shown. Events that cover whole days lie as bars in a band under the day headers
// (AllDayLayout); they are selected, opened and deleted as the others are, Tab reaches them before
// each day's hours, Ctrl+Left/Right move them by days, and they are not dragged.
class TPlannerView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int Rows = WeekLayout::Rows;
    static constexpr int MinutesPerRow = WeekLayout::MinutesPerRow;
    static constexpr int WorkStartRow = 16; // 08:00
    static constexpr int WorkEndRow = 40; // 20:00

    explicit TPlannerView(QWidget *parent = nullptr);
    ~TPlannerView() override;

    void setItemSource(TDBDaySource *source);
    TDBDaySource *itemSource() const { return m_source; }

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // " dddd dd/MMM/yyyy" in Polish, the slashes being the locale's date separator.
    static QString dayHeaderText(const QDate &date);
    // The header as drawn: the longest of " środa 23.gru.2026", the weekday above the date,
    // "śr 23.12", the weekday above "23.12", that fits the room whole; "23.12" when none does.
    static QString fittedDayHeader(const QDate &date, const QFontMetrics &metrics, const QSize &room);
    QDate dayAt(int column) const;
    // The days shown: those its item source reads, from its first day.
    QDate firstDay() const { return dayAt(0); }
    int dayCount() const;

    // Which drags the grid takes: those whose data the filter accepts; none without a filter.
    using DropFilter = std::function<bool(const QMimeData *data)>;
    void setDropFilter(DropFilter filter) { m_dropFilter = std::move(filter); }

    void setItemMenu(QMenu *menu);
    void setGridMenu(QMenu *menu);
    // The event on which the event menu was last opened (none once it is gone).
    TPlannerItem *popupItem() const { return m_popupItem; }

    // Cell selection: rows fromRow..toRow of one day column.
    struct CellRange
    {
        int day = 0;
        int fromRow = WorkStartRow;
        int toRow = WorkStartRow;
    };
    CellRange selection() const { return m_selection; }
    void selectCells(int day, int fromRow, int toRow);
    QDateTime selectionStart() const;
    QDateTime selectionEnd() const;

    TPlannerItem *selectedItem() const { return m_selectedItem; }
    void selectItem(TPlannerItem *item);

    // Creates and stores an empty event over the selected cells and selects it.
    TPlannerItem *createItemAtSelection();
    // The same without storing it: the event gets its row when it is first stored.
    TPlannerItem *newItemAtSelection();
    // Deletes the event and its row.
    void deleteItem(TPlannerItem *item);
    // Deletes the event as the Delete key does: Ctrl+Z brings it back.
    void deleteItemUndoably(TPlannerItem *item);
    // Deletes the whole series of the occurrence and reads the days again; Ctrl+Z brings it back.
    void deleteSeries(TPlannerItem *item);

    // Ctrl+arrows: moves the selected event by days and rows, or its end by rows when resizing (never
    // shorter than a row), within the days shown; stored as a drag is, a failure reported there.
    void moveSelectedItem(int days, int rows, bool resize);

    // Ctrl+Z: takes back the latest move, resize or delete made in the view and selects the event.
    // Throws as the stores do; the step is gone either way.
    void undo();
    int undoSteps() const { return m_undo.size(); }
    // The steps are forgotten: the events were changed in a way they do not know of (the event
    // dialog), or other days are shown.
    void clearUndo() { m_undo.clear(); }

    // Geometry in viewport coordinates, for hit testing and for tests.
    int rowHeight() const { return m_rowHeight; }
    // The title, the day headers and the band of whole-day events: where the hours begin.
    int headerHeight() const;
    // The band of whole-day events; no height when the days shown have none.
    int bandHeight() const;
    QRect cellRect(int day, int row) const;
    // The box of the event in one day column; empty when it is not shown in that day. A whole-day
    // event's box is its bar in the band, or the day's "+N" when the band has no room for it.
    QRect itemRect(const TPlannerItem *item, int day) const;
    QRect deleteGlyphRect(const TPlannerItem *item, int day) const;
    void ensureRowVisible(int row);

    // Draws the view as it would appear with the given size and scroll position; printing leaves
    // out the selection, today's tint and the current-time line.
    void paintContents(QPainter &painter, const QSize &size, int scrollY, bool printing = false);
    // The days shown with all their rows, as printed, fitted into the target rectangle.
    void renderWeek(QPainter &painter, const QRectF &target);
    // The days' hours as they are shown now, without the whole-day events.
    const WeekLayout &weekLayout() const;
    // The band of whole-day events as it is shown now.
    const AllDayLayout &allDayLayout() const;

    // Alarms are checked every AlarmCheckInterval milliseconds while enabled.
    static constexpr int AlarmCheckInterval = 500;
    void setAlarmsEnabled(bool enabled);
    bool alarmsEnabled() const { return m_alarmTimer.isActive(); }
    // A second item source on the same table, for the alarms of the next day from now while the
    // days shown do not hold them (another week is shown): the check reads it from today when
    // it needs it, again after every change made in the view, and joins its events to the
    // view's own (an event in both counts once).
    void setAlarmSource(TDBDaySource *source);
    // One check at the given moment. Every alarm due then goes inactive first, then the item-alarm
    // signal and the event's handler are called, one alarm after the other. An alarm rings once
    // in a run, however often its event is read again. Nothing is checked while an alarm is being
    // delivered or while the mouse is held down in the grid.
    void checkAlarms(const QDateTime &now);

signals:
    void itemDblClick(TPlannerItem *item);
    void plannerDblClick();
    void itemAlarm(TPlannerItem *item);
    // Another event (or none) is selected, by the mouse or the keyboard.
    void selectedItemChanged(TPlannerItem *item);
    // A drop on the grid reports the start of the cell under it.
    void plannerDragDrop(const QMimeData *data, const QDateTime &cellStart);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    using Segment = WeekLayout::Segment;
    using Bar = AllDayLayout::Bar;
    enum class DragKind { None, Select, Move, ResizeStart, ResizeEnd, DeleteGlyph };
    // An event's box under the mouse: a segment in the hours or a bar in the band.
    struct Hit
    {
        TPlannerItem *item = nullptr;
        const Segment *segment = nullptr;
        const Bar *bar = nullptr;
        DragKind kind = DragKind::None;
        QRectF box;
    };

    void itemsReset();
    void selectCellsOf(const TPlannerItem *item, int day);
    void forget(TPlannerItem *item);
    void invalidateLayout();
    void ensureLayout() const;
    void updateGeometryMetrics();
    void updateScrollRange();

    int gutterWidth() const { return m_gutterWidth; }
    double dayWidth(int width) const;
    QRectF segmentRect(const Segment &segment, const QSize &size, int scrollY) const;
    QRectF glyphRect(const QRectF &box) const;
    int bandTop() const { return m_titleHeight + m_dayHeaderHeight; }
    QRectF barRect(const Bar &bar, const QSize &size) const;
    QRectF bandCellRect(int day, int row, const QSize &size) const;
    Hit bandHitTest(const QPoint &pos) const;
    // The day whose "+N" is under the mouse; -1 when none is.
    int overflowDayAt(const QPoint &pos) const;
    Hit hitTest(const QPoint &pos) const;
    int dayAtX(int x) const; // clamped to the columns shown
    int minuteAtY(int y) const; // minutes from midnight, clamped to the day
    int rowAtY(int y) const { return qBound(0, minuteAtY(y) / MinutesPerRow, Rows - 1); }
    bool insideGrid(const QPoint &pos) const;

    void beginDrag(const Hit &hit, const QPoint &pos);
    void dragTo(const QPoint &pos);
    void finishDrag();
    void cancelDrag();
    // Stores the event at new times as a drag does; the undo step is kept when it was stored.
    void storeTimes(TPlannerItem *item, const QDateTime &start, const QDateTime &end);
    // Tab: the next event in reading order after the selected one (or after the selected cells).
    bool stepEvent(bool next);
    void moveSelection(int dayStep, int rowStep, bool extend);
    int laneOf(const TPlannerItem *item, int day) const;
    bool stepLane(int dayStep, int lane);
    // The event drawn over the cell: the leftmost of those side by side, or the rightmost.
    const Segment *segmentAt(int day, int row, bool rightmost) const;

    void paintGrid(QPainter &painter, const QSize &size, int scrollY) const;
    void paintItems(QPainter &painter, const QSize &size, int scrollY) const;
    void paintNowLine(QPainter &painter, const QSize &size, int scrollY) const;
    void paintSegment(QPainter &painter, const Segment &segment, const QRectF &box) const;
    bool takesDrop(const QMimeData *data, const QPoint &pos);
    // The tooltip's text and the area in which it stays.
    QString toolTipAt(const QPoint &pos, QRect *area) const;
    QString alarmText(const TPlannerItem &item) const;
    void itemStored(TPlannerItem *item);
    std::vector<TPlannerItem *> alarmItems(const QDateTime &now);
    TPlannerItem *alarmItem(const QString &key, const QDateTime &start) const;
    bool holdsAlarmItem(const TPlannerItem *item) const;
    void paintHeader(QPainter &painter, const QSize &size) const;
    void paintBand(QPainter &painter, const QSize &size) const;
    void paintBar(QPainter &painter, const Bar &bar, const QRectF &box) const;

    QPointer<TDBDaySource> m_source;
    QString m_title;
    DropFilter m_dropFilter;
    QPointer<QMenu> m_itemMenu;
    QPointer<QMenu> m_gridMenu;
    TPlannerItem *m_popupItem = nullptr;
    TPlannerItem *m_selectedItem = nullptr;
    CellRange m_selection;
    CellRange m_selectionBeforePress;
    int m_anchorRow = WorkStartRow;
    bool m_pressWasGlyph = false;

    mutable WeekLayout m_layout;
    mutable AllDayLayout m_band;
    mutable bool m_layoutDirty = true;

    int m_rowHeight = 22;
    int m_gutterWidth = 52;
    int m_titleHeight = 24;
    int m_dayHeaderHeight = 36;
    int m_bandRowHeight = 22;
    bool m_scrollToWorkPending = true;

    DragKind m_drag = DragKind::None;
    TPlannerItem *m_dragItem = nullptr;
    // The event being moved or resized keeps its row while the mouse is down.
    std::unique_ptr<TEventHold> m_dragHold;
    QPoint m_pressPos;
    bool m_dragStarted = false;
    int m_pressDay = 0;
    int m_pressMinute = 0;
    QDateTime m_originalStart;
    QDateTime m_originalEnd;
    // Where the dragged event is shown while the mouse moves; its own times change on release.
    QDateTime m_previewStart;
    QDateTime m_previewEnd;

    PlannerUndo m_undo;
    bool m_keepUndo = false; // while the view itself reads the days again

    QTimer m_clock; // moves the line of the current time
    QTimer m_alarmTimer;
    bool m_deliveringAlarm = false;
    QPointer<TDBDaySource> m_alarmSource;
    bool m_alarmSourceStale = true;
    QDateTime m_alarmSourceRetry; // after a failed read, the next read waits until then
    TRungAlarms m_rungAlarms;
    mutable bool m_printing = false;
    mutable QFont m_paintFont;
};
