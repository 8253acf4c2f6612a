#pragma once

#include "DataSet.h"
#include "TestDatabases.h"
#include "planner/AlarmFields.h"
#include "planner/DayView.h"
#include "planner/ItemSource.h"
#include "planner/PlannerModule.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

// Fills "PLAN" with `count` events between `from` and `from + days`, in one transaction: mostly
// working-hour meetings of half an hour to three hours, one in a hundred lasting several days.
inline void fillPlan(QSqlDatabase db, int count, const QDate &from, int days, quint32 seed)
{
    QRandomGenerator random(seed);
    if (!db.transaction()) {
        std::fprintf(stderr, "no transaction: %s\n", qPrintable(db.lastError().text()));
        return;
    }
    const QString statement = QStringLiteral(
        "INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, "
        "ALARM_TIME_BEFORE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // A prepared statement belongs to its transaction: prepared again after every commit.
    auto insert = std::make_unique<QSqlQuery>(db);
    insert->prepare(statement);
    for (int i = 0; i < count; ++i) {
        const QDate day = from.addDays(random.bounded(days));
        const QDateTime start(day, QTime(7 + random.bounded(12), 30 * random.bounded(2)));
        const bool long_ = random.bounded(100) == 0;
        const QDateTime end
            = long_ ? start.addDays(1 + random.bounded(4)) : start.addSecs(1800 * (1 + random.bounded(6)));
        insert->addBindValue(QUuid::createUuid().toString().toUpper());
        insert->addBindValue(start);
        insert->addBindValue(end);
        insert->addBindValue(QStringLiteral("Spotkanie nr %1 z klientem w sprawie umowy").arg(i));
        insert->addBindValue(QStringLiteral("Sala konferencyjna\rZabrać dokumenty"));
        insert->addBindValue(random.bounded(2));
        insert->addBindValue(QStringLiteral("Przypomnienie"));
        insert->addBindValue(QDateTime(QDate(1899, 12, 30), QTime(0, 30)));
        if (!insert->exec()) {
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(insert->lastError().text()));
            break;
        }
        if (i % 10000 == 9999) {
            insert.reset();
            db.commit();
            db.transaction();
            insert = std::make_unique<QSqlQuery>(db);
            insert->prepare(statement);
        }
    }
    db.commit();
}

// The planner as the page binds it, without the page around it.
struct BenchPlanner
{
    TdmfPlanner dm;
    TDataSource dsPlan{dm.tblPlan, nullptr};
    TDBDaySource source;
    TPlannerView view;

    BenchPlanner()
    {
        source.setDataSource(&dsPlan);
        QObject::connect(&source, &TDBDaySource::fieldsToItem, &DBDaySourceFieldsToItem);
        QObject::connect(&source, &TDBDaySource::itemToFields, &DBDaySourceItemToFields);
        view.setItemSource(&source);
    }
};

struct Figures
{
    double median = 0, mean = 0, worst = 0;
};

inline Figures figures(std::vector<double> samples)
{
    Figures result;
    if (samples.empty())
        return result;
    std::sort(samples.begin(), samples.end());
    result.median = samples[samples.size() / 2];
    result.worst = samples.back();
    double sum = 0;
    for (double s : samples)
        sum += s;
    result.mean = sum / double(samples.size());
    return result;
}
