/*
 * Expands RFC 5545 rules with libical into occurrence starts, converts EXDATE lists to text and
 * back, and maps the event dialog's recurrence choices to a rule and back. Times enter libical as
 * floating clock readings, which are the local date and clock time tagged UTC. They come back
 * through WallClock, which moves a time in a spring-forward gap to the gap's end. libical objects
 * are owned by unique_ptrs that call its free functions, and its global error number is cleared
 * after each parse or walk.
 */
#include "Recurrence.h"

#include "WallClock.h"

#include <libical/ical.h>

#include <QStringList>

#include <memory>

namespace {

// The planner's times are clock readings of the local zone. Here they are compared and shifted as
// plain clock readings (as if in UTC), so that a day that lasts 23 or 25 hours moves no clock time.
QDateTime clockReading(const QDateTime &local)
{
    // The zone offset is dropped: 09:00 local becomes 09:00 UTC whatever the offset, so
    // differences between readings are differences on the clock.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QDateTime localFromReading(const QDateTime &reading)
{
    return WallClock::at(reading.date(), reading.time());
}

// A floating date-time of libical: a clock reading without a zone.
icaltimetype floatingTime(const QDateTime &reading)
{
    icaltimetype time = icaltime_null_time();
    time.year = reading.date().year();
    time.month = reading.date().month();
    time.day = reading.date().day();
    time.hour = reading.time().hour();
    time.minute = reading.time().minute();
    time.second = reading.time().second();
    time.is_date = 0;
    return time;
}

QDateTime readingOf(const icaltimetype &time)
{
    return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second), Qt::UTC);
}

struct IteratorFree
{
    void operator()(icalrecur_iterator *iterator) const { icalrecur_iterator_free(iterator); }
};
struct ComponentFree
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
struct TextFree
{
    void operator()(char *text) const { icalmemory_free_buffer(text); }
};

bool readRule(const QString &rule, icalrecurrencetype &recurrence)
{
    if (rule.trimmed().isEmpty())
        return false;
    // A rule libical cannot parse comes back with freq ICAL_NO_RECURRENCE, which gives the false
    // result; the error number it sets is cleared so later libical calls do not see it.
    recurrence = icalrecurrencetype_from_string(rule.toUtf8().constData());
    icalerror_clear_errno();
    return recurrence.freq != ICAL_NO_RECURRENCE;
}

// An occurrence may start this long before the days asked for and still reach into them.
qint64 clockLength(const QDateTime &start, const QDateTime &end)
{
    // An end before the start counts as zero length. Example: 22:00 to 01:00 the next day is 10800
    // seconds, also across a clock change.
    return std::max<qint64>(0, clockReading(start).secsTo(clockReading(end)));
}

// A rule of an outside program could make the iterator walk for ages; a planner never needs more.
constexpr int MostOccurrencesWalked = 200000;

} // namespace

QList<QDateTime> TSeries::occurrences(const QDateTime &from, const QDateTime &to) const
{
    icalrecurrencetype recurrence;
    if (!Start.isValid() || !readRule(Rule, recurrence))
        return {};
    const qint64 length = clockLength(Start, End);
    const QDateTime first = clockReading(Start);
    const QDateTime windowStart = clockReading(from);
    const QDateTime windowEnd = clockReading(to);
    // Seeded with the first occurrence's clock reading, so every start it yields keeps the series'
    // clock time; a null iterator gives no occurrences.
    std::unique_ptr<icalrecur_iterator, IteratorFree> iterator(icalrecur_iterator_new(recurrence, floatingTime(first)));
    if (!iterator)
        return {};
    // Without a count the iterator can start near the days asked for instead of at the first
    // occurrence; with one it must count from the first.
    const QDateTime earliest = windowStart.addSecs(-length);
    if (recurrence.count == 0 && earliest > first)
        icalrecur_iterator_set_start(iterator.get(), floatingTime(earliest));

    QList<QDateTime> excluded;
    for (const QDateTime &exception : Exceptions)
        excluded.append(clockReading(exception));
    QList<QDateTime> found;
    // Stops at the iterator's end, at the first start at or past the window's end, or after
    // MostOccurrencesWalked steps, skipped occurrences included.
    for (int walked = 0; walked < MostOccurrencesWalked; ++walked) {
        const icaltimetype next = icalrecur_iterator_next(iterator.get());
        if (icaltime_is_null_time(next))
            break;
        const QDateTime start = readingOf(next);
        if (start >= windowEnd)
            break;
        // With a length, an occurrence counts when its end passes the window's start: 08:00 plus 2
        // hours ends at 10:00 and misses a window from 10:00. A zero-length one counts only when
        // it starts inside the window.
        const bool reaches = length > 0 ? start.addSecs(length) > windowStart : start >= windowStart;
        if (reaches && !excluded.contains(start))
            found.append(localFromReading(start));
    }
    icalerror_clear_errno();
    return found;
}

QDateTime TSeries::occurrenceEnd(const QDateTime &occurrenceStart) const
{
    // Example: in a 2-hour series, an occurrence at 01:00 ends at 03:00 on the clock, also on the
    // night the clocks go forward.
    return localFromReading(clockReading(occurrenceStart).addSecs(clockLength(Start, End)));
}

bool TSeries::isValidRule(const QString &rule)
{
    icalrecurrencetype recurrence;
    return readRule(rule, recurrence);
}

QString TSeries::exceptionsText(const QList<QDateTime> &exceptions)
{
    QStringList values;
    for (const QDateTime &exception : exceptions) {
        // libical writes each exception as a floating date-time without a zone; TextFree releases
        // the buffer libical allocated.
        std::unique_ptr<char, TextFree> text(icaltime_as_ical_string_r(floatingTime(clockReading(exception))));
        values.append(QString::fromUtf8(text.get()));
    }
    return values.join(QLatin1Char(','));
}

QList<QDateTime> TSeries::exceptionsFromText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    // libical's parser splits the value list into one property per date.
    const QByteArray component = "BEGIN:VEVENT\r\nEXDATE:" + text.trimmed().toUtf8() + "\r\nEND:VEVENT\r\n";
    std::unique_ptr<icalcomponent, ComponentFree> event(icalcomponent_new_from_string(component.constData()));
    QList<QDateTime> exceptions;
    if (!event)
        return exceptions;
    for (icalproperty *property = icalcomponent_get_first_property(event.get(), ICAL_EXDATE_PROPERTY); property;
         property = icalcomponent_get_next_property(event.get(), ICAL_EXDATE_PROPERTY)) {
        const icaltimetype time = icalproperty_get_exdate(property);
        if (!icaltime_is_null_time(time) && !icaltime_is_date(time))
            exceptions.append(localFromReading(readingOf(time)));
    }
    icalerror_clear_errno();
    return exceptions;
}

// ---- the dialog's choices ----

namespace {

const char *const WeekdayCodes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// libical's weekdays run from Sunday (1); ours from Monday (1).
int weekdayOf(icalrecurrencetype_weekday day)
{
    // Example: Sunday, 1 in libical, becomes 7; Monday, 2 in libical, becomes 1.
    return day == ICAL_SUNDAY_WEEKDAY ? 7 : int(day) - 1;
}

bool onlyTheseParts(const icalrecurrencetype &r, bool byDay)
{
    // A by-part array starts with ICAL_RECURRENCE_ARRAY_MAX when the part is absent. by_day is
    // allowed only when byDay is set, and any RSCALE makes the rule one the dialog cannot show.
    auto empty = [](const short *values) { return values[0] == ICAL_RECURRENCE_ARRAY_MAX; };
    return empty(r.by_second) && empty(r.by_minute) && empty(r.by_hour) && empty(r.by_month_day) && empty(r.by_year_day)
        && empty(r.by_week_no) && empty(r.by_month) && empty(r.by_set_pos) && (byDay || empty(r.by_day)) && !r.rscale;
}

} // namespace

QString TRecurrenceChoice::rule(const QDateTime &start) const
{
    QStringList parts;
    switch (frequency) {
    case Frequency::None:
        return {};
    case Frequency::Daily:
        parts << QStringLiteral("FREQ=DAILY");
        break;
    case Frequency::Weekly: {
        parts << QStringLiteral("FREQ=WEEKLY");
        QStringList days;
        // Days are written Monday first whatever the list's order; numbers outside 1 to 7 are
        // ignored, and with none left no BYDAY is written.
        for (int day = 1; day <= 7; ++day) {
            if (weekdays.contains(day))
                days << QString::fromLatin1(WeekdayCodes[day - 1]);
        }
        if (!days.isEmpty())
            parts << QStringLiteral("BYDAY=") + days.join(QLatin1Char(','));
        break;
    }
    case Frequency::Monthly:
        parts << QStringLiteral("FREQ=MONTHLY");
        if (monthlyBy == MonthlyBy::WeekdayOfMonth) {
            const QDate day = start.date();
            // The place is the seven-day block of the month that holds the start: the 15th gives
            // (15 - 1) / 7 + 1 = 3, so a Tuesday the 15th writes BYDAY=3TU.
            parts << QStringLiteral("BYDAY=%1%2")
                         .arg((day.day() - 1) / 7 + 1)
                         .arg(QString::fromLatin1(WeekdayCodes[day.dayOfWeek() - 1]));
        }
        break;
    case Frequency::Yearly:
        parts << QStringLiteral("FREQ=YEARLY");
        break;
    }
    if (interval > 1)
        parts << QStringLiteral("INTERVAL=%1").arg(interval);
    // UNTIL is the last second of the chosen day, so an occurrence starting any time that day is
    // kept; a count below 1 is raised to 1.
    if (ending == Ending::OnDate && until.isValid())
        parts << QStringLiteral("UNTIL=") + until.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("T235959");
    else if (ending == Ending::AfterCount)
        parts << QStringLiteral("COUNT=%1").arg(std::max(1, count));
    // libical reads the rule back and writes it in its own order, so that what is stored is what
    // the iterator will follow.
    icalrecurrencetype recurrence;
    if (!readRule(parts.join(QLatin1Char(';')), recurrence))
        return {};
    std::unique_ptr<char, TextFree> text(icalrecurrencetype_as_string_r(&recurrence));
    return QString::fromUtf8(text.get());
}

TRecurrenceChoice TRecurrenceChoice::fromRule(const QString &rule, bool *representable)
{
    TRecurrenceChoice choice;
    bool shown = true;
    icalrecurrencetype r;
    if (readRule(rule, r)) {
        choice.interval = std::max<int>(1, r.interval);
        if (r.count > 0) {
            choice.ending = Ending::AfterCount;
            choice.count = r.count;
        } else if (!icaltime_is_null_time(r.until)) {
            choice.ending = Ending::OnDate;
            choice.until = QDate(r.until.year, r.until.month, r.until.day);
        }
        switch (r.freq) {
        case ICAL_DAILY_RECURRENCE:
            choice.frequency = Frequency::Daily;
            shown = onlyTheseParts(r, false);
            break;
        case ICAL_WEEKLY_RECURRENCE:
            choice.frequency = Frequency::Weekly;
            shown = onlyTheseParts(r, true);
            for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
                // A weekday with a position, such as 2MO, cannot be shown as a plain weekday and
                // makes the rule unrepresentable; its weekday is still collected.
                shown = shown && icalrecurrencetype_day_position(r.by_day[i]) == 0;
                choice.weekdays.append(weekdayOf(icalrecurrencetype_day_day_of_week(r.by_day[i])));
            }
            break;
        case ICAL_MONTHLY_RECURRENCE:
            choice.frequency = Frequency::Monthly;
            shown = onlyTheseParts(r, true);
            if (r.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX) {
                choice.monthlyBy = MonthlyBy::WeekdayOfMonth;
                // The dialog shows one weekday with a positive place; a negative place such as
                // -1FR, or a second day, makes the rule unrepresentable. Without BYDAY the choice
                // stays DayOfMonth.
                shown = shown && r.by_day[1] == ICAL_RECURRENCE_ARRAY_MAX
                    && icalrecurrencetype_day_position(r.by_day[0]) > 0;
            }
            break;
        case ICAL_YEARLY_RECURRENCE:
            choice.frequency = Frequency::Yearly;
            shown = onlyTheseParts(r, false);
            break;
        default:
            shown = false;
            break;
        }
    } else {
        // A blank rule shows as Frequency::None; any other unreadable rule is unrepresentable, and
        // the choices keep their defaults.
        shown = rule.trimmed().isEmpty();
    }
    if (representable)
        *representable = shown;
    return choice;
}
