// Switching the week shown on a "PLAN" table of events spread over ten years, with 1,000 recurring
// events besides them (database with forced writes on, as delivered).
//
//   bench/planner_bench_weekswitch [EVENTS] [--table]     (default 100,000 events)
#include "../PairedRuns.h"
#include "BenchPlanner.h"
#include "KompendoApplication.h"

#include <QElapsedTimer>
#include <QLocale>

int main(int argc, char *argv[])
{
    KompendoApplication app(argc, argv);
    const int events = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QDate first(2018, 1, 1);
    const int days = 3652;

    TestDatabases databases(DbMode::Embedded, DbWrites::AsDelivered);
    QSqlDatabase db = databases.open(DbKind::Planner, QStringLiteral("cnPlanner"));
    QElapsedTimer clock;
    clock.start();
    fillPlan(db, events, first, days, 2027);
    fillSeries(db, BenchSeries, first, days, 2029);
    std::printf("filled %d events and %d recurring events over ten years in %.1f s\n", events, BenchSeries,
                clock.elapsed() / 1000.0);

    BenchPlanner planner;
    planner.dsPlan.dataSet()->open();
    if (app.arguments().contains(QStringLiteral("--table"))) {
        // The floor: the same rows by a bounded statement and the series expanded (readSpanFloor).
        const qint64 longestSecs = longestEventSecs(db);
        QRandomGenerator oursDays(7), floorDays(7);
        comparePaired(
            QStringLiteral("week switch at %1 events, %2 recurring rules (floor: the same rows by a bounded "
                           "statement, the rules expanded by libical)")
                .arg(QLocale(QLocale::English).toString(events), QLocale(QLocale::English).toString(BenchSeries)),
            31,
            [&] {
                planner.source.setDay(first.addDays(oursDays.bounded(days - 7)));
                planner.view.itemRect(nullptr, 0);
            },
            [&] { readSpanFloor(db, first.addDays(floorDays.bounded(days - 7)), 7, longestSecs); });
        return 0;
    }
    QRandomGenerator random(5);
    std::vector<double> samples;
    size_t shown = 0;
    for (int i = 0; i < 60; ++i) {
        const QDate day = first.addDays(random.bounded(days - 7));
        clock.restart();
        planner.source.setDay(day);
        planner.view.itemRect(nullptr, 0); // lays the week out, as the first paint would
        samples.push_back(clock.nsecsElapsed() / 1e6);
        shown += planner.source.items().size();
    }
    const Figures week = figures(samples);
    std::printf("switch week (read the window, make events, lay out): median %.2f ms, mean %.2f ms, worst %.2f ms; "
                "%.0f events a week on average\n",
                week.median, week.mean, week.worst, double(shown) / double(samples.size()));

    // The part of it that is the query: the same windows read by the dataset alone.
    TDataSet *data = planner.dsPlan.dataSet();
    std::vector<double> reads;
    QRandomGenerator again(5);
    for (int i = 0; i < 60; ++i) {
        const QDate day = first.addDays(again.bounded(days - 7));
        clock.restart();
        data->close();
        data->setParam(QStringLiteral("FIRSTDAY"), day.startOfDay());
        data->setParam(QStringLiteral("DAYAFTER"), day.addDays(7).startOfDay());
        data->open();
        reads.push_back(clock.nsecsElapsed() / 1e6);
    }
    const Figures read = figures(reads);
    std::printf("  of which the dataset reading the window: median %.2f ms, mean %.2f ms, worst %.2f ms\n", read.median,
                read.mean, read.worst);

    // For comparison: what reading the whole table once costs.
    TDataSet whole(QStringLiteral("cnPlanner"));
    whole.setSql(QStringLiteral("SELECT * FROM \"PLAN\""));
    clock.restart();
    whole.open();
    std::printf("reading the whole table once: %.0f ms (%d rows)\n", clock.nsecsElapsed() / 1e6, whole.recordCount());
    return 0;
}
