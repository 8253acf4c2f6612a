/*
 * Runs CatalogueNames::read in a std::async task on a cloned connection that the task itself opens
 * and removes, and shares a stop flag with that task. The destructor sets the flag and waits, so
 * the task never outlives the object. take() hands over the result or rethrows the task's
 * exception.
 */
#include "BackgroundNamesRead.h"

#include "Database.h"

#include <QSqlDatabase>

#include <chrono>

namespace {

// A clone of a named connection, open for the life of the object, removed afterwards.
class OwnConnection
{
public:
    OwnConnection(const QString &source, const QString &name)
        : m_name(name), m_db(QSqlDatabase::cloneDatabase(source, name))
    {
        if (!m_db.open())
            throw DbError(m_db.lastError());
    }
    ~OwnConnection()
    {
        m_db.close();
        m_db = QSqlDatabase(); // removeDatabase wants no handle of the connection left
        QSqlDatabase::removeDatabase(m_name);
    }
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;

    const QSqlDatabase &db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

CatalogueNames readOnOwnConnection(const QString &source, const QString &name, std::shared_ptr<std::atomic_bool> stop)
{
    // A stop that comes before the task starts means no connection is opened, and take() then
    // returns empty names.
    if (*stop)
        return {};
    // The connection is destroyed when this function returns, on the worker thread, so it is made
    // and removed on the same thread.
    const OwnConnection connection(source, name);
    return CatalogueNames::read(connection.db(), stop.get());
}

} // namespace

BackgroundNamesRead::BackgroundNamesRead(const QString &connectionName, quint64 generation)
    : m_databaseName(QSqlDatabase::database(connectionName, false).databaseName()), m_generation(generation),
      m_stop(std::make_shared<std::atomic_bool>(false))
{
    // The address tells the connections of reads alive at the same time apart.
    const QString ownName
        = connectionName + QStringLiteral("-names-") + QString::number(reinterpret_cast<quintptr>(this), 16);
    // The task holds its own copy of the shared pointer, so the flag lives as long as either side
    // needs it.
    m_result = std::async(std::launch::async, readOnOwnConnection, connectionName, ownName, m_stop);
}

BackgroundNamesRead::~BackgroundNamesRead()
{
    *m_stop = true;
    wait();
}

bool BackgroundNamesRead::isFor(const QString &databaseName, quint64 generation) const
{
    // A future that was already taken is invalid, so a consumed read matches nothing.
    return m_result.valid() && databaseName == m_databaseName && generation == m_generation;
}

bool BackgroundNamesRead::isFinished() const
{
    return !m_result.valid() || m_result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void BackgroundNamesRead::wait() const
{
    if (m_result.valid())
        m_result.wait();
}

CatalogueNames BackgroundNamesRead::take()
{
    return m_result.get();
}
