// Recurring events stored and read back through the day view's item source on a real planner
// database: a series made from an event, one week skipped, one occurrence moved on its own, the
// whole series changed and deleted, an alarm for each occurrence, and a database made before the
// rule table.
#include "PlannerFixture.h"
#include "Recorders.h"
#include "TestMain.h"

#include <QSignalSpy>

namespace {

// The fixture with the series' lists bound, as the planner page binds them.
struct SeriesFixture : PlannerFixture
{
    SeriesFixture()
    {
        source.setSeriesDataSets(dm.tblSeries, dm.tblSeriesEvent, dm.tblSeriesRule);
        source.reload();
    }

    QVariantMap rule(const QString &key)
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT RRULE, EXDATE FROM PLAN_RECURRENCE WHERE KEY = ?"));
        query.addBindValue(key);
        QVariantMap values;
        if (query.exec() && query.next()) {
            values.insert(QStringLiteral("RRULE"), query.value(0));
            values.insert(QStringLiteral("EXDATE"), query.value(1).toString());
        }
        return values;
    }

    // The starts of the events shown whose subject is `subject`, in order.
    QList<QDateTime> starts(const QString &subject) const
    {
        QList<QDateTime> found;
        for (const auto &own : source.items())
            if (own->Subject == subject)
                found.append(own->Start);
        std::sort(found.begin(), found.end());
        return found;
    }

    TPlannerItem *itemAt(const QDateTime &start) const
    {
        for (const auto &own : source.items())
            if (own->Start == start)
                return own.get();
        return nullptr;
    }

    // A weekly meeting on Mondays 10:00-11:00 from 1 March 2027, made from a single event.
    QString makeWeeklyMeeting()
    {
        addRow(QStringLiteral("{MEETING}"), at(3, 1, 10), at(3, 1, 11), QStringLiteral("Narada"));
        source.setDay(QDate(2027, 3, 1));
        source.updateSeries(item(QStringLiteral("{MEETING}")), QStringLiteral("FREQ=WEEKLY;BYDAY=MO"));
        source.reload();
        return QStringLiteral("{MEETING}");
    }
};

} // namespace

class TestRecurringEvents : public QObject
{
    Q_OBJECT
private slots:
    void seriesShowsInEveryWeek();
    void oneWeekSkipped();
    void oneOccurrenceMovedOnItsOwn();
    void wholeSeriesChangedFromALaterOccurrence();
    void wholeSeriesDeleted();
    void alarmForEachOccurrence();
    void databaseWithoutTheRuleTable();
    void keyboardMoveOfAnOccurrenceAndUndo();
    void deletedOccurrenceAndSeriesComeBackWithCtrlZ();
};

void TestRecurringEvents::seriesShowsInEveryWeek()
{
    SeriesFixture f;
    const QString key = f.makeWeeklyMeeting();
    QCOMPARE(f.rowCount(), 1);
    QCOMPARE(f.rule(key).value("RRULE").toString(), QStringLiteral("FREQ=WEEKLY;BYDAY=MO"));
    for (int week = 0; week < 6; ++week) {
        f.source.setDay(QDate(2027, 3, 1).addDays(7 * week));
        QCOMPARE(f.starts(QStringLiteral("Narada")), QList<QDateTime>{at(3, 1, 10).addDays(7 * week)});
        TPlannerItem *occurrence = f.itemAt(at(3, 1, 10).addDays(7 * week));
        QCOMPARE(occurrence->Key, key);
        QCOMPARE(occurrence->End, at(3, 1, 11).addDays(7 * week));
        QVERIFY(occurrence->isOccurrence());
    }
    // The week before the first shows nothing; the row in "PLAN" is still the first occurrence.
    f.source.setDay(QDate(2027, 2, 22));
    QVERIFY(f.source.items().empty());
    QCOMPARE(f.row(key).value("STARTTIME").toDateTime(), at(3, 1, 10));
}

void TestRecurringEvents::oneWeekSkipped()
{
    SeriesFixture f;
    const QString key = f.makeWeeklyMeeting();
    f.source.setDay(QDate(2027, 3, 15));
    f.source.deleteItem(f.itemAt(at(3, 15, 10)));
    QVERIFY(f.source.items().empty());
    QCOMPARE(f.rule(key).value("EXDATE").toString(), QStringLiteral("20270315T100000"));
    QCOMPARE(f.rowCount(), 1);

    f.source.setDay(QDate(2027, 3, 15));
    QVERIFY(f.starts(QStringLiteral("Narada")).isEmpty());
    f.source.setDay(QDate(2027, 3, 22));
    QCOMPARE(f.starts(QStringLiteral("Narada")), QList<QDateTime>{at(3, 22, 10)});
}

void TestRecurringEvents::oneOccurrenceMovedOnItsOwn()
{
    SeriesFixture f;
    const QString key = f.makeWeeklyMeeting();
    f.source.setDay(QDate(2027, 3, 8));
    TPlannerItem *occurrence = f.itemAt(at(3, 8, 10));
    occurrence->Start = at(3, 9, 12);
    occurrence->End = at(3, 9, 13);
    occurrence->Subject = QStringLiteral("Narada przesunięta");
    f.source.updateItem(occurrence);

    QVERIFY(!occurrence->isOccurrence());
    QVERIFY(occurrence->Key != key);
    QCOMPARE(f.rowCount(), 2);
    QCOMPARE(f.row(occurrence->Key).value("STARTTIME").toDateTime(), at(3, 9, 12));
    QCOMPARE(f.row(occurrence->Key).value("SUBJECT").toString(), QStringLiteral("Narada przesunięta"));
    QCOMPARE(f.rule(key).value("EXDATE").toString(), QStringLiteral("20270308T100000"));

    f.source.reload();
    QVERIFY(f.starts(QStringLiteral("Narada")).isEmpty());
    QCOMPARE(f.starts(QStringLiteral("Narada przesunięta")), QList<QDateTime>{at(3, 9, 12)});
    // Changed once more, it is an ordinary event now.
    TPlannerItem *moved = f.itemAt(at(3, 9, 12));
    moved->End = at(3, 9, 14);
    f.source.updateItem(moved);
    QCOMPARE(f.row(moved->Key).value("ENDTIME").toDateTime(), at(3, 9, 14));
    QCOMPARE(f.rowCount(), 2);
}

// Changing the third occurrence for the whole series moves the first by as much, and the skipped
// week stays skipped.
void TestRecurringEvents::wholeSeriesChangedFromALaterOccurrence()
{
    SeriesFixture f;
    const QString key = f.makeWeeklyMeeting();
    f.source.setDay(QDate(2027, 3, 8));
    f.source.deleteItem(f.itemAt(at(3, 8, 10)));
    f.source.setDay(QDate(2027, 3, 15));
    TPlannerItem *occurrence = f.itemAt(at(3, 15, 10));
    occurrence->Start = at(3, 15, 11);
    occurrence->End = at(3, 15, 12, 30);
    occurrence->Subject = QStringLiteral("Narada zarządu");
    f.source.updateSeries(occurrence, QStringLiteral("FREQ=WEEKLY;BYDAY=MO"));

    QCOMPARE(f.row(key).value("STARTTIME").toDateTime(), at(3, 1, 11));
    QCOMPARE(f.row(key).value("ENDTIME").toDateTime(), at(3, 1, 12, 30));
    QCOMPARE(f.row(key).value("SUBJECT").toString(), QStringLiteral("Narada zarządu"));
    QCOMPARE(f.rule(key).value("EXDATE").toString(), QStringLiteral("20270308T110000"));
    QCOMPARE(f.starts(QStringLiteral("Narada zarządu")), QList<QDateTime>{at(3, 15, 11)});
    f.source.setDay(QDate(2027, 3, 8));
    QVERIFY(f.source.items().empty());

    // An empty rule makes it a single event again.
    f.source.setDay(QDate(2027, 3, 1));
    f.source.updateSeries(f.itemAt(at(3, 1, 11)), QString());
    f.source.reload();
    QVERIFY(f.rule(key).isEmpty());
    QVERIFY(!f.itemAt(at(3, 1, 11))->isOccurrence());
    f.source.setDay(QDate(2027, 3, 15));
    QVERIFY(f.source.items().empty());
}

void TestRecurringEvents::wholeSeriesDeleted()
{
    SeriesFixture f;
    const QString key = f.makeWeeklyMeeting();
    f.source.setDay(QDate(2027, 4, 5));
    f.source.deleteSeries(f.itemAt(at(4, 5, 10)));
    f.source.reload();
    QCOMPARE(f.rowCount(), 0);
    QVERIFY(f.rule(key).isEmpty());
    QVERIFY(f.source.items().empty());
}

void TestRecurringEvents::alarmForEachOccurrence()
{
    SeriesFixture f;
    f.exec(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, ALARM_F_AKTYWNY, ALARM_MESSAGE, "
                          "ALARM_TIME_BEFORE) VALUES ('{DAILY}', ?, ?, 'Odprawa', 1, 'Odprawa za kwadrans', ?)"),
           {at(3, 1, 9), at(3, 1, 9, 30), QDateTime(QDate(1899, 12, 30), QTime(0, 15))});
    f.exec(QStringLiteral("INSERT INTO PLAN_RECURRENCE (KEY, RRULE) VALUES ('{DAILY}', 'FREQ=DAILY')"));
    f.source.setDay(QDate(2027, 3, 1));
    QCOMPARE(f.source.items().size(), size_t(7));
    QSignalSpy alarms(&f.view, &TPlannerView::itemAlarm);
    for (int day = 2; day <= 4; ++day) {
        f.view.checkAlarms(at(3, day, 8, 50));
        QCOMPARE(alarms.size(), day - 1);
        const auto *rung = alarms.last().at(0).value<TPlannerItem *>();
        QCOMPARE(rung->Start, at(3, day, 9));
        QCOMPARE(rung->Alarm.Message, QStringLiteral("Odprawa za kwadrans"));
    }
}

// A planner database made before the rule table: no series, every row a single event as before,
// until db/upgrade/planner/002-recurrence.sql adds the table.
void TestRecurringEvents::databaseWithoutTheRuleTable()
{
    PlannerFixture f;
    f.db.close();
    f.db.open();
    f.exec(QStringLiteral("DROP TABLE PLAN_RECURRENCE"));
    QVERIFY(!f.dm.HasRecurrence());
    f.addRow(QStringLiteral("{ONE}"), at(3, 2, 10), at(3, 2, 11), QStringLiteral("Jedno"));
    f.source.reload();
    QCOMPARE(f.source.items().size(), size_t(1));
    QVERIFY(!f.source.hasSeries());
    QVERIFY(!f.source.items().front()->isOccurrence());
}

// Ctrl+Down on an occurrence stores it as a drag does: it leaves the series as an event of its own.
// Ctrl+Z puts that event back at the occurrence's times.
void TestRecurringEvents::keyboardMoveOfAnOccurrenceAndUndo()
{
    SeriesFixture f;
    const QString key = f.makeWeeklyMeeting();
    f.source.setDay(QDate(2027, 3, 8));
    TPlannerItem *occurrence = f.itemAt(at(3, 8, 10));
    f.view.selectItem(occurrence);
    QTest::keyClick(&f.view, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(f.view.selectedItem(), occurrence);
    QVERIFY(!occurrence->isOccurrence());
    const QString single = occurrence->Key;
    QVERIFY(single != key);
    QCOMPARE(f.row(single).value("STARTTIME").toDateTime(), at(3, 8, 10, 30));
    QCOMPARE(f.rule(key).value("EXDATE").toString(), QStringLiteral("20270308T100000"));

    QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.row(single).value("STARTTIME").toDateTime(), at(3, 8, 10));
    QCOMPARE(f.row(single).value("ENDTIME").toDateTime(), at(3, 8, 11));
    QCOMPARE(f.starts(QStringLiteral("Narada")), QList<QDateTime>{at(3, 8, 10)});
}

void TestRecurringEvents::deletedOccurrenceAndSeriesComeBackWithCtrlZ()
{
    RecordingPresenter presenter;
    SeriesFixture f;
    const QString key = f.makeWeeklyMeeting();
    f.exec(QStringLiteral("UPDATE \"PLAN\" SET ALARM_F_AKTYWNY = 1, ALARM_MESSAGE = 'Narada za chwilę' WHERE KEY = ?"),
           {key});
    f.source.setDay(QDate(2027, 3, 15));
    f.view.selectItem(f.itemAt(at(3, 15, 10)));
    QTest::keyClick(&f.view, Qt::Key_Delete);
    QCOMPARE(f.rule(key).value("EXDATE").toString(), QStringLiteral("20270315T100000"));
    QVERIFY(f.starts(QStringLiteral("Narada")).isEmpty());

    QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.rule(key).value("EXDATE").toString(), QString());
    QCOMPARE(f.starts(QStringLiteral("Narada")), QList<QDateTime>{at(3, 15, 10)});
    QCOMPARE(f.view.selectedItem(), f.itemAt(at(3, 15, 10)));
    f.source.reload();
    QCOMPARE(f.starts(QStringLiteral("Narada")), QList<QDateTime>{at(3, 15, 10)});

    // The whole series, with one week skipped, goes and comes back under its key, alarm and rule.
    f.view.selectItem(f.itemAt(at(3, 15, 10)));
    QTest::keyClick(&f.view, Qt::Key_Delete);
    const QVariantMap row = f.row(key);
    f.source.setDay(QDate(2027, 3, 22));
    f.view.deleteSeries(f.itemAt(at(3, 22, 10)));
    QCOMPARE(f.rowCount(), 0);
    QVERIFY(f.rule(key).isEmpty());
    QCOMPARE(f.view.undoSteps(), 1);
    f.view.undo();
    QCOMPARE(f.row(key), row);
    QCOMPARE(f.rule(key).value("RRULE").toString(), QStringLiteral("FREQ=WEEKLY;BYDAY=MO"));
    QCOMPARE(f.rule(key).value("EXDATE").toString(), QStringLiteral("20270315T100000"));
    QCOMPARE(f.starts(QStringLiteral("Narada")), QList<QDateTime>{at(3, 22, 10)});
    QVERIFY(f.itemAt(at(3, 22, 10))->Alarm.Active);
    f.source.setDay(QDate(2027, 3, 15));
    QVERIFY(f.starts(QStringLiteral("Narada")).isEmpty());
    QVERIFY(presenter.messages.isEmpty());
}

KOMPENDO_TEST_MAIN(TestRecurringEvents)
#include "tst_recurringevents.moc"
