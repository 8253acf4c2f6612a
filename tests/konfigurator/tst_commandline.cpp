// The configurator's command line: the stored password form and the check of a configuration.
#include "CommandLine.h"
#include "ConfiguratorWindow.h"
#include "Database.h"
#include "PasswordCipher.h"
#include "Recorders.h"
#include "TestDatabases.h"
#include "TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Result of one in-process run. code stays -1 until RunCommandLine returns, and out and err
// collect what was written to standard output and standard error.
struct Outcome
{
    int code = -1;
    QString out;
    QString err;
};

// Runs the command line in-process with input as its standard input. "konfigurator" is put first
// as the program name, so callers pass only the options.
Outcome run(const QStringList &arguments, const QByteArray &input = {})
{
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    Outcome outcome;
    QTextStream out(&outcome.out);
    QTextStream err(&outcome.err);
    outcome.code = RunCommandLine(QStringList{QStringLiteral("konfigurator")} + arguments, in, false, out, err);
    return outcome;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too; qFatal stops the run, because a half-written fixture
    // would make the later checks meaningless.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The configuration file of the demo installation, as scripts/demo.sh writes it.
QByteArray demoConfiguration()
{
    QFile script(QStringLiteral(KOMPENDO_SOURCE_DIR "/scripts/demo.sh"));
    if (!script.open(QIODevice::ReadOnly))
        qFatal("cannot read scripts/demo.sh");
    const QString text = QString::fromUtf8(script.readAll());
    // Finds, lazily, the first here-document with the quoted INI delimiter and keeps its body,
    // including the last newline. DotMatchesEverythingOption lets the dot cross lines.
    const QRegularExpression heredoc(QStringLiteral("<<'INI'\\n(.*?\\n)INI\\n"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = heredoc.match(text);
    if (!match.hasMatch())
        qFatal("no configuration file in scripts/demo.sh");
    return match.captured(1).toUtf8();
}

QString sysdbaPassword()
{
    // The environment variable, when set, replaces the built-in server password, so the server
    // tests can log in on another machine.
    return qEnvironmentVariable("KOMPENDO_SYSDBA_PASSWORD", QStringLiteral("plonwiatr"));
}

} // namespace

class TestKonfiguratorCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Closing a configurator window during a test must not end the application.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // Tests that point the program path into their own folder reset it after each function, so a
    // later test never resolves files against a previous folder.
    void cleanup() { SetProgramPathForTesting({}); }

    void optionsSelectTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("commandLine");
        // Only arguments that start with a dash select the command line. "./--check" stays a file
        // to open in the window, while a mistyped option still goes to the command line, which can
        // then report it.
        QTest::newRow("no argument") << QStringList{"konfigurator"} << false;
        QTest::newRow("a file") << QStringList{"konfigurator", "/etc/Pilotex.ini"} << false;
        QTest::newRow("a file named like an option") << QStringList{"konfigurator", "./--check"} << false;
        QTest::newRow("--check") << QStringList{"konfigurator", "--check", "x.ini"} << true;
        QTest::newRow("--encrypt-password") << QStringList{"konfigurator", "--encrypt-password"} << true;
        QTest::newRow("-h") << QStringList{"konfigurator", "-h"} << true;
        QTest::newRow("a mistyped option") << QStringList{"konfigurator", "--chek"} << true;
    }

    void optionsSelectTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, commandLine);
        QCOMPARE(IsCommandLineRequest(arguments), commandLine);
    }

    void helpExplainsBothOptions()
    {
        const Outcome outcome = run({QStringLiteral("--help")});
        QCOMPARE(outcome.code, int(ExitSuccess));
        QVERIFY(outcome.out.contains(QStringLiteral("--encrypt-password")));
        // The help must name both options, with the optional file of --check in brackets.
        QVERIFY(outcome.out.contains(QStringLiteral("--check [PLIK]")));
        QVERIFY(outcome.err.isEmpty());
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("unknown option") << QStringList{"--chek"} << QByteArray();
        // The password must come on standard input; given as an argument, it is a usage error, and
        // the check below makes sure it is not echoed back.
        QTest::newRow("password on the command line")
            << QStringList{"--encrypt-password", "tajne"} << QByteArray("x\n");
        QTest::newRow("no password on the input") << QStringList{"--encrypt-password"} << QByteArray();
        // --check takes at most one file; --import with no file, or with three, is refused.
        QTest::newRow("two files to check") << QStringList{"--check", "a.ini", "b.ini"} << QByteArray();
        QTest::newRow("nothing to import") << QStringList{"--import"} << QByteArray();
        QTest::newRow("import into two files") << QStringList{"--import", "a.ini", "b.ini", "c.ini"} << QByteArray();
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        const Outcome outcome = run(arguments, input);
        QCOMPARE(outcome.code, int(ExitUsage));
        QVERIFY(outcome.out.isEmpty());
        // Every usage error points the user to the help.
        QVERIFY(outcome.err.contains(QStringLiteral("konfigurator --help")));
        // Only the password row contains "tajne", but checking every row costs nothing.
        QVERIFY(!outcome.err.contains(QStringLiteral("tajne")));
    }

    void encipheredPasswordIsWhatTheWindowStoresAndPilotexReads_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QByteArray("tajne\n") << QStringLiteral("tajne");
        QTest::newRow("polish letters") << QStringLiteral("zażółć gęślą\n").toUtf8() << QStringLiteral("zażółć gęślą");
        // Only the first line is taken, without its line end (either "\n" or "\r\n"). Blanks
        // around and inside it are kept, and an empty line gives an empty password.
        QTest::newRow("blanks kept") << QByteArray(" a b \n") << QStringLiteral(" a b ");
        QTest::newRow("windows line end") << QByteArray("Haslo123\r\n") << QStringLiteral("Haslo123");
        QTest::newRow("no line end") << QByteArray("ostatni") << QStringLiteral("ostatni");
        QTest::newRow("empty line") << QByteArray("\n") << QString();
        QTest::newRow("only the first line") << QByteArray("pierwsze\ndrugie\n") << QStringLiteral("pierwsze");
    }

    void encipheredPasswordIsWhatTheWindowStoresAndPilotexReads()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, password);
        const Outcome outcome = run({QStringLiteral("--encrypt-password")}, input);
        QCOMPARE(outcome.code, int(ExitSuccess));
        QVERIFY(outcome.out.endsWith(QLatin1Char('\n')));
        // The enciphered form is printed followed by exactly one newline, which chopped(1)
        // removes.
        const QString stored = outcome.out.chopped(1);

        const QString iniPath = m_dir.filePath(QStringLiteral("window.ini"));
        // Removed first, so the window starts from its own defaults rather than a previous row's
        // file.
        QFile::remove(iniPath);
        auto *window = new TMain(iniPath);
        // The window is driven through its child widgets, found by object name; the password is
        // typed in plain, and the window enciphers it on save.
        window->findChild<QLineEdit *>(QStringLiteral("edtDbDocPassword"))->setText(password);
        window->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        // Deleted before the file is read back.
        delete window;
        QFile file(iniPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        // The saved docs section must hold the window's defaults and a password byte for byte
        // equal to what --encrypt-password printed. So the same password enciphers to the same
        // text on both paths.
        QVERIFY2(saved.contains("[database_docs]\nhost=localhost\nport=3050\ndatabase=\nuser=SYSDBA\npassword="
                                + stored.toLatin1() + "\n"),
                 saved.constData());

        // The reading side deciphers the stored form back to the typed password, closing the round
        // trip.
        QCOMPARE(ReadConnectionProps(iniPath, QStringLiteral("database_docs")).Password, password);
    }

    void checkOfTheDemoConfigurationSucceeds()
    {
        TestDatabases installation(DbMode::Embedded);
        const QString folder = installation.folder();
        // The demo configuration needs the MyDocuments folder to exist, or the my_documents line
        // below would not say "(istnieje)".
        QVERIFY(QDir(folder).mkpath(QStringLiteral("MyDocuments")));
        writeFile(folder + QStringLiteral("Pilotex.ini"), demoConfiguration());
        // With the program path inside the installation folder, --check without a file checks the
        // ini beside the program, which the first output line names.
        SetProgramPathForTesting(folder + QStringLiteral("konfigurator"));

        const Outcome outcome = run({QStringLiteral("--check")});
        QVERIFY2(outcome.code == ExitSuccess, qPrintable(outcome.out + outcome.err));
        QVERIFY(
            outcome.out.contains(QStringLiteral("Plik konfiguracyjny: ") + folder + QStringLiteral("Pilotex.ini\n")));
        // "(istnieje)" marks an existing folder; documents points at the installation folder
        // itself.
        QVERIFY(outcome.out.contains(QStringLiteral("  documents: ") + folder + QStringLiteral(" (istnieje)\n")));
        QVERIFY(outcome.out.contains(QStringLiteral("  my_documents: ") + folder
                                     + QStringLiteral("MyDocuments (istnieje)\n")));
        for (DbKind kind : {DbKind::Docs, DbKind::Planner, DbKind::Register})
            QVERIFY(outcome.out.contains(QStringLiteral("  baza danych: ") + installation.filePath(kind)
                                         + QLatin1Char('\n')));
        // Each of the three databases opens through the embedded engine, and each connects.
        QCOMPARE(outcome.out.count(QStringLiteral("  silnik: wbudowany (embedded)\n")), 3);
        QCOMPARE(outcome.out.count(QStringLiteral("  połączenie: udane\n")), 3);
        // The summary line comes last and reports no errors.
        QVERIFY(outcome.out.endsWith(QStringLiteral("Wynik: wszystko w porządku.\n")));
    }

    // Server sections with their enciphered passwords; nothing of a password is ever printed.
    void checkThroughTheServerNeverPrintsAPassword()
    {
        TestDatabases server(DbMode::Server);
        const QByteArray stored = EncryptPassword(sysdbaPassword().toUtf8());
        // Docs and register get the real password enciphered, and planner gets a wrong one, so
        // exactly one of the three logins fails.
        const QByteArray wrong = EncryptPassword("Sekretne-Zle-Haslo");
        const QString iniPath = m_dir.filePath(QStringLiteral("server.ini"));
        // The register section has no port and no user, yet three server lines show port 3050, so
        // the default fills in. The docs user is written in lower case and printed as written.
        writeFile(iniPath,
                  "[document]\ndocuments=/\nmy_documents=/nowhere\n"
                  "[database_docs]\nhost=localhost\nport=3050\ndatabase="
                      + server.filePath(DbKind::Docs).toUtf8() + "\nuser=sysdba\npassword=" + stored
                      + "\n"
                        "[database_planner]\nhost=localhost\nport=3050\ndatabase="
                      + server.filePath(DbKind::Planner).toUtf8() + "\nuser=SYSDBA\npassword=" + wrong
                      + "\n"
                        "[database_register]\nhost=localhost\ndatabase="
                      + server.filePath(DbKind::Register).toUtf8() + "\npassword=" + stored + "\n");

        const Outcome outcome = run({QStringLiteral("--check"), iniPath});
        QCOMPARE(outcome.code, int(ExitCheckFailed));
        QVERIFY(outcome.out.contains(QStringLiteral("  my_documents: /nowhere (nie istnieje)\n")));
        QCOMPARE(outcome.out.count(QStringLiteral("  serwer: host \"localhost\", port \"3050\"\n")), 3);
        QVERIFY(outcome.out.contains(QStringLiteral("  użytkownik: sysdba\n")));
        // For a password, each section only says that one is stored in the file.
        QCOMPARE(outcome.out.count(QStringLiteral("  hasło: zapisane w pliku\n")), 3);
        QCOMPARE(outcome.out.count(QStringLiteral("  połączenie: udane\n")), 2);
        // No "[" between the planner header and the result keeps the match inside that section;
        // the failure message must mention the password.
        const QRegularExpression loginFailure(
            QStringLiteral("\\[database_planner\\][^\\[]*  połączenie: NIEUDANE: [^\\n]*password"));
        QVERIFY2(outcome.out.contains(loginFailure), qPrintable(outcome.out));
        QVERIFY(outcome.out.endsWith(QStringLiteral("Wynik: błędów: 1.\n")));
        // Neither the plain nor the enciphered form of either password may appear on either
        // stream.
        for (const QString &secret : {sysdbaPassword(), QString::fromLatin1(stored),
                                      QStringLiteral("Sekretne-Zle-Haslo"), QString::fromLatin1(wrong)})
            QVERIFY2(!outcome.out.contains(secret) && !outcome.err.contains(secret), "a password was printed");
    }

    void checkOfABrokenConfigurationFails()
    {
        TestDatabases installation(DbMode::Embedded);
        const QString folder = installation.folder();
        SetProgramPathForTesting(folder + QStringLiteral("konfigurator"));
        const QString iniPath = folder + QStringLiteral("broken.ini");
        // Three faults: blank documents, a port that is not a number, and a missing database. The
        // register section, with "yes" in lower case against the planner's "YES", still connects
        // with ${APP_DIR} taken from the program path set above. So the tally is 3, with one
        // connection succeeding.
        writeFile(iniPath,
                  "[document]\ndocuments=  \n"
                  "[database_docs]\nhost=localhost\nport=30x0\ndatabase=${APP_DIR}db/KOMPO.GDB\n"
                  "[database_planner]\nembedded=YES\ndatabase=${APP_DIR}db\\MISSING.GDB\n"
                  "[database_register]\nembedded=yes\ndatabase=${APP_DIR}pilot.gdb\n");

        const Outcome outcome = run({QStringLiteral("--check"), iniPath});
        QCOMPARE(outcome.code, int(ExitCheckFailed));
        QVERIFY(outcome.out.contains(
            QStringLiteral("  documents: BŁĄD: pusty; Pilotex bez folderu dokumentów nie uruchomi się.\n")));
        QVERIFY(
            outcome.out.contains(QStringLiteral("  połączenie: NIEUDANE: port \"30x0\" nie jest liczbą całkowitą.\n")));
        QVERIFY2(
            outcome.out.contains(QRegularExpression(QStringLiteral("  połączenie: NIEUDANE: [^\\n]*MISSING\\.GDB"))),
            qPrintable(outcome.out));
        QCOMPARE(outcome.out.count(QStringLiteral("  połączenie: udane\n")), 1);
        QVERIFY(outcome.out.endsWith(QStringLiteral("Wynik: błędów: 3.\n")));
    }

    // The lines the server set-up prints, taken into a desktop's file: server, file, user and the
    // enciphered password of all three databases, everything else of the file as it was.
    void importTakesTheServerLinesAndKeepsTheRest()
    {
        const QByteArray stored = EncryptPassword("Biuro-2024!");
        const QString lines = m_dir.filePath(QStringLiteral("serwer.ini"));
        QByteArray serverLines = "; printed by the set-up\n";
        // Three sections as the server set-up prints them, after a comment line, each with the
        // same enciphered password.
        for (const char *section : {"database_docs", "database_planner", "database_register"})
            serverLines += QByteArray("[") + section
                + "]\nembedded=no\nhost=serwer.biuro\nport=3051\ndatabase=/srv/kompendo/" + section
                + "\nuser=kompendo\npassword=" + stored + "\n";
        writeFile(lines, serverLines);
        const QString target = m_dir.filePath(QStringLiteral("machine.ini"));
        // The target has a note, a documents folder, an embedded docs section with an extra key,
        // and a section the import has no business with.
        writeFile(target,
                  "; the administrator's note\n[document]\ndocuments=/srv/dane\n[database_docs]\nembedded=yes\n"
                  "database=${APP_DIR}db/KOMPO.GDB\nextra=kept\n[calendar]\nurl=x\n");

        const Outcome outcome = run({QStringLiteral("--import"), lines, target});
        QVERIFY2(outcome.code == ExitSuccess, qPrintable(outcome.err));
        QVERIFY(outcome.out.contains(target));
        QVERIFY(!outcome.out.contains(QString::fromLatin1(stored))
                && !outcome.err.contains(QString::fromLatin1(stored)));

        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // The note and the documents folder stay; my_documents is added with its default, and the
        // docs section is rewritten in place, starting with embedded=no.
        QVERIFY2(
            written.startsWith("; the administrator's note\n[document]\ndocuments=/srv/dane\nmy_documents=${APP_DIR}"
                               "MyDocuments\n[database_docs]\nembedded=no\n"),
            written.constData());
        QVERIFY(written.contains("extra=kept\n"));
        QVERIFY(written.contains("[calendar]\nurl=x\n"));
        // The stored form is copied as it is, once per section.
        QCOMPARE(written.count("password=" + stored + "\n"), 3);
        // The register section is read through its own reader, so all three sections pass through
        // the readers the program uses.
        const QList<TRConProp> imported{ReadConnectionProps(target, QStringLiteral("database_docs")),
                                        ReadConnectionProps(target, QStringLiteral("database_planner")),
                                        ReadRegisterConnectionProps(target)};
        for (const TRConProp &props : imported) {
            QVERIFY(!props.Embedded);
            QCOMPARE(props.Host, QStringLiteral("serwer.biuro"));
            QCOMPARE(props.Port, QStringLiteral("3051"));
            QVERIFY(props.Database.startsWith(QStringLiteral("/srv/kompendo/database_")));
            // The user reads back in capitals, though the import wrote it in lower case.
            QCOMPARE(props.User, QStringLiteral("KOMPENDO"));
            QCOMPARE(props.Password, QStringLiteral("Biuro-2024!"));
        }
    }

    // A missing file is made complete: the folders get the configurator's defaults, so that
    // Pilotex starts with it.
    void importIntoAMissingFileMakesAWholeConfiguration()
    {
        const QString lines = m_dir.filePath(QStringLiteral("planner-only.ini"));
        // Only the planner section, and only its host.
        writeFile(lines, "[database_planner]\nhost=srv\n");
        const QString target = m_dir.filePath(QStringLiteral("new.ini"));
        QFile::remove(target);
        QCOMPARE(run({QStringLiteral("--import"), lines, target}).code, int(ExitSuccess));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Everything missing takes the defaults. documents and my_documents go under ${APP_DIR},
        // the docs section is wholly defaulted, and planner keeps the imported host with default
        // port, file, user and empty password. No register section is written at all.
        QCOMPARE(file.readAll(),
                 QByteArray("[document]\ndocuments=${APP_DIR}\nmy_documents=${APP_DIR}MyDocuments\n"
                            "[database_docs]\nhost=localhost\nport=3050\n"
                            "database=${APP_DIR}db\\KOMPO.GDB\nuser=SYSDBA\npassword=\n"
                            "[database_planner]\nhost=srv\nport=3050\n"
                            "database=${APP_DIR}db\\TERMIN.GDB\nuser=SYSDBA\npassword=\n"));
    }

    void importFailuresLeaveTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("lines"); // relative to the test folder
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such file") << "none.ini"
                                      << "kept.ini"
                                      << "Nie można odczytać pliku z ustawieniami";
        // A file with sections, none of which the configurator writes.
        QTest::newRow("nothing the configurator writes") << "foreign.ini"
                                                         << "kept.ini"
                                                         << "nie ustala niczego";
        QTest::newRow("target folder missing") << "good.ini"
                                               << "missing/Pilotex.ini"
                                               << "Nie można zapisać pliku konfiguracyjnego";
    }

    void importFailuresLeaveTheFileAsItWas()
    {
        QFETCH(QString, lines);
        QFETCH(QString, target);
        QFETCH(QString, message);
        // Each row rewrites the fixtures, so every row starts from the same files.
        writeFile(m_dir.filePath(QStringLiteral("foreign.ini")), "[database]\nhost=x\n[other]\nuser=y\n");
        writeFile(m_dir.filePath(QStringLiteral("good.ini")), "[database_docs]\nhost=x\n");
        const QByteArray kept = "[document]\ndocuments=/old\n";
        writeFile(m_dir.filePath(QStringLiteral("kept.ini")), kept);
        const Outcome outcome = run({QStringLiteral("--import"), m_dir.filePath(lines), m_dir.filePath(target)});
        // Import failures return the check-failed code, not the usage code, and leave standard
        // output empty.
        QCOMPARE(outcome.code, int(ExitCheckFailed));
        QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
        QVERIFY(outcome.out.isEmpty());
        QFile file(m_dir.filePath(QStringLiteral("kept.ini")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kept);
        // The missing target folder must not be created on the way.
        QVERIFY(!QDir(m_dir.filePath(QStringLiteral("missing"))).exists());
    }

    void checkOfAMissingFileFails()
    {
        const QString missing = m_dir.filePath(QStringLiteral("none/Pilotex.ini"));
        const Outcome outcome = run({QStringLiteral("--check"), missing});
        QCOMPARE(outcome.code, int(ExitCheckFailed));
        // The whole output is compared: the file line, one error and the tally of one.
        QCOMPARE(outcome.out,
                 QStringLiteral("Plik konfiguracyjny: %1\n  BŁĄD: plik nie istnieje; Pilotex bez niego nie "
                                "uruchomi się.\nWynik: błędów: 1.\n")
                     .arg(missing));
    }

    // The program itself, without any display, as administrators run it over remote shells.
    void theProgramRunsWithoutADisplay()
    {
        const QString program = QStringLiteral(KOMPENDO_BINARY_DIR "/bin/konfigurator");
        QVERIFY2(QFile::exists(program), "build the konfigurator target first");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With these variables removed, nothing tells Qt where to show a window, so these runs
        // show the command-line paths need no display.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        const auto start = [&](const QStringList &arguments, const QByteArray &input) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(environment);
            process->start(program, arguments);
            // The input is written and the channel closed at once, so the program's read of
            // standard input sees its end instead of waiting.
            process->write(input);
            process->closeWriteChannel();
            // A minute's wait, then qFatal, so a hang stops the suite with a message instead of
            // stalling it.
            if (!process->waitForFinished(60000))
                qFatal("konfigurator did not finish");
            return process;
        };

        const auto encrypt = start({QStringLiteral("--encrypt-password")}, "zażółć\n");
        QCOMPARE(encrypt->exitCode(), int(ExitSuccess));
        // The separate program's output must equal the in-process cipher plus a newline.
        QCOMPARE(encrypt->readAllStandardOutput(), EncryptPassword(QStringLiteral("zażółć").toUtf8()) + "\n");

        const auto check = start({QStringLiteral("--check"), m_dir.filePath(QStringLiteral("none.ini"))}, {});
        QCOMPARE(check->exitCode(), int(ExitCheckFailed));
        QVERIFY(check->readAllStandardOutput().contains("BŁĄD: plik nie istnieje"));

        const auto usage = start({QStringLiteral("--nope")}, {});
        QCOMPARE(usage->exitCode(), int(ExitUsage));
        // Usage errors go to standard error and name the unknown option.
        QVERIFY(usage->readAllStandardError().contains("Nieznana opcja: --nope"));
    }
};

KOMPENDO_TEST_MAIN(TestKonfiguratorCommandLine)
#include "tst_commandline.moc"
