#pragma once

#include <QSqlDatabase>
#include <QString>

// The rows of "PLAN" that overlap a window of days, read at the same cost whatever the size of
// the table.
//
// An event overlaps [first, after) when it starts before `after` and ends at `first` or later.
// Tested on the two time indexes, those ranges together cover the whole table. Bounded instead
// by the longest event's length, which the descending index IX_PLAN_LENGTH on ENDTIME - STARTTIME
// gives in a few page reads, the start lies in [first - longest, after): the start index alone
// reads the rows of the window and those of the longest event's length before it, and the end is
// tested on each of them (ENDTIME+0 keeps the engine off the end index). A database made before
// that index existed is read with the two-index condition.
namespace PlanWindow {

// The condition on the named parameters (":FIRSTDAY", ":DAYAFTER") of a SELECT from "PLAN".
QString condition(const QString &firstParam, const QString &afterParam, bool lengthIndexed);
// Whether the planner database has IX_PLAN_LENGTH; false when it cannot be asked.
bool hasLengthIndex(const QSqlDatabase &planner);

} // namespace PlanWindow
