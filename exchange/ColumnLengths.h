#pragma once

#include <QHash>
#include <QString>

class QSqlDatabase;

// The character lengths of the text columns of a table (names upper case), from the database's
// own description of it; values longer than that would be refused halfway through a write.
// Throws DbError.
QHash<QString, int> TextColumnLengths(const QSqlDatabase &db, const QString &table);
