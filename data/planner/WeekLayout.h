#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class TPlannerItem;

// The week as the day view, the printout and the HTML export show it, without any widget: the
// events cut into one segment per day they cover, placed on the clock (a segment's top and bottom
// are minutes from midnight as printed beside the rows, also on the nights the clocks change),
// and events that overlap set side by side in lanes of their day.
class WeekLayout
{
public:
    static constexpr int MinutesPerRow = 30;
    static constexpr int Rows = 48; // half-hour rows of a whole day

    struct Segment
    {
        TPlannerItem *item;
        int day;
        int top; // minutes from the day's midnight
        int bottom; // as drawn: at least one row below top, at most the next midnight
        bool startsHere;
        bool endsHere;
        int lane = 0;
        int lanes = 1;
    };

    // An event shown at other times than its stored ones: the day view's preview of a drag.
    struct Moved
    {
        const TPlannerItem *item = nullptr;
        QDateTime start;
        QDateTime end;
    };

    WeekLayout() = default;
    WeekLayout(const QDate &firstDay, int days, const std::vector<std::unique_ptr<TPlannerItem>> &items);
    // With wholeDaysApart, events that cover whole days (AllDayLayout) are left to the band over
    // the hours; the printout and the HTML export keep them in the hours.
    WeekLayout(const QDate &firstDay, int days, const std::vector<std::unique_ptr<TPlannerItem>> &items,
               const Moved &moved, bool wholeDaysApart = false);

    QDate firstDay() const { return m_firstDay; }
    int days() const { return m_days; }
    QDate dayAt(int day) const { return m_firstDay.addDays(day); }

    // By day, and within a day by top, longer ones first.
    const std::vector<Segment> &segments() const { return m_segments; }
    // The event's segment in that day; with none there, its first one; nullptr when not shown.
    const Segment *find(const TPlannerItem *item, int day) const;

    // " dddd dd/MMM/yyyy" in Polish, the slashes being the locale's date separator.
    static QString dayHeaderText(const QDate &date);

    // The clock time at which a row starts; Rows is the next midnight.
    static QDateTime rowTime(const QDate &date, int row);
    // The start and end of the rows fromRow..toRow of one day; rows inside the hour the clocks
    // skip start at its end and keep their length.
    static QDateTime cellsStart(const QDate &date, int fromRow);
    static QDateTime cellsEnd(const QDate &date, int fromRow, int toRow);

private:
    void layoutDay(int day, const std::vector<std::unique_ptr<TPlannerItem>> &items, const TPlannerItem *moved,
                   const TPlannerItem &movedTimes, bool wholeDaysApart);

    QDate m_firstDay;
    int m_days = 0;
    std::vector<Segment> m_segments;
};
