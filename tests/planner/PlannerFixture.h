#pragma once

#include "DataSet.h"
#include "PlanRows.h"
#include "TestDatabases.h"
#include "planner/AlarmFields.h"
#include "planner/AlarmHandler.h"
#include "planner/DayView.h"
#include "planner/ItemSource.h"
#include "planner/PlannerModule.h"

#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// A planner database with the data module, the item source and the day view bound to it, as the
// planner page binds them.
struct PlannerFixture
{
    TestDatabases databases;
    QSqlDatabase db = databases.open(DbKind::Planner, QStringLiteral("cnPlanner"));
    TdmfPlanner dm;
    TDataSource dsPlan{dm.tblPlan, nullptr};
    TDBDaySource source;
    TPlannerView view;
    TPlannerAlarmHandler handler;
    // Today's events for the alarms while another week is shown; they show their messages.
    TDataSource dsAlarms{dm.tblAlarms, nullptr};
    TDBDaySource alarmSource;

    explicit PlannerFixture(const QDate &firstDay = QDate(2027, 3, 1))
    {
        source.setDataSource(&dsPlan);
        QObject::connect(&source, &TDBDaySource::fieldsToItem, &DBDaySourceFieldsToItem);
        QObject::connect(&source, &TDBDaySource::itemToFields, &DBDaySourceItemToFields);
        view.setItemSource(&source);
        alarmSource.setDataSource(&dsAlarms);
        QObject::connect(&alarmSource, &TDBDaySource::fieldsToItem, &alarmSource,
                         [this](TDBDaySource *sender, TDataSet *fields, TPlannerItem *item) {
                             DBDaySourceFieldsToItem(sender, fields, item);
                             item->Alarm.Handler = &handler;
                             item->Alarm.NotifyType = TNotifyType::Message;
                         });
        view.setAlarmSource(&alarmSource);
        view.resize(1100, 700);
        view.show();
        source.setDay(firstDay);
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(db);
        QVERIFY2(query.prepare(sql), qPrintable(query.lastError().text()));
        for (const QVariant &value : values)
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

    void addRow(const QString &key, const QDateTime &start, const QDateTime &end, const QString &subject = {})
    {
        exec(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT) VALUES (?, ?, ?, ?)"),
             {key, start, end, subject});
    }

    // Makes the next store of an event that moves to 4 March 2027 or later fail: "deleted" deletes
    // its row behind the view's back, "refused" adds a rule by which the database refuses such events.
    void makeStoreFail(const QString &how, const QString &key)
    {
        if (how == QLatin1String("deleted"))
            exec(QStringLiteral("DELETE FROM \"PLAN\" WHERE KEY = ?"), {key});
        else
            exec(QStringLiteral("ALTER TABLE \"PLAN\" ADD CONSTRAINT CK_BEFORE_MARCH_4 "
                                "CHECK (STARTTIME < '2027-03-04 00:00:00')"));
    }

    // What the user is told when that store fails.
    static QString failureText(const QString &how)
    {
        return how == QLatin1String("deleted") ? QStringLiteral("nie ma już w terminarzu")
                                               : QStringLiteral("CK_BEFORE_MARCH_4");
    }

    QVariantMap row(const QString &key) { return PlanRow(db, key); }
    int rowCount() { return PlanRowCount(db); }

    TPlannerItem *item(const QString &key) const
    {
        for (const auto &own : source.items()) {
            if (own->Key == key)
                return own.get();
        }
        return nullptr;
    }

    QWidget *viewport() const { return view.viewport(); }
};

inline QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2027, month, day), QTime(hour, minute));
}
