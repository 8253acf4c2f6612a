/*
 * Lays out events for a run of days as Segments, one for each day an event touches. Each segment
 * has a top and bottom in clock minutes and a lane within its cluster of overlapping events. The
 * constructor runs layoutDay for each day in order, appending to m_segments; during a drag, one
 * event is placed by the moved times instead of its stored ones. Static helpers turn grid rows
 * into clock times and format day headers.
 */
#include "WeekLayout.h"

#include "AllDayLayout.h"
#include "PlannerItem.h"
#include "WallClock.h"

#include <QLocale>

#include <algorithm>

using WallClock::MinutesPerDay;

namespace {

QChar dateSeparator(const QLocale &locale)
{
    // The separator is the first character of the short date format that is neither a letter nor a
    // space; '/' when there is none.
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && !c.isSpace())
            return c;
    }
    return QLatin1Char('/');
}

} // namespace

WeekLayout::WeekLayout(const QDate &firstDay, int days, const std::vector<std::unique_ptr<TPlannerItem>> &items)
    : WeekLayout(firstDay, days, items, Moved())
{}

WeekLayout::WeekLayout(const QDate &firstDay, int days, const std::vector<std::unique_ptr<TPlannerItem>> &items,
                       const Moved &moved, bool wholeDaysApart)
    : m_firstDay(firstDay), m_days(days)
{
    // The moved event's times, once, in an event of its own that is laid out in its place.
    TPlannerItem movedTimes(nullptr);
    if (moved.item) {
        movedTimes.Start = moved.start;
        movedTimes.End = moved.end;
    }
    for (int day = 0; day < days; ++day)
        layoutDay(day, items, moved.item, movedTimes, wholeDaysApart);
}

const WeekLayout::Segment *WeekLayout::find(const TPlannerItem *item, int day) const
{
    // Prefers the item's segment on that day, then its first segment on any day, then nullptr.
    const Segment *found = nullptr;
    for (const Segment &segment : m_segments) {
        if (segment.item != item)
            continue;
        if (segment.day == day)
            return &segment;
        if (!found)
            found = &segment;
    }
    return found;
}

QString WeekLayout::dayHeaderText(const QDate &date)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    const QChar separator = dateSeparator(polish);
    return polish.toString(
        date, QStringLiteral(" dddd dd") + separator + QStringLiteral("MMM") + separator + QStringLiteral("yyyy"));
}

QDateTime WeekLayout::rowTime(const QDate &date, int row)
{
    return WallClock::atMinute(date, row * MinutesPerRow);
}

QDateTime WeekLayout::cellsStart(const QDate &date, int fromRow)
{
    return rowTime(date, fromRow);
}

QDateTime WeekLayout::cellsEnd(const QDate &date, int fromRow, int toRow)
{
    const QDateTime start = cellsStart(date, fromRow);
    const QDateTime end = rowTime(date, toRow + 1);
    // When the clocks go back, the next row's time can be no later than the start; the end is then
    // the start plus the rows' length in elapsed time.
    if (end <= start)
        return start.addSecs(qint64(toRow - fromRow + 1) * MinutesPerRow * 60);
    return end;
}

void WeekLayout::layoutDay(int day, const std::vector<std::unique_ptr<TPlannerItem>> &items, const TPlannerItem *moved,
                           const TPlannerItem &movedTimes, bool wholeDaysApart)
{
    const QDateTime dayStart = dayAt(day).startOfDay();
    const QDateTime dayEnd = dayAt(day + 1).startOfDay();
    std::vector<Segment> own;
    for (const auto &item : items) {
        // By its stored times: an event dragged in the hours stays there until it is dropped.
        if (wholeDaysApart && AllDayLayout::IsAllDay(*item))
            continue;
        const TPlannerItem &times = item.get() == moved ? movedTimes : *item;
        if (!times.overlaps(dayStart, dayEnd))
            continue;
        // Placed by the clock, not by the time elapsed since midnight, which differs on the
        // nights the clocks change.
        int top = times.Start <= dayStart ? 0 : WallClock::minuteOfDay(times.Start);
        const int end = times.shownEnd() >= dayEnd ? MinutesPerDay : WallClock::minuteOfDay(times.shownEnd());
        // Each segment is at least one row tall and ends by midnight: a short event's bottom is
        // raised to top plus MinutesPerRow, and where that passes midnight the top is pulled up
        // instead.
        const int bottom = std::min(MinutesPerDay, std::max(end, top + MinutesPerRow));
        top = std::min(top, bottom - MinutesPerRow);
        own.push_back({item.get(), day, top, bottom, times.Start >= dayStart, times.shownEnd() <= dayEnd});
    }
    // Ordered by top, and on equal tops the longer segment first; stable_sort keeps the items'
    // order among equal segments.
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
        // A cluster closes when a segment starts at or after the bottom of all segments before it,
        // and every segment in it then gets its lane count. Example: 9:00-10:00, 9:30-11:00 and
        // 10:00-10:30 make one cluster of two lanes, with the third reusing lane 0.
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
    m_segments.insert(m_segments.end(), own.begin(), own.end());
}
