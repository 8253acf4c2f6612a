// The configurator's connection test against real databases: through the server and embedded.
#include "ConfiguratorWindow.h"
#include "Database.h"
#include "Recorders.h"
#include "TestDatabases.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Drives the configurator window's connection-test buttons against database files from a
// TestDatabases fixture, both through a server on localhost:3050 and with the embedded engine.
// initTestCase builds one server fixture that every test shares. init writes a small ini beside a
// program path set for the test, opens a TMain on it and fills the documents group so that a click
// succeeds. cleanup deletes the window and requires the ini bytes to be unchanged, because a
// connection test must not save. test() clicks a button while a RecordingPresenter collects the
// messages, and otherAttachments counts server attachments through a separate monitor connection
// to show that nothing stayed open.
QString sysdbaPassword()
{
    // A set KOMPENDO_SYSDBA_PASSWORD overrides the literal, so the suite can run against a server
    // whose SYSDBA password differs from the fallback.
    return qEnvironmentVariable("KOMPENDO_SYSDBA_PASSWORD", QStringLiteral("plonwiatr"));
}

// Exact success texts, one for each group. The tests compare whole message lists, so any change in
// wording fails them.
const QString docsSuccess = QStringLiteral("Połączenie do bazy danych dokumentów udało się.");
const QString plannerSuccess = QStringLiteral("Połączenie do bazy danych terminarza udało się.");
const QString registerSuccess = QStringLiteral("Połączenie do bazy danych kadr i kontaktów udało się.");

} // namespace

class TestKonfiguratorConnection : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabases> m_server;
    // Path of the ini that init writes and cleanup reads back.
    QString m_iniPath;
    // Bytes written by init. cleanup compares the file against them to show that no test saved.
    QByteArray m_iniBytes;
    // QPointer reads as null once the window is destroyed, so the delete in cleanup does nothing
    // for a window that is already gone.
    QPointer<TMain> m_window;

    template <typename T = QLineEdit>
    T *control(const char *name) const
    {
        // Searches every descendant of the window by object name. A missing control aborts the
        // whole run with qFatal, because each later step would dereference it.
        T *found = m_window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    void setField(const char *name, const QString &text) { control(name)->setText(text); }

    QStringList test(const char *button)
    {
        // Constructed before the click, so it records the messages the click produces. Its texts
        // are copied out before it is destroyed on return.
        RecordingPresenter presenter;
        // A real mouse click through QTest, so the button's clicked signal fires as it would for a
        // user.
        QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton);
        return presenter.texts();
    }

    // Attachments of users (not of the server itself) to the database, other than the monitor's own.
    int otherAttachments(DbKind kind)
    {
        // Looks up a connection registered as monitorN, where N is the DbKind number, without
        // opening it. Only the first call for a kind opens one through the fixture, so the monitor
        // stays attached across calls and the query must leave it out.
        QSqlDatabase monitor = QSqlDatabase::database(QStringLiteral("monitor%1").arg(int(kind)), false);
        if (!monitor.isValid())
            monitor = m_server->open(kind, QStringLiteral("monitor%1").arg(int(kind)));
        monitor.transaction(); // a fresh snapshot of the monitoring tables
        QSqlQuery query(monitor);
        // The system flag drops the server's own attachments and CURRENT_CONNECTION drops the
        // monitor. A result of 0 after a click therefore means the configurator left no attachment
        // open.
        query.exec(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                                  "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
        // -1 when the query gives no row, for example when the SELECT failed. This never equals
        // the 0 the tests expect.
        const int count = query.next() ? query.value(0).toInt() : -1;
        // Ending the transaction here means the next call starts a new one and sees current
        // counts, not this snapshot's.
        query.finish();
        monitor.commit();
        return count;
    }

private slots:
    void initTestCase()
    {
        // Windows are closed and deleted between tests, and this keeps the last close from
        // quitting the application.
        QApplication::setQuitOnLastWindowClosed(false);
        // One server-mode fixture serves every test function. The embedded cases build their own
        // local fixtures.
        m_server = std::make_unique<TestDatabases>(DbMode::Server);
    }

    void cleanupTestCase() { m_server.reset(); }

    // A configuration file beside the program that a test must never change.
    void init()
    {
        // The program path decides what ${app_dir} resolves to. Pointing it at konfigurator inside
        // the fixture folder makes the placeholder name that folder.
        SetProgramPathForTesting(m_server->folder() + QStringLiteral("konfigurator"));
        m_iniPath = m_server->folder() + QStringLiteral("Pilotex.ini");
        // These values differ from what init types into the fields, so any save would change the
        // bytes and fail cleanup's comparison.
        m_iniBytes = "[database_docs]\nhost=elsewhere\nport=3999\nuser=NOBODY\n";
        QFile file(m_iniPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(m_iniBytes);
        file.close();
        // The window loads this file first. The setField calls below then override what it loaded,
        // so the documents group points at the fixture's server file.
        m_window = new TMain(m_iniPath);
        m_window->show();
        setField("edtDbDocHost", QStringLiteral("localhost"));
        setField("edtDbDocPort", QStringLiteral("3050"));
        setField("edtDbDocFile", m_server->filePath(DbKind::Docs));
        setField("edtDbDocUser", QStringLiteral("SYSDBA"));
        setField("edtDbDocPassword", sysdbaPassword());
    }

    void cleanup()
    {
        // The window is deleted before the file is read, so anything written while it is being
        // destroyed is caught by the comparison.
        delete m_window;
        QFile file(m_iniPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_iniBytes);
        SetProgramPathForTesting({});
    }

    void successTwiceLeavesNoConnectionOpen()
    {
        // A baseline of 0 shows that no earlier test left an attachment, so a later nonzero count
        // belongs to this click.
        QCOMPARE(otherAttachments(DbKind::Docs), 0);
        QCOMPARE(test("btnDbDocsTestConnection"), QStringList{docsSuccess});
        QCOMPARE(otherAttachments(DbKind::Docs), 0);
        // A second identical click must give the same single success text and leave no attachment
        // either.
        QCOMPARE(test("btnDbDocsTestConnection"), QStringList{docsSuccess});
        QCOMPARE(otherAttachments(DbKind::Docs), 0);
    }

    void wrongPasswordShowsTheDatabaseLoginMessage()
    {
        setField("edtDbDocPassword", QStringLiteral("wrong-password"));
        // The message the database gives for this login, taken from an attempt of our own.
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("probe"));
        probe.setHostName(QStringLiteral("localhost"));
        probe.setPort(3050);
        probe.setDatabaseName(m_server->filePath(DbKind::Docs));
        probe.setUserName(QStringLiteral("SYSDBA"));
        probe.setPassword(QStringLiteral("wrong-password"));
        // The login must be refused for a message to exist that the configurator's text can be
        // compared with.
        QVERIFY(!probe.open());
        // The expected detail is taken from the same login and formatted by DbError, so the test
        // follows whatever text the server returns instead of a fixed string.
        const QString loginMessage = DbError(probe.lastError()).message();
        // The handle is dropped before removeDatabase, because Qt treats a connection as still in
        // use while a QSqlDatabase refers to it.
        probe = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));
        // Makes sure the probe failed on the login and not, for example, on the file. Without this
        // check, an unrelated error would match the click's message just as well.
        QVERIFY2(loginMessage.contains(QStringLiteral("password")), qPrintable(loginMessage));

        const QString expected
            = QStringLiteral("Połączenie do bazy danych nie powiodło się. \nSzczegóły błędu: \n") + loginMessage;
        const QStringList first = test("btnDbDocsTestConnection");
        QCOMPARE(first, QStringList{expected});
        // The database message must be the last line. This holds only while loginMessage contains
        // no newline of its own.
        QCOMPARE(first.first().split(QLatin1Char('\n')).last(), loginMessage);
        QCOMPARE(test("btnDbDocsTestConnection"), first);
        // A failed attempt leaves the typed values in the fields.
        QCOMPARE(control("edtDbDocPassword")->text(), QStringLiteral("wrong-password"));
        QCOMPARE(control("edtDbDocHost")->text(), QStringLiteral("localhost"));
        // Even a refused login must leave no attachment behind.
        QCOMPARE(otherAttachments(DbKind::Docs), 0);
    }

    void missingFileAndUnreachableServerAreConnectionFailures_data()
    {
        // Both rows fail before any login. The first reaches the server but names a file that is
        // absent. The second uses port 1, where nothing is expected to listen.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("file");
        QTest::newRow("missing file") << "localhost"
                                      << "3050"
                                      << "/nowhere/KOMPO.GDB";
        QTest::newRow("nothing listens on the port") << "127.0.0.1"
                                                     << "1"
                                                     << "/nowhere/KOMPO.GDB";
    }

    void missingFileAndUnreachableServerAreConnectionFailures()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, file);
        setField("edtDbDocHost", host);
        setField("edtDbDocPort", port);
        setField("edtDbDocFile", file);
        // Only the form of the message is checked. The detail differs between the two causes, so
        // the test asks only that a non-empty last line follows the heading.
        const QStringList texts = test("btnDbDocsTestConnection");
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(
                     QStringLiteral("Połączenie do bazy danych nie powiodło się. \nSzczegóły błędu: \n")),
                 qPrintable(texts.first()));
        QVERIFY(texts.first().split(QLatin1Char('\n')).last().size() > 0);
    }

    // The placeholder stands for the configurator's folder; '\' separates folders.
    void plannerFileWithTheProgramFolderPlaceholder()
    {
        setField("edtDbPlannerHost", QStringLiteral("localhost"));
        setField("edtDbPlannerPort", QStringLiteral("3050"));
        // Lowercase placeholder and a backslash separator. It must resolve against the program
        // folder set in init and reach the fixture's planner file for the success text to appear.
        setField("edtDbPlannerFile", QStringLiteral("${app_dir}db\\TERMIN.GDB"));
        setField("edtDbPlannerUser", QStringLiteral("SYSDBA"));
        setField("edtDbPlannerPassword", sysdbaPassword());
        QCOMPARE(test("btnDbPlannerTestConnection"), QStringList{plannerSuccess});
        QCOMPARE(otherAttachments(DbKind::Planner), 0);
    }

    // Every group tests what it shows: the file itself when "Silnik wbudowany" is checked (a file
    // in a folder the server may not read, so that only the embedded engine can open it), the
    // server otherwise.
    void eachGroupTestsWithTheEngineItShows_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("success");
        QTest::addColumn<int>("kindNumber");
        QTest::addColumn<bool>("embedded");
        // Three groups times two engines give six rows. DbKind is carried as an int and converted
        // back in the test.
        for (const bool embedded : {true, false}) {
            const char *engine = embedded ? "embedded" : "server";
            QTest::addRow("documents, %s", engine)
                << "DbDoc"
                << "btnDbDocsTestConnection" << docsSuccess << int(DbKind::Docs) << embedded;
            QTest::addRow("planner, %s", engine)
                << "DbPlanner"
                << "btnDbPlannerTestConnection" << plannerSuccess << int(DbKind::Planner) << embedded;
            QTest::addRow("register, %s", engine)
                << "DbRegister"
                << "btnDbRegisterTestConnection" << registerSuccess << int(DbKind::Register) << embedded;
        }
    }

    void eachGroupTestsWithTheEngineItShows()
    {
        QFETCH(QString, group);
        QFETCH(QString, button);
        QFETCH(QString, success);
        QFETCH(int, kindNumber);
        QFETCH(bool, embedded);
        const auto kind = DbKind(kindNumber);
        // A fresh embedded fixture for each row. Only the embedded rows use its files.
        TestDatabases local(DbMode::Embedded);
        // Builds object names from a prefix, the row's group and a role, for example "edt" +
        // "DbPlanner" + "Host" gives edtDbPlannerHost. The result is Latin-1 bytes because
        // control() takes a const char *.
        const auto name = [&](const char *kindOfControl, const char *role) {
            return (QLatin1String(kindOfControl) + group + QLatin1String(role)).toLatin1();
        };
        const auto field
            = [&](const char *role, const QString &text) { setField(name("edt", role).constData(), text); };
        field("Host", QStringLiteral("localhost"));
        field("Port", QStringLiteral("3050"));
        control<QCheckBox>(name("chk", "Embedded").constData())->setChecked(embedded);
        field("File", embedded ? local.filePath(kind) : m_server->filePath(kind));
        field("User", QStringLiteral("SYSDBA"));
        // Embedded rows give no password. The success text shows the embedded engine opens the
        // local file without one.
        field("Password", embedded ? QString() : sysdbaPassword());
        QCOMPARE(test(button.toLatin1().constData()), QStringList{success});
        if (embedded)
            local.open(kind, QStringLiteral("afterTest")); // nothing of the test stays attached
        else
            QCOMPARE(otherAttachments(kind), 0);
    }

    // An empty host opens the file with the embedded engine, as embedded=yes does in Pilotex.
    void emptyHostOpensTheFileEmbedded()
    {
        TestDatabases local(DbMode::Embedded);
        // Only the host is emptied and the embedded box is left as loaded, so the success shows
        // that an empty host alone selects the embedded engine.
        setField("edtDbPlannerHost", QString());
        setField("edtDbPlannerFile", local.filePath(DbKind::Planner));
        QCOMPARE(test("btnDbPlannerTestConnection"), QStringList{plannerSuccess});
        // Nothing of the test stays attached: the fixture can open the file itself.
        local.open(DbKind::Planner, QStringLiteral("afterTest"));
    }
};

// Provides the executable's main for this class. The moc include supplies the meta-object code for
// a QObject class declared in a .cpp file.
KOMPENDO_TEST_MAIN(TestKonfiguratorConnection)
#include "tst_connection.moc"
