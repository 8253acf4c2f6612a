// The month layout on its own, without a window or a database. Local times are Warsaw's
// (TZ=Europe/Warsaw), so that the nights the clocks change are real.
#include "planner/MonthLayout.h"
#include "planner/PlannerItem.h"
#include "planner/Recurrence.h"

#include <QTest>

#include <ctime>
#include <memory>
#include <vector>

namespace {

using Items = std::vector<std::unique_ptr<TPlannerItem>>;

// "2027-03-02 10:00/2027-03-02 11:00/Narada" as an event.
void addEvent(Items &items, const QString &text)
{
    // Expects exactly three parts; a subject containing '/' would be cut, and fewer parts would
    // index past the list.
    const QStringList parts = text.split(QLatin1Char('/'));
    auto item = std::make_unique<TPlannerItem>(nullptr);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    // The format has no zone, so the time is local and follows the TZ that main sets. Text that
    // does not match gives an invalid date-time.
    item->Start = QDateTime::fromString(parts[0], format);
    item->End = QDateTime::fromString(parts[1], format);
    item->Subject = parts[2];
    // The subject doubles as the key, so within one data row the subjects tell events apart.
    item->Key = parts[2];
    items.push_back(std::move(item));
}

// The lines of the day as drawn: "10:00 Narada", "… Targi", " Urlop" (a whole day), "+2 więcej".
QStringList linesOf(const MonthLayout &layout, const QDate &date)
{
    const int index = layout.indexOf(date);
    // indexOf gives −1 for a date outside the grid; the sentinel line makes such a case fail with
    // a readable text.
    if (index < 0)
        return {QStringLiteral("not in the grid")};
    QStringList lines;
    // The index was checked non-negative, so the cast to size_t cannot wrap.
    const MonthLayout::Day &day = layout.days()[size_t(index)];
    for (const MonthLayout::Line &line : day.lines)
        lines.append(line.time + QLatin1Char(' ') + line.subject);
    if (day.more > 0)
        lines.append(MonthLayout::moreText(day.more));
    return lines;
}

} // namespace

class TestMonthLayout : public QObject
{
    Q_OBJECT
private slots:
    void gridHoldsTheWeeksOfTheMonth_data();
    void gridHoldsTheWeeksOfTheMonth();
    void dayLines_data();
    void dayLines();
    void occurrencesKeepTheirClockTimeAcrossDaylightSaving();
};

void TestMonthLayout::gridHoldsTheWeeksOfTheMonth_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<QDate>("gridStart");
    QTest::addColumn<int>("weeks");
    QTest::addColumn<int>("firstOfMonth"); // its place in the grid
    QTest::addColumn<QDate>("lastShown");

    // 1 March 2027 is a Monday, so the grid starts on it. Five weeks are 35 days, ending 4 April.
    QTest::newRow("March 2027, from a Monday")
        << QDate(2027, 3, 17) << QDate(2027, 3, 1) << 5 << 0 << QDate(2027, 4, 4);
    // 1 August 2027 is a Sunday, index 6 of a grid from Monday 26 July. Six weeks are 42 days,
    // ending 5 September.
    QTest::newRow("August 2027, from a Sunday")
        << QDate(2027, 8, 31) << QDate(2027, 7, 26) << 6 << 6 << QDate(2027, 9, 5);
    // 1 February 2027 is a Monday and the month has 28 days, exactly four weeks.
    QTest::newRow("February 2027, four whole weeks")
        << QDate(2027, 2, 1) << QDate(2027, 2, 1) << 4 << 0 << QDate(2027, 2, 28);
    // 1 February 2028 is a Tuesday, index 1 from Monday 31 January. Its 29 days need 30 cells, so
    // five weeks, ending 5 March.
    QTest::newRow("February 2028, a leap year")
        << QDate(2028, 2, 29) << QDate(2028, 1, 31) << 5 << 1 << QDate(2028, 3, 5);
}

void TestMonthLayout::gridHoldsTheWeeksOfTheMonth()
{
    QFETCH(QDate, month);
    QFETCH(QDate, gridStart);
    QFETCH(int, weeks);
    QFETCH(int, firstOfMonth);
    QFETCH(QDate, lastShown);
    // Built with no events and room 3. A mid-month date is passed, and month() must still give the
    // first.
    const MonthLayout layout(month, {}, 3);
    QCOMPARE(MonthLayout::gridStart(month), gridStart);
    QCOMPARE(MonthLayout::gridDays(month), weeks * 7);
    QCOMPARE(layout.weeks(), weeks);
    QCOMPARE(layout.month(), QDate(month.year(), month.month(), 1));
    QCOMPARE(layout.days().front().date, gridStart);
    QCOMPARE(layout.days().back().date, lastShown);
    QCOMPARE(layout.indexOf(QDate(month.year(), month.month(), 1)), firstOfMonth);
    QCOMPARE(layout.indexOf(lastShown.addDays(1)), -1);
    // Only the month's own days are not dimmed.
    int own = 0;
    for (const MonthLayout::Day &day : layout.days()) {
        QCOMPARE(day.inMonth, day.date.month() == month.month());
        // The address difference is the cell's index. Qt numbers Monday 1, so every row must run
        // Monday to Sunday.
        QCOMPARE(day.date.dayOfWeek(), int(&day - &layout.days().front()) % 7 + 1);
        own += day.inMonth;
    }
    // Feb 2028 must count 29 days in the month.
    QCOMPARE(own, month.daysInMonth());
}

void TestMonthLayout::dayLines_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("room");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("lines");

    // Listed out of order, so the expected lines prove sorting by start.
    const QStringList five = {"2027-03-10 14:00/2027-03-10 15:00/E", "2027-03-10 08:00/2027-03-10 09:00/A",
                              "2027-03-10 11:30/2027-03-10 12:00/C", "2027-03-10 09:00/2027-03-10 10:00/B",
                              "2027-03-10 12:00/2027-03-10 13:00/D"};
    QTest::newRow("sorted by start, all fit")
        << five << 5 << QDate(2027, 3, 10) << QStringList{"08:00 A", "09:00 B", "11:30 C", "12:00 D", "14:00 E"};
    // The count line takes one of the 3 places: two events are shown and 5 − 2 = 3 are counted.
    QTest::newRow("too many: the last line counts the rest")
        << five << 3 << QDate(2027, 3, 10) << QStringList{"08:00 A", "09:00 B", "+3 więcej"};
    // With room 0, the count line alone is shown, counting all five.
    QTest::newRow("room for none") << five << 0 << QDate(2027, 3, 10) << QStringList{"+5 więcej"};
    QTest::newRow("another day is empty") << five << 3 << QDate(2027, 3, 11) << QStringList();

    // Targi runs from 2 March 10:00 to 4 March 12:00. Urlop runs from midnight to midnight.
    const QStringList fair = {"2027-03-02 10:00/2027-03-04 12:00/Targi", "2027-03-03 09:00/2027-03-03 10:00/Narada",
                              "2027-03-05 00:00/2027-03-06 00:00/Urlop"};
    QTest::newRow("spanning days: its start") << fair << 4 << QDate(2027, 3, 2) << QStringList{"10:00 Targi"};
    // On a middle day the spanning event is a whole-day line, listed before the timed one.
    QTest::newRow("spanning days: a whole day, first")
        << fair << 4 << QDate(2027, 3, 3) << QStringList{" Targi", "09:00 Narada"};
    QTest::newRow("spanning days: its end") << fair << 4 << QDate(2027, 3, 4) << QStringList{"… Targi"};
    QTest::newRow("a whole-day event") << fair << 4 << QDate(2027, 3, 5) << QStringList{" Urlop"};
    // Urlop ends at 6 March 00:00, which does not put it on 6 March.
    QTest::newRow("ending at midnight stays in its day") << fair << 4 << QDate(2027, 3, 6) << QStringList();
    // The March grid starts on 1 March, so an event from 28 February shows only its end, on 1
    // March.
    QTest::newRow("from the month before, in the first week")
        << QStringList{"2027-02-28 22:00/2027-03-01 02:00/Dyżur"} << 4 << QDate(2027, 3, 1) << QStringList{"… Dyżur"};
}

void TestMonthLayout::dayLines()
{
    QFETCH(QStringList, events);
    QFETCH(int, room);
    QFETCH(QDate, day);
    QFETCH(QStringList, lines);
    Items items;
    for (const QString &event : events)
        addEvent(items, event);
    const MonthLayout layout(QDate(2027, 3, 1), items, room);
    QCOMPARE(linesOf(layout, day), lines);
}

// A weekly meeting on Sundays at 10:00, expanded by the series as the item source does it, stays at
// 10:00 on the Sundays the clocks change, and its line says so.
void TestMonthLayout::occurrencesKeepTheirClockTimeAcrossDaylightSaving()
{
    // The last Sundays of March and October 2027, when Europe/Warsaw changes its clocks.
    for (const QDate &change : {QDate(2027, 3, 28), QDate(2027, 10, 31)}) {
        TSeries series;
        series.Rule = QStringLiteral("FREQ=WEEKLY");
        // Starting two weeks earlier puts occurrences at −14, −7 and 0 days, all inside the grid
        // of the change's month.
        series.Start = QDateTime(change.addDays(-14), QTime(10, 0));
        series.End = QDateTime(change.addDays(-14), QTime(11, 0));
        const QDate gridStart = MonthLayout::gridStart(change);
        Items items;
        for (const QDateTime &start : series.occurrences(
                 gridStart.startOfDay(), gridStart.addDays(MonthLayout::gridDays(change)).startOfDay())) {
            auto item = std::make_unique<TPlannerItem>(nullptr);
            item->Start = start;
            item->End = series.occurrenceEnd(start);
            item->OccurrenceStart = start;
            item->Subject = QStringLiteral("Narada");
            items.push_back(std::move(item));
        }
        const MonthLayout layout(change, items, 3);
        for (int week = -2; week <= 0; ++week)
            QCOMPARE(linesOf(layout, change.addDays(7 * week)), QStringList{QStringLiteral("10:00 Narada")});
        // The day before the change is empty, so no occurrence moved onto another day.
        QCOMPARE(linesOf(layout, change.addDays(-1)), QStringList());
    }
}

int main(int argc, char *argv[])
{
    // Set before any date is converted, and tzset makes the C library read it, so local times
    // follow Warsaw.
    qputenv("TZ", "Europe/Warsaw");
    tzset();
    TestMonthLayout test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_monthlayout.moc"
