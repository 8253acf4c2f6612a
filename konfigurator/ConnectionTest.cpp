/*
 * Checks whether database settings typed in the configurator open a Firebird connection through
 * Qt's QIBASE driver. The constructor stops with DriverUnavailableError when the driver is
 * missing, then registers three named connections with Qt without opening them. TryConnect
 * configures one of them from a TRConProp, opens it, logs how the attempt ended and closes it
 * again. The destructor closes and unregisters all three, so each instance cleans up only the
 * names it created.
 */
#include "ConnectionTest.h"

#include "Logging.h"

#include <QSqlError>

namespace {

constexpr char Driver[] = "QIBASE";

// Qt's connections are registered by name; each instance needs names of its own.
QString uniqueConnectionName(const char *role)
{
    // The counter is shared by all instances and never reset, so names never repeat: the first
    // instance gets dbTest_cnDocs_1, dbTest_cnPlanner_2 and dbTest_pilot_3, the next one 4 to 6.
    static int counter = 0;
    return QStringLiteral("dbTest_%1_%2").arg(QLatin1String(role)).arg(++counter);
}

// A local path written with '\' (embedded, or an absolute path of this machine) uses it as a
// separator; a path on another server's machine is passed on as it is.
QString databasePathForConnection(const QString &path, const QString &host)
{
    // An empty host means the embedded engine, so the path names a file on this machine; with a
    // host set, only a path starting with '/' is treated as local. A path such as "D:\bazy\x.fdb"
    // with a host set passes unchanged, since it names a file on the server's machine.
    if (host.trimmed().isEmpty() || path.startsWith(QLatin1Char('/')))
        return NativeLocalPath(path);
    return path;
}

} // namespace

DriverUnavailableError::DriverUnavailableError()
    : std::runtime_error("Nie można załadować biblioteki klienta bazy danych Firebird "
                         "(sterownik QIBASE biblioteki Qt, pakiet libqt6sql6-ibase, i biblioteka libfbclient2).")
{}

TdmfDbTest::TdmfDbTest(QObject *parent) : QObject(parent)
{
    // Throwing before any addDatabase call means nothing is registered yet, so nothing is left
    // behind when the destructor does not run.
    if (!QSqlDatabase::isDriverAvailable(QString::fromLatin1(Driver)))
        throw DriverUnavailableError();
    m_docsName = uniqueConnectionName("cnDocs");
    m_plannerName = uniqueConnectionName("cnPlanner");
    m_registerName = uniqueConnectionName("pilot");
    // Registration only: nothing connects until TryConnect opens one of these.
    for (const QString &name : {m_docsName, m_plannerName, m_registerName})
        QSqlDatabase::addDatabase(QString::fromLatin1(Driver), name);
}

TdmfDbTest::~TdmfDbTest()
{
    for (const QString &name : {m_docsName, m_plannerName, m_registerName}) {
        // The handle is a temporary that dies at the end of this statement, so this loop holds no
        // copy of the connection when removeDatabase runs.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

// Passing false hands back the registered connection without trying to open it.
QSqlDatabase TdmfDbTest::cnDocs() const
{
    return QSqlDatabase::database(m_docsName, false);
}

QSqlDatabase TdmfDbTest::cnPlanner() const
{
    return QSqlDatabase::database(m_plannerName, false);
}

QSqlDatabase TdmfDbTest::cnRegister() const
{
    return QSqlDatabase::database(m_registerName, false);
}

TConnectionTestOutcome TdmfDbTest::TryConnect(QSqlDatabase connection, const TRConProp &settings)
{
    TRConProp applied = settings;
    // Only the copy's path is rewritten; the caller's settings stay as typed.
    applied.Database = databasePathForConnection(settings.Database, settings.Host);
    ApplyConnectionProps(applied, connection);
    TConnectionTestOutcome outcome;
    outcome.Opened = connection.open();
    const QString where = applied.Host.trimmed().isEmpty() ? QStringLiteral("embedded")
                                                           : QStringLiteral("on %1:%2").arg(applied.Host, applied.Port);
    if (outcome.Opened) {
        qCInfo(lcDatabase).noquote() << "Connection test of" << applied.Database << where << "as" << applied.User
                                     << "succeeded";
    } else {
        // The error is taken before close, so the outcome keeps the error of this open attempt.
        outcome.Error = connection.lastError();
        qCInfo(lcDatabase).noquote() << "Connection test of" << applied.Database << where << "as" << applied.User
                                     << "failed:" << outcome.Error.text();
    }
    // Closed after success too, so a test never leaves a connection open; the registration itself
    // stays until the destructor.
    connection.close();
    return outcome;
}
