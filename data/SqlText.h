#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reading and rewriting statement texts the way the list layer needs it: string literals,
// quoted names and comments are skipped, so a keyword or a ':name' inside them is left alone.
namespace SqlText {

// True when the word (upper case) stands in the statement outside parentheses, literals and comments.
bool hasTopLevelWord(const QString &sql, const QString &upperWord);
// Adds "condition" to a SELECT: inside its WHERE (joined with AND), or as a new WHERE before
// the clauses that must follow it.
QString addCondition(const QString &sql, const QString &condition);
QString withoutTrailingSemicolon(QString sql);

// Qt's own named-placeholder handling matches names case-sensitively; the statements here name
// fields in any case, so parameters are turned into '?' and bound by position.
struct PositionalSql
{
    QString text;
    QStringList names;
};
PositionalSql toPositional(const QString &sql);

QString quotedName(QString name);
// The name as stored in the system tables: a quoted name keeps its letters, a plain one is upper case.
QString storedName(const QString &name);

} // namespace SqlText
