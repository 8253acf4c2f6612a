// Start-up of Pilotex up to its data module: every fatal step shows exactly one message.
#include "Database.h"
#include "DatabaseModule.h"
#include "ErrorDisplay.h"
#include "FirstStartNotice.h"
#include "KompendoApplication.h"
#include "PasswordCipher.h"
#include "Recorders.h"
#include "Startup.h"
#include "TestDatabases.h"
#include "TestMain.h"
#include "catalogue/DocumentFolders.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>

namespace {

// Expected text of the fatal message for an empty documents folder; the tests fill %1 with
// GetIniFileName(). Both a missing configuration file and a blank documents key must produce
// exactly this text.
const QString DocumentsFolderMessage = QStringLiteral(
    "Ścieżka do foldera z dokumentami jest pusta. Prawodopodobnie plik konfiguracyjny jest nieprawidłowy.\n"
    "Plik konfiguracyjny: %1.\n Program zostanie zamknięty.");
// Expected text of the non-fatal message for an empty "my documents" folder; unlike the fatal text
// it has no closing sentence, because start-up goes on after it.
const QString MyDocumentsFolderMessage
    = QStringLiteral("Ścieżka do foldera z \"moimi dokumentami\" jest pusta. Prawodopodobnie plik konfiguracyjny jest "
                     "nieprawidłowy.\nPlik konfiguracyjny: %1.");

// Embedded sections for the three databases, written with a backslash in one path, a slash in
// another and both "yes" and "YES"; the tests that use them expect start-up to succeed, so both
// separators and both cases must be accepted.
QByteArray embeddedSections()
{
    return "[database_docs]\nembedded=yes\ndatabase=${APP_DIR}db\\KOMPO.GDB\n"
           "[database_planner]\nembedded=YES\ndatabase=${APP_DIR}db/TERMIN.GDB\n"
           "[database_register]\nembedded=yes\n";
}

// One server-mode section for the named database on the default local port. The password is stored
// through EncryptPassword, as the program expects to find it, so a different plain password here
// gives a login failure.
QByteArray serverSection(const char *name, const char *file, const QByteArray &password)
{
    return QByteArray("[") + name + "]\nhost=localhost\nport=3050\ndatabase=${APP_DIR}" + file
        + "\nuser=sysdba\npassword=" + EncryptPassword(password) + "\n";
}

// Sets an environment variable for the scope's life.
class ScopedVariable
{
public:
    // Only the pointer to the name is kept, so the name must outlive the object; copying is
    // deleted so the variable is unset exactly once.
    ScopedVariable(const char *name, const QString &value) : m_name(name) { qputenv(name, value.toUtf8()); }
    ~ScopedVariable() { qunsetenv(m_name); }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
};

// Root may read every file: for the scope's life the process's file checks are those of
// "nobody" (the real user stays root, so the effective one can come back).
class OrdinaryUser
{
public:
    // Active only when the process runs as root and both switches succeed. The group is changed
    // before the user, because once the effective user is no longer root, setegid would be
    // refused.
    OrdinaryUser() : m_active(::geteuid() == 0 && ::setegid(65534) == 0 && ::seteuid(65534) == 0) {}
    ~OrdinaryUser()
    {
        // Switches back in the opposite order: the effective user must be root again before the
        // group can return to 0. Going on without root would leave later tests running under the
        // wrong identity, so the run ends instead.
        if (m_active && (::seteuid(0) != 0 || ::setegid(0) != 0))
            qFatal("cannot become root again");
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

private:
    bool m_active;
};

} // namespace

// Each test installs fresh databases and a configuration through install, then constructs a
// RecordingPresenter to capture every message before running PilotexStartup::start. The tests then
// check the start's result and the exact list of messages it produced.
class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabases> m_dbs;

    // Builds new test databases in the given mode and sets the program path inside their folder,
    // so that ${APP_DIR} in the configuration expands to that folder. A null ini writes no
    // configuration file at all, which the "no configuration file" row relies on. A failing
    // QVERIFY here returns only from install, not from the calling test.
    void install(DbMode mode, const QByteArray &ini)
    {
        m_dbs = std::make_unique<TestDatabases>(mode);
        SetProgramPathForTesting(m_dbs->folder() + QStringLiteral("Pilotex"));
        if (ini.isNull())
            return;
        QFile file(GetIniFileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

private slots:
    // Runs after every test. The databases are dropped and the program path is cleared, so that no
    // test sees the previous test's folder or configuration file.
    void cleanup()
    {
        m_dbs.reset();
        SetProgramPathForTesting({});
    }

    void embeddedInstallationOpensAllThreeDatabases()
    {
        // The lower-case ${app_dir} in my_documents is expected to expand like ${APP_DIR}, since
        // the check below wants the folder followed by "Moje".
        install(DbMode::Embedded,
                "[document]\ndocuments=${APP_DIR}\nmy_documents=${app_dir}Moje\n" + embeddedSections());
        RecordingPresenter presenter;
        PilotexStartup startup;
        QVERIFY(startup.start());
        QCOMPARE(presenter.messages.size(), 0);
        QCOMPARE(DocumentsFolder(), m_dbs->folder());
        QCOMPARE(MyDocumentsFolder(), m_dbs->folder() + QStringLiteral("Moje"));
        startup.dataModule()->ConnectRegister(); // the main window's first creation step
        for (const QSqlDatabase &db :
             {startup.dataModule()->cnDocs(), startup.dataModule()->cnPlanner(), startup.dataModule()->pilot()})
            QVERIFY(db.isOpen());
        QSqlQuery query(startup.dataModule()->cnDocs());
        // Reads a row known to exist in the template database, proving that the documents
        // connection reaches real data and not just an open handle.
        QVERIFY(query.exec(QStringLiteral("SELECT KAT_NAZWA FROM kategorie WHERE KAT_ID = 66")) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("BHP"));
    }

    void serverInstallationWithStoredPasswords()
    {
        // Only the documents and planner sections are written; the register's settings are fixed
        // in the program, as the check at the end of this test notes.
        install(DbMode::Server,
                "[document]\ndocuments=${APP_DIR}\nmy_documents=${APP_DIR}\n"
                    + serverSection("database_docs", "db/KOMPO.GDB", "plonwiatr")
                    + serverSection("database_planner", "db/TERMIN.GDB", "plonwiatr"));
        RecordingPresenter presenter;
        PilotexStartup startup;
        // On failure, prints every message collected so far to show why start-up stopped.
        QVERIFY2(startup.start(), qPrintable(presenter.texts().join(QLatin1Char('\n'))));
        startup.dataModule()->ConnectRegister(); // the main window's first creation step
        QVERIFY(startup.dataModule()->pilot().isOpen()); // the fixed register settings: pilot.gdb on localhost
    }

    void fatalSteps_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("message"); // %1: the configuration file
        // A null QByteArray means no file is written. It gives the same documents-folder message
        // as a blank key, so at this step a missing file is not reported separately.
        QTest::newRow("no configuration file") << QByteArray() << DocumentsFolderMessage;
        // A value of spaces only counts as empty.
        QTest::newRow("blank documents folder")
            << QByteArray("[document]\ndocuments=   \nmy_documents=x\n") << DocumentsFolderMessage;
        // A port that is not a number is reported with its key, its section, the file and the bad
        // value.
        QTest::newRow("port not a number")
            << QByteArray("[document]\ndocuments=/d\nmy_documents=/m\n[database_docs]\nhost=localhost\nport=x1\n")
            << QStringLiteral("Nieprawidłowy numer portu serwera bazy danych: klucz \"port\" w sekcji [database_docs] "
                              "pliku konfiguracyjnego %1 ma wartość \"x1\", a musi być liczbą całkowitą.\n"
                              "Aplikacja zostanie zamknięta.");
    }

    // For every row, start must fail and show exactly one message, titled "Błąd". Comparing
    // against a one-element list proves there is no second message.
    void fatalSteps()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, message);
        install(DbMode::Embedded, ini);
        RecordingPresenter presenter;
        PilotexStartup startup;
        QVERIFY(!startup.start());
        QCOMPARE(presenter.texts(), QStringList{message.arg(GetIniFileName())});
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Błąd"));
    }

    // kompendo-start names the machine-wide configuration in KOMPENDO_CONFIG: Pilotex reads it
    // in place of the file beside the program.
    void machineWideConfigurationReplacesTheProgramsFile()
    {
        // The program's own file points the documents folder elsewhere and has no database
        // sections, so a successful start proves this file was not read.
        install(DbMode::Embedded, "[document]\ndocuments=/not/this/one\n");
        const QString machine = m_dbs->folder() + QStringLiteral("machine.ini");
        QFile file(machine);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[document]\ndocuments=${APP_DIR}\nmy_documents=${APP_DIR}\n" + embeddedSections());
        file.close();
        // The variable is unset when the test ends, so later tests read the file beside the
        // program again.
        const ScopedVariable configured(ConfigFileVariable, machine);
        RecordingPresenter presenter;
        PilotexStartup startup;
        QVERIFY2(startup.start(), qPrintable(presenter.texts().join(QLatin1Char('\n'))));
        QCOMPARE(GetIniFileName(), machine);
        QCOMPARE(DocumentsFolder(), m_dbs->folder());
        QVERIFY(presenter.messages.isEmpty());
    }

    // A file the user may not read is said to be that, not a file without a documents folder.
    void unreadableConfigurationIsSaidPlainly()
    {
        QTemporaryDir folder;
        // The folder stays readable and passable for others, so that the refusal comes from the
        // file's own permissions and not from its folder.
        QVERIFY(QFile::setPermissions(folder.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::ExeOther));
        const QString machine = folder.filePath(QStringLiteral("Pilotex.ini"));
        QFile file(machine);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[document]\ndocuments=/d\n");
        file.close();
        // Empty permissions: no one but root may open the file.
        QVERIFY(QFile::setPermissions(machine, {}));
        const ScopedVariable configured(ConfigFileVariable, machine);
        RecordingPresenter presenter;
        // The startup object and the identity switch end together at the close of the inner block.
        // As a result, the checks below, and any early return from them, run as root again.
        bool started = true;
        {
            const OrdinaryUser nobody;
            PilotexStartup startup;
            started = startup.start();
        }
        QVERIFY(!started);
        QCOMPARE(presenter.messages.size(), 1);
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Błąd"));
        // Only the beginning of the message is fixed; the rest is printed if the check fails.
        QVERIFY2(presenter.messages.first().text.startsWith(
                     QStringLiteral("Nie można odczytać pliku konfiguracyjnego aplikacji: ") + machine),
                 qPrintable(presenter.messages.first().text));
    }

    // The first start through kompendo-start says once, in a window, where the user's data
    // lives and which configuration is in force.
    void firstStartSaysWhereTheDataLives_data()
    {
        QTest::addColumn<QString>("machineConfiguration");
        QTest::addColumn<QString>("mentioned");
        // With no machine-wide variable, the notice is expected to name the user's own file and
        // the tool that edits it. With the variable set, the notice is expected to name that path.
        QTest::newRow("the user's own configuration") << QString() << "Pilotex.ini; zmienia je konfigurator";
        QTest::newRow("the machine's configuration")
            << "/etc/kompendo/Pilotex.ini"
            << "pliku konfiguracyjnego tego komputera: /etc/kompendo/Pilotex.ini";
    }

    void firstStartSaysWhereTheDataLives()
    {
        QFETCH(QString, machineConfiguration);
        QFETCH(QString, mentioned);
        // Only the notice is shown, so no files under this path need to exist.
        SetProgramPathForTesting(QStringLiteral("/home/anna/.local/share/kompendo/Pilotex"));
        std::unique_ptr<ScopedVariable> configured;
        if (!machineConfiguration.isEmpty())
            configured = std::make_unique<ScopedVariable>(ConfigFileVariable, machineConfiguration);
        // Set without a scope: the final check shows the first notice clears it, and the second
        // call then finds it empty and shows nothing.
        qputenv(NewUserFolderVariable, "/home/anna/.local/share/kompendo");
        RecordingPresenter presenter;
        ShowFirstStartNotice();
        ShowFirstStartNotice(); // a second program started from the first says nothing
        QCOMPARE(presenter.messages.size(), 1);
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Komunikat"));
        const QString text = presenter.messages.first().text;
        QVERIFY2(text.contains(QStringLiteral("w folderze:\n/home/anna/.local/share/kompendo")), qPrintable(text));
        QVERIFY2(text.contains(mentioned), qPrintable(text));
        QVERIFY(qEnvironmentVariableIsEmpty(NewUserFolderVariable));
    }

    void emptyMyDocumentsIsReportedAndStartUpGoesOn()
    {
        // An empty my_documents value is reported once, but start still succeeds and
        // MyDocumentsFolder() stays empty.
        install(DbMode::Embedded, "[document]\ndocuments=${APP_DIR}\nmy_documents=\n" + embeddedSections());
        RecordingPresenter presenter;
        PilotexStartup startup;
        QVERIFY(startup.start());
        QCOMPARE(presenter.texts(), QStringList{MyDocumentsFolderMessage.arg(GetIniFileName())});
        QCOMPARE(MyDocumentsFolder(), QString());
    }

    void configurationFileGoneBeforeTheDataModule()
    {
        install(DbMode::Embedded, "[document]\ndocuments=/d\nmy_documents=/m\n");
        RecordingPresenter presenter;
        // The folders are read while the file still exists; removing it afterwards shows that
        // creating the data module reads the file again on its own.
        QCOMPARE(ReadDocumentFolders(), DocumentFoldersRead::Read);
        QVERIFY(QFile::remove(GetIniFileName()));
        TdmfDB db;
        try {
            // Must throw StartupFailure. ReportException then turns the exception into the single
            // "not found" message checked below.
            db.DataModuleCreate();
            QFAIL("the data module was made without its configuration file");
        } catch (const StartupFailure &) {
            ReportException(std::current_exception());
        }
        QCOMPARE(presenter.texts(),
                 QStringList{QStringLiteral("Nie odnaleziono pliku konfiguracyjnego aplikacji: ") + GetIniFileName()});
    }

    void unreachableDocumentServerGivesOneMessageAndSparesThePlanner()
    {
        // Nothing listens on port 1; the planner section would fail too if it were tried.
        install(DbMode::Embedded,
                "[document]\ndocuments=/d\nmy_documents=/m\n"
                "[database_docs]\nhost=127.0.0.1\nport=1\ndatabase=/x.fdb\n"
                "[database_planner]\nhost=127.0.0.1\nport=1\ndatabase=/y.fdb\n");
        RecordingPresenter presenter;
        PilotexStartup startup;
        QVERIFY(!startup.start());
        QCOMPARE(presenter.messages.size(), 1);
        QVERIFY(presenter.messages.first().text.startsWith(QStringLiteral(
            "Połączenie do bazy danych nie powiodło się. \nAplikacja zostanie zamknięta. \nSzczegóły błędu: \n")));
        // No connection named "cnPlanner" was ever added, so the planner was not tried after the
        // documents server failed.
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("cnPlanner")));
    }

    void wrongStoredPasswordGivesTheLoginError()
    {
        install(DbMode::Server,
                "[document]\ndocuments=/d\nmy_documents=/m\n"
                    + serverSection("database_docs", "db/KOMPO.GDB", "inne-hasło"));
        RecordingPresenter presenter;
        PilotexStartup startup;
        QVERIFY(!startup.start());
        QCOMPARE(presenter.messages.size(), 1);
        // The server's own login error text is passed on in the message.
        QVERIFY2(presenter.messages.first().text.contains(QStringLiteral("user name and password are not defined")),
                 qPrintable(presenter.messages.first().text));
    }

    void registerDatabaseThatCannotBeOpened()
    {
        install(DbMode::Embedded, "[document]\ndocuments=/d\nmy_documents=/m\n" + embeddedSections());
        // Start still succeeds without the register file, because the register is opened only
        // later, in ConnectRegister, which must then throw.
        QVERIFY(QFile::remove(m_dbs->filePath(DbKind::Register)));
        RecordingPresenter presenter;
        PilotexStartup startup;
        QVERIFY(startup.start());
        // The main window's first creation step.
        try {
            startup.dataModule()->ConnectRegister();
            QFAIL("a register database that is not there was opened");
        } catch (const StartupFailure &) {
            ReportException(std::current_exception());
        }
        QCOMPARE(presenter.messages.size(), 1);
        QVERIFY(
            presenter.messages.first().text.startsWith(QStringLiteral("Połączenie do bazy danych nie powiodło się.")));
    }

    // The embedded engine swallows SIGTERM; the program must still end on it, in order.
    void terminationSignalEndsTheProgramAfterTheEngineIsUp()
    {
        install(DbMode::Embedded, "[document]\ndocuments=${APP_DIR}\nmy_documents=${APP_DIR}\n" + embeddedSections());
        PilotexStartup startup;
        QVERIFY(startup.start());
        bool terminated = false;
        QEventLoop loop;
        // The handler records the signal and leaves the loop; if it never runs, the loop ends on
        // the timeout below with terminated still false.
        InstallTerminationHandler([&] {
            terminated = true;
            loop.quit();
        });
        // Raised from the first turn of the event loop, so the signal arrives only after
        // loop.exec() has started.
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        // Five-second limit so that a signal that is never handled does not hang the test.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY(terminated);
    }
};

KOMPENDO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
