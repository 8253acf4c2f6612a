#include "PlannerModule.h"

#include "DataSet.h"
#include "DatabaseModule.h"
#include "ServerFaults.h"

#include <QSqlDatabase>
#include <QSqlQuery>

TdmfPlanner::TdmfPlanner(QObject *parent)
    : QObject(parent), tblPlan(new TDataSet(QString::fromLatin1(TdmfDB::PlannerConnection), this)),
      tblAlarms(new TDataSet(QString::fromLatin1(TdmfDB::PlannerConnection), this)),
      Zlista(new TDataSet(QString::fromLatin1(TdmfDB::PlannerConnection), this))
{
    // The window test runs on the two indexed columns, so a week costs the same at any table size;
    // no ORDER BY, which would walk one index through every earlier row instead.
    // A row that ends exactly at the first day's midnight still belongs to the window.
    const QString window = QStringLiteral(
        "SELECT KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, ALARM_TIME_BEFORE "
        "FROM \"PLAN\" WHERE ENDTIME >= :FIRSTDAY AND STARTTIME < :DAYAFTER");
    tblPlan->setSql(window);
    tblPlan->setTable(QStringLiteral("\"PLAN\""), QStringLiteral("KEY"));
    tblAlarms->setSql(window);

    Zlista->setTable(QStringLiteral("list"), QStringLiteral("ROW_ID"));
    Zlista->setHiddenFields({QStringLiteral("ROW_ID")});
}

bool TdmfPlanner::TakeTask(const QVariant &rowKey)
{
    QSqlQuery take(QSqlDatabase::database(Zlista->connectionName()));
    if (!take.prepare(QStringLiteral("DELETE FROM list WHERE ROW_ID = ?")))
        throw DbError(take.lastError());
    take.addBindValue(rowKey);
    try {
        ExecWrite(take);
    } catch (const DbError &error) {
        // Deleted by a transaction that committed while this one waited for the row.
        if (error.sqlCode() == UpdateConflictCode && !dynamic_cast<const LockTimeoutError *>(&error))
            return false;
        throw;
    }
    return take.numRowsAffected() > 0;
}
