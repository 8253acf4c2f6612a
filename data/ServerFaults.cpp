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
unsigned attachmentHandle(const QSqlDatabase &connection)
{
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(unsigned))
        return 0;
    return *static_cast<const unsigned *>(handle.constData());
}

} // namespace

ConnectionLostError::ConnectionLostError(const QSqlError &cause) : DbError(cause) {}

LockTimeoutError::LockTimeoutError(const QSqlError &cause) : DbError(cause) {}

bool IsConnectionLost(const QSqlError &error)
{
    return error.nativeErrorCode().trimmed() == QLatin1String("-902");
}

void Reconnect(QSqlDatabase &connection, const QSqlError &cause)
{
    qCWarning(lcDatabase).noquote() << "Connection" << connection.connectionName()
                                    << "broke, opening it again:" << cause.text();
    connection.close();
    if (!connection.open()) {
        qCWarning(lcDatabase).noquote() << "Connection" << connection.connectionName()
                                        << "could not be opened again:" << connection.lastError().text();
        throw ConnectionLostError(connection.lastError().isValid() ? connection.lastError() : cause);
    }
}

bool ServerAnswers(const QSqlDatabase &connection)
{
    if (!connection.isOpen())
        return false;
    unsigned handle = attachmentHandle(connection);
    if (connection.hostName().isEmpty() || !ping() || handle == 0)
        return true;
    std::intptr_t status[20] = {};
    ping()(status, &handle);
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
        if (probe.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) || !IsConnectionLost(probe.lastError()))
            continue;
        qCWarning(lcDatabase).noquote() << "Connection" << name
                                        << "broke, opening it again:" << probe.lastError().text();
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

LockWaitLimit::LockWaitLimit(const QSqlDatabase &connection, int seconds)
{
    const unsigned value = attachmentHandle(connection);
    if (!cancelOperation() || value == 0)
        return;
    m_thread = std::thread([this, value, seconds] { watch(value, seconds); });
}

LockWaitLimit::~LockWaitLimit()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void LockWaitLimit::watch(unsigned handle, int seconds)
{
    std::unique_lock lock(m_mutex);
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
    if (fired() && !IsConnectionLost(error))
        throw LockTimeoutError(error);
    throw DbError(error);
}
