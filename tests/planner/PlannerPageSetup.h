#pragma once

#include "planner/PlannerPage.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// The planner page as the main window makes it, on the planner connection already open, showing
// today's week.
inline std::unique_ptr<PlannerPage> MakePlannerPage()
{
    auto page = std::make_unique<PlannerPage>();
    page->resize(1200, 760);
    page->CreateAlarmHandler();
    page->CreatePlannerModule();
    page->ShowToday();
    page->show();
    return page;
}

// An event row written straight to the planner database, behind the page's back.
inline void AddPlanRow(const QSqlDatabase &db, const QString &key, const QDateTime &start, const QDateTime &end,
                       const QString &subject)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT) VALUES (?, ?, ?, ?)"));
    for (const QVariant &value : QVariantList{key, start, end, subject})
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}
