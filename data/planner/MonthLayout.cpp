/*
 * Lays out a month as a grid of whole weeks without any widget. The constructor puts each event
 * into every grid day it overlaps and sorts each day's events by start, the longer first when two
 * start together. It then turns as many as fit into lines of time and subject text, counting the
 * rest in `more`. gridStart() and gridDays() fix the grid's first Monday and its length, which the
 * constructor and indexOf() both rely on.
 */
#include "MonthLayout.h"

#include "PlannerItem.h"

#include <QLocale>

#include <algorithm>

namespace {

QString subjectText(const TPlannerItem &item)
{
    if (!item.Subject.isEmpty())
        return item.Subject;
    // A task dragged from the list has no subject: its notes say what it is.
    return item.Notes.isEmpty() ? QStringLiteral("(bez tytułu)") : item.Notes.join(QLatin1Char(' '));
}

QString timeText(const TPlannerItem &item, const QDateTime &dayStart, const QDateTime &dayEnd)
{
    // The whole-day test comes first, so an event that began earlier and goes on past midnight
    // shows no time rather than "…".
    if (item.Start <= dayStart && item.shownEnd() >= dayEnd)
        return {};
    if (item.Start < dayStart)
        return QStringLiteral("…");
    return item.Start.toString(QStringLiteral("HH:mm"));
}

} // namespace

QDate MonthLayout::gridStart(const QDate &date)
{
    const QDate first(date.year(), date.month(), 1);
    // dayOfWeek() is 1 for Monday: a month whose first falls on a Thursday (4) steps back three
    // days to reach its Monday.
    return first.addDays(1 - first.dayOfWeek());
}

int MonthLayout::gridDays(const QDate &date)
{
    const QDate first(date.year(), date.month(), 1);
    const int cells = first.dayOfWeek() - 1 + date.daysInMonth();
    // Rounds the cells up to whole weeks: a 31-day month starting on a Saturday needs 5 + 31 = 36
    // cells, which gives 42, six weeks.
    return (cells + 6) / 7 * 7;
}

QString MonthLayout::moreText(int count)
{
    return QStringLiteral("+%1 więcej").arg(count);
}

QString MonthLayout::dayName(const QDate &date)
{
    return QLocale(QLocale::Polish, QLocale::Poland).toString(date, QStringLiteral("dddd d MMMM yyyy"));
}

MonthLayout::MonthLayout(const QDate &date, const std::vector<std::unique_ptr<TPlannerItem>> &items, int linesPerDay)
    : m_month(date.year(), date.month(), 1)
{
    const QDate start = gridStart(date);
    const int count = gridDays(date);
    std::vector<std::vector<TPlannerItem *>> events(count);
    for (const auto &item : items) {
        // Only the days between its first and last date can hold it.
        const int from = std::max(0, int(start.daysTo(item->Start.date())));
        // The clamps keep events that start before the grid or end after it to the grid's own
        // days; an event wholly outside gives from > to and reaches no day.
        const int to = std::min(count - 1, int(start.daysTo(item->shownEnd().date())));
        for (int day = from; day <= to; ++day) {
            // The overlap test still drops days the date range names but the event misses, such as
            // the day an event ends exactly at its midnight.
            if (item->overlaps(start.addDays(day).startOfDay(), start.addDays(day + 1).startOfDay()))
                events[day].push_back(item.get());
        }
    }
    m_days.resize(count);
    for (int index = 0; index < count; ++index) {
        Day &day = m_days[index];
        day.date = start.addDays(index);
        day.inMonth = day.date.month() == m_month.month();
        std::vector<TPlannerItem *> &own = events[index];
        std::stable_sort(own.begin(), own.end(), [](const TPlannerItem *a, const TPlannerItem *b) {
            return a->Start != b->Start ? a->Start < b->Start : a->shownEnd() > b->shownEnd();
        });
        const int room = std::max(0, linesPerDay);
        // With room for 3 lines and 5 events, 2 are shown and the last line is left for "+3"; with
        // 3 events all 3 fit. A room of 0 shows none.
        const int shown = int(own.size()) <= room ? int(own.size()) : std::max(0, room - 1);
        day.more = int(own.size()) - shown;
        const QDateTime dayStart = day.date.startOfDay();
        const QDateTime dayEnd = day.date.addDays(1).startOfDay();
        for (int i = 0; i < shown; ++i)
            day.lines.push_back({own[i], timeText(*own[i], dayStart, dayEnd), subjectText(*own[i])});
    }
}

int MonthLayout::indexOf(const QDate &date) const
{
    if (m_days.empty())
        return -1;
    // Counts days from the grid's first cell; dates before it or past its last cell give -1.
    const qint64 index = m_days.front().date.daysTo(date);
    return index >= 0 && index < qint64(m_days.size()) ? int(index) : -1;
}
