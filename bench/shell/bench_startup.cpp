// Start-up of Pilotex up to its shown main window: time, resident memory, and whether the
// web engine got loaded (it must not be until the web page is shown).
//
//   bench/shell_bench_startup [runs]     (QT_QPA_PLATFORM=offscreen)
#include "../../tests/shell/ShellFixture.h"

#include "KompendoApplication.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool webEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
}

} // namespace

int main(int argc, char *argv[])
{
    KompendoApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    RecordingPresenter presenter;
    RecordingPlatform platform;
    TestDatabases::templateFolder(); // the databases are made before anything is timed

    std::printf("Start-up to the shown main window (web page never opened)\n");
    std::printf("run  time_ms  rss_before_KiB  rss_after_KiB  web_engine_loaded\n");
    for (int run = 1; run <= runs; ++run) {
        ShellInstallation installation;
        const qint64 before = residentKiB();
        QElapsedTimer timer;
        timer.start();
        if (!installation.start()) {
            std::printf("start-up failed: %s\n", qPrintable(presenter.texts().join(QLatin1Char('\n'))));
            return 1;
        }
        const qint64 elapsed = timer.elapsed();
        std::printf("%3d  %7lld  %14lld  %13lld  %s\n", run, elapsed, before, residentKiB(),
                    webEngineLoaded() ? "YES" : "no");
    }
    return 0;
}
