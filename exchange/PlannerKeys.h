#pragma once

#include <QString>

// Whether the text is a planner key: a GUID in braces, 38 characters, upper-case digits.
bool IsPlannerKey(const QString &text);

// The key of an event read from another calendar: the UID itself when it is a planner key (an
// event this planner or another one wrote), otherwise a name-based GUID of the UID and, for one
// occurrence of a recurring event, of that occurrence. The same file gives the same keys every
// time it is read, so reading it again finds the events it made before.
QString EventKeyFor(const QString &uid, const QString &recurrenceId);

// A GUID in the planner's form made from a name: the same name gives the same GUID.
QString NameBasedGuid(const QString &name);

// The UID of a task of the task list, stable for its row.
QString TaskUid(qint64 rowId);
