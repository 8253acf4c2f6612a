// An office set up by the README's server steps, on a Firebird server of the test's own: the
// installed folder as `cmake --install` makes it, the databases made with kompendo-server-setup
// from a single desktop's embedded data, the machine-wide configuration written with the
// configurator's command line, and two users of a desktop each storing through the server from
// a Pilotex of their own, started from the desktop menu's launcher.
#include "PrivateServer.h"
#include "TestDatabases.h"
#include "XDesktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// The password piped on stdin to the set-up for the desktops' server user; officeOnOneServer also
// checks that neither it nor the SYSDBA password appears in the set-up's output.
const QString DesktopPassword = QStringLiteral("Biuro-Haslo-2024");

// SYSDBA password of the test's server, taken from KOMPENDO_SYSDBA_PASSWORD when that is set; it
// reaches the set-up as ISC_PASSWORD.
QString sysdbaPassword()
{
    return qEnvironmentVariable("KOMPENDO_SYSDBA_PASSWORD", QStringLiteral("plonwiatr"));
}

// Result of one child process run to its end: exit code, and standard output and error decoded as
// UTF-8.
struct Outcome
{
    // Stays -1 when the program timed out or crashed, so a comparison with 0 or 1 fails in either
    // case.
    int code = -1;
    QString out;
    QString err;
};

// Runs a program to its end with the given environment, writing input to its stdin and then
// closing it, so a program that reads until end of input does not hang; it waits up to five
// minutes.
Outcome run(const QString &program, const QStringList &arguments, const QByteArray &input = {},
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    Outcome outcome;
    // On a timeout the child is killed and reaped for up to five seconds, and the outcome keeps
    // code -1 with only a message in err.
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished(5000);
        outcome.err = QStringLiteral("%1 did not finish").arg(program);
        return outcome;
    }
    // A crash counts as -1 rather than whatever exitCode reports, so it never passes as a success.
    outcome.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err += QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

// Tries the condition first, then every 100 ms until it holds or timeoutMs has passed; it is tried
// at least once even with a zero timeout. The thread sleeps meanwhile, so no Qt events are handled
// while waiting.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

// A system user of the test's own with a home below the test's folder; gone at the end.
class ThrowawayUser
{
public:
    // Creates the account with useradd as a system user with its own group, no login shell and no
    // home made by useradd; the home and a private run folder, used later as XDG_RUNTIME_DIR, are
    // made here.
    ThrowawayUser(const QString &name, const QString &home) : m_name(name), m_home(home)
    {
        const Outcome made = run(QStringLiteral("useradd"),
                                 {QStringLiteral("--system"), QStringLiteral("--user-group"),
                                  QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"), home,
                                  QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), name});
        // getpwnam gives the uid and gid that useradd chose; if either step fails, useradd's
        // stderr is kept as the error, made() stays false and m_uid stays 0.
        const passwd *entry = made.code == 0 ? ::getpwnam(name.toLocal8Bit().constData()) : nullptr;
        if (!entry) {
            m_error = made.err;
            return;
        }
        m_uid = entry->pw_uid;
        m_gid = entry->pw_gid;
        // made() is true only if the home and run folders exist, both belong to the new user, and
        // run is open to its owner alone.
        m_made = QDir().mkpath(home + QStringLiteral("/run"))
            && ::chown(home.toLocal8Bit().constData(), m_uid, m_gid) == 0
            && ::chown((home + QStringLiteral("/run")).toLocal8Bit().constData(), m_uid, m_gid) == 0
            && QFile::setPermissions(home + QStringLiteral("/run"),
                                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~ThrowawayUser()
    {
        // A uid of 0 means no account entry was found, so there is nothing to delete.
        if (m_uid == 0)
            return;
        const Outcome removed = run(QStringLiteral("userdel"), {m_name});
        if (removed.code != 0)
            qWarning("userdel %s: %s", qPrintable(m_name), qPrintable(removed.err));
    }
    // Copying is refused, so one account is never deleted twice.
    ThrowawayUser(const ThrowawayUser &) = delete;
    ThrowawayUser &operator=(const ThrowawayUser &) = delete;

    bool made() const { return m_made; }
    QString error() const { return m_error; }
    QString name() const { return m_name; }
    QString home() const { return m_home; }
    uid_t uid() const { return m_uid; }

    // Starts the program as this user, with nothing of the test's own environment but the display.
    std::unique_ptr<QProcess> start(const QString &program, const QStringList &arguments,
                                    const QProcessEnvironment &extra) const
    {
        // The environment starts empty: only the keys set here, plus extra, reach the program.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), m_home);
        environment.insert(QStringLiteral("USER"), m_name);
        environment.insert(QStringLiteral("LOGNAME"), m_name);
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/run"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // No session bus: nothing may start one that outlives the program.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + m_home + QStringLiteral("/run/no-bus"));
        // extra is applied last and can override any of the fixed keys above, e.g. the display and
        // the configuration path.
        for (const QString &key : extra.keys())
            environment.insert(key, extra.value(key));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(m_home);
        // The ids are copied to locals so the modifier captures plain values rather than this.
        const uid_t uid = m_uid;
        const gid_t gid = m_gid;
        // Runs in the child before exec: supplementary groups, then the group, then the user are
        // dropped in that order, because once setuid succeeds the group can no longer be changed;
        // any failure ends the child with 127 before the program starts.
        process->setChildProcessModifier([uid, gid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(127);
        });
        process->start(program, arguments);
        // Returned without waiting for the start; the caller checks waitForStarted.
        return process;
    }

private:
    QString m_name;
    QString m_home;
    QString m_error;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_made = false;
};

// Gives group and others read and search on the folder, so the unprivileged users and the server
// can reach what lies below it; a failure is not reported.
void makeTraversable(const QString &folder)
{
    QFile::setPermissions(folder,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                              | QFile::ReadOther | QFile::ExeOther);
}

} // namespace

// Runs as root: initTestCase installs the programs and starts a private server, setupRefusals
// tries the set-up's failures row by row, and officeOnOneServer walks one office from set-up to
// two users storing events.
class TestOfficeSetup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // The private Firebird server that every database is made on; it is reset in cleanupTestCase.
    std::unique_ptr<PrivateServer> m_server;

    QString path(const QString &relative) const { return m_root.filePath(relative); }
    // Path of an installed program, e.g. program("konfigurator") gives
    // <root>/opt/kompendo/konfigurator.
    QString program(const QString &name) const { return path(QStringLiteral("opt/kompendo/")) + name; }

    // A value of the first row, read as SYSDBA through the test's server.
    QVariant scalar(const QString &database, const QString &sql)
    {
        // The counter is static and shared by every call, so each call, including each poll of
        // waitUntil, opens a connection under a new name: officeCheck1, officeCheck2, and so on.
        static int checks = 0;
        const QString name = QStringLiteral("officeCheck%1").arg(++checks);
        QVariant value;
        {
            QSqlDatabase db = m_server->open(database, name);
            QSqlQuery query(db);
            // On a failed query or an empty result the QVariant stays invalid, toInt on it gives
            // 0, and the caller's comparison then fails after the warning.
            if (query.exec(sql) && query.next())
                value = query.value(0);
            else
                qWarning() << sql << query.lastError().text();
            // The query is finished and the connection closed inside the inner block, so the
            // QSqlDatabase handle is gone before the value is returned.
            query.finish();
            db.close();
        }
        return value;
    }

    // Who is attached to the database through the server: "SERVER USER/OS user" for each attachment.
    QSet<QString> attachments(const QString &database)
    {
        const QString name = QStringLiteral("monitor");
        QSet<QString> found;
        {
            QSqlDatabase db = m_server->open(database, name);
            QSqlQuery query(db);
            // MON$SYSTEM_FLAG = 0 drops the engine's own attachments and the CURRENT_CONNECTION
            // test drops this monitoring connection, so only other clients are listed.
            query.exec(QStringLiteral("SELECT TRIM(MON$USER), TRIM(MON$REMOTE_OS_USER) FROM MON$ATTACHMENTS "
                                      "WHERE MON$SYSTEM_FLAG = 0 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
            while (query.next())
                found << query.value(0).toString() + QLatin1Char('/') + query.value(1).toString();
            query.finish();
            db.close();
        }
        // Removed after the block, once no QSqlDatabase copy still refers to it, so the fixed name
        // can be used again on the next call.
        QSqlDatabase::removeDatabase(name);
        return found;
    }

private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase skips every test of the class, not only this one.
        if (::geteuid() != 0)
            QSKIP("The two desktop users are system users the test makes: run it as root (as CI does).");
        // An empty result lets the test go on; any other text is appended to the skip message.
        const QString missing
            = XDesktop::missingTools({QStringLiteral("xdotool"), QStringLiteral("useradd"), QStringLiteral("gbak"),
                                      QStringLiteral("isql-fb"), QStringLiteral("cmake")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("The office set-up cannot be tried here: this check ") + missing));
        QVERIFY(m_root.isValid());
        makeTraversable(m_root.path());
        // The installed program folder, as the package lays it out.
        const Outcome installed = run(QStringLiteral("cmake"),
                                      {QStringLiteral("--install"), QStringLiteral(KOMPENDO_BINARY_DIR),
                                       QStringLiteral("--prefix"), path("opt/kompendo")});
        QVERIFY2(installed.code == 0, qPrintable(installed.err));
        makeTraversable(path("opt"));
        // The server is started only after the install succeeded, because a failed QVERIFY returns
        // before this line.
        m_server = std::make_unique<PrivateServer>();
    }

    void cleanupTestCase() { m_server.reset(); }

    // The set-up refuses, and leaves no database behind, when it cannot do all of its work; a
    // database that is already there is never touched.
    void setupRefusals_data()
    {
        // Null, not merely empty, selects sysdbaPassword(); setupRefusals tells the two cases
        // apart with isNull.
        QTest::addColumn<QString>("sysdbaPassword"); // null: the right one
        QTest::addColumn<QString>("desktopPassword");
        QTest::addColumn<bool>("serverReachable");
        QTest::addColumn<bool>("databaseThere");
        QTest::addColumn<QString>("message");
        // Each row gives the stderr text expected for its refusal, plus whether the server is
        // reachable and whether a planner file already exists.
        QTest::newRow("short password") << QString() << "krotkie" << true << false << "co najmniej 8 znaków";
        QTest::newRow("wrong SYSDBA password")
            << "nie-to-haslo" << DesktopPassword << true << false << "bazy danych nie zostały założone";
        QTest::newRow("server not running") << QString() << DesktopPassword << false << false << "nie odpowiada";
        QTest::newRow("a database already there")
            << QString() << DesktopPassword << true << true << "nie nadpisuje baz danych";
    }

    void setupRefusals()
    {
        QFETCH(QString, sysdbaPassword);
        QFETCH(QString, desktopPassword);
        QFETCH(bool, serverReachable);
        QFETCH(bool, databaseThere);
        QFETCH(QString, message);
        // Each row gets its own folder named after its data tag, e.g. refused/short password, so
        // no row sees another row's leftovers.
        const QString folder = path(QStringLiteral("refused/%1").arg(QString::fromUtf8(QTest::currentDataTag())));
        const QString planner = folder + QStringLiteral("/db/TERMIN.GDB");
        // A plain file at the planner database's path; its bytes are compared afterwards to show
        // the set-up left it as it was.
        if (databaseThere) {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/db")));
            QFile file(planner);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("an office's planner");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ISC_PASSWORD"),
                           sysdbaPassword.isNull() ? ::sysdbaPassword() : sysdbaPassword);
        // Nothing listens on port 1.
        const QString port = serverReachable ? QString::number(m_server->port()) : QStringLiteral("1");
        // The desktop password goes on stdin as one line ending in a newline.
        const Outcome setup = run(program(QStringLiteral("server/kompendo-server-setup")),
                                  {QStringLiteral("--folder"), folder, QStringLiteral("--port"), port},
                                  desktopPassword.toUtf8() + "\n", environment);
        // Every refusal must exit with 1, print nothing on stdout, and leave neither KOMPO.GDB nor
        // pilot.gdb behind.
        QCOMPARE(setup.code, 1);
        QVERIFY2(setup.err.contains(message), qPrintable(setup.err));
        QVERIFY(setup.out.isEmpty());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/db/KOMPO.GDB")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/pilot.gdb")));
        if (databaseThere) {
            QFile file(planner);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("an office's planner"));
        }
    }

    void officeOnOneServer()
    {
        // A single desktop's data, made with the embedded engine: rows, and generators moved on.
        TestDatabases single(DbMode::Embedded);
        // GEN_ID(GEN_KLIENCI_ROW_ID, 5) both steps the generator and gives the new row its id; the
        // server copy must read 5 for each of them.
        single.runIsql(
            DbKind::Register,
            QStringLiteral("INSERT INTO klienci (ROW_ID, NAZWA) VALUES (GEN_ID(GEN_KLIENCI_ROW_ID, 5), "
                           "'Przeniesiony kontrahent');\nALTER SEQUENCE GEN_PRACOWNICY_ID RESTART WITH 41;\n"
                           // made by a version without change events
                           "DROP TRIGGER KLIENCI_CHANGED;\nDROP TRIGGER AKTA_CHANGED;"));
        // The docs generator restarted at 17 must read 17 on the server copy.
        single.runIsql(DbKind::Docs, QStringLiteral("ALTER SEQUENCE g_mydocs RESTART WITH 17;"));
        single.runIsql(DbKind::Planner,
                       QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT) VALUES "
                                      "('{00000000-0000-0000-0000-000000000001}', '2024-03-04 09:00', "
                                      "'2024-03-04 10:00', 'Przeniesione spotkanie');"));

        // On the server: the databases with the single desktop's rows, and the lines for the desktops.
        QProcessEnvironment setupEnvironment = QProcessEnvironment::systemEnvironment();
        setupEnvironment.insert(QStringLiteral("ISC_PASSWORD"), sysdbaPassword());
        const QString folder = path("srv/kompendo");
        // --from names the single desktop's folder, so its data is copied onto the server's
        // databases.
        const Outcome setup = run(program(QStringLiteral("server/kompendo-server-setup")),
                                  {QStringLiteral("--folder"), folder, QStringLiteral("--host"),
                                   QStringLiteral("localhost"), QStringLiteral("--port"),
                                   QString::number(m_server->port()), QStringLiteral("--from"), single.folder()},
                                  DesktopPassword.toUtf8() + "\n", setupEnvironment);
        QVERIFY2(setup.code == 0, qPrintable(setup.err));
        // Each of the two passwords is looked for in both stdout and stderr.
        for (const QString &secret : {DesktopPassword, sysdbaPassword()})
            QVERIFY2(!setup.out.contains(secret) && !setup.err.contains(secret), "a password was printed");
        // The configuration lines on stdout must name the server user three times; they are saved
        // to a file for the configurator's import.
        QCOMPARE(setup.out.count(QStringLiteral("user=KOMPENDO\n")), 3);
        const QString lines = path("kompendo-serwer.ini");
        {
            QFile file(lines);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(setup.out.toUtf8());
        }

        const QString docs = folder + QStringLiteral("/db/KOMPO.GDB");
        const QString planner = folder + QStringLiteral("/db/TERMIN.GDB");
        const QString pilot = folder + QStringLiteral("/pilot.gdb");
        QCOMPARE(scalar(pilot, QStringLiteral("SELECT NAZWA FROM klienci WHERE ROW_ID = 5")).toString(),
                 QStringLiteral("Przeniesiony kontrahent"));
        QCOMPARE(scalar(pilot, QStringLiteral("SELECT GEN_ID(GEN_KLIENCI_ROW_ID, 0) FROM RDB$DATABASE")).toInt(), 5);
        QCOMPARE(scalar(pilot, QStringLiteral("SELECT GEN_ID(GEN_PRACOWNICY_ID, 0) FROM RDB$DATABASE")).toInt(), 41);
        QCOMPARE(scalar(docs, QStringLiteral("SELECT GEN_ID(g_mydocs, 0) FROM RDB$DATABASE")).toInt(), 17);
        QCOMPARE(scalar(planner, QStringLiteral("SELECT COUNT(*) FROM \"PLAN\"")).toInt(), 1);
        // The copy announces its changes like a database made anew.
        QCOMPARE(scalar(pilot, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN "
                                              "('KLIENCI_CHANGED', 'AKTA_CHANGED')"))
                     .toInt(),
                 2);

        // On the desktop: the machine-wide configuration, as the package installs it, written by
        // the configurator's command line and checked by it.
        QVERIFY(QDir().mkpath(path("etc/kompendo")));
        // The packaged machine-wide Pilotex.ini is copied under the root; the import writes the
        // server lines into this copy, and the programs later read it through
        // KOMPENDO_MACHINE_CONFIG.
        const QString machine = path("etc/kompendo/Pilotex.ini");
        QVERIFY(QFile::copy(QStringLiteral(KOMPENDO_SOURCE_DIR "/packaging/machine/Pilotex.ini"), machine));
        makeTraversable(path("etc"));
        makeTraversable(path("etc/kompendo"));
        const Outcome imported
            = run(program(QStringLiteral("konfigurator")), {QStringLiteral("--import"), lines, machine});
        QVERIFY2(imported.code == 0, qPrintable(imported.err));
        const Outcome checked = run(program(QStringLiteral("konfigurator")), {QStringLiteral("--check"), machine});
        // On a failed check the message shows stdout, where the checker prints its report.
        QVERIFY2(checked.code == 0, qPrintable(checked.out));
        QCOMPARE(checked.out.count(QStringLiteral("  użytkownik: KOMPENDO\n")), 3);

        // Two users of the desktop start Pilotex from the menu and each stores an event. The
        // display ends before the users are removed, and with it everything shown on it.
        const QString tag = QString::number(::getpid());
        // Declared before desktop and running, so they are destroyed last: the programs are killed
        // first, then the display ends, then the accounts are deleted.
        ThrowawayUser anna(QStringLiteral("kpt%1a").arg(tag), path("home/anna"));
        ThrowawayUser jan(QStringLiteral("kpt%1j").arg(tag), path("home/jan"));
        QVERIFY2(anna.made() && jan.made(), qPrintable(anna.error() + jan.error()));
        makeTraversable(path("home"));
        XDesktop desktop;
        QVERIFY(desktop.start());
        // The extra environment each user's program gets: the display, the xcb platform, and the
        // machine configuration's path.
        QProcessEnvironment shown;
        shown.insert(QStringLiteral("DISPLAY"), desktop.display());
        shown.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        shown.insert(QStringLiteral("KOMPENDO_MACHINE_CONFIG"), machine);

        // Whatever happens, the programs end before their users and the display go.
        struct Running : std::vector<std::unique_ptr<QProcess>>
        {
            // Runs on every way out of the test, including a failed QVERIFY's early return, and
            // waits up to ten seconds for each program.
            ~Running()
            {
                for (const auto &process : *this) {
                    process->kill();
                    process->waitForFinished(10000);
                }
            }
        } running;
        QStringList mainWindows;
        // Starts at 1 for the planner row carried over from the single desktop; each user's event
        // must raise the count by one, to 2 and then 3.
        int stored = 1;
        for (const ThrowawayUser *user : {&anna, &jan}) {
            running.push_back(
                user->start(program(QStringLiteral("kompendo-start")), {QStringLiteral("Pilotex")}, shown));
            // The process stays owned by running; this reference is only for the checks below.
            QProcess &pilotex = *running.back();
            QVERIFY2(pilotex.waitForStarted(10000), qPrintable(pilotex.errorString()));
            // The first start says where the user's data lives.
            QVERIFY2(desktop.waitForTitles(
                         [](const QStringList &titles) { return titles.contains(QStringLiteral("Komunikat")); }),
                     qPrintable(desktop.titles().join(QLatin1Char(','))
                                + QString::fromUtf8(pilotex.readAllStandardError())));
            // Return dismisses the first start's message, which the main window comes after.
            QVERIFY(desktop.pressKeys(desktop.windowTitled(QStringLiteral("Komunikat")), QStringLiteral("Return")));
            QString window;
            // Picks a window titled KOMPENDO that is not already in mainWindows, so the second
            // user's pass does not take the first user's window; it waits up to a minute.
            QVERIFY2(waitUntil(
                         [&] {
                             for (const QString &candidate : desktop.clientWindows()) {
                                 if (!mainWindows.contains(candidate)
                                     && desktop.title(candidate) == QStringLiteral("KOMPENDO"))
                                     window = candidate;
                             }
                             return !window.isEmpty();
                         },
                         60000),
                     qPrintable(desktop.titles().join(QLatin1Char(','))
                                + QString::fromUtf8(pilotex.readAllStandardError())));
            mainWindows << window;
            // The planner page comes first: a click selects an hour of the week, Insert makes an event there.
            QVERIFY(desktop.clickAt(window, 0.7, 0.5));
            QVERIFY(desktop.pressKeys(window, QStringLiteral("Insert")));
            ++stored;
            QVERIFY2(
                waitUntil(
                    [&] { return scalar(planner, QStringLiteral("SELECT COUNT(*) FROM \"PLAN\"")).toInt() == stored; },
                    30000),
                qPrintable(QStringLiteral("%1 did not store its event").arg(user->name())));
            // The data folder made below each user's own home and owned by that user shows the
            // program ran under that account and not as root.
            QVERIFY(QFileInfo::exists(user->home() + QStringLiteral("/.local/share/kompendo/Pilotex")));
            QCOMPARE(QFileInfo(user->home() + QStringLiteral("/.local/share/kompendo")).ownerId(), user->uid());
        }

        // Both desktops' users work through the server as the programs' own server user.
        const QSet<QString> attached = attachments(planner);
        // Entries have the form SERVER USER/OS user, e.g. KOMPENDO/kpt1234a, so this proves both
        // desktops attach as the programs' server user.
        QVERIFY2(attached.contains(QStringLiteral("KOMPENDO/") + anna.name())
                     && attached.contains(QStringLiteral("KOMPENDO/") + jan.name()),
                 qPrintable(QStringList(attached.begin(), attached.end()).join(QLatin1Char(','))));
        // Each program must end on SIGTERM within 20 seconds; Running's kill is only the last
        // resort.
        for (const auto &pilotex : running) {
            ::kill(pid_t(pilotex->processId()), SIGTERM);
            QVERIFY(pilotex->waitForFinished(20000));
        }
    }
};

// The test itself needs no GUI; the windows are driven through XDesktop on a display of their own.
QTEST_GUILESS_MAIN(TestOfficeSetup)
#include "tst_officesetup.moc"
