/*
 * Runs a Firebird server for one test in its own temporary root folder, on a free local port. The
 * constructor picks a port, writes the configuration, creates the security database with isql-fb
 * and starts the process, in that order; any failure calls fail, which records the test failure
 * and throws TestDatabaseError. addDatabase copies a template into the server's data folder, and
 * open connects to it through this server. Every connection name given to open is closed and
 * removed before the destructor stops the process.
 */
#include "PrivateServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString LibraryRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString ServerProgram = QStringLiteral("/usr/sbin/firebird");

// The environment variable, when set and not empty, overrides the built-in SYSDBA password.
QString sysdbaPassword()
{
    const QString fromEnvironment = qEnvironmentVariable("KOMPENDO_SYSDBA_PASSWORD");
    return fromEnvironment.isEmpty() ? QStringLiteral("plonwiatr") : fromEnvironment;
}

[[noreturn]] void fail(const QString &text)
{
    QTest::qFail(qPrintable(text), __FILE__, __LINE__);
    throw TestDatabaseError(text.toStdString());
}

// True when nothing listens on that port of 127.0.0.1.
bool portFree(int port)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(probe);
    return !connected;
}

} // namespace

PrivateServer::PrivateServer()
{
    if (!m_root.isValid())
        fail(QStringLiteral("no temporary folder for the private server"));
    // The search starts at a point that depends on the process id, so parallel test processes tend
    // to try different ports. Example: pid 12345 gives 12345 % 400 = 345, so the search tries
    // 3445, 3452, 3459 and so on below 3900.
    for (int candidate = 3100 + int(::getpid() % 400); candidate < 3900; candidate += 7) {
        if (portFree(candidate)) {
            m_port = candidate;
            break;
        }
    }
    if (m_port == 0)
        fail(QStringLiteral("no free port for the private server"));
    // The configuration must exist first: it names the security database that isql-fb creates and
    // that the server then uses.
    writeConfiguration();
    createSecurityDatabase();
    start();
}

PrivateServer::~PrivateServer()
{
    for (const QString &name : std::as_const(m_connections)) {
        // database(name, false) fetches the connection without opening it again, so that it can be
        // closed before removal.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    stop();
}

QProcessEnvironment PrivateServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // FIREBIRD points the server and isql-fb at the private root instead of the system
    // installation; FIREBIRD_LOCK keeps the lock files inside it as well.
    environment.insert(QStringLiteral("FIREBIRD"), m_root.path());
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), m_root.filePath(QStringLiteral("lock")));
    return environment;
}

void PrivateServer::writeConfiguration()
{
    const QDir root(m_root.path());
    root.mkpath(QStringLiteral("lock"));
    root.mkpath(QStringLiteral("data"));
    // Shared read-only parts of the installed library are linked into the root instead of being
    // copied.
    for (const char *part : {"plugins", "intl", "UDF", "lib", "firebird.msg"}) {
        const QString name = QString::fromLatin1(part);
        QFile::link(LibraryRoot + QLatin1Char('/') + name, root.filePath(name));
    }
    QFile::copy(LibraryRoot + QStringLiteral("/plugins.conf"), root.filePath(QStringLiteral("plugins.conf")));
    const auto write = [&](const QString &name, const QString &text) {
        QFile file(root.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    };
    // The server listens only on localhost at the chosen port, and its security database lives in
    // the root folder.
    write(QStringLiteral("firebird.conf"),
          QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = localhost\n"
                         "UdfAccess = None\nSecurityDatabase = %2\n")
              .arg(m_port)
              .arg(root.filePath(QStringLiteral("security3.fdb"))));
    write(QStringLiteral("databases.conf"), QString());
}

void PrivateServer::createSecurityDatabase()
{
    QProcess isql;
    isql.setProcessEnvironment(environment());
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    // Quotes are doubled so the password fits inside a single-quoted SQL literal, for example a'b
    // becomes a''b.
    const QString password = sysdbaPassword().replace(QLatin1Char('\''), QStringLiteral("''"));
    isql.write(QStringLiteral("CREATE DATABASE '%1';\nCREATE USER SYSDBA PASSWORD '%2';\nCOMMIT;\n")
                   .arg(QDir(m_root.path()).filePath(QStringLiteral("security3.fdb")), password)
                   .toUtf8());
    isql.closeWriteChannel();
    // Waits up to 60 seconds; a timeout or a non-zero exit code fails with isql-fb's error output.
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0)
        fail(QStringLiteral("isql-fb could not make the security database: %1")
                 .arg(QString::fromLocal8Bit(isql.readAllStandardError())));
}

bool PrivateServer::accepting() const
{
    return !portFree(m_port);
}

bool PrivateServer::isRunning() const
{
    return m_server.state() != QProcess::NotRunning;
}

void PrivateServer::start()
{
    if (isRunning())
        return;
    m_server.setProcessEnvironment(environment());
    // Merged channels, so that readAll in the polling loop returns all of the server's output.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(ServerProgram, {});
    if (!m_server.waitForStarted(10000))
        fail(QStringLiteral("%1 did not start: %2").arg(ServerProgram, m_server.errorString()));
    const QDeadlineTimer deadline(20000);
    // Polls every 50 ms for up to 20 seconds. The loop gives up early if the process has already
    // ended, because then nothing will ever start listening.
    while (!accepting()) {
        if (deadline.hasExpired() || !isRunning())
            fail(QStringLiteral("the private Firebird server does not listen on port %1: %2")
                     .arg(m_port)
                     .arg(QString::fromLocal8Bit(m_server.readAll())));
        QThread::msleep(50);
    }
}

void PrivateServer::stop()
{
    if (!isRunning())
        return;
    // Asks the process to end first, and kills it only if it has not ended within 20 seconds.
    m_server.terminate();
    if (!m_server.waitForFinished(20000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

QString PrivateServer::addDatabase(DbKind kind)
{
    const QString relative = databaseRelativePath(kind);
    // The copy keeps only the file name, placed under data/. An older copy is removed first,
    // because QFile::copy does not overwrite an existing file.
    const QString target = QDir(m_root.path()).filePath(QStringLiteral("data/") + QFileInfo(relative).fileName());
    QFile::remove(target);
    if (!QFile::copy(TestDatabases::templateFolder() + relative, target))
        fail(QStringLiteral("cannot copy the template %1").arg(relative));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

QSqlDatabase PrivateServer::open(const QString &path, const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setHostName(QStringLiteral("localhost"));
    db.setPort(m_port);
    db.setDatabaseName(path);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(sysdbaPassword());
    if (!db.open())
        fail(QStringLiteral("cannot open %1 through the private server: %2").arg(path, db.lastError().text()));
    // Recorded only after a successful open, so the destructor removes just the connections that
    // were made.
    m_connections.append(connectionName);
    return db;
}
