#pragma once

#include <QDate>

#include <memory>
#include <vector>

class TPlannerItem;

// The band of whole-day events under the day headers of the day view, without any widget: each
// event that covers whole days is one bar over the days shown that it covers, bars that share a
// day lie in rows one under another, and rows past the band's limit are counted per day ("+N").
class AllDayLayout
{
public:
    static constexpr int MaxRows = 3; // rows of bars the band shows before it counts the rest

    struct Bar
    {
        TPlannerItem *item;
        int firstDay; // the days shown that it covers, clipped to them
        int lastDay;
        int row;
        bool startsHere; // its first day is shown
        bool endsHere; // its last day is shown
        bool shown; // within the band's rows; otherwise counted in its days' "+N"
    };

    AllDayLayout() = default;
    AllDayLayout(const QDate &firstDay, int days, const std::vector<std::unique_ptr<TPlannerItem>> &items);

    // Whether the event covers whole days: from 00:00 to 00:00 of a later day on the clock, however
    // long those days are on the nights the clocks change.
    static bool IsAllDay(const TPlannerItem &item);

    // By first day, longer ones first; every whole-day event over the days shown, hidden ones too.
    const std::vector<Bar> &bars() const { return m_bars; }
    const Bar *find(const TPlannerItem *item) const;
    // The rows the band shows: none without whole-day events, at most MaxRows. When some do not
    // fit, the last of them holds the counts of those left out.
    int rows() const { return m_rows; }
    bool overflows() const { return m_overflows; }
    // The events of that day left out of the band.
    std::vector<TPlannerItem *> hiddenItems(int day) const;

private:
    int m_rows = 0;
    bool m_overflows = false;
    std::vector<Bar> m_bars;
};
