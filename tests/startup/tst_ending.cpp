// How Pilotex ends when it is told to and loses its display at the same moment, as at a logout:
// with a modal window open, SIGTERM and the X server gone at once. Every time, the process must
// be gone within a few seconds, and another embedded Firebird process must open the databases
// right after it. Repeated, because what goes wrong is a race. And the programs Pilotex started
// (the calculator, the help document's application) run on after it without holding the
// databases.
#include "TestDatabases.h"
#include "XDesktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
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

// A program that writes its process number into the folder and runs on for minutes, with the
// descriptors it was given.
void writeLongRunningProgram(const QString &path, const QString &pidFolder)
{
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1/%2.pid'\nexec sleep 300\n")
                     .arg(pidFolder, QFileInfo(path).fileName())
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
}

// A desktop application for Word documents that is the default for them, as a desktop's settings
// make one: GIO reads both files from the folders the session's XDG variables name.
void writeDocumentReaderAsDefault(const QString &dataHome, const QString &configHome, const QString &program)
{
    QVERIFY(QDir(dataHome).mkpath(QStringLiteral("applications")));
    QFile entry(dataHome + QStringLiteral("/applications/kompendo-test-reader.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Reader\nExec=%1 %f\n"
                               "MimeType=application/msword;\n")
                    .arg(program)
                    .toUtf8());
    entry.close();
    QFile defaults(configHome + QStringLiteral("/mimeapps.list"));
    QVERIFY(defaults.open(QIODevice::WriteOnly));
    defaults.write("[Default Applications]\napplication/msword=kompendo-test-reader.desktop\n");
}

qint64 waitForPid(const QString &file)
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QFile pid(file);
        if (pid.open(QIODevice::ReadOnly)) {
            const qint64 value = pid.readAll().trimmed().toLongLong();
            if (value > 0)
                return value;
        }
        QTest::qWait(100);
    }
    return 0;
}

// The files a process has open, as /proc shows them.
QStringList openFiles(qint64 pid)
{
    QStringList files;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &descriptor :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        files.append(QFile::symLinkTarget(folder + QLatin1Char('/') + descriptor));
    return files;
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

    // A database that cannot be opened at start: while its message is shown, SIGTERM still ends
    // the program (the engine's own handler, put in place by the failed attempt, would swallow it).
    void signalWhileTheStartUpErrorIsShown()
    {
        TestDatabases databases(DbMode::Embedded);
        const QString folder = databases.folder();
        TestDatabases::writeEmbeddedIni(folder);
        QVERIFY(QFile::remove(databases.filePath(DbKind::Docs)));
        const QString pilotex = folder + QStringLiteral("Pilotex");
        QVERIFY(QFile::copy(QStringLiteral(KOMPENDO_BINARY_DIR "/bin/Pilotex"), pilotex));

        XDesktop desktop;
        QVERIFY(desktop.start());
        QProcess program;
        program.setProcessEnvironment(desktop.environment());
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        program.start(pilotex, {});
        QVERIFY(program.waitForStarted(5000));
        QVERIFY(
            desktop.waitForTitles([](const QStringList &titles) { return titles.contains(QStringLiteral("Błąd")); }));
        ::kill(pid_t(program.processId()), SIGTERM);
        const bool ended = program.waitForFinished(EndingLimitMs);
        if (!ended) {
            program.kill();
            program.waitForFinished(5000);
        }
        QVERIFY2(ended, "still running with its start-up message after SIGTERM");
    }

    // The calculator and the help document's application (the desktop's default for .doc files)
    // are started from the menus and outlive Pilotex: they get none of its descriptors, so the
    // databases open in another process as soon as Pilotex has ended.
    void startedProgramsDoNotHoldTheDatabases()
    {
        TestDatabases databases(DbMode::Embedded);
        const QString folder = databases.folder();
        TestDatabases::writeEmbeddedIni(folder);
        const QString pilotex = folder + QStringLiteral("Pilotex");
        QVERIFY(QFile::copy(QStringLiteral(KOMPENDO_BINARY_DIR "/bin/Pilotex"), pilotex));
        QFile help(folder + QStringLiteral("opis.doc"));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();

        QTemporaryDir programs;
        const QStringList started = {QStringLiteral("gnome-calculator"), QStringLiteral("document-reader")};
        for (const QString &name : started)
            writeLongRunningProgram(programs.filePath(name), programs.path());
        QTemporaryDir desktopData;
        QTemporaryDir desktopConfig;
        writeDocumentReaderAsDefault(desktopData.path(), desktopConfig.path(), programs.filePath(started.last()));
        QList<qint64> children;
        const auto endChildren = qScopeGuard([&] {
            for (const qint64 child : std::as_const(children))
                ::kill(pid_t(child), SIGKILL);
        });

        XDesktop desktop;
        QVERIFY(desktop.start());
        QProcessEnvironment environment = desktop.environment();
        environment.insert(QStringLiteral("PATH"), programs.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        // The desktop's default applications are the test's own, whatever desktop the session names.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), desktopData.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), desktopConfig.path());
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        environment.remove(QStringLiteral("KDE_FULL_SESSION"));
        environment.remove(QStringLiteral("DESKTOP_SESSION"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        program.start(pilotex, {});
        QVERIFY(program.waitForStarted(5000));
        QVERIFY(desktop.waitForTitles(
            [](const QStringList &titles) { return titles.contains(QStringLiteral("KOMPENDO")); }));
        const QString window = desktop.windowTitled(QStringLiteral("KOMPENDO"));
        QVERIFY(desktop.pressKeys(window, QStringLiteral("alt+n k"))); // Narzędzia, Kalkulator
        QVERIFY(desktop.pressKeys(window, QStringLiteral("alt+s p"))); // Ustawienia i pomoc, Pomoc
        for (const QString &name : started) {
            const qint64 child = waitForPid(programs.filePath(name + QStringLiteral(".pid")));
            QVERIFY2(child > 0, qPrintable(name + QStringLiteral(" was not started")));
            children.append(child);
        }

        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(EndingLimitMs));
        for (int i = 0; i < children.size(); ++i) {
            QVERIFY2(::kill(pid_t(children.at(i)), 0) == 0, qPrintable(started.at(i) + QStringLiteral(" ended")));
            const QStringList files = openFiles(children.at(i));
            for (const DbKind kind : {DbKind::Docs, DbKind::Planner, DbKind::Register})
                QVERIFY2(!files.contains(QFileInfo(databases.filePath(kind)).canonicalFilePath()),
                         qPrintable(started.at(i) + QStringLiteral(" holds ") + files.join(QLatin1Char(' '))));
        }
        for (const DbKind kind : {DbKind::Docs, DbKind::Planner, DbKind::Register}) {
            QString output;
            QVERIFY2(anotherProcessOpens(databases.filePath(kind), output), qPrintable(output));
        }
    }
};

QTEST_GUILESS_MAIN(TestEnding)
#include "tst_ending.moc"
