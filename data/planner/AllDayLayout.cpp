/*
 * Lays out the whole-day band for a span of shown days, all within the constructor. It picks the
 * whole-day items, clips each to the span, sorts them, packs them into rows by first fit, and
 * marks which rows fit under MaxRows. find and hiddenItems then only query that fixed result.
 */
#include "AllDayLayout.h"

#include "PlannerItem.h"

#include <QTime>

#include <algorithm>

AllDayLayout::AllDayLayout(const QDate &firstDay, int days, const std::vector<std::unique_ptr<TPlannerItem>> &items)
{
    for (const auto &item : items) {
        if (!IsAllDay(*item))
            continue;
        const int first = int(firstDay.daysTo(item->Start.date()));
        // With firstDay a Monday, an event from Monday 00:00 to Wednesday 00:00 gives first 0 and
        // last 1, so it covers Monday and Tuesday.
        const int last = int(firstDay.daysTo(item->End.date())) - 1; // the end is the next day's midnight
        // Events that lie wholly before or wholly after the shown days get no bar.
        if (last < 0 || first >= days)
            continue;
        // The days are clipped to 0..days-1, and startsHere and endsHere record whether clipping
        // cut that side off.
        m_bars.push_back({item.get(), std::max(first, 0), std::min(last, days - 1), 0, first >= 0, last < days, true});
    }
    // Longer bars come first among those starting on the same day, so they take the upper rows.
    // The stable sort keeps the items' own order on full ties.
    std::stable_sort(m_bars.begin(), m_bars.end(), [](const Bar &a, const Bar &b) {
        if (a.firstDay != b.firstDay)
            return a.firstDay < b.firstDay;
        return a.lastDay > b.lastDay;
    });
    // Each bar takes the first row free over all its days.
    std::vector<int> rowEnds; // the last day taken in each row
    for (Bar &bar : m_bars) {
        // A row is free when its last taken day lies before this bar's first day, so bars in one
        // row never share a day.
        auto free = std::find_if(rowEnds.begin(), rowEnds.end(), [&](int end) { return end < bar.firstDay; });
        if (free == rowEnds.end()) {
            bar.row = int(rowEnds.size());
            rowEnds.push_back(bar.lastDay);
        } else {
            bar.row = int(free - rowEnds.begin());
            *free = bar.lastDay;
        }
    }
    const int needed = int(rowEnds.size());
    m_overflows = needed > MaxRows;
    m_rows = std::min(needed, MaxRows);
    // The last row then tells how many are left out.
    const int shownRows = m_overflows ? MaxRows - 1 : MaxRows;
    for (Bar &bar : m_bars)
        bar.shown = bar.row < shownRows;
}

bool AllDayLayout::IsAllDay(const TPlannerItem &item)
{
    return item.Start.isValid() && item.End.isValid() && item.Start.time() == QTime(0, 0)
        && item.End.time() == QTime(0, 0) && item.End.date() > item.Start.date();
}

const AllDayLayout::Bar *AllDayLayout::find(const TPlannerItem *item) const
{
    const auto found = std::find_if(m_bars.begin(), m_bars.end(), [&](const Bar &bar) { return bar.item == item; });
    return found == m_bars.end() ? nullptr : &*found;
}

std::vector<TPlannerItem *> AllDayLayout::hiddenItems(int day) const
{
    std::vector<TPlannerItem *> hidden;
    for (const Bar &bar : m_bars) {
        if (!bar.shown && bar.firstDay <= day && day <= bar.lastDay)
            hidden.push_back(bar.item);
    }
    return hidden;
}
