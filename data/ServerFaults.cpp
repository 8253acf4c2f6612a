#include "ServerFaults.h"

#include "Logging.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <dlfcn.h>

namespace {

// The client library is already loaded by the QIBASE driver; its cancel call is looked up there
// so that the program needs no development files of Firebird to build.
using CancelOperation = std::intptr_t (*)(std::intptr_t *status, unsigned *handle, unsigned short option);

CancelOperation cancelOperation()
{
    static const CancelOperation function = [] {
        void *library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            library = dlopen("libfbclient.so", RTLD_NOW | RTLD_NOLOAD);
        return library ? reinterpret_cast<CancelOperation>(dlsym(library, "fb_cancel_operation")) : nullptr;
    }();
    return function;
}

constexpr unsigned short CancelRaise = 3; // fb_cancel_raise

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
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!cancelOperation() || !handle.isValid() || handle.metaType().sizeOf() != sizeof(unsigned))
        return;
    const unsigned value = *static_cast<const unsigned *>(handle.constData());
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
