#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// A recurring event: the RFC 5545 rule of its row in "PLAN" and the occurrences left out. The row
// holds the first occurrence (Start, End); every occurrence keeps its clock times and its length on
// the clock, also on the days the clocks change.
struct TSeries
{
    QString Key;
    QString Rule; // an RRULE value, "FREQ=WEEKLY;BYDAY=MO"
    QList<QDateTime> Exceptions; // local starts of the occurrences left out (EXDATE)
    QDateTime Start;
    QDateTime End;

    // The starts of the occurrences that overlap [from, to), in order, expanded by libical's
    // recurrence iterator; none when the rule cannot be read.
    QList<QDateTime> occurrences(const QDateTime &from, const QDateTime &to) const;
    // The end of the occurrence that starts then.
    QDateTime occurrenceEnd(const QDateTime &occurrenceStart) const;

    // Whether libical reads the rule.
    static bool isValidRule(const QString &rule);
    // The EXDATE value of the exceptions and back, read and written by libical.
    static QString exceptionsText(const QList<QDateTime> &exceptions);
    static QList<QDateTime> exceptionsFromText(const QString &text);
};

// The choices of the event dialog's recurrence fields, and the rule they make.
struct TRecurrenceChoice
{
    enum class Frequency { None, Daily, Weekly, Monthly, Yearly };
    // A monthly rule repeats on the day of the month or on the weekday of its place ("the second
    // Tuesday"), both taken from the first occurrence.
    enum class MonthlyBy { DayOfMonth, WeekdayOfMonth };
    enum class Ending { Never, OnDate, AfterCount };

    Frequency frequency = Frequency::None;
    int interval = 1;
    QList<int> weekdays; // weekly: 1 Monday .. 7 Sunday; empty means the first occurrence's weekday
    MonthlyBy monthlyBy = MonthlyBy::DayOfMonth;
    Ending ending = Ending::Never;
    QDate until; // the last day on which an occurrence may start
    int count = 10;

    // The rule for a series that starts then; empty for Frequency::None.
    QString rule(const QDateTime &start) const;
    // The choices that make the rule; an empty rule gives Frequency::None. `representable` is set
    // false when the rule has parts that the choices cannot show (it is then kept as it is).
    static TRecurrenceChoice fromRule(const QString &rule, bool *representable = nullptr);
    bool operator==(const TRecurrenceChoice &other) const = default;
};
