/*
 * Sets up the planner data module's datasets, all on the planner connection. These are the window
 * read of "PLAN" for events and alarms, the task list, and the reads and writes of recurring
 * series. The module also answers whether the rule table exists, and takes a task off the list.
 */
#include "PlannerModule.h"

#include "DataSet.h"
#include "DatabaseModule.h"
#include "PlanWindow.h"
#include "ServerFaults.h"

#include <QSqlDatabase>
#include <QSqlQuery>

TdmfPlanner::TdmfPlanner(QObject *parent)
    : QObject(parent), tblPlan(new TDataSet(QString::fromLatin1(TdmfDB::PlannerConnection), this)),
      tblAlarms(new TDataSet(QString::fromLatin1(TdmfDB::PlannerConnection), this)),
      Zlista(new TDataSet(QString::fromLatin1(TdmfDB::PlannerConnection), this)),
      tblSeries(new TDataSet(QString::fromLatin1(TdmfDB::PlannerConnection), this)),
      tblSeriesEvent(new TDataSet(QString::fromLatin1(TdmfDB::PlannerConnection), this)),
      tblSeriesRule(new TDataSet(QString::fromLatin1(TdmfDB::PlannerConnection), this))
{
    // The index is checked once, at construction. The connection is fetched without being opened,
    // so a closed one yields the two-index condition.
    const bool lengthIndexed
        = PlanWindow::hasLengthIndex(QSqlDatabase::database(QString::fromLatin1(TdmfDB::PlannerConnection), false));
    // No ORDER BY, which would walk one index through every earlier row instead.
    const QString window = QStringLiteral("SELECT KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, "
                                          "ALARM_MESSAGE, ALARM_TIME_BEFORE FROM \"PLAN\" WHERE ")
        + PlanWindow::condition(QStringLiteral(":FIRSTDAY"), QStringLiteral(":DAYAFTER"), lengthIndexed);
    tblPlan->setSql(window);
    // Only tblPlan is given a table and key here; tblAlarms reads the same window with no table
    // set.
    tblPlan->setTable(QStringLiteral("\"PLAN\""), QStringLiteral("KEY"));
    tblAlarms->setSql(window);

    Zlista->setTable(QStringLiteral("list"), QStringLiteral("ROW_ID"));
    Zlista->setHiddenFields({QStringLiteral("ROW_ID")});

    // Read only: a series is changed through the two lists below.
    tblSeries->setSql(QStringLiteral(
        "SELECT R.KEY, R.RRULE, R.EXDATE, P.STARTTIME, P.ENDTIME, P.SUBJECT, P.NOTES, P.ALARM_F_AKTYWNY, "
        "P.ALARM_MESSAGE, P.ALARM_TIME_BEFORE FROM PLAN_RECURRENCE R JOIN \"PLAN\" P ON P.KEY = R.KEY "
        "WHERE P.STARTTIME < :DAYAFTER"));
    // Reads one series' row of "PLAN" by :KEY so that it can be written through the table set just
    // below.
    tblSeriesEvent->setSql(QStringLiteral(
        "SELECT KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, ALARM_TIME_BEFORE "
        "FROM \"PLAN\" WHERE KEY = :KEY"));
    tblSeriesEvent->setTable(QStringLiteral("\"PLAN\""), QStringLiteral("KEY"));
    // The series' rule and exceptions, read and written by the same key as its row.
    tblSeriesRule->setSql(QStringLiteral("SELECT KEY, RRULE, EXDATE FROM PLAN_RECURRENCE WHERE KEY = :KEY"));
    tblSeriesRule->setTable(QStringLiteral("PLAN_RECURRENCE"), QStringLiteral("KEY"));
}

bool TdmfPlanner::HasRecurrence() const
{
    // Looks the rule table up among the system relations; a query that fails counts as no table.
    QSqlQuery query(QSqlDatabase::database(tblPlan->connectionName()));
    return query.exec(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PLAN_RECURRENCE'"))
        && query.next();
}

bool TdmfPlanner::TakeTask(const QVariant &rowKey)
{
    QSqlQuery take(QSqlDatabase::database(Zlista->connectionName()));
    if (!take.prepare(QStringLiteral("DELETE FROM list WHERE ROW_ID = ?")))
        throw DbError(take.lastError());
    take.addBindValue(rowKey);
    // Another transaction that already deleted the row shows up as an update conflict. That
    // returns false, as when no row matched; a lock timeout is thrown on.
    try {
        ExecWrite(take);
    } catch (const DbError &error) {
        // Deleted by a transaction that committed while this one waited for the row.
        if (error.sqlCode() == UpdateConflictCode && !dynamic_cast<const LockTimeoutError *>(&error))
            return false;
        throw;
    }
    // False when no row has that key.
    return take.numRowsAffected() > 0;
}
