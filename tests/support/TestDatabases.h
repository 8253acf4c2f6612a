#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

enum class DbMode { Embedded, Server };
enum class DbKind { Docs, Planner, Register };
// Async: forced writes off, for tests, which commit often. AsDelivered: forced writes on, as
// db/create-databases.sh makes them (every commit a synchronous write), for benchmarks.
enum class DbWrites { Async, AsDelivered };

// Thrown (after the failure has been recorded with QTest) when the fixture cannot do its job.
class TestDatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A temporary installation folder holding the three delivered databases (removed at destruction).
//
// The databases are made with db/create-databases.sh (found through the environment variable
// KOMPENDO_CREATE_DATABASES, else in the source tree), kept as templates below the build folder
// (test-databases/, one set per version of the script and SQL, with forced writes off) and
// copied for each instance; the benchmarks use a second set as delivered, with forced writes on.
// KOMPENDO_TEST_DB_TEMPLATES may name a folder that already holds the
// three files (db/KOMPO.GDB, db/TERMIN.GDB, pilot.gdb) to use instead. In Server mode the copies lie in
// a folder owned by the user firebird, so the server on localhost:3050 can open them; the SYSDBA
// password is taken from KOMPENDO_SYSDBA_PASSWORD (default "plonwiatr").
class TestDatabases
{
public:
    explicit TestDatabases(DbMode mode = DbMode::Embedded, DbWrites writes = DbWrites::Async);
    ~TestDatabases();
    TestDatabases(const TestDatabases &) = delete;
    TestDatabases &operator=(const TestDatabases &) = delete;

    // Ends with '/', like a program folder: db/KOMPO.GDB, db/TERMIN.GDB, pilot.gdb.
    QString folder() const;
    QString filePath(DbKind kind) const;
    DbMode mode() const;

    // Opens a QIBASE connection to that database under the given Qt connection name (embedded:
    // empty host; server: host "localhost", port 3050, SYSDBA). Fails the test and throws
    // TestDatabaseError if it cannot. The connection is closed and removed at destruction.
    QSqlDatabase open(DbKind kind, const QString &connectionName) const;

    // Runs SQL with isql-fb against one database and commits it (for arranging test data that the
    // programs never write); fails the test and throws TestDatabaseError on any SQL error.
    // An embedded file can be open in one process only, so in Embedded mode the connections this
    // fixture opened on that database are closed while isql-fb runs and opened again afterwards:
    // queries and models on them must be run again. Connections opened by other code must be
    // closed by the caller first.
    void runIsql(DbKind kind, const QString &sql) const;

    // The folder holding the template databases (created on first use; ends with '/').
    static QString templateFolder(DbWrites writes = DbWrites::Async);

    // Writes Pilotex.ini in an installation folder (ending with '/'): both document folders are the
    // installation itself and the three databases are opened embedded from their usual places.
    // Throws TestDatabaseError when the file cannot be written.
    static void writeEmbeddedIni(const QString &folder);

private:
    struct Connection
    {
        QString name;
        DbKind kind;
    };

    void copyTemplates() const;
    void giveToFirebird() const;
    QString isqlTarget(DbKind kind) const;

    DbMode m_mode;
    DbWrites m_writes;
    std::unique_ptr<QTemporaryDir> m_dir;
    mutable QList<Connection> m_connections;
};

// The path of a database below an installation folder (with a trailing '/').
QString databaseRelativePath(DbKind kind);
