#include "CatalogueNames.h"

#include "CommittedReads.h"
#include "Database.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSqlDatabase>

#include <algorithm>
#include <cstring>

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

namespace {

// The documents found are read by key this many at a time, with one statement prepared once.
constexpr int FetchBatch = 25;

QString fetchStatement()
{
    QStringList marks;
    for (int i = 0; i < FetchBatch; ++i)
        marks.append(QStringLiteral("?"));
    return QStringLiteral("SELECT KMP_ID, NAZWA, SCIEZKA FROM kompo WHERE KMP_ID IN (%1)").arg(marks.join(u", "));
}

qint64 documentGenerator(const QSqlDatabase &docs)
{
    const CommittedReads::Rows rows
        = CommittedReads::select(docs, QStringLiteral("SELECT GEN_ID(g_kompo, 0) FROM RDB$DATABASE"), {});
    return rows.count > 0 ? rows.cells.at(0).toLongLong() : 0;
}

} // namespace

// Finds the names that match one folded pattern, in order.
class CatalogueNames::Matcher
{
public:
    explicit Matcher(const QString &pattern) : m_pattern(FoldForSearch(pattern))
    {
        // The patterns the search window makes are mostly "text%" and "%text%": those need no
        // pattern matching, only a search of the bytes.
        QStringView body(m_pattern);
        m_inside = body.startsWith(QLatin1Char('%'));
        if (m_inside)
            body = body.mid(1);
        const bool trailingAny = body.endsWith(QLatin1Char('%'));
        if (trailingAny)
            body.chop(1);
        m_plain = trailingAny && !hasWildcard(body) && !body.contains(QChar(0));
        m_body = body.toUtf8();
    }

    // The first name at index `from` or after that matches; -1 when none does.
    qsizetype next(const CatalogueNames &names, qsizetype from) const
    {
        const qsizetype count = names.size();
        const char *base = names.m_folded.constData();
        if (m_plain && m_inside && !m_body.isEmpty()) {
            // The fragment holds no NUL, so a place where it is found lies inside one name.
            if (from >= count)
                return -1;
            const qsizetype offset = names.m_starts[size_t(from)];
            const void *hit = memmem(base + offset, size_t(names.m_folded.size() - offset), m_body.constData(),
                                     size_t(m_body.size()));
            if (!hit)
                return -1;
            const quint32 at = quint32(static_cast<const char *>(hit) - base);
            return std::upper_bound(names.m_starts.begin(), names.m_starts.end(), at) - names.m_starts.begin() - 1;
        }
        for (qsizetype i = from; i < count; ++i) {
            const char *name = base + names.m_starts[size_t(i)];
            const qsizetype length = names.m_starts[size_t(i) + 1] - names.m_starts[size_t(i)] - 1;
            if (m_plain) {
                if (m_inside
                    || (length >= m_body.size() && memcmp(name, m_body.constData(), size_t(m_body.size())) == 0))
                    return i;
            } else if (MatchesLikePattern(QString::fromUtf8(name, length), m_pattern)) {
                return i;
            }
        }
        return -1;
    }

    bool matches(const QString &name) const { return MatchesLikePattern(FoldForSearch(name), m_pattern); }

private:
    QString m_pattern;
    QByteArray m_body;
    bool m_inside = false;
    bool m_plain = false;
};

bool CatalogueNames::needsLoad(const QSqlDatabase &docs) const
{
    return m_stale || m_source != docs.databaseName();
}

void CatalogueNames::markStale()
{
    m_stale = true;
    ++m_generation;
    // Freed now rather than by the next search, which then only swaps in what was read meanwhile.
    m_folded = {};
    m_starts = {};
    m_ids = {};
}

void CatalogueNames::load(const QSqlDatabase &docs)
{
    m_stale = true;
    take(read(docs));
}

CatalogueNames CatalogueNames::read(const QSqlDatabase &docs, const std::atomic_bool *stop)
{
    CatalogueNames names;
    // Read first: a document added during the read is then taken for an addition by the next search.
    names.m_generator = documentGenerator(docs);

    struct Entry
    {
        QCollatorSortKey key;
        quint32 start;
        qint32 id;
    };
    const QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
    std::vector<Entry> entries;
    QByteArray folded;
    const bool complete = CommittedReads::forEachRow(
        docs, QStringLiteral("SELECT KMP_ID, NAZWA FROM kompo WHERE NAZWA IS NOT NULL"), {},
        [&](const QVariant *row, int) {
            const QString name = row[1].toString();
            entries.push_back({collator.sortKey(name), quint32(folded.size()), row[0].toInt()});
            folded += FoldForSearch(name).toUtf8();
            folded += '\0';
            return true;
        },
        stop);
    if (!complete)
        return names;
    // A stop reaches the sort too, every few thousand comparisons: sorting a million names takes
    // most of a second.
    struct Stopped
    {};
    unsigned comparisons = 0;
    try {
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
            if (stop && ++comparisons % 4096 == 0 && stop->load(std::memory_order_relaxed))
                throw Stopped();
            return a.key.compare(b.key) < 0;
        });
    } catch (const Stopped &) {
        return names;
    }

    names.m_folded.reserve(folded.size());
    names.m_starts.reserve(entries.size() + 1);
    names.m_ids.reserve(entries.size());
    for (const Entry &entry : entries) {
        names.m_starts.push_back(quint32(names.m_folded.size()));
        names.m_folded.append(folded.constData() + entry.start,
                              qsizetype(strlen(folded.constData() + entry.start)) + 1);
        names.m_ids.push_back(entry.id);
    }
    names.m_starts.push_back(quint32(names.m_folded.size()));
    names.m_source = docs.databaseName();
    names.m_stale = false;
    return names;
}

void CatalogueNames::take(CatalogueNames &&read)
{
    if (read.m_stale)
        return; // a read that was stopped
    m_folded = std::move(read.m_folded);
    m_starts = std::move(read.m_starts);
    m_ids = std::move(read.m_ids);
    m_generator = read.m_generator;
    m_source = std::move(read.m_source);
    m_stale = false;
}

void CatalogueNames::checkForAdditions(const QSqlDatabase &docs)
{
    if (!m_stale && documentGenerator(docs) != m_generator)
        markStale();
}

qsizetype CatalogueNames::bytes() const
{
    return m_folded.capacity() + qsizetype(m_starts.capacity() * sizeof(quint32))
        + qsizetype(m_ids.capacity() * sizeof(qint32));
}

QList<CatalogueNames::Document> CatalogueNames::find(const QSqlDatabase &docs, const QString &pattern, int limit) const
{
    QList<Document> found;
    const Matcher matcher(pattern);
    std::vector<qint32> batch;
    qsizetype next = 0;
    while (found.size() < limit && next >= 0) {
        // As many candidates as are still wanted: most are found as they were read.
        const qsizetype wanted = qMin<qsizetype>(FetchBatch, limit - found.size());
        batch.clear();
        while (qsizetype(batch.size()) < wanted && (next = matcher.next(*this, next)) >= 0)
            batch.push_back(m_ids[size_t(next++)]);
        if (batch.empty())
            break;
        fetch(docs, batch, pattern, found, limit);
    }
    return found;
}

void CatalogueNames::fetch(const QSqlDatabase &docs, const std::vector<qint32> &ids, const QString &pattern,
                           QList<Document> &found, int limit) const
{
    QList<QVariant> keys;
    for (qint32 id : ids)
        keys.append(id);
    while (keys.size() < FetchBatch)
        keys.append(QVariant());
    const CommittedReads::Rows rows = CommittedReads::select(docs, fetchStatement(), keys);
    QHash<qint32, qsizetype> rowOf;
    for (int row = 0; row < rows.count; ++row)
        rowOf.insert(rows.cells.at(row * 3).toInt(), row);
    const Matcher matcher(pattern);
    for (qint32 id : ids) {
        const auto row = rowOf.constFind(id);
        if (row == rowOf.constEnd() || found.size() >= limit)
            continue; // deleted since the names were read
        const QVariant name = rows.cells.at(*row * 3 + 1);
        if (name.isNull() || !matcher.matches(name.toString()))
            continue; // renamed by another program since
        Document document{name.toString(), rows.cells.at(*row * 3 + 2).toString()};
        const bool seen = std::any_of(found.cbegin(), found.cend(), [&](const Document &other) {
            return other.name == document.name && other.path == document.path;
        });
        if (!seen)
            found.append(std::move(document));
    }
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
