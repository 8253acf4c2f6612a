#pragma once

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

class TPlannerItem;

// The month as the month view and its printout show it, without any widget: the weeks that hold
// its days, Monday to Sunday (days of the months around it fill the first and last week), and in
// every day the events that reach into it as lines of text in the order of their starts. A day
// holds as many lines as it has room for; when its events need more, the last line says how many
// are left out ("+3 więcej").
class MonthLayout
{
public:
    struct Line
    {
        TPlannerItem *item;
        // "09:30" where the event starts that day, "…" where it goes on from the day before, empty
        // where it covers the whole day.
        QString time;
        QString subject;
    };

    struct Day
    {
        QDate date;
        bool inMonth = true; // false for the days of the months before and after
        std::vector<Line> lines; // the lines shown
        int more = 0; // events left out for want of room
    };

    // Room for every event of a day: a screen reader hears them all, also those not drawn.
    static constexpr int AllLines = 100000;

    MonthLayout() = default;
    // The month of `date`, each day with room for `linesPerDay` lines under its number.
    MonthLayout(const QDate &date, const std::vector<std::unique_ptr<TPlannerItem>> &items, int linesPerDay);

    QDate month() const { return m_month; } // its first day
    int weeks() const { return int(m_days.size()) / 7; }
    const std::vector<Day> &days() const { return m_days; }
    // The place of the date in the grid, row by row; -1 when the grid does not hold it.
    int indexOf(const QDate &date) const;

    // The first day of the grid of the month of `date` (the Monday on or before its first) and
    // how many days the grid holds (four to six weeks).
    static QDate gridStart(const QDate &date);
    static int gridDays(const QDate &date);
    // "+3 więcej": the events of a day that found no room.
    static QString moreText(int count);
    // "poniedziałek 1 marca 2027": the day as a screen reader says it.
    static QString dayName(const QDate &date);

private:
    std::vector<Day> m_days;
    QDate m_month;
};
