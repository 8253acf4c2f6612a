// Switching the month shown in the month view on a "PLAN" table of events spread over ten years,
// with 1,000 recurring events besides them (database with forced writes on, as delivered): the
// grid's weeks read, the series expanded and all laid out.
//
//   bench/planner_bench_monthswitch [EVENTS] [--table]     (default 100,000 events)
#include "../PairedRuns.h"
#include "BenchPlanner.h"
#include "KompendoApplication.h"
#include "planner/MonthLayout.h"
#include "planner/MonthView.h"

#include <QElapsedTimer>
#include <QLocale>

namespace {

// The source reads the grid of the month, the view lays it out as its first paint would.
void showMonth(BenchPlanner &planner, TPlannerMonthView &view, const QDate &month)
{
    planner.source.setDays(MonthLayout::gridDays(month));
    planner.source.setDay(MonthLayout::gridStart(month));
    view.monthLayout();
}

} // namespace

int main(int argc, char *argv[])
{
    KompendoApplication app(argc, argv);
    const int events = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QDate first(2018, 1, 1);
    const int days = 3652;
    const int months = 119; // the last month's grid reaches past the ten years

    TestDatabases databases(DbMode::Embedded, DbWrites::AsDelivered);
    QSqlDatabase db = databases.open(DbKind::Planner, QStringLiteral("cnPlanner"));
    QElapsedTimer clock;
    clock.start();
    fillPlan(db, events, first, days, 2027);
    fillSeries(db, BenchSeries, first, days, 2029);
    std::printf("filled %d events and %d recurring events over ten years in %.1f s\n", events, BenchSeries,
                clock.elapsed() / 1000.0);

    BenchPlanner planner;
    TPlannerMonthView view;
    view.resize(1000, 700);
    view.setItemSource(&planner.source);
    planner.dsPlan.dataSet()->open();
    if (app.arguments().contains(QStringLiteral("--table"))) {
        // The floor: the same rows by a bounded statement and the series expanded (readSpanFloor).
        const qint64 longestSecs = longestEventSecs(db);
        QRandomGenerator oursMonths(7), floorMonths(7);
        comparePaired(
            QStringLiteral("month switch at %1 events, %2 recurring rules (floor: the same rows by a bounded "
                           "statement, the rules expanded by libical)")
                .arg(QLocale(QLocale::English).toString(events), QLocale(QLocale::English).toString(BenchSeries)),
            31, [&] { showMonth(planner, view, first.addMonths(oursMonths.bounded(months))); },
            [&] {
                const QDate month = first.addMonths(floorMonths.bounded(months));
                readSpanFloor(db, MonthLayout::gridStart(month), MonthLayout::gridDays(month), longestSecs);
            });
        return 0;
    }
    QRandomGenerator random(5);
    std::vector<double> samples;
    size_t shown = 0;
    for (int i = 0; i < 60; ++i) {
        const QDate month = first.addMonths(random.bounded(months));
        clock.restart();
        showMonth(planner, view, month);
        samples.push_back(clock.nsecsElapsed() / 1e6);
        shown += planner.source.items().size();
    }
    const Figures switched = figures(samples);
    std::printf("switch month (read the grid's weeks, make events, lay out): median %.2f ms, mean %.2f ms, worst "
                "%.2f ms; %.0f events a month on average\n",
                switched.median, switched.mean, switched.worst, double(shown) / double(samples.size()));
    return 0;
}
