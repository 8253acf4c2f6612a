#include "PlannerModule.h"

#include "DataSet.h"
#include "DatabaseModule.h"
#include "PlanWindow.h"

#include <QSqlDatabase>

TdmfPlanner::TdmfPlanner(QObject *parent)
    : QObject(parent), tblPlan(new TDataSet(QString::fromLatin1(TdmfDB::PlannerConnection), this)),
      tblAlarms(new TDataSet(QString::fromLatin1(TdmfDB::PlannerConnection), this)),
      Zlista(new TDataSet(QString::fromLatin1(TdmfDB::PlannerConnection), this))
{
    const bool lengthIndexed
        = PlanWindow::hasLengthIndex(QSqlDatabase::database(QString::fromLatin1(TdmfDB::PlannerConnection), false));
    // No ORDER BY, which would walk one index through every earlier row instead.
    const QString window = QStringLiteral("SELECT KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, "
                                          "ALARM_MESSAGE, ALARM_TIME_BEFORE FROM \"PLAN\" WHERE ")
        + PlanWindow::condition(QStringLiteral(":FIRSTDAY"), QStringLiteral(":DAYAFTER"), lengthIndexed);
    tblPlan->setSql(window);
    tblPlan->setTable(QStringLiteral("\"PLAN\""), QStringLiteral("KEY"));
    tblAlarms->setSql(window);

    Zlista->setTable(QStringLiteral("list"), QStringLiteral("ROW_ID"));
    Zlista->setHiddenFields({QStringLiteral("ROW_ID")});
}
