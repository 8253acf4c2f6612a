// The week layout on its own, without a window or a database. Local times are Warsaw's
// (TZ=Europe/Warsaw), so that the nights the clocks change are real.
#include "planner/AllDayLayout.h"
#include "planner/PlannerItem.h"
#include "planner/WeekLayout.h"

#include <QTest>

#include <ctime>
#include <memory>
#include <vector>

namespace {

// Builds a local time in 2027; main sets TZ to Warsaw before any test runs, so times on 28 March
// and 31 October fall on real clock changes.
QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2027, month, day), QTime(hour, minute));
}

// Owns the test's items so they outlive the layouts built from them; layouts get the whole vector,
// while tests keep raw pointers to pass to find().
struct Week
{
    std::vector<std::unique_ptr<TPlannerItem>> items;

    // The returned pointer stays valid when later adds grow the vector, because only the
    // unique_ptr moves, not the item it owns.
    TPlannerItem *add(const QString &key, const QDateTime &start, const QDateTime &end)
    {
        auto item = std::make_unique<TPlannerItem>(nullptr);
        item->Key = key;
        item->Start = start;
        item->End = end;
        items.push_back(std::move(item));
        return items.back().get();
    }
};

// day, top, bottom, lane, lanes, startsHere, endsHere of one segment, for short comparisons.
QList<int> shape(const WeekLayout::Segment *segment)
{
    // A missing segment gives an empty list, so comparing it with seven expected values fails and
    // prints what was found instead of dereferencing null.
    if (!segment)
        return {};
    return {segment->day,          segment->top,   segment->bottom,
            segment->lane,         segment->lanes, int(segment->startsHere),
            int(segment->endsHere)};
}

} // namespace

class TestWeekLayout : public QObject
{
    Q_OBJECT
private slots:
    void overlappingEventsShareTheDayInLanes();
    void multiDayEventHasASegmentInEveryDay();
    void eventEndingAtMidnightStaysInItsDay();
    void daylightSavingDaysArePlacedOnTheClock_data();
    void daylightSavingDaysArePlacedOnTheClock();
    void cellsOfTheSkippedHourStartWhenTheClockGoesOn();
    void wholeDayEventsLieInRowsOfTheBand_data();
    void wholeDayEventsLieInRowsOfTheBand();
};

void TestWeekLayout::overlappingEventsShareTheDayInLanes()
{
    Week week;
    TPlannerItem *a = week.add(QStringLiteral("a"), at(3, 4, 10), at(3, 4, 11));
    TPlannerItem *b = week.add(QStringLiteral("b"), at(3, 4, 10, 30), at(3, 4, 12));
    TPlannerItem *c = week.add(QStringLiteral("c"), at(3, 4, 11), at(3, 4, 11, 30));
    TPlannerItem *alone = week.add(QStringLiteral("alone"), at(3, 4, 14), at(3, 4, 15));
    TPlannerItem *other = week.add(QStringLiteral("other day"), at(3, 5, 10), at(3, 5, 11));
    const WeekLayout layout(QDate(2027, 3, 1), 7, week.items);

    // Top and bottom are minutes from midnight: 600-660 is 10:00-11:00 on day 3, 4 March, as the
    // week starts on Monday 1 March; a and b overlap, so their group has two lanes.
    QCOMPARE(shape(layout.find(a, 3)), (QList<int>{3, 600, 660, 0, 2, 1, 1}));
    QCOMPARE(shape(layout.find(b, 3)), (QList<int>{3, 630, 720, 1, 2, 1, 1}));
    QCOMPARE(shape(layout.find(c, 3)), (QList<int>{3, 660, 690, 0, 2, 1, 1})); // the lane a has left
    // alone overlaps nothing and has one lane on the same day, so lanes are counted per group of
    // overlapping events, not per day.
    QCOMPARE(shape(layout.find(alone, 3)), (QList<int>{3, 840, 900, 0, 1, 1, 1}));
    QCOMPARE(shape(layout.find(other, 4)), (QList<int>{4, 600, 660, 0, 1, 1, 1}));
    QCOMPARE(int(layout.segments().size()), 5);
    // Within a day the segments come in the order of their times.
    QList<int> tops;
    for (const WeekLayout::Segment &segment : layout.segments())
        tops.append(segment.day * 10000 + segment.top);
    QVERIFY(std::is_sorted(tops.begin(), tops.end()));
}

void TestWeekLayout::multiDayEventHasASegmentInEveryDay()
{
    Week week;
    TPlannerItem *fair = week.add(QStringLiteral("targi"), at(3, 2, 10), at(3, 5, 12));
    TPlannerItem *before = week.add(QStringLiteral("night before"), at(2, 28, 23), at(3, 1, 1));
    const WeekLayout layout(QDate(2027, 3, 1), 7, week.items);

    // fair runs Tuesday 10:00 to Friday 12:00: the first segment runs from 600 to the day's end,
    // middle days are whole (0-1440), and only the first and last set startsHere and endsHere.
    QCOMPARE(shape(layout.find(fair, 1)), (QList<int>{1, 600, 1440, 0, 1, 1, 0}));
    QCOMPARE(shape(layout.find(fair, 2)), (QList<int>{2, 0, 1440, 0, 1, 0, 0}));
    QCOMPARE(shape(layout.find(fair, 3)), (QList<int>{3, 0, 1440, 0, 1, 0, 0}));
    QCOMPARE(shape(layout.find(fair, 4)), (QList<int>{4, 0, 720, 0, 1, 0, 1}));
    QCOMPARE(layout.find(fair, 5)->day, 1); // not in that day: its first segment
    // before began on 28 February, outside the week, so it is cut to 00:00-01:00 of day 0 with
    // startsHere 0.
    QCOMPARE(shape(layout.find(before, 0)), (QList<int>{0, 0, 60, 0, 1, 0, 1}));
    QCOMPARE(int(layout.segments().size()), 5);
}

void TestWeekLayout::eventEndingAtMidnightStaysInItsDay()
{
    Week week;
    TPlannerItem *late = week.add(QStringLiteral("late"), at(3, 6, 22), at(3, 7, 0));
    TPlannerItem *instant = week.add(QStringLiteral("no length"), at(3, 3, 23, 45), at(3, 3, 23, 45));
    const WeekLayout layout(QDate(2027, 3, 1), 7, week.items);
    // Ending at the next midnight gives bottom 1440 on day 5 and no segment on day 6; find for day
    // 6 falls back to day 5.
    QCOMPARE(shape(layout.find(late, 5)), (QList<int>{5, 1320, 1440, 0, 1, 1, 1}));
    QCOMPARE(layout.find(late, 6)->day, 5);
    // An event of no length is drawn one row high, still inside its day.
    QCOMPARE(shape(layout.find(instant, 2)), (QList<int>{2, 1410, 1440, 0, 1, 1, 1}));
    QCOMPARE(int(layout.segments().size()), 2);
}

void TestWeekLayout::daylightSavingDaysArePlacedOnTheClock_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    // Sundays 28 March (02:00 skipped) and 31 October (02:00-03:00 twice) 2027, seventh days shown.
    QTest::newRow("spring 10:00-11:00") << at(3, 28, 10) << at(3, 28, 11) << 600 << 660;
    // Positions follow the clock, not elapsed time: 01:00-04:00 on the spring day lasts two hours
    // but still covers 60 to 240.
    QTest::newRow("spring 01:00-04:00") << at(3, 28, 1) << at(3, 28, 4) << 60 << 240;
    // The spring day has 23 hours, yet its last half hour still ends at 1440.
    QTest::newRow("spring 23:30-24:00") << at(3, 28, 23, 30) << at(3, 29, 0) << 1410 << 1440;
    QTest::newRow("autumn 10:00-11:00") << at(10, 31, 10) << at(10, 31, 11) << 600 << 660;
    // On the autumn day the same clock hours last four real hours and still map to 60-240.
    QTest::newRow("autumn 01:00-04:00") << at(10, 31, 1) << at(10, 31, 4) << 60 << 240;
    // The 25-hour autumn day also ends at 1440, not 1500.
    QTest::newRow("autumn 23:00-24:00") << at(10, 31, 23) << at(11, 1, 0) << 1380 << 1440;
}

void TestWeekLayout::daylightSavingDaysArePlacedOnTheClock()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, top);
    QFETCH(int, bottom);
    Week week;
    TPlannerItem *item = week.add(QStringLiteral("e"), start, end);
    // Starting the week six days earlier puts the event's day at index 6.
    const WeekLayout layout(start.date().addDays(-6), 7, week.items);
    QCOMPARE(shape(layout.find(item, 6)), (QList<int>{6, top, bottom, 0, 1, 1, 1}));
}

void TestWeekLayout::cellsOfTheSkippedHourStartWhenTheClockGoesOn()
{
    const QDate spring(2027, 3, 28);
    // Cells are half hours from midnight: cell 20 starts at 10:00, and cells 20 to 21 end at
    // 11:00.
    QCOMPARE(WeekLayout::cellsStart(spring, 20), at(3, 28, 10));
    QCOMPARE(WeekLayout::cellsEnd(spring, 20, 21), at(3, 28, 11));
    // Cell 4 falls in the hour the spring day skips, so its start moves to 03:00, when the clock
    // goes on.
    QCOMPARE(WeekLayout::cellsStart(spring, 4), at(3, 28, 3)); // 02:00
    QCOMPARE(WeekLayout::cellsEnd(spring, 4, 4), at(3, 28, 3, 30)); // keeps its half hour
    QCOMPARE(WeekLayout::cellsEnd(spring, 2, 7), at(3, 28, 4)); // 01:00-04:00 on the clock
    // The day's last cell ends at the next day's start, not at a 24:00 of the same date.
    QCOMPARE(WeekLayout::cellsEnd(spring, 47, 47), QDate(2027, 3, 29).startOfDay());
    const QDate autumn(2027, 10, 31);
    QCOMPARE(WeekLayout::cellsStart(autumn, 46), at(10, 31, 23));
    QCOMPARE(WeekLayout::cellsEnd(autumn, 2, 7), at(10, 31, 4));
    // The header is expected in Polish, with a leading space before the weekday.
    QCOMPARE(WeekLayout::dayHeaderText(spring), QStringLiteral(" niedziela 28.mar.2027"));
}

using Bars = QList<QList<int>>;

void TestWeekLayout::wholeDayEventsLieInRowsOfTheBand_data()
{
    // The week shown is Monday 22 to Sunday 28 March 2027; on the Sunday the clocks go forward.
    // Per event: firstDay, lastDay, row, startsHere, endsHere, shown; none when it is not in the band.
    QTest::addColumn<QList<QDateTime>>("times"); // start and end of each event
    QTest::addColumn<Bars>("bars");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("hidden"); // per day shown
    const QList<int> noneHidden(7, 0);
    const auto day = [](int d) { return at(3, d, 0); };
    // Whole days run from midnight to midnight with the end exclusive: 24 to 25 March is day 2
    // alone.
    QTest::newRow("one day") << QList<QDateTime>{day(24), day(25)} << Bars{{2, 2, 0, 1, 1, 1}} << 1 << noneHidden;
    QTest::newRow("several days") << QList<QDateTime>{day(22), day(25)} << Bars{{0, 2, 0, 1, 1, 1}} << 1 << noneHidden;
    // The second event overlaps the first on day 2 and takes row 1; the third starts on day 3,
    // after the first has ended, and reuses row 0, so the band needs 2 rows.
    QTest::newRow("overlapping ones take rows")
        << QList<QDateTime>{day(22), day(25), day(24), day(26), day(25), day(27)}
        << Bars{{0, 2, 0, 1, 1, 1}, {2, 3, 1, 1, 1, 1}, {3, 4, 0, 1, 1, 1}} << 2 << noneHidden;
    // An event begun on 20 March gets startsHere 0, one ending on 31 March gets endsHere 0, and
    // one ending at the week's first midnight gets no bar.
    QTest::newRow("clipped at the week's edges")
        << QList<QDateTime>{at(3, 20, 0), day(24), day(27), at(3, 31, 0), at(3, 15, 0), day(22)}
        << Bars{{0, 1, 0, 0, 1, 1}, {5, 6, 0, 1, 0, 1}, {}} << 1 << noneHidden;
    // 28 March lasts only 23 hours, yet midnight to midnight still counts as one whole day.
    QTest::newRow("a day of 23 hours") << QList<QDateTime>{day(28), day(29)} << Bars{{6, 6, 0, 1, 1, 1}} << 1
                                       << noneHidden;
    // A zero-length event, a half day and an event starting at 10:00 are not whole days, so none
    // gets a bar and the band has no rows.
    QTest::newRow("not whole days") << QList<QDateTime>{day(24),       day(24),       day(24),
                                                        at(3, 24, 12), at(3, 23, 10), day(24)}
                                    << Bars{{}, {}, {}} << 0 << noneHidden;
    // Four events on day 0 take rows 0 to 3, but only the first two are shown; the other two count
    // as day 0's hidden items, while day 1's event shows in row 0.
    QTest::newRow("more than the band holds")
        << QList<QDateTime>{day(22), day(23), day(22), day(23), day(22), day(23), day(22), day(23), day(23), day(24)}
        << Bars{{0, 0, 0, 1, 1, 1}, {0, 0, 1, 1, 1, 1}, {0, 0, 2, 1, 1, 0}, {0, 0, 3, 1, 1, 0}, {1, 1, 0, 1, 1, 1}} << 3
        << QList<int>{2, 0, 0, 0, 0, 0, 0};
}

void TestWeekLayout::wholeDayEventsLieInRowsOfTheBand()
{
    QFETCH(QList<QDateTime>, times);
    QFETCH(Bars, bars);
    QFETCH(int, rows);
    QFETCH(QList<int>, hidden);
    Week week;
    // Times come in start/end pairs; an odd last entry is ignored, and each event's key is its
    // pair index.
    for (int i = 0; i + 1 < times.size(); i += 2)
        week.add(QString::number(i / 2), times.at(i), times.at(i + 1));
    const AllDayLayout band(QDate(2027, 3, 22), 7, week.items);
    // find falls back to an item's first segment, so a null from it below means the grid holds no
    // segment at all for that event.
    const WeekLayout grid(QDate(2027, 3, 22), 7, week.items, {}, true);
    for (int i = 0; i < bars.size(); ++i) {
        // bars.at(i) describes the i-th event added.
        const AllDayLayout::Bar *bar = band.find(week.items.at(i).get());
        const QList<int> got = bar ? QList<int>{bar->firstDay,        bar->lastDay,       bar->row,
                                                int(bar->startsHere), int(bar->endsHere), int(bar->shown)}
                                   : QList<int>{};
        QCOMPARE(got, bars.at(i));
        // A whole-day event is in the band, not in the hour grid.
        if (bar)
            QCOMPARE(grid.find(week.items.at(i).get(), bar->firstDay), nullptr);
    }
    QCOMPARE(band.rows(), rows);
    QList<int> hiddenCounts;
    for (int d = 0; d < 7; ++d)
        hiddenCounts.append(int(band.hiddenItems(d).size()));
    QCOMPARE(hiddenCounts, hidden);
}

int main(int argc, char *argv[])
{
    // TZ is set and tzset called before any test runs, so the local times built by at() are
    // Warsaw's.
    qputenv("TZ", "Europe/Warsaw");
    tzset();
    TestWeekLayout test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_weeklayout.moc"
