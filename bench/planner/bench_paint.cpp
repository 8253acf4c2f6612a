// Painting a week with 500 events into an image the size of a maximised day view.
#include "BenchPlanner.h"
#include "KompendoApplication.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

// Fills a planner database with events over the seven days from 1 March 2027, binds a planner to
// it and shows it, then times forty paints of its contents into one reused offscreen image and
// prints the median, mean and worst in milliseconds. The first argument sets the event count; a
// second saves the last image to that path.
int main(int argc, char *argv[])
{
    KompendoApplication app(argc, argv);
    const int events = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    const QDate first(2027, 3, 1);

    TestDatabases databases;
    QSqlDatabase db = databases.open(DbKind::Planner, QStringLiteral("cnPlanner"));
    // Seed 11 gives the same events on every run.
    fillPlan(db, events, first, 7, 11);

    BenchPlanner planner;
    planner.view.resize(1060, 700);
    planner.view.show();
    planner.dsPlan.dataSet()->open();
    planner.source.setDay(first);
    std::printf("%zu events in the week\n", planner.source.items().size());

    // The image is made after the resize and show so that it takes the viewport's settled size.
    QImage image(planner.view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> samples;
    QElapsedTimer clock;
    for (int i = 0; i < 40; ++i) {
        // Every other paint follows a change, so the layout is rebuilt as after a move.
        if (i % 2 == 0)
            planner.source.itemChanged(planner.source.items().front().get());
        clock.restart();
        QPainter painter(&image);
        planner.view.paintContents(painter, image.size(), planner.view.verticalScrollBar()->value());
        painter.end();
        // Nanoseconds over 1e6 give milliseconds: 2,500,000 ns is 2.5 ms.
        samples.push_back(clock.nsecsElapsed() / 1e6);
    }
    const Figures paint = figures(samples);
    std::printf("paint %dx%d: median %.2f ms, mean %.2f ms, worst %.2f ms\n", image.width(), image.height(),
                paint.median, paint.mean, paint.worst);
    if (argc > 2)
        image.save(QString::fromLocal8Bit(argv[2]));
    return 0;
}
