#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

// The columns of one event row of the planner database by name (upper case); empty when there is
// no such row.
inline QVariantMap PlanRow(const QSqlDatabase &db, const QString &key)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT * FROM \"PLAN\" WHERE KEY = ?"));
    query.addBindValue(key);
    QVariantMap values;
    if (!query.exec() || !query.next())
        return values;
    for (int i = 0; i < query.record().count(); ++i)
        values.insert(query.record().fieldName(i).toUpper(), query.value(i));
    return values;
}

// How many event rows the planner database holds; -1 when it cannot be read.
inline int PlanRowCount(const QSqlDatabase &db)
{
    QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM \"PLAN\""), db);
    return query.next() ? query.value(0).toInt() : -1;
}
