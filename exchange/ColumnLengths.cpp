/*
 * Reads the declared character length of every text column of one table from the system tables
 * RDB$RELATION_FIELDS and RDB$FIELDS, keyed by the trimmed, upper-cased column name.
 */
#include "ColumnLengths.h"

#include "Database.h"

#include <QSqlQuery>

QHash<QString, int> TextColumnLengths(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(
            QStringLiteral("SELECT TRIM(R.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                           "WHERE R.RDB$RELATION_NAME = ? AND F.RDB$CHARACTER_LENGTH IS NOT NULL")))
        throw DbError(query.lastError());
    // The table name is upper-cased to match how the system tables store unquoted names; columns
    // with no character length, such as numbers and dates, are left out by the query.
    query.addBindValue(table.toUpper());
    ExecOrThrow(query);
    QHash<QString, int> lengths;
    while (query.next())
        lengths.insert(query.value(0).toString().toUpper(), query.value(1).toInt());
    return lengths;
}
