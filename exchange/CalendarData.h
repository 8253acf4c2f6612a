#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// One event of the planner as the exchange formats see it. Times are the planner's: clock times
// of the local zone, without a zone of their own.
struct CalendarEvent
{
    QString key; // the planner's 38-character key
    QDateTime start;
    QDateTime end;
    QString subject;
    QString notes; // lines joined by '\n'
    bool alarmActive = false;
    QString alarmMessage;
    int alarmMinutesBefore = 0; // the lead time
    // Where the event came from another calendar: its iCalendar UID, and for one occurrence of a
    // recurring event the RECURRENCE-ID of that occurrence (iCalendar text: a date, a floating
    // date and time, or a UTC one ending in Z). Both empty for the planner's own events, whose
    // UID is their key.
    QString uid;
    QString recurrenceId;
    // A recurring event of the planner: its RRULE value and the starts of the occurrences left
    // out (EXDATE), both in the planner's clock (an UNTIL without a zone); start and end are then
    // those of the first occurrence. Empty for a single event.
    QString rule;
    QList<QDateTime> exceptions;
    int sourceLine = 0; // where a file held the event (its BEGIN:VEVENT); 0 for the planner's rows
};

// A task of the planner's task list (an undated task).
struct CalendarTask
{
    qint64 rowId = 0; // 0 for a task read from a file
    QString text;
};

struct CalendarContents
{
    QList<CalendarEvent> events;
    QList<CalendarTask> tasks;
};

// The days within which the occurrences of a recurring event are imported: [from, to].
struct RecurrenceWindow
{
    QDate from;
    QDate to;
    // From a year before today to two years after it.
    static RecurrenceWindow standard(const QDate &today = QDate::currentDate());
};

// Reports how far a long operation has come; returning false asks it to stop.
using ProgressCallback = std::function<bool(qint64 done, qint64 total)>;
