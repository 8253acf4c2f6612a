/*
 * Scans statement text one character at a time, stepping over literals, quoted names and comments
 * with skipLiteral. Keyword search, WHERE insertion and parameter rewriting therefore see only
 * real code. topLevelWords feeds hasTopLevelWord and addCondition, and toPositional copies the
 * skipped parts unchanged.
 */
#include "SqlText.h"

namespace {

// The index after a string literal, quoted name or comment that starts at i; i when none does.
qsizetype skipLiteral(const QString &sql, qsizetype i)
{
    const QChar c = sql.at(i);
    const qsizetype size = sql.size();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < size) {
            // A doubled quote is an escaped quote, so 'it''s' continues past the pair.
            if (sql.at(j) == c) {
                if (j + 1 < size && sql.at(j + 1) == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        // An unclosed literal runs to the end of the text.
        return size;
    }
    if (i + 1 < size && c == QLatin1Char('-') && sql.at(i + 1) == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
        // A line comment ends after its newline; without a newline it runs to the end.
        return end < 0 ? size : end + 1;
    }
    if (i + 1 < size && c == QLatin1Char('/') && sql.at(i + 1) == QLatin1Char('*')) {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? size : end + 2;
    }
    return i;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// A top-level word of a statement (outside parentheses, literals and comments).
struct Word
{
    QString upper;
    qsizetype start;
    qsizetype end;
};

QList<Word> topLevelWords(const QString &sql)
{
    QList<Word> words;
    int depth = 0;
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype skipped = skipLiteral(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = sql.at(i);
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (isNameStart(c)) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql.at(end)))
                ++end;
            // A name right after ':' is a parameter such as :id, not a word of the statement.
            const bool parameter = i > 0 && sql.at(i - 1) == QLatin1Char(':');
            // Words inside parentheses, such as a subquery's WHERE, are left out.
            if (depth == 0 && !parameter)
                words.append({sql.mid(i, end - i).toUpper(), i, end});
            i = end;
            continue;
        }
        ++i;
    }
    return words;
}

} // namespace

namespace SqlText {

bool hasTopLevelWord(const QString &sql, const QString &upperWord)
{
    for (const Word &word : topLevelWords(sql)) {
        if (word.upper == upperWord)
            return true;
    }
    return false;
}

// Adds "condition" to a SELECT: inside its WHERE (joined with AND), or as a new WHERE before
// the clauses that must follow it.
QString addCondition(const QString &sql, const QString &condition)
{
    static const QStringList tailClauses = {QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("ORDER"),
                                            QStringLiteral("ROWS"),  QStringLiteral("UNION"),  QStringLiteral("PLAN"),
                                            QStringLiteral("FOR"),   QStringLiteral("OFFSET"), QStringLiteral("FETCH")};
    qsizetype whereEnd = -1;
    qsizetype tail = sql.size();
    for (const Word &word : topLevelWords(sql)) {
        // Only the first top-level WHERE counts, and the first tail clause ends the search.
        if (word.upper == QLatin1String("WHERE") && whereEnd < 0) {
            whereEnd = word.end;
        } else if (tailClauses.contains(word.upper)) {
            tail = word.start;
            break;
        }
    }
    const QString rest = sql.mid(tail);
    const QString separator = rest.isEmpty() ? QString() : QStringLiteral(" ");
    if (whereEnd >= 0) {
        // With 'SELECT * FROM t WHERE a=1 OR b=2 ORDER BY x' and c=3 this gives 'SELECT * FROM t
        // WHERE (a=1 OR b=2) AND c=3 ORDER BY x'; the parentheses keep OR from taking in the new
        // condition.
        const QString existing = sql.mid(whereEnd, tail - whereEnd).trimmed();
        return sql.left(whereEnd) + QStringLiteral(" (") + existing + QStringLiteral(") AND ") + condition + separator
            + rest;
    }
    // 'SELECT * FROM t ORDER BY x' with c=3 becomes 'SELECT * FROM t WHERE c=3 ORDER BY x'.
    return sql.left(tail).trimmed() + QStringLiteral(" WHERE ") + condition + separator + rest;
}

QString withoutTrailingSemicolon(QString sql)
{
    sql = sql.trimmed();
    // Repeats, so text ending in '; ;' loses every semicolon and the spaces between them.
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    return sql;
}

PositionalSql toPositional(const QString &sql)
{
    PositionalSql out;
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype skipped = skipLiteral(sql, i);
        if (skipped != i) {
            // Literals and comments are copied unchanged, so a ':name' inside them stays as
            // written.
            out.text += sql.mid(i, skipped - i);
            i = skipped;
            continue;
        }
        // A ':' that no letter or '_' follows is copied as an ordinary character.
        if (sql.at(i) == QLatin1Char(':') && i + 1 < sql.size() && isNameStart(sql.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql.at(end)))
                ++end;
            // There is one name per '?' in order of appearance, so a name used twice is listed
            // twice and must be bound twice.
            out.names.append(sql.mid(i + 1, end - i - 1));
            out.text += QLatin1Char('?');
            i = end;
            continue;
        }
        out.text += sql.at(i);
        ++i;
    }
    return out;
}

QString quotedName(QString name)
{
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The name as stored in the system tables: a quoted name keeps its letters, a plain one is upper case.
QString storedName(const QString &name)
{
    const QString trimmed = name.trimmed();
    // The quotes count only when both ends have one: "Ab" gives Ab, while Ab gives AB.
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"')) && trimmed.endsWith(QLatin1Char('"')))
        return trimmed.mid(1, trimmed.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return trimmed.toUpper();
}

} // namespace SqlText
