/*
 * Builds per-test copies of the three Firebird databases from template sets cached below the build
 * folder. Templates makes a set once per digest of the script and SQL: it runs the creation script
 * in a staging folder and renames the result into the cache. templateFolder keeps one such set per
 * write mode. Each TestDatabases instance copies a set into its own temporary folder and, in
 * Server mode, hands the copies to the firebird user. It records every connection it opens, so
 * runIsql can close and reopen them around an embedded isql-fb run and the destructor can remove
 * them. Every failure goes through fail, which records it with QTest and then throws.
 */
#include "TestDatabases.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every loop over the databases walks this list, so a new kind must be added here as well as in
// databaseRelativePath.
const DbKind allKinds[] = {DbKind::Docs, DbKind::Planner, DbKind::Register};

// The failure is recorded with QTest first, so the report shows the message. The throw is needed
// because qFail itself just returns, and these helpers have nothing sensible to return after a
// failure.
[[noreturn]] void fail(const QString &message)
{
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    throw TestDatabaseError(message.toStdString());
}

// The same password serves Server-mode Qt connections and isql-fb runs; the environment overrides
// the built-in default.
QString sysdbaPassword()
{
    return qEnvironmentVariable("KOMPENDO_SYSDBA_PASSWORD", QStringLiteral("plonwiatr"));
}

QString creationScript()
{
    // An empty variable counts as unset, so the script in the source tree is used.
    const QString configured = qEnvironmentVariable("KOMPENDO_CREATE_DATABASES");
    if (!configured.isEmpty())
        return configured;
    return QStringLiteral(KOMPENDO_SOURCE_DIR "/db/create-databases.sh");
}

// Output of a finished process, for failure messages.
QString processOutput(QProcess &process)
{
    // Standard error comes first, so a script's error message leads the failure text.
    return QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput()).trimmed();
}

bool finishedCleanly(QProcess &process)
{
    // Waits at most 120000 ms (two minutes). A timeout, a crash and a nonzero exit code all count
    // as failure.
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The output is filled in on failure too, so callers can quote it. A program that cannot start
// shows up as a failed wait.
bool runProcess(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok = finishedCleanly(process);
    *output = processOutput(process);
    return ok;
}

// A digest of the creation script and the SQL beside it: templates made from other sources are
// never reused.
QString sourcesDigest(const QString &script)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Walks the script's folder and its subfolders for .sh and .sql files.
    QDirIterator files(QFileInfo(script).absolutePath(), {QStringLiteral("*.sh"), QStringLiteral("*.sql")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QStringList paths;
    while (files.hasNext())
        paths.append(files.next());
    // Sorting makes the digest independent of directory order. Hashing each path along with its
    // content means a renamed file changes the digest too.
    paths.sort();
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        // An unreadable file fails the test rather than yielding a digest of only part of the
        // sources.
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Cannot read %1").arg(path));
        hash.addData(path.toUtf8());
        hash.addData(file.readAll());
    }
    // Only the first 16 hex digits (64 bits) are kept; they become the suffix of the cache folder
    // name.
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// Makes the three databases with the creation script into folder. For the tests, forced writes
// are switched off in these copies: tests commit often, and a crash only loses a throw-away database.
void createTemplates(const QString &folder, DbWrites writes)
{
    QString output;
    // The script gets the target folder as its only argument. The gfix loop below relies on it
    // writing the three files at their relative paths there.
    if (!runProcess(QStringLiteral("/bin/bash"), {creationScript(), folder}, &output))
        fail(QStringLiteral("%1 failed: %2").arg(creationScript(), output));
    // The delivered set keeps the forced writes the script gave it.
    if (writes == DbWrites::AsDelivered)
        return;
    for (DbKind kind : allKinds) {
        const QString file = folder + databaseRelativePath(kind);
        // gfix -write async turns forced writes off. It runs as SYSDBA with no password, directly
        // on the local file.
        if (!runProcess(QStringLiteral("gfix"),
                        {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-write"),
                         QStringLiteral("async"), file},
                        &output))
            fail(QStringLiteral("gfix on %1 failed: %2").arg(file, output));
    }
}

// The three databases as db/create-databases.sh makes them. They are kept below the build folder
// (one folder per version of the SQL), so only the first test process after a change pays for
// creating them.
class Templates
{
public:
    explicit Templates(DbWrites writes)
    {
        const QString given = qEnvironmentVariable("KOMPENDO_TEST_DB_TEMPLATES");
        // A folder from the environment replaces only the Async set; the delivered set is always
        // built or cached. The folder's contents are not checked here, so a missing file surfaces
        // as a copy failure in copyTemplates.
        if (!given.isEmpty() && writes == DbWrites::Async) {
            m_folder = QDir(given).absolutePath() + QLatin1Char('/');
            return;
        }
        const QString cache = QStringLiteral(KOMPENDO_BINARY_DIR "/test-databases");
        // Async and AsDelivered get different prefixes (templates-<digest>/ and
        // delivered-<digest>/), so the two sets never share a folder even for the same sources.
        m_folder = cache + (writes == DbWrites::Async ? QStringLiteral("/templates-") : QStringLiteral("/delivered-"))
            + sourcesDigest(creationScript()) + QLatin1Char('/');
        // An existing folder is taken as complete; the rename below is what makes that hold.
        if (QFileInfo::exists(m_folder))
            return;
        if (!QDir().mkpath(cache))
            fail(QStringLiteral("Cannot create %1").arg(cache));
        // Made aside and renamed into place, so parallel test processes never see half a set;
        // when another process wins the race its set is used and this one is dropped.
        QTemporaryDir staging(cache + QStringLiteral("/staging-XXXXXX"));
        if (!staging.isValid())
            fail(QStringLiteral("Cannot create a folder in %1: %2").arg(cache, staging.errorString()));
        // The set is built in a subfolder, so the rename moves only the databases and not the
        // staging folder that QTemporaryDir deletes.
        const QString made = staging.path() + QStringLiteral("/templates/");
        createTemplates(made, writes);
        // chopped(1) drops the trailing '/' for rename. A failed rename is accepted when the
        // target exists, meaning another process got there first; this copy then goes away with
        // staging.
        if (!QDir().rename(made, m_folder.chopped(1)) && !QFileInfo::exists(m_folder))
            fail(QStringLiteral("Cannot move %1 to %2").arg(made, m_folder));
    }

    QString folder() const { return m_folder; }

private:
    QString m_folder;
};

void changeOwner(const QString &path, mode_t mode)
{
    // The server runs as this user, so it must own the copies. chown needs root, and without it
    // the test fails with the errno text.
    const passwd *user = getpwnam("firebird");
    const group *group = getgrnam("firebird");
    if (!user || !group)
        fail(QStringLiteral("There is no user or group firebird on this machine"));
    const QByteArray native = QFile::encodeName(path);
    if (::chown(native.constData(), user->pw_uid, group->gr_gid) != 0 || ::chmod(native.constData(), mode) != 0)
        fail(QStringLiteral("Cannot give %1 to the user firebird (the server tests must run as root): %2")
                 .arg(path, QString::fromLocal8Bit(strerror(errno))));
}

} // namespace

QString databaseRelativePath(DbKind kind)
{
    // These paths are relative to an installation folder that ends with '/'. The same three appear
    // in the text writeEmbeddedIni writes.
    switch (kind) {
    case DbKind::Docs:
        return QStringLiteral("db/KOMPO.GDB");
    case DbKind::Planner:
        return QStringLiteral("db/TERMIN.GDB");
    case DbKind::Register:
        return QStringLiteral("pilot.gdb");
    }
    return {};
}

QString TestDatabases::templateFolder(DbWrites writes)
{
    if (writes == DbWrites::AsDelivered) {
        // Function-local statics build each set at most once per process, on first use, and the
        // language makes their initialisation thread-safe. The delivered set is made only when
        // something asks for it.
        static const Templates delivered(DbWrites::AsDelivered);
        return delivered.folder();
    }
    static const Templates templates(DbWrites::Async);
    return templates.folder();
}

TestDatabases::TestDatabases(DbMode mode, DbWrites writes)
    : m_mode(mode), m_writes(writes), m_dir(std::make_unique<QTemporaryDir>())
{
    if (!m_dir->isValid())
        fail(QStringLiteral("Cannot create a temporary folder: %1").arg(m_dir->errorString()));
    // Copying must come before giveToFirebird, which changes ownership of files that must already
    // exist.
    copyTemplates();
    if (m_mode == DbMode::Server)
        giveToFirebird();
}

TestDatabases::~TestDatabases()
{
    for (const Connection &connection : std::as_const(m_connections)) {
        {
            // false looks the connection up without opening it again.
            QSqlDatabase db = QSqlDatabase::database(connection.name, false);
            if (db.isValid())
                db.close();
        }
        // The inner block ends the QSqlDatabase handle first, so Qt does not find the connection
        // still in use when it is removed.
        QSqlDatabase::removeDatabase(connection.name);
    }
}

void TestDatabases::writeEmbeddedIni(const QString &folder)
{
    // ${APP_DIR} is written literally. Every database is marked embedded=yes, with a path relative
    // to that placeholder.
    const QByteArray text = "[document]\ndocuments=${APP_DIR}\nmy_documents=${APP_DIR}\n"
                            "[database_docs]\nembedded=yes\ndatabase=${APP_DIR}db/KOMPO.GDB\n"
                            "[database_planner]\nembedded=yes\ndatabase=${APP_DIR}db/TERMIN.GDB\n"
                            "[database_register]\nembedded=yes\ndatabase=${APP_DIR}pilot.gdb\n";
    QFile ini(folder + QStringLiteral("Pilotex.ini"));
    // A short write counts as a failure too. Unlike the other failures here, this one throws
    // without calling qFail.
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate) || ini.write(text) != text.size())
        throw TestDatabaseError("cannot write " + ini.fileName().toStdString());
}

QString TestDatabases::folder() const
{
    return m_dir->path() + QLatin1Char('/');
}

QString TestDatabases::filePath(DbKind kind) const
{
    return folder() + databaseRelativePath(kind);
}

DbMode TestDatabases::mode() const
{
    return m_mode;
}

void TestDatabases::copyTemplates() const
{
    const QString source = templateFolder(m_writes);
    // Only db/ has to be created, because pilot.gdb lies in the top folder itself.
    if (!QDir(folder()).mkpath(QStringLiteral("db")))
        fail(QStringLiteral("Cannot create %1db").arg(folder()));
    for (DbKind kind : allKinds) {
        const QString from = source + databaseRelativePath(kind);
        // QFile::copy does not overwrite an existing file, so this works only into the fresh
        // temporary folder.
        if (!QFile::copy(from, filePath(kind)))
            fail(QStringLiteral("Cannot copy %1 to %2").arg(from, filePath(kind)));
    }
}

void TestDatabases::giveToFirebird() const
{
    // Both folders and files end up owned by firebird. The test process, running as root, can
    // still reach them.
    changeOwner(m_dir->path(), 0770);
    changeOwner(folder() + QStringLiteral("db"), 0770);
    for (DbKind kind : allKinds)
        changeOwner(filePath(kind), 0660);
}

QSqlDatabase TestDatabases::open(DbKind kind, const QString &connectionName) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    // The connection is recorded before opening, so the destructor removes it even when open fails
    // and fail throws.
    m_connections.append({connectionName, kind});
    db.setDatabaseName(filePath(kind));
    db.setUserName(QStringLiteral("SYSDBA"));
    // Embedded mode leaves host and password empty, so the client library opens the file directly.
    if (m_mode == DbMode::Server) {
        db.setHostName(QStringLiteral("localhost"));
        db.setPort(3050);
        db.setPassword(sysdbaPassword());
    }
    if (!db.open())
        fail(QStringLiteral("Cannot open %1: %2").arg(filePath(kind), db.lastError().text()));
    return db;
}

QString TestDatabases::isqlTarget(DbKind kind) const
{
    // The host prefix sends isql-fb through the server, for example
    // localhost:/tmp/xyz/db/KOMPO.GDB.
    if (m_mode == DbMode::Server)
        return QStringLiteral("localhost:") + filePath(kind);
    return filePath(kind);
}

void TestDatabases::runIsql(DbKind kind, const QString &sql) const
{
    QStringList reopen;
    // In Server mode the fixture's connections stay open while isql-fb runs.
    if (m_mode == DbMode::Embedded) {
        for (const Connection &connection : std::as_const(m_connections)) {
            QSqlDatabase db = QSqlDatabase::database(connection.name, false);
            // Only open connections to the same database are closed and remembered; closed ones
            // stay closed afterwards.
            if (connection.kind == kind && db.isOpen()) {
                db.close();
                reopen.append(connection.name);
            }
        }
    }

    QProcess isql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    if (m_mode == DbMode::Server)
        environment.insert(QStringLiteral("ISC_PASSWORD"), sysdbaPassword());
    isql.setProcessEnvironment(environment);
    // -q keeps isql-fb quiet, -b makes it stop on the first error, and -ch UTF8 matches the
    // encoding of the script written below.
    isql.start(
        QStringLiteral("isql-fb"),
        {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"), isqlTarget(kind)});
    // The lone terminator ends a last statement written without one (isql-fb ignores an empty
    // statement), so the COMMIT is never swallowed.
    isql.write(QStringLiteral("SET BAIL ON;\n%1\n;\nCOMMIT;\n").arg(sql).toUtf8());
    // Closing the input lets isql-fb reach its end and exit after the COMMIT instead of waiting
    // for more.
    isql.closeWriteChannel();
    const bool ok = finishedCleanly(isql);
    const QString output = processOutput(isql);

    // Connections are reopened before an isql failure is reported, so the fixture's connections
    // are open again whichever error is raised.
    for (const QString &name : std::as_const(reopen)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.open())
            fail(QStringLiteral("Cannot open %1 again: %2").arg(filePath(kind), db.lastError().text()));
    }
    if (!ok)
        fail(QStringLiteral("isql-fb on %1 failed: %2").arg(filePath(kind), output));
}
