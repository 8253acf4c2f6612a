#pragma once

#include "CalendarData.h"

#include <QString>

// The planner's calendar files: export and import as the planner page and the command line run
// them, on a named Qt SQL connection to the planner database. Messages are Polish and complete.

struct CalendarExportSummary
{
    int events = 0;
    int tasks = 0;
};

// Writes the events that overlap the days from..to (an invalid date leaves that side open) and
// all tasks to the file, replacing it only once the whole file is written. Throws ExchangeError.
CalendarExportSummary ExportCalendarFile(const QString &connectionName, const QString &path, const QDate &from = {},
                                         const QDate &to = {});
// The same calendar as text.
QByteArray CalendarText(const QString &connectionName, const QDate &from = {}, const QDate &to = {});

struct CalendarImportSummary
{
    int added = 0;
    int updated = 0;
    int tasksAdded = 0;
    int cancelledEvents = 0;
    int alarmsNotTaken = 0;
    int seriesKept = 0; // recurring events stored with their rules (one event each in added/updated)
    int seriesExpanded = 0; // recurring events whose occurrences were stored as events of their own
    int occurrencesReplaced = 0; // occurrences an earlier import stored alone, now of a stored rule
};

// The largest file the import reads.
inline constexpr qint64 MaxCalendarFileBytes = 100 * 1024 * 1024;

// Reads the file and stores its events and tasks in one transaction. Throws ExchangeError
// (nothing was stored) and ExchangeCancelled (when progress asks to stop; nothing was stored).
CalendarImportSummary ImportCalendarFile(const QString &connectionName, const QString &path,
                                         const RecurrenceWindow &window, const ProgressCallback &progress = {});

// What the import did, in a sentence or two.
QString DescribeImport(const QString &path, const CalendarImportSummary &summary);
// What the import window means, for dialogs and help.
QString DescribeRecurrenceWindow(const RecurrenceWindow &window);
