// Start-up of Pilotex up to its data module: every fatal step shows exactly one message.
#include "Database.h"
#include "DatabaseModule.h"
#include "ErrorDisplay.h"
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
#include <csignal>

namespace {

const QString DocumentsFolderMessage = QStringLiteral(
    "Ścieżka do foldera z dokumentami jest pusta. Prawodopodobnie plik konfiguracyjny jest nieprawidłowy.\n"
    "Plik konfiguracyjny: %1.\n Program zostanie zamknięty.");
const QString MyDocumentsFolderMessage
    = QStringLiteral("Ścieżka do foldera z \"moimi dokumentami\" jest pusta. Prawodopodobnie plik konfiguracyjny jest "
                     "nieprawidłowy.\nPlik konfiguracyjny: %1.");

QByteArray embeddedSections()
{
    return "[database_docs]\nembedded=yes\ndatabase=${APP_DIR}db\\KOMPO.GDB\n"
           "[database_planner]\nembedded=YES\ndatabase=${APP_DIR}db/TERMIN.GDB\n"
           "[database_register]\nembedded=yes\n";
}

QByteArray serverSection(const char *name, const char *file, const QByteArray &password)
{
    return QByteArray("[") + name + "]\nhost=localhost\nport=3050\ndatabase=${APP_DIR}" + file
        + "\nuser=sysdba\npassword=" + EncryptPassword(password) + "\n";
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabases> m_dbs;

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
    void cleanup()
    {
        m_dbs.reset();
        SetProgramPathForTesting({});
    }

    void embeddedInstallationOpensAllThreeDatabases()
    {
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
        QVERIFY(query.exec(QStringLiteral("SELECT KAT_NAZWA FROM kategorie WHERE KAT_ID = 66")) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("BHP"));
    }

    void serverInstallationWithStoredPasswords()
    {
        install(DbMode::Server,
                "[document]\ndocuments=${APP_DIR}\nmy_documents=${APP_DIR}\n"
                    + serverSection("database_docs", "db/KOMPO.GDB", "plonwiatr")
                    + serverSection("database_planner", "db/TERMIN.GDB", "plonwiatr"));
        RecordingPresenter presenter;
        PilotexStartup startup;
        QVERIFY2(startup.start(), qPrintable(presenter.texts().join(QLatin1Char('\n'))));
        startup.dataModule()->ConnectRegister(); // the main window's first creation step
        QVERIFY(startup.dataModule()->pilot().isOpen()); // the fixed register settings: pilot.gdb on localhost
    }

    void fatalSteps_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("message"); // %1: the configuration file
        QTest::newRow("no configuration file") << QByteArray() << DocumentsFolderMessage;
        QTest::newRow("blank documents folder")
            << QByteArray("[document]\ndocuments=   \nmy_documents=x\n") << DocumentsFolderMessage;
        QTest::newRow("port not a number")
            << QByteArray("[document]\ndocuments=/d\nmy_documents=/m\n[database_docs]\nhost=localhost\nport=x1\n")
            << QStringLiteral("Nieprawidłowy numer portu serwera bazy danych: klucz \"port\" w sekcji [database_docs] "
                              "pliku konfiguracyjnego %1 ma wartość \"x1\", a musi być liczbą całkowitą.\n"
                              "Aplikacja zostanie zamknięta.");
    }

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

    void emptyMyDocumentsIsReportedAndStartUpGoesOn()
    {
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
        QCOMPARE(ReadDocumentFolders(), DocumentFoldersRead::Read);
        QVERIFY(QFile::remove(GetIniFileName()));
        TdmfDB db;
        try {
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
        QVERIFY2(presenter.messages.first().text.contains(QStringLiteral("user name and password are not defined")),
                 qPrintable(presenter.messages.first().text));
    }

    void registerDatabaseThatCannotBeOpened()
    {
        install(DbMode::Embedded, "[document]\ndocuments=/d\nmy_documents=/m\n" + embeddedSections());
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
        InstallTerminationHandler([&] {
            terminated = true;
            loop.quit();
        });
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY(terminated);
    }
};

KOMPENDO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
