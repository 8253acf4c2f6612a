/*
 * Builds the SQL condition that picks the rows of "PLAN" overlapping a window of days, and tells
 * whether the database has the index that the narrower form needs.
 */
#include "PlanWindow.h"

#include "CommittedReads.h"
#include "Database.h"

namespace PlanWindow {

QString condition(const QString &firstParam, const QString &afterParam, bool lengthIndexed)
{
    if (!lengthIndexed)
        return QStringLiteral("ENDTIME >= %1 AND STARTTIME < %2").arg(firstParam, afterParam);
    // A length below zero (an end before its start) widens nothing: such a row ends before it starts.
    return QStringLiteral("STARTTIME < %2 AND ENDTIME+0 >= %1 AND STARTTIME >= CAST(%1 AS TIMESTAMP) - "
                          "(SELECT MAXVALUE(COALESCE(MAX(ENDTIME - STARTTIME), 0), 0) FROM \"PLAN\")")
        .arg(firstParam, afterParam);
}

bool hasLengthIndex(const QSqlDatabase &planner)
{
    // A closed connection and a failed query both count as no index, so the caller falls back to
    // the two-index condition.
    if (!planner.isOpen())
        return false;
    try {
        const CommittedReads::Rows rows
            = CommittedReads::select(planner,
                                     QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_PLAN_LENGTH' "
                                                    "AND RDB$INDEX_INACTIVE IS DISTINCT FROM 1"),
                                     {});
        return rows.count > 0;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace PlanWindow
