#pragma once

// Value conversions shared by the list layer's reading and its storing (DataSet.cpp and
// DataSetWrites.cpp); not for use outside the list layer.

#include "Database.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace DataSetValues {

// NULLs become invalid variants and blob bytes become text, so callers see one form for each.
inline QVariant normalized(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value;
}

// A stored local time that the clock skips (02:30 on the night the clocks go forward) reads as an
// invalid QDateTime, which the driver binds as NULL: the row would never match its own values
// again. Bound with its own date and clock time, it stays the value stored.
inline QVariant bindable(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime time = value.toDateTime();
        if (!time.isValid() && time.date().isValid() && time.time().isValid())
            return QDateTime(time.date(), time.time(), Qt::UTC);
    }
    return value;
}

// Prepares a forward-only statement on the connection, binds the values in order and runs it.
inline QSqlQuery RunSelect(const QString &connectionName, const QString &text, const QList<QVariant> &values)
{
    QSqlQuery query(QSqlDatabase::database(connectionName));
    query.setForwardOnly(true);
    if (!query.prepare(text))
        throw DbError(query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DbError(query.lastError());
    return query;
}

} // namespace DataSetValues
