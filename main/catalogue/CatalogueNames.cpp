/*
 * Keeps an in-memory copy of the document names and paths from kompo, along with upper-cased
 * names, and matches SQL LIKE patterns against them without querying. load replaces both lists
 * only when the whole query has succeeded. needsLoad asks for a reload when the copy is marked
 * stale or was read from a database of another name. find returns up to limit documents, in the
 * database's order. A single shared instance is reached through SearchableNames.
 */
#include "CatalogueNames.h"

#include "Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A surrogate pair counts as one character, so '_' consumes a whole code point.
int characterLength(QStringView text, qsizetype at)
{
    return at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

bool isWildcard(QChar c)
{
    return c == QLatin1Char('%') || c == QLatin1Char('_');
}

bool hasWildcard(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isWildcard);
}

} // namespace

// Characters are upper-cased one code point at a time, so characters outside the BMP are folded
// too; "zażółć" gives "ZAŻÓŁĆ".
QString FoldForSearch(const QString &text)
{
    QString folded;
    folded.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        folded.append(QChar::fromUcs4(QChar::toUpper(c)));
    return folded;
}

// The comparison is exact, so the text and the pattern must be folded alike. Tracing "%AB_"
// against "XABC": '%' records a resume point, 'A' fails on 'X', and the match resumes one
// character on; "AB" then match and '_' takes "C", so the result is true.
bool MatchesLikePattern(QStringView text, QStringView pattern)
{
    // Backtracking to the last '%' is enough: a later '%' can always take over what an earlier
    // one would have matched.
    qsizetype t = 0, p = 0;
    qsizetype resumePattern = -1, resumeText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern.at(p) == QLatin1Char('%')) {
            resumePattern = ++p;
            resumeText = t;
        } else if (p < pattern.size() && pattern.at(p) == QLatin1Char('_')) {
            t += characterLength(text, t);
            ++p;
        } else if (p < pattern.size() && pattern.at(p) == text.at(t)) {
            ++t;
            ++p;
        } else if (resumePattern >= 0) {
            resumeText += characterLength(text, resumeText);
            t = resumeText;
            p = resumePattern;
        } else {
            return false;
        }
    }
    // Trailing '%' characters match the empty rest of the text.
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

bool CatalogueNames::needsLoad(const QSqlDatabase &docs) const
{
    return m_stale || m_source != docs.databaseName();
}

void CatalogueNames::load(const QSqlDatabase &docs)
{
    // Setting the flag first means that if an exception is thrown, the copy is still stale and the
    // old lists are kept.
    m_stale = true;
    QSqlQuery query(docs);
    query.setForwardOnly(true);
    // The database sorts the names, so the order is its collation's, ties included.
    ExecOrThrow(query, QStringLiteral("SELECT DISTINCT nazwa, sciezka FROM kompo WHERE nazwa IS NOT NULL "
                                      "ORDER BY 1, 2"));
    QList<Document> documents;
    QList<QString> folded;
    while (query.next()) {
        Document document{query.value(0).toString(), query.value(1).toString()};
        folded.append(FoldForSearch(document.name));
        documents.append(std::move(document));
    }
    // next() returns false on an error as well as at the end, so the error is checked here.
    if (query.lastError().isValid())
        throw DbError(query.lastError());
    m_documents = std::move(documents);
    m_folded = std::move(folded);
    m_source = docs.databaseName();
    m_stale = false;
}

QList<CatalogueNames::Document> CatalogueNames::find(const QString &pattern, int limit) const
{
    // The patterns the search window makes are mostly "text%" and "%text%": those need no
    // pattern matching.
    QStringView body(pattern);
    const bool leadingAny = body.startsWith(QLatin1Char('%'));
    if (leadingAny)
        body = body.mid(1);
    const bool trailingAny = body.endsWith(QLatin1Char('%'));
    if (trailingAny)
        body.chop(1);
    // Only a trailing '%' with no other wildcard takes the fast path: "%ABC%" uses contains and
    // "AB%" uses startsWith. "%AB" or "A_C%" go through MatchesLikePattern.
    const bool plain = trailingAny && !hasWildcard(body);

    QList<Document> found;
    for (qsizetype i = 0; i < m_folded.size() && found.size() < limit; ++i) {
        const QString &name = m_folded.at(i);
        const bool matches = !plain ? MatchesLikePattern(name, pattern)
                             : leadingAny ? name.contains(body)
                                          : name.startsWith(body);
        if (matches)
            found.append(m_documents.at(i));
    }
    return found;
}

CatalogueNames &SearchableNames()
{
    static CatalogueNames names;
    return names;
}

void MarkCatalogueNamesStale()
{
    SearchableNames().markStale();
}
