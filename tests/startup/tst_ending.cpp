// How Pilotex ends when it is told to and loses its display at the same moment, as at a logout:
// with a modal window open, SIGTERM and the X server gone at once. Every time, the process must
// be gone within a few seconds, and another embedded Firebird process must open the databases
// right after it. Repeated, because what goes wrong is a race.
#include "TestDatabases.h"
#include "XDesktop.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <csignal>

namespace {

constexpr int Rounds = 8;
// The program's own limit is five seconds; a little more for a loaded machine.
constexpr int EndingLimitMs = 8000;

// isql-fb, the engine's own tool, opening the file with the embedded engine.
bool anotherProcessOpens(const QString &database, QString &output)
{
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), database});
    isql.write("select 'opened' from rdb$database;\nquit;\n");
    isql.closeWriteChannel();
    const bool finished = isql.waitForFinished(15000);
    output = QString::fromUtf8(isql.readAll());
    if (!finished) {
        isql.kill();
        isql.waitForFinished(3000);
        output += QStringLiteral("<still waiting after 15 s>");
        return false;
    }
    return isql.exitCode() == 0 && output.contains(QLatin1String("opened"));
}

} // namespace

class TestEnding : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString missing = XDesktop::missingTools({QStringLiteral("xdotool"), QStringLiteral("isql-fb")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("The ending under a lost display cannot be tried here: this check ")
                             + missing));
    }

    void signalAndLostDisplayWithAModalWindowOpen()
    {
        TestDatabases databases(DbMode::Embedded);
        const QString folder = databases.folder();
        TestDatabases::writeEmbeddedIni(folder);
        const QString pilotex = folder + QStringLiteral("Pilotex");
        QVERIFY(QFile::copy(QStringLiteral(KOMPENDO_BINARY_DIR "/bin/Pilotex"), pilotex));

        for (int round = 1; round <= Rounds; ++round) {
            XDesktop desktop;
            QVERIFY(desktop.start());
            QProcess program;
            program.setProcessEnvironment(desktop.environment());
            program.setStandardOutputFile(QProcess::nullDevice());
            program.setStandardErrorFile(QProcess::nullDevice());
            program.start(pilotex, {});
            QVERIFY(program.waitForStarted(5000));
            QVERIFY(desktop.waitForTitles(
                [](const QStringList &titles) { return titles.contains(QStringLiteral("KOMPENDO")); }));
            // Ctrl+F opens the search window, modal over the main window.
            QVERIFY(desktop.pressKeys(desktop.windowTitled(QStringLiteral("KOMPENDO")), QStringLiteral("ctrl+f")));
            QVERIFY(desktop.waitForTitles([](const QStringList &titles) {
                return std::any_of(titles.begin(), titles.end(),
                                   [](const QString &title) { return title.startsWith(QStringLiteral("Znajdź")); });
            }));

            QElapsedTimer ending;
            ending.start();
            ::kill(pid_t(program.processId()), SIGTERM);
            desktop.killServer();
            const bool ended = program.waitForFinished(EndingLimitMs);
            const qint64 took = ending.elapsed();
            if (!ended) {
                program.kill();
                program.waitForFinished(5000);
            }
            QVERIFY2(ended, qPrintable(QStringLiteral("round %1: still running after %2 ms").arg(round).arg(took)));
            qInfo("round %d: ended in %lld ms", round, took);

            for (const DbKind kind : {DbKind::Docs, DbKind::Planner, DbKind::Register}) {
                QString output;
                QVERIFY2(anotherProcessOpens(databases.filePath(kind), output),
                         qPrintable(QStringLiteral("round %1: %2").arg(round).arg(output)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestEnding)
#include "tst_ending.moc"
