#pragma once

#include <QList>
#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>

// Reads of committed rows on the attachment of an open QIBASE connection, through the Firebird
// client library beneath Qt's driver.
//
// Qt's driver runs every statement in a read-write snapshot transaction of its own that it
// commits afterwards (a synchronous write of the database when forced writes are on), and it
// keeps that snapshot for as long as a statement stays prepared, so a statement prepared once
// would go on showing the rows of its first run. Here each read runs in a read-only,
// read-committed transaction of its own, which the engine starts and ends without writing the
// database, and sees every row committed before it; the statement is prepared once for the
// attachment and kept (see Statements in CommittedReads.cpp), so moving through a list whose
// detail lists follow it costs about what reading the rows costs.
//
// Values come in the types and forms Qt's driver gives them (text as QString, blobs as
// QByteArray of their bytes, TIMESTAMP as a local QDateTime with milliseconds, DATE, TIME,
// integers as int or qlonglong, scaled numbers as double, BOOLEAN as bool), parameters are bound
// the way it binds them, and errors carry the SQLCODE as their native code, as its errors do.
// Only SELECT statements may be read here; writes stay with the driver.
namespace CommittedReads {

struct Column
{
    QString name;
    QMetaType type;
};

struct Rows
{
    QList<Column> columns;
    QList<QVariant> cells; // row after row, columns.size() values each
    int count = 0;
};

// Runs a SELECT with '?' placeholders bound to values in order and reads every row. The statement
// is prepared once for the attachment and kept for the next read of the same text. Throws DbError.
Rows select(const QSqlDatabase &connection, const QString &text, const QList<QVariant> &values);

// Runs a SELECT once (its statement is not kept) and hands each row to the visitor, which says
// whether to go on. Between rows, a set stop flag ends the read as well; the function then
// returns false. Throws DbError.
using RowVisitor = std::function<bool(const QVariant *row, int width)>;
bool forEachRow(const QSqlDatabase &connection, const QString &text, const QList<QVariant> &values,
                const RowVisitor &visit, const std::atomic_bool *stop = nullptr);

// While it lives, the reads on the connection share one read-only, read-committed transaction
// instead of starting one each: a master list's move reads all its detail lists in one. Each
// read still sees every row committed before it. Scopes on one connection nest; the outermost
// ends the transaction. Keep it short: the transaction stays open until it ends.
class SharedReads
{
public:
    explicit SharedReads(const QSqlDatabase &connection);
    ~SharedReads();
    SharedReads(const SharedReads &) = delete;
    SharedReads &operator=(const SharedReads &) = delete;

private:
    QSqlDatabase m_connection;
    bool m_counted = false; // it joined the connection's scopes
    bool m_outermost = false;
};

// Drops the statements kept for the connection (the next read prepares them again), so that their
// tables can be changed or dropped on this attachment.
void forgetStatements(const QSqlDatabase &connection);

} // namespace CommittedReads
