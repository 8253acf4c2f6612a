#pragma once

#include "CalendarData.h"

#include <QSet>
#include <QString>

struct ImportedCalendar;

// The planner database as the exchange formats read and write it: the events of "PLAN", the
// UIDs of imported events in PLAN_UID beside it, and the task list "list". Works on a named
// Qt SQL connection to the planner database. Throws DbError when the database refuses.
class PlannerStore
{
public:
    explicit PlannerStore(QString connectionName);

    static constexpr char UidTable[] = "PLAN_UID";
    static constexpr char RecurrenceTable[] = "PLAN_RECURRENCE";
    // Whether the database has PLAN_UID (databases made before it need the upgrade step).
    bool hasUidTable() const;
    // Whether it has PLAN_RECURRENCE, the rules of recurring events (likewise).
    bool hasRecurrenceTable() const;

    // The events that overlap [from, to) (an invalid bound leaves that side open), in the order
    // of their starts, with the UIDs they were imported with; and all tasks. A recurring event
    // is one event with its rule, there when one of its occurrences overlaps the range.
    CalendarContents read(const QDateTime &from = {}, const QDateTime &to = {}) const;

    struct WriteResult
    {
        int added = 0;
        int updated = 0;
        int tasksAdded = 0;
        int occurrencesReplaced = 0;
    };
    // Stores the events, adding those whose key is new and rewriting the others, and adds the
    // tasks whose text the list does not hold yet, all in one transaction: on any failure
    // (ExchangeError for a value that does not fit, DbError, ExchangeCancelled) nothing is stored.
    // A recurring event keeps its rule in PLAN_RECURRENCE; an event without one keeps a rule it
    // has. The occurrences of a recurring event that an earlier import stored as events of their
    // own, and that the file does not give on their own, are deleted: the rule stands for them.
    WriteResult write(const ImportedCalendar &calendar, const ProgressCallback &progress = {}) const;

private:
    bool hasTable(const char *name) const;
    QList<CalendarEvent> readSeries(const QDateTime &from, const QDateTime &to) const;
    void checkFits(const ImportedCalendar &calendar) const;
    QSet<QString> storedKeys(const QList<CalendarEvent> &events, const ProgressCallback &progress) const;
    int removeOccurrencesOf(const QString &uid, const QSet<QString> &written) const;

    QString m_connectionName;
};
