#include "PlannerModule.h"

#include "DataSet.h"
#include "DatabaseModule.h"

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
