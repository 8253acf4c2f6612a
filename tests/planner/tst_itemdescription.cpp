// The text of an event's tooltip and accessible description.
#include "planner/ItemDescription.h"
#include "planner/PlannerItem.h"

#include <QTest>

// Table-driven checks of the exact text ItemDescription builds from an item.
class TestItemDescription : public QObject
{
    Q_OBJECT
private slots:
    void describes_data();
    void describes();
};

void TestItemDescription::describes_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("notes");
    // An invalid time here marks an item with no alarm.
    QTest::addColumn<QTime>("alarm"); // invalid: no alarm
    QTest::addColumn<bool>("occurrence");
    QTest::addColumn<QString>("expected");

    // Every row starts on this one day.
    const QDate day(2027, 3, 8);
    QTest::newRow("plain") << QDateTime(day, QTime(10, 0)) << QDateTime(day, QTime(11, 30)) << "Narada" << QStringList()
                           << QTime() << false << "poniedziałek, 8 marca 2027, 10:00–11:30\nNarada\nBez alarmu";
    QTest::newRow("alarm, notes, repeating")
        << QDateTime(day, QTime(9, 0)) << QDateTime(day, QTime(9, 30)) << "Odprawa"
        << QStringList{"Sala 2,", "  projektor"} << QTime(1, 15) << true
        << "poniedziałek, 8 marca 2027, 09:00–09:30\nOdprawa\nAlarm: 1 godz. 15 min przed rozpoczęciem\n"
           "Wydarzenie powtarzające się\nNotatka: Sala 2, projektor";
    // An end at the next midnight shows only as 00:00, on the same date line.
    QTest::newRow("until midnight")
        << QDateTime(day, QTime(22, 0)) << QDateTime(day.addDays(1), QTime(0, 0)) << "Dyżur" << QStringList()
        << QTime(0, 30) << false << "poniedziałek, 8 marca 2027, 22:00–00:00\nDyżur\nAlarm: 30 min przed rozpoczęciem";
    // An end on a later day gets its own full date.
    QTest::newRow("over several days")
        << QDateTime(day, QTime(8, 0)) << QDateTime(day.addDays(2), QTime(16, 0)) << "Delegacja" << QStringList()
        << QTime() << false << "poniedziałek, 8 marca 2027, 08:00 – środa, 10 marca 2027, 16:00\nDelegacja\nBez alarmu";
    // A blank subject shows a placeholder, and 250 note characters are cut to 200 followed by an
    // ellipsis.
    QTest::newRow("no subject, long notes")
        << QDateTime(day, QTime(8, 0)) << QDateTime(day, QTime(8, 0)) << "  " << QStringList{QString(250, 'x')}
        << QTime() << false
        << "poniedziałek, 8 marca 2027, 08:00–08:00\n(bez przedmiotu)\nBez alarmu\nNotatka: " + QString(200, 'x')
            + QStringLiteral("…");
}

void TestItemDescription::describes()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QString, subject);
    QFETCH(QStringList, notes);
    QFETCH(QTime, alarm);
    QFETCH(bool, occurrence);
    QFETCH(QString, expected);

    TPlannerItem item(nullptr);
    item.Start = start;
    item.End = end;
    item.Subject = subject;
    item.Notes = notes;
    // With no alarm, the lead time is set to zero and the alarm is marked inactive.
    item.Alarm.Active = alarm.isValid();
    item.Alarm.TimeBefore = alarm.isValid() ? alarm : QTime(0, 0);
    // Setting OccurrenceStart adds the line for a repeating event.
    if (occurrence)
        item.OccurrenceStart = start;
    QCOMPARE(ItemDescription(item), expected);
}

QTEST_GUILESS_MAIN(TestItemDescription)
#include "tst_itemdescription.moc"
