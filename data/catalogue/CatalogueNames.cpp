#include "CatalogueNames.h"

#include "Database.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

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

void appendFolded(QString &target, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            target.append(QChar::fromUcs4(QChar::toUpper(QChar::surrogateToUcs4(c, text.at(i + 1)))));
            ++i;
        } else {
            target.append(QChar(QChar::toUpper(c.unicode())));
        }
    }
}

QString FoldForSearch(const QString &text)
{
    QString folded;
    folded.reserve(text.size());
    appendFolded(folded, text);
    return folded;
}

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
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

bool CatalogueNames::needsLoad(const QSqlDatabase &docs) const
{
    return m_stale || m_source != docs.databaseName();
}

void CatalogueNames::markStale()
{
    m_stale = true;
    ++m_generation;
    // Freed now rather than by the next search, which then only swaps in what was read meanwhile.
    m_documents = {};
    m_folded = {};
    m_starts = {};
}

void CatalogueNames::load(const QSqlDatabase &docs)
{
    m_stale = true;
    take(read(docs));
}

CatalogueNames CatalogueNames::read(const QSqlDatabase &docs)
{
    QSqlQuery query(docs);
    query.setForwardOnly(true);
    // In name order as the database's collation sorts, read along the index of names with no sort
    // of its own; a name's copies with the same path are kept once.
    ExecOrThrow(query, QStringLiteral("SELECT nazwa, sciezka FROM kompo WHERE nazwa IS NOT NULL ORDER BY nazwa"));
    CatalogueNames names;
    QSet<QString> pathsOfName;
    while (query.next()) {
        Document document{query.value(0).toString(), query.value(1).toString()};
        if (names.m_documents.isEmpty() || names.m_documents.constLast().name != document.name)
            pathsOfName.clear();
        if (pathsOfName.contains(document.path))
            continue;
        pathsOfName.insert(document.path);
        names.m_starts.append(names.m_folded.size());
        appendFolded(names.m_folded, document.name);
        names.m_folded.append(QChar(0));
        names.m_documents.append(std::move(document));
    }
    if (query.lastError().isValid())
        throw DbError(query.lastError());
    names.m_starts.append(names.m_folded.size());
    names.m_source = docs.databaseName();
    names.m_stale = false;
    return names;
}

void CatalogueNames::take(CatalogueNames &&read)
{
    m_documents = std::move(read.m_documents);
    m_folded = std::move(read.m_folded);
    m_starts = std::move(read.m_starts);
    m_source = std::move(read.m_source);
    m_stale = false;
}

QStringView CatalogueNames::folded(qsizetype index) const
{
    return QStringView(m_folded).mid(m_starts.at(index), m_starts.at(index + 1) - m_starts.at(index) - 1);
}

qsizetype CatalogueNames::documentAt(qsizetype position) const
{
    return std::upper_bound(m_starts.begin(), m_starts.end(), position) - m_starts.begin() - 1;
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
    const bool plain = trailingAny && !hasWildcard(body) && !body.contains(QChar(0));

    QList<Document> found;
    if (plain && leadingAny && !body.isEmpty()) {
        // The fragment holds no NUL, so a place where it is found lies inside one name.
        qsizetype from = 0;
        while (found.size() < limit) {
            const qsizetype at = QStringView(m_folded).indexOf(body, from);
            if (at < 0)
                break;
            const qsizetype index = documentAt(at);
            found.append(m_documents.at(index));
            from = m_starts.at(index + 1);
        }
        return found;
    }
    for (qsizetype i = 0; i < m_documents.size() && found.size() < limit; ++i) {
        const QStringView name = folded(i);
        if (plain ? (leadingAny || name.startsWith(body)) : MatchesLikePattern(name, pattern))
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
