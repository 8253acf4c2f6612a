#pragma once

#include "Database.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Failures of a shared server that the user can wait out or act on. Each one carries the
// database's own error; what the user is told is the UI's business.

// The connection to the server broke (server stopped or restarted) and could not be opened again.
class ConnectionLostError : public DbError
{
public:
    explicit ConnectionLostError(const QSqlError &cause);
};

// Another transaction held the row longer than LockWaitSeconds; the statement was cancelled.
class LockTimeoutError : public DbError
{
public:
    explicit LockTimeoutError(const QSqlError &cause);
};

// How long a store waits for a row that another transaction holds. Firebird 3 has a lock timeout
// per transaction, but Qt's QIBASE driver starts every transaction itself with the server's
// default (wait without limit) and refuses SET TRANSACTION, so the wait is ended from outside.
inline constexpr int LockWaitSeconds = 5;

// Firebird's SQLCODE of a write that met another transaction's change of the same row ("update
// conflicts with concurrent update", "deadlock"): the row was changed and committed while this
// transaction waited for it, or after this transaction's snapshot was taken.
inline constexpr int UpdateConflictCode = -913;

// An error of the connection itself (SQLCODE -902: the server is gone, the network request
// failed, the attachment was shut down) rather than of the statement.
bool IsConnectionLost(const QSqlError &error);

// Closes and opens the connection again; throws ConnectionLostError naming `cause` when the
// server does not answer.
void Reconnect(QSqlDatabase &connection, const QSqlError &cause);

// Whether the server of an open connection still answers, asked without a statement or a
// transaction (fb_ping): a connection whose server stopped or restarted says no. An embedded
// connection always answers.
bool ServerAnswers(const QSqlDatabase &connection);

// Opens again every open connection of the program whose server no longer answers (for code
// that runs its own queries and reaches the general error display with a broken connection).
// True when every connection answers afterwards.
bool ReconnectBrokenConnections();

// Whether a Transaction is open on the connection.
bool InTransaction(const QSqlDatabase &connection);

// Runs `action` on the named connection. A connection left closed by an earlier failed attempt
// is opened first; when the action fails because the connection broke, the connection is opened
// again and the action runs once more. A second failure of the connection, or a server that
// cannot be reached, throws ConnectionLostError. The action must build its own queries, as the
// old ones die with the old attachment. Inside a Transaction nothing is run again: the
// transaction's earlier statements died with the attachment, and a statement run again on a new
// one would be stored without them (ConnectionLostError says so).
template <typename Action>
auto RunReconnecting(const QString &connectionName, Action &&action)
{
    QSqlDatabase connection = QSqlDatabase::database(connectionName, false);
    const bool inTransaction = InTransaction(connection);
    if (connection.isValid() && !connection.isOpen()) {
        if (inTransaction)
            throw ConnectionLostError(connection.lastError());
        Reconnect(connection, connection.lastError());
    }
    try {
        return action();
    } catch (const DbError &error) {
        if (!IsConnectionLost(error.error()) || dynamic_cast<const ConnectionLostError *>(&error))
            throw;
        if (inTransaction)
            throw ConnectionLostError(error.error());
        Reconnect(connection, error.error());
    }
    try {
        return action();
    } catch (const DbError &error) {
        if (IsConnectionLost(error.error()) && !dynamic_cast<const ConnectionLostError *>(&error))
            throw ConnectionLostError(error.error());
        throw;
    }
}

// While alive, cancels the statement running on the connection once LockWaitSeconds have
// passed (fb_cancel_operation, which the client library allows from another thread). A
// statement that gives up that way fails with "operation was cancelled"; fail() turns that
// failure into LockTimeoutError.
class LockWaitLimit
{
public:
    explicit LockWaitLimit(const QSqlDatabase &connection, int seconds = LockWaitSeconds);
    explicit LockWaitLimit(const QSqlDriver *driver, int seconds = LockWaitSeconds);
    ~LockWaitLimit();
    LockWaitLimit(const LockWaitLimit &) = delete;
    LockWaitLimit &operator=(const LockWaitLimit &) = delete;

    bool fired() const;
    // Throws the error of a statement that failed under this limit.
    [[noreturn]] void fail(const QSqlError &error) const;

private:
    void watch(unsigned handle, int seconds);

    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_fired = false;
    std::thread m_thread;
};

// A transaction of several statements on a named connection (the driver otherwise commits every
// statement by itself). Begun when made (a broken connection is opened again first, as nothing
// is lost then); rolled back when it goes without commit(). While it is open, RunReconnecting
// opens no connection again. Throws DbError, ConnectionLostError.
class Transaction
{
public:
    explicit Transaction(const QString &connectionName);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    QString m_connectionName;
    bool m_open = false;
};

// Runs a write statement of code that writes rows itself, as the list layer runs its own: the
// statement waits at most LockWaitSeconds for a row that another transaction holds
// (LockTimeoutError); any other failure throws DbError. The first form runs a prepared query.
void ExecWrite(QSqlQuery &query);
void ExecWrite(QSqlQuery &query, const QString &statement);
