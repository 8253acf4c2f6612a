// The work done for a busy week (500 events by default) outside painting the screen: one alarm
// check (every 500 ms while the program runs, none due), the HTML page of the week, and the week
// printed to a one-page PDF. The HTML export is also measured against its floor, the same page's
// bytes written to a file, A B A B, as a line of scripts/bench.sh's table.
#include "../PairedRuns.h"
#include "BenchPlanner.h"
#include "KompendoApplication.h"
#include "planner/WeekHtml.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    KompendoApplication app(argc, argv);
    const int events = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    const QDate first(2027, 3, 1);

    TestDatabases databases;
    QSqlDatabase db = databases.open(DbKind::Planner, QStringLiteral("cnPlanner"));
    fillPlan(db, events, first, 7, 13);

    BenchPlanner planner;
    planner.view.resize(1060, 700);
    planner.dsPlan.dataSet()->open();
    planner.source.setDay(first);
    std::printf("%zu events in the week\n", planner.source.items().size());
    // Every alarm of the week is active; the moment checked is an hour before the first day's
    // earliest events, so those are measured exactly and none is due.
    for (const auto &item : planner.source.items())
        item->Alarm.Active = true;
    QObject::connect(&planner.view, &TPlannerView::itemAlarm,
                     [](TPlannerItem *) { std::printf("unexpected alarm\n"); });

    std::vector<double> samples;
    QElapsedTimer clock;
    const QDateTime before(first, QTime(6, 0));
    for (int i = 0; i < 200; ++i) {
        clock.restart();
        planner.view.checkAlarms(before);
        samples.push_back(clock.nsecsElapsed() / 1e3);
    }
    const Figures check = figures(samples);
    std::printf("alarm check: median %.1f us, worst %.1f us\n", check.median, check.worst);

    samples.clear();
    QTemporaryDir folder;
    qsizetype bytes = 0;
    for (int i = 0; i < 20; ++i) {
        clock.restart();
        const QString html = WeekHtml(planner.view.weekLayout(), planner.view.title());
        WriteWeekHtml(folder.filePath(QStringLiteral("test.htm")), html);
        samples.push_back(clock.nsecsElapsed() / 1e6);
        bytes = html.toUtf8().size();
    }
    const Figures html = figures(samples);
    std::printf("HTML export (%lld bytes): median %.2f ms, worst %.2f ms\n", qlonglong(bytes), html.median, html.worst);

    const QString page = WeekHtml(planner.view.weekLayout(), planner.view.title());
    comparePaired(
        QStringLiteral("HTML export of a week of %1 events (floor: the same page's bytes written to a file)")
            .arg(planner.source.items().size()),
        31,
        [&] {
            WriteWeekHtml(folder.filePath(QStringLiteral("ours.htm")),
                          WeekHtml(planner.view.weekLayout(), planner.view.title()));
        },
        [&] {
            QFile file(folder.filePath(QStringLiteral("floor.htm")));
            if (!file.open(QIODevice::WriteOnly) || file.write(page.toUtf8()) < 0)
                qFatal("cannot write the floor's page");
        });

    samples.clear();
    for (int i = 0; i < 5; ++i) {
        clock.restart();
        QPdfWriter pdf(folder.filePath(QStringLiteral("plan.pdf")));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter painter(&pdf);
        planner.view.renderWeek(painter,
                                QRectF(QPointF(0, 0), pdf.pageLayout().paintRectPixels(pdf.resolution()).size()));
        painter.end();
        samples.push_back(clock.nsecsElapsed() / 1e6);
    }
    const Figures print = figures(samples);
    std::printf("printed week to PDF (%lld bytes): median %.1f ms, worst %.1f ms\n",
                qlonglong(QFileInfo(folder.filePath(QStringLiteral("plan.pdf"))).size()), print.median, print.worst);
    return 0;
}
