#pragma once

#include "DataSet.h"
#include "PrivateServer.h"
#include "Recorders.h"
#include "register/RegisterLists.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// A register database on a private Firebird server that the test may stop and start, and a
// plain connection for checking what the database holds.
struct ServerFixture
{
    PrivateServer server;
    QString registerPath = server.addDatabase(DbKind::Register);
    QString plannerPath = server.addDatabase(DbKind::Planner);
    QString docsPath = server.addDatabase(DbKind::Docs);

    QSqlDatabase openRegister(const QString &name) { return server.open(registerPath, name); }
    QSqlDatabase openPlanner(const QString &name) { return server.open(plannerPath, name); }
    QSqlDatabase openDocs(const QString &name) { return server.open(docsPath, name); }

    // The first column of the first row of a query on a fresh connection of its own.
    QVariant scalar(const QString &path, const QString &sql, const QVariantList &values = {})
    {
        const QString name = QStringLiteral("check%1").arg(++m_checks);
        QVariant result;
        {
            QSqlDatabase db = server.open(path, name);
            QSqlQuery query(db);
            query.prepare(sql);
            for (const QVariant &value : values)
                query.addBindValue(value);
            if (!query.exec() || !query.next())
                qWarning() << "check failed:" << sql << query.lastError().text();
            else
                result = query.value(0);
            db.close();
        }
        return result;
    }

private:
    int m_checks = 0;
};

// Stores a new contractor through a list and returns its key.
inline int AddContractor(TRegisterLists &lists, const QString &name)
{
    lists.qklienci->append();
    lists.qklienci->setValue(QStringLiteral("NAZWA"), name);
    lists.qklienci->post();
    return lists.qklienci->value(QStringLiteral("ROW_ID")).toInt();
}
