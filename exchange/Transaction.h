#pragma once

#include "Database.h"

#include <QSqlDatabase>

// One transaction on a connection, rolled back unless it was committed: a write that fails or is
// stopped halfway leaves nothing behind. Throws DbError.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db) : m_db(std::move(db))
    {
        if (!m_db.transaction())
            throw DbError(m_db.lastError());
    }
    ~Transaction()
    {
        if (!m_committed)
            m_db.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit()
    {
        if (!m_db.commit())
            throw DbError(m_db.lastError());
        m_committed = true;
    }

private:
    QSqlDatabase m_db;
    bool m_committed = false;
};
