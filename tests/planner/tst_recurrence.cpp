// Expansion of recurring events against dates worked out independently (by the calendar, not by
// the code under test), in the Polish zone: weekly rules across both clock changes, the 31st,
// the fifth Friday, 29 February, COUNT, UNTIL and exceptions.
#include "planner/Recurrence.h"

#include <QTest>

#include <ctime>

// Registers the choice type with Qt's meta-type system, which QTest::addColumn and QFETCH need for
// a column of that type.
Q_DECLARE_METATYPE(TRecurrenceChoice)

namespace {

// Parses the text as a local wall-clock time; with the zone set in main, these are Warsaw
// readings.
QDateTime local(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Formats each time back into the same wall-clock text, so the lists compare as clock readings,
// not instants. An invalid time shows as an empty string.
QStringList clockTimes(const QList<QDateTime> &times)
{
    QStringList texts;
    for (const QDateTime &time : times)
        texts << time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return texts;
}

} // namespace

class TestRecurrence : public QObject
{
    Q_OBJECT
private slots:
    void occurrences_data();
    void occurrences();
    void occurrenceKeepsItsClockLength();
    void exceptionsTextRoundTrip();
    void choicesMakeRules_data();
    void choicesMakeRules();
    void foreignRulesAreKept();
};

void TestRecurrence::occurrences_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("exdate");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("expected");

    // The clocks go forward on 28 March 2027 and back on 31 October 2027.
    QTest::newRow("weekly over the spring change")
        << "FREQ=WEEKLY"
        << "2027-03-21 10:00"
        << "2027-03-21 11:00"
        << ""
        << "2027-03-15 00:00"
        << "2027-04-05 00:00" << QStringList{"2027-03-21 10:00", "2027-03-28 10:00", "2027-04-04 10:00"};
    // BYDAY=SU keeps the Sunday start, and 31 October, the day the clocks go back, still gets
    // 09:00.
    QTest::newRow("weekly over the autumn change")
        << "FREQ=WEEKLY;BYDAY=SU"
        << "2027-10-24 09:00"
        << "2027-10-24 10:00"
        << ""
        << "2027-10-18 00:00"
        << "2027-11-08 00:00" << QStringList{"2027-10-24 09:00", "2027-10-31 09:00", "2027-11-07 09:00"};
    // 02:30 on 28 March does not exist, because the clocks jump from 02:00 to 03:00. The
    // occurrence is expected at 03:00, the first reading after the gap.
    QTest::newRow("weekly in the hour the clocks skip") << "FREQ=WEEKLY"
                                                        << "2027-03-21 02:30"
                                                        << "2027-03-21 03:00"
                                                        << ""
                                                        << "2027-03-27 00:00"
                                                        << "2027-03-29 00:00" << QStringList{"2027-03-28 03:00"};
    // 02:30 on 31 October is read twice on the clock; only one occurrence is expected, not two.
    QTest::newRow("weekly in the hour that comes twice") << "FREQ=WEEKLY"
                                                         << "2027-10-24 02:30"
                                                         << "2027-10-24 03:00"
                                                         << ""
                                                         << "2027-10-30 00:00"
                                                         << "2027-11-01 00:00" << QStringList{"2027-10-31 02:30"};
    // Months without a 31st (February, April, June) are skipped, not moved to their last day.
    QTest::newRow("monthly on the 31st") << "FREQ=MONTHLY"
                                         << "2027-01-31 09:00"
                                         << "2027-01-31 10:00"
                                         << ""
                                         << "2027-01-01 00:00"
                                         << "2027-09-01 00:00"
                                         << QStringList{"2027-01-31 09:00", "2027-03-31 09:00", "2027-05-31 09:00",
                                                        "2027-07-31 09:00", "2027-08-31 09:00"};
    // 1 January 2027 is a Friday, so 29 January is the fifth Friday. After it, only April, July,
    // October and December have a fifth Friday.
    QTest::newRow("the fifth Friday") << "FREQ=MONTHLY;BYDAY=5FR"
                                      << "2027-01-29 12:00"
                                      << "2027-01-29 13:00"
                                      << ""
                                      << "2027-01-01 00:00"
                                      << "2028-01-01 00:00"
                                      << QStringList{"2027-01-29 12:00", "2027-04-30 12:00", "2027-07-30 12:00",
                                                     "2027-10-29 12:00", "2027-12-31 12:00"};
    // The window starts after the series' first occurrence, so 9 March is not listed.
    QTest::newRow("the second Tuesday") << "FREQ=MONTHLY;BYDAY=2TU"
                                        << "2027-03-09 08:00"
                                        << "2027-03-09 09:00"
                                        << ""
                                        << "2027-04-01 00:00"
                                        << "2027-06-01 00:00" << QStringList{"2027-04-13 08:00", "2027-05-11 08:00"};
    // Yearly on 29 February gives only the leap years: 2028, 2032 and 2036 before 2037 begins.
    QTest::newRow("29 February, leap years only")
        << "FREQ=YEARLY"
        << "2028-02-29 10:00"
        << "2028-02-29 11:00"
        << ""
        << "2028-01-01 00:00"
        << "2037-01-01 00:00" << QStringList{"2028-02-29 10:00", "2032-02-29 10:00", "2036-02-29 10:00"};
    // COUNT stops the series at three, although the window runs on to 10 March.
    QTest::newRow("COUNT") << "FREQ=DAILY;COUNT=3"
                           << "2027-03-01 08:00"
                           << "2027-03-01 09:00"
                           << ""
                           << "2027-03-01 00:00"
                           << "2027-03-10 00:00"
                           << QStringList{"2027-03-01 08:00", "2027-03-02 08:00", "2027-03-03 08:00"};
    // Counted from the start, the five occurrences are 1, 3, 5, 7 and 9 March. A window from 6
    // March sees only the last two, not five more.
    QTest::newRow("COUNT counted from the first, days asked for later")
        << "FREQ=DAILY;INTERVAL=2;COUNT=5"
        << "2027-03-01 08:00"
        << "2027-03-01 09:00"
        << ""
        << "2027-03-06 00:00"
        << "2027-03-31 00:00" << QStringList{"2027-03-07 08:00", "2027-03-09 08:00"};
    // UNTIL at 23:59:59 on 15 March lets that day's 10:00 occurrence in.
    QTest::newRow("UNTIL, its day included")
        << "FREQ=WEEKLY;UNTIL=20270315T235959"
        << "2027-03-01 10:00"
        << "2027-03-01 11:00"
        << ""
        << "2027-03-01 00:00"
        << "2027-04-01 00:00" << QStringList{"2027-03-01 10:00", "2027-03-08 10:00", "2027-03-15 10:00"};
    // The exception removes 8 March; its time matches the occurrence's 10:00.
    QTest::newRow("an exception") << "FREQ=WEEKLY;BYDAY=MO"
                                  << "2027-03-01 10:00"
                                  << "2027-03-01 11:00"
                                  << "20270308T100000"
                                  << "2027-03-01 00:00"
                                  << "2027-03-29 00:00"
                                  << QStringList{"2027-03-01 10:00", "2027-03-15 10:00", "2027-03-22 10:00"};
    // The two exceptions remove 27 and 28 March; the second falls on the day the clocks go forward
    // and is matched by its clock reading.
    QTest::newRow("an exception on the spring change")
        << "FREQ=DAILY"
        << "2027-03-26 10:00"
        << "2027-03-26 11:00"
        << "20270327T100000,20270328T100000"
        << "2027-03-26 00:00"
        << "2027-03-30 00:00" << QStringList{"2027-03-26 10:00", "2027-03-29 10:00"};
    // The series starts on Tuesday 7 January 2020 and is asked about a week seven years on:
    // Tuesday 2 and Thursday 4 March.
    QTest::newRow("seven years on, two weekdays")
        << "FREQ=WEEKLY;BYDAY=TU,TH"
        << "2020-01-07 10:00"
        << "2020-01-07 11:00"
        << ""
        << "2027-03-01 00:00"
        << "2027-03-08 00:00" << QStringList{"2027-03-02 10:00", "2027-03-04 10:00"};
    // The occurrence of 28 February runs from 22:00 to 02:00 on 1 March. It overlaps the window's
    // start, so it is listed though it began before it.
    QTest::newRow("overnight, the one before reaches in")
        << "FREQ=DAILY"
        << "2027-02-20 22:00"
        << "2027-02-21 02:00"
        << ""
        << "2027-03-01 00:00"
        << "2027-03-03 00:00" << QStringList{"2027-02-28 22:00", "2027-03-01 22:00", "2027-03-02 22:00"};
    // The window ends before the series' first occurrence, so nothing is found.
    QTest::newRow("before the first") << "FREQ=DAILY"
                                      << "2027-03-10 10:00"
                                      << "2027-03-10 11:00"
                                      << ""
                                      << "2027-03-01 00:00"
                                      << "2027-03-08 00:00" << QStringList{};
    // A rule that cannot be read gives no occurrences and no error.
    QTest::newRow("a rule libical cannot read") << "FREQ=SOMETIMES"
                                                << "2027-03-01 10:00"
                                                << "2027-03-01 11:00"
                                                << ""
                                                << "2027-03-01 00:00"
                                                << "2027-03-08 00:00" << QStringList{};
}

void TestRecurrence::occurrences()
{
    QFETCH(QString, rule);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, exdate);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, expected);

    TSeries series;
    series.Rule = rule;
    series.Start = local(start.toLatin1());
    series.End = local(end.toLatin1());
    series.Exceptions = TSeries::exceptionsFromText(exdate);
    const QList<QDateTime> found = series.occurrences(local(from.toLatin1()), local(to.toLatin1()));
    QCOMPARE(clockTimes(found), expected);
    // clockTimes alone would show an invalid occurrence as an empty string, so each one is checked
    // to be valid.
    for (const QDateTime &time : found)
        QVERIFY(time.isValid());
}

// An hour-long meeting stays an hour on the clock on the day that has 23 hours, and one that runs
// over midnight ends on the next day.
void TestRecurrence::occurrenceKeepsItsClockLength()
{
    TSeries series;
    series.Rule = QStringLiteral("FREQ=WEEKLY");
    series.Start = local("2027-03-21 01:00");
    series.End = local("2027-03-21 04:00");
    // On 28 March the occurrence still ends at 04:00 on the clock, three hours after its start by
    // the clock. Only 2 × 3600 seconds pass, because that day skips an hour.
    QCOMPARE(series.occurrenceEnd(local("2027-03-28 01:00")), local("2027-03-28 04:00"));
    QCOMPARE(local("2027-03-28 01:00").secsTo(series.occurrenceEnd(local("2027-03-28 01:00"))), 2 * 3600);
    series.Start = local("2027-03-01 23:00");
    series.End = local("2027-03-02 01:00");
    // From 23:00 to 01:00 the next day: the occurrence on 8 March ends at 01:00 on 9 March.
    QCOMPARE(series.occurrenceEnd(local("2027-03-08 23:00")), local("2027-03-09 01:00"));
}

void TestRecurrence::exceptionsTextRoundTrip()
{
    const QList<QDateTime> exceptions{local("2027-03-08 10:00"), local("2027-10-31 02:30")};
    const QString text = TSeries::exceptionsText(exceptions);
    // Exceptions are written as yyyyMMddTHHmmss clock readings, joined by commas, with no zone.
    QCOMPARE(text, QStringLiteral("20270308T100000,20271031T023000"));
    // Clock readings: 02:30 of 31 October comes twice, and either is the exception.
    QCOMPARE(clockTimes(TSeries::exceptionsFromText(text)), clockTimes(exceptions));
    // Empty text gives an empty list.
    QVERIFY(TSeries::exceptionsFromText(QString()).isEmpty());
}

void TestRecurrence::choicesMakeRules_data()
{
    using C = TRecurrenceChoice;
    QTest::addColumn<TRecurrenceChoice>("choice");
    QTest::addColumn<QString>("rule");

    C none;
    // A default choice makes an empty rule.
    QTest::newRow("none") << none << "";
    C daily;
    daily.frequency = C::Frequency::Daily;
    QTest::newRow("daily") << daily << "FREQ=DAILY";
    C weekly;
    weekly.frequency = C::Frequency::Weekly;
    weekly.interval = 2;
    // Weekdays run from Monday 1 to Sunday 7, so {1, 3, 7} gives MO,WE,SU.
    weekly.weekdays = {1, 3, 7};
    weekly.ending = C::Ending::AfterCount;
    weekly.count = 6;
    QTest::newRow("every second week, three days, six times")
        << weekly << "FREQ=WEEKLY;COUNT=6;INTERVAL=2;BYDAY=MO,WE,SU";
    C monthly;
    monthly.frequency = C::Frequency::Monthly;
    // The monthly weekday and its place are taken from the start passed to rule(), Tuesday 9
    // March, the second Tuesday, which gives 2TU.
    monthly.monthlyBy = C::MonthlyBy::WeekdayOfMonth;
    monthly.ending = C::Ending::OnDate;
    // The until date becomes 23:59:59 of that day in the rule.
    monthly.until = QDate(2027, 12, 31);
    QTest::newRow("the second Tuesday until the year's end")
        << monthly << "FREQ=MONTHLY;UNTIL=20271231T235959;BYDAY=2TU";
    C yearly;
    yearly.frequency = C::Frequency::Yearly;
    QTest::newRow("yearly") << yearly << "FREQ=YEARLY";
}

// The rule is made for a series starting on Tuesday 9 March 2027 (the second Tuesday), and the
// choices read back from it are the ones that made it.
void TestRecurrence::choicesMakeRules()
{
    QFETCH(TRecurrenceChoice, choice);
    QFETCH(QString, rule);
    QCOMPARE(choice.rule(local("2027-03-09 08:00")), rule);
    bool representable = false;
    // fromRule must give back a choice equal to the one that made the rule and report it
    // representable.
    QVERIFY(TRecurrenceChoice::fromRule(rule, &representable) == choice);
    QVERIFY(representable);
}

// A rule written by another calendar with parts the dialog has no field for is not shown as a
// simpler one.
void TestRecurrence::foreignRulesAreKept()
{
    bool representable = true;
    // A list of days of the month, like a BYHOUR list, has no field in the choice, so the flag
    // comes back false.
    TRecurrenceChoice::fromRule(QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=1,15"), &representable);
    QVERIFY(!representable);
    TRecurrenceChoice::fromRule(QStringLiteral("FREQ=WEEKLY;BYDAY=MO;BYHOUR=9,15"), &representable);
    QVERIFY(!representable);
    // The flag is false from the call before and comes back true here, so fromRule sets it on
    // every call.
    TRecurrenceChoice::fromRule(QStringLiteral("FREQ=WEEKLY;BYDAY=MO"), &representable);
    QVERIFY(representable);
}

int main(int argc, char *argv[])
{
    // TZ is set and tzset called before the application starts, so every local date-time in these
    // tests follows the Polish zone and the 2027 clock changes the rows expect.
    qputenv("TZ", "Europe/Warsaw");
    tzset();
    QCoreApplication app(argc, argv);
    TestRecurrence test;
    // Records the source path, which QTest's own main macros also do.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recurrence.moc"
