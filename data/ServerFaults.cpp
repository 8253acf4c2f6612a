/*
 * Recognises and handles failures of a Firebird server connection. A broken connection is detected
 * by SQLCODE -902 and opened again, and a write that waits on a locked row is cancelled from a
 * watcher thread. Transaction marks itself on the connection's driver, and RunReconnecting reads
 * that mark through InTransaction so it replays nothing. fb_ping and fb_cancel_operation are
 * looked up at run time in the libfbclient the driver has already loaded. When a call is not
 * found, its feature stays off.
 */
#include "ServerFaults.h"

#include "Logging.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <dlfcn.h>

namespace {

// The client library is already loaded by the QIBASE driver; its calls beyond the driver's are
// looked up there, so that the program needs no development files of Firebird to build.
void *clientLibrary()
{
    // RTLD_NOLOAD returns a handle only for a library already in the process; the versioned name
    // is tried first.
    void *library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
    return library ? library : dlopen("libfbclient.so", RTLD_NOW | RTLD_NOLOAD);
}

template <typename Function>
Function clientFunction(const char *name)
{
    void *library = clientLibrary();
    return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

using CancelOperation = std::intptr_t (*)(std::intptr_t *status, unsigned *handle, unsigned short option);
using Ping = std::intptr_t (*)(std::intptr_t *status, unsigned *handle);

CancelOperation cancelOperation()
{
    // Looked up once per process and kept, so a null found at the first call stays null
    // afterwards.
    static const auto function = clientFunction<CancelOperation>("fb_cancel_operation");
    return function;
}

Ping ping()
{
    static const auto function = clientFunction<Ping>("fb_ping");
    return function;
}

constexpr unsigned short CancelRaise = 3; // fb_cancel_raise

// The attachment handle of a QIBASE connection; 0 when there is none.
unsigned attachmentHandle(const QSqlDriver *driver)
{
    const QVariant handle = driver ? driver->handle() : QVariant();
    // Any handle that is not exactly the size of an attachment handle yields 0, which disables
    // both ping and cancel for that connection.
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(unsigned))
        return 0;
    return *static_cast<const unsigned *>(handle.constData());
}

} // namespace

ConnectionLostError::ConnectionLostError(const QSqlError &cause) : DbError(cause) {}

LockTimeoutError::LockTimeoutError(const QSqlError &cause) : DbError(cause) {}

bool IsConnectionLost(const QSqlError &error)
{
    // The native code holds the SQLCODE as text, and trimming keeps surrounding spaces from
    // spoiling the match.
    return error.nativeErrorCode().trimmed() == QLatin1String("-902");
}

void Reconnect(QSqlDatabase &connection, const QSqlError &cause)
{
    qCWarning(lcDatabase).noquote() << "Connection" << connection.connectionName()
                                    << "broke, opening it again:" << cause.text();
    // The dead attachment is closed first. If the reopen fails, the open's own error is thrown
    // when it has one, and otherwise the original cause.
    connection.close();
    if (!connection.open()) {
        qCWarning(lcDatabase).noquote() << "Connection" << connection.connectionName()
                                        << "could not be opened again:" << connection.lastError().text();
        throw ConnectionLostError(connection.lastError().isValid() ? connection.lastError() : cause);
    }
}

namespace {

// The mark of an open Transaction, on the connection's driver (one per connection).
const char TransactionOpen[] = "kompendoTransactionOpen";

void markTransaction(const QSqlDatabase &connection, bool open)
{
    if (QSqlDriver *driver = connection.driver())
        driver->setProperty(TransactionOpen, open);
}

} // namespace

bool InTransaction(const QSqlDatabase &connection)
{
    const QSqlDriver *driver = connection.driver();
    return driver && driver->property(TransactionOpen).toBool();
}

Transaction::Transaction(const QString &connectionName) : m_connectionName(connectionName)
{
    RunReconnecting(m_connectionName, [&] {
        QSqlDatabase connection = QSqlDatabase::database(m_connectionName);
        if (!connection.transaction())
            throw DbError(connection.lastError());
    });
    // The mark is set only after the begin succeeded, so a constructor that throws leaves no mark
    // behind.
    m_open = true;
    markTransaction(QSqlDatabase::database(m_connectionName, false), true);
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
    // The mark is cleared before the rollback, so the connection no longer counts as inside a
    // transaction even if the rollback fails.
    markTransaction(connection, false);
    // A connection that broke took the transaction with it; there is nothing to roll back then.
    if (connection.isOpen() && !connection.rollback())
        qCWarning(lcDatabase).noquote() << "A transaction on" << m_connectionName
                                        << "could not be rolled back:" << connection.lastError().text();
}

void Transaction::commit()
{
    QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
    if (!connection.commit()) {
        const QSqlError error = connection.lastError();
        if (IsConnectionLost(error))
            throw ConnectionLostError(error);
        throw DbError(error);
    }
    // Only a successful commit clears m_open; after a failed commit the destructor still rolls
    // back.
    m_open = false;
    markTransaction(connection, false);
}

bool ServerAnswers(const QSqlDatabase &connection)
{
    if (!connection.isOpen())
        return false;
    unsigned handle = attachmentHandle(connection.driver());
    // An empty host name means an embedded connection. Without fb_ping or a handle there is no way
    // to ask, so these cases count as answering.
    if (connection.hostName().isEmpty() || !ping() || handle == 0)
        return true;
    std::intptr_t status[20] = {};
    ping()(status, &handle);
    // A status vector whose first element is 1 carries an error code in its second, so only a
    // nonzero code counts as a server that no longer answers.
    return !(status[0] == 1 && status[1] != 0);
}

bool ReconnectBrokenConnections()
{
    bool allAnswer = true;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase connection = QSqlDatabase::database(name, false);
        if (!connection.isOpen())
            continue;
        QSqlQuery probe(connection);
        // Any probe failure other than -902 leaves the connection as it is.
        if (probe.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) || !IsConnectionLost(probe.lastError()))
            continue;
        qCWarning(lcDatabase).noquote() << "Connection" << name
                                        << "broke, opening it again:" << probe.lastError().text();
        // The probe is released before the close, so no query of the old attachment remains.
        probe = QSqlQuery();
        connection.close();
        const bool answers = connection.open();
        if (!answers)
            qCWarning(lcDatabase).noquote()
                << "Connection" << name << "could not be opened again:" << connection.lastError().text();
        allAnswer = answers && allAnswer;
    }
    return allAnswer;
}

LockWaitLimit::LockWaitLimit(const QSqlDatabase &connection, int seconds) : LockWaitLimit(connection.driver(), seconds)
{}

LockWaitLimit::LockWaitLimit(const QSqlDriver *driver, int seconds)
{
    const unsigned value = attachmentHandle(driver);
    // Without fb_cancel_operation or an attachment handle no thread is started, and fired() stays
    // false.
    if (!cancelOperation() || value == 0)
        return;
    m_thread = std::thread([this, value, seconds] { watch(value, seconds); });
}

LockWaitLimit::~LockWaitLimit()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is set under the mutex so the watcher cannot miss it between checking its
        // predicate and going to sleep.
        m_finished = true;
    }
    m_done.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void LockWaitLimit::watch(unsigned handle, int seconds)
{
    std::unique_lock lock(m_mutex);
    // The wait returns early once the destructor sets m_finished, and the predicate absorbs
    // spurious wakeups.
    if (m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; }))
        return;
    // Cancelled while holding the lock, so no cancel can reach a statement after this one.
    std::intptr_t status[20] = {};
    cancelOperation()(status, &handle, CancelRaise);
    m_fired = true;
    qCWarning(lcDatabase) << "A statement waited" << seconds
                          << "s for a row that another transaction holds, and was cancelled";
}

bool LockWaitLimit::fired() const
{
    std::lock_guard lock(m_mutex);
    return m_fired;
}

void LockWaitLimit::fail(const QSqlError &error) const
{
    // A fired cancel means a lock timeout unless the connection itself broke; that case keeps a
    // plain DbError carrying -902.
    if (fired() && !IsConnectionLost(error))
        throw LockTimeoutError(error);
    throw DbError(error);
}

void ExecWrite(QSqlQuery &query)
{
    // The limit lives only for the exec, so its destructor stops the watcher as soon as the
    // statement returns.
    const LockWaitLimit limit(query.driver());
    if (!query.exec())
        limit.fail(query.lastError());
}

void ExecWrite(QSqlQuery &query, const QString &statement)
{
    const LockWaitLimit limit(query.driver());
    if (!query.exec(statement))
        limit.fail(query.lastError());
}
