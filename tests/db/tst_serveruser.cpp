// The programs' own server user made by `create-databases.sh --server --grant USER`: it reads and
// writes the rows of every table and uses the generators, and can change nothing in the schema.
#include "TestDatabases.h"
#include "TestMain.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The login the script is told to grant rights to, and the name under which the test later
// creates, uses and drops the user. One constant keeps the --grant argument, CREATE OR ALTER USER,
// the logins and DROP USER on the same name.
const QString User = QStringLiteral("KOMPENDO_TEST");
// Given to the user by CREATE OR ALTER USER in initTestCase and used by every data row of
// rowsAndGeneratorsButNoSchema to log in.
const QString Password = QStringLiteral("test-haslo");

// The administrator password is read from the environment so a server set up with another one can
// run the test. The built-in default applies only when the variable is not set.
QString sysdbaPassword()
{
    return qEnvironmentVariable("KOMPENDO_SYSDBA_PASSWORD", QStringLiteral("plonwiatr"));
}

// Registers a named QIBASE connection to the server on localhost and tries to open it. The handle
// is returned even when open() fails, so each caller checks isOpen() and reports lastError(). A
// name stays registered until removeDatabase, which is why the callers remove theirs after use.
QSqlDatabase openAs(const QString &name, const QString &file, const QString &user, const QString &password)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    db.setHostName(QStringLiteral("localhost"));
    db.setDatabaseName(file);
    db.setUserName(user);
    db.setPassword(password);
    db.open();
    return db;
}

} // namespace

class TestServerUser : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Builds the databases with the script, then logs in as SYSDBA to create the login user. The
    // connection named "admin" stays open until cleanupTestCase, which uses it again to drop the
    // user.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The script gets the same administrator password that openAs uses below, so both sides
        // agree even when the default applies.
        env.insert(QStringLiteral("KOMPENDO_SYSDBA_PASSWORD"), sysdbaPassword());
        script.setProcessEnvironment(env);
        // Standard output and standard error are merged, so the readAll in the failure message
        // shows everything the script printed.
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"),
                     {QStringLiteral(KOMPENDO_SOURCE_DIR "/db/create-databases.sh"), QStringLiteral("--server"),
                      QStringLiteral("--grant"), User, m_dir.path()});
        // Two minutes for creating every database. A timeout fails the test before the exit code
        // is read.
        QVERIFY(script.waitForFinished(120000));
        QVERIFY2(script.exitCode() == 0, script.readAll().constData());

        QSqlDatabase admin = openAs(QStringLiteral("admin"), m_dir.filePath(QStringLiteral("pilot.gdb")),
                                    QStringLiteral("SYSDBA"), sysdbaPassword());
        QVERIFY2(admin.isOpen(), qPrintable(admin.lastError().text()));
        QSqlQuery create(admin);
        // CREATE OR ALTER also succeeds when the user already exists, for example after a run that
        // never reached cleanupTestCase. The password is then reset to the known value.
        QVERIFY2(create.exec(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2'").arg(User, Password)),
                 qPrintable(create.lastError().text()));
    }

    void cleanupTestCase()
    {
        {
            // The handle lives in an inner block so that it is gone before removeDatabase.
            // Otherwise Qt warns that the connection is still in use.
            QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("admin"));
            // The result is not checked, so a failed drop does not fail the run after all tests
            // are done.
            QSqlQuery(admin).exec(QStringLiteral("DROP USER %1").arg(User));
            admin.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    }

    // One row for each database the script makes, with its file relative to the temporary folder,
    // one of its tables, the columns the insert fills and one of its generators.
    void rowsAndGeneratorsButNoSchema_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns"); // the first is changed by the update
        QTest::addColumn<QString>("generator");
        QTest::newRow("register") << "pilot.gdb"
                                  << "klienci"
                                  << "NAZWA"
                                  << "GEN_PRACOWNICY_ID";
        QTest::newRow("planner") << "db/TERMIN.GDB"
                                 << "list"
                                 << "OPIS"
                                 << "GEN_LIST_ROW_ID";
        QTest::newRow("documents") << "db/KOMPO.GDB"
                                   << "mydocs"
                                   << "MD_NAME, MD_PATH, MD_ID"
                                   << "g_mydocs";
    }

    // Logs in as the granted user and, in order, advances a generator, inserts, updates, counts
    // and deletes rows. It then expects DROP TABLE and CREATE TABLE to be refused.
    void rowsAndGeneratorsButNoSchema()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QFETCH(QString, generator);
        {
            QSqlDatabase db = openAs(QStringLiteral("user"), m_dir.filePath(file), User, Password);
            QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
            QSqlQuery query(db);
            // GEN_ID(…, 1) advances the generator, which needs a grant of its own beyond the table
            // rights. RDB$DATABASE gives exactly one row to select it from.
            QVERIFY2(query.exec(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(generator)),
                     qPrintable(query.lastError().text()));
            const QStringList names = columns.split(QStringLiteral(", "));
            // Values pair with the column names from the start of this list. "NAZWA" gets only
            // 'wiersz', and "MD_NAME, MD_PATH, MD_ID" gets all three. No row may name more than
            // three columns.
            QStringList values = {QStringLiteral("'wiersz'"), QStringLiteral("'/tmp/plik.txt'"), QStringLiteral("1")};
            values = values.mid(0, names.size());
            QVERIFY2(query.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(table, columns, values.join(QStringLiteral(", ")))),
                     qPrintable(query.lastError().text()));
            // Sets the first column of every row, which needs the update right on that column.
            QVERIFY2(query.exec(QStringLiteral("UPDATE %1 SET %2 = 'zmieniony'").arg(table, names.first())),
                     qPrintable(query.lastError().text()));
            QVERIFY2(query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) && query.next(),
                     qPrintable(query.lastError().text()));
            // At least one, not exactly one: only the inserted row is known to be there.
            QVERIFY(query.value(0).toInt() >= 1);
            QVERIFY2(query.exec(QStringLiteral("DELETE FROM %1").arg(table)), qPrintable(query.lastError().text()));
            // The failure alone is not enough. The message must say "no permission", so a refusal
            // for another reason is noticed.
            QVERIFY(!query.exec(QStringLiteral("DROP TABLE %1").arg(table)));
            QVERIFY2(query.lastError().text().contains(QLatin1String("no permission")),
                     qPrintable(query.lastError().text()));
            // Creating a new object must fail too. Here only the failure is checked, not its
            // message.
            QVERIFY(!query.exec(QStringLiteral("CREATE TABLE obcy (a INTEGER)")));
            db.close();
        }
        // Runs after the block has destroyed the handle, so the next data row registers the name
        // "user" afresh.
        QSqlDatabase::removeDatabase(QStringLiteral("user"));
    }
};

KOMPENDO_TEST_MAIN(TestServerUser)
#include "tst_serveruser.moc"
