#pragma once

#include "Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// A clone of a named connection, open while the object lives and removed afterwards; made, used
// and removed on one thread, so that work on another thread never shares the source's handle.
// Throws DbError when the clone cannot be opened.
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
