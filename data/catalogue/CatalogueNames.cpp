#include "CatalogueNames.h"

#include "CommittedReads.h"
#include "Database.h"

#include <QCollator>
#include <QCollatorSortKey>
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

QCollator polishCollator()
{
    return QCollator(QLocale(QLocale::Polish, QLocale::Poland));
}

// The pairs of neighbouring bytes of a text, each as one of 64 bits.
quint64 bytePairs(QByteArrayView text)
{
    quint64 bits = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        bits |= quint64(1) << ((uchar(text[i]) * 31u + uchar(text[i + 1])) & 63u);
    return bits;
}

// Thrown from a sort's comparison to end it early.
struct SortStopped
{};

} // namespace

// The names as one block: immutable once made, so a sort on another thread can read it while
// searches do.
struct CatalogueNames::Block
{
    QByteArray folded; // the names upper-cased, each followed by a NUL
    std::vector<quint32> starts; // where each name begins in folded, and the end
    std::vector<qint32> ids; // each name's document key
    std::vector<quint64> pairs; // each name's bytePairs
    // Until sorted: the names as stored, which the collation sorts, one after another.
    QByteArray originals;
    std::vector<quint32> originalStarts;
    bool sorted = false;

    qsizetype size() const { return qsizetype(ids.size()); }
    QString original(qsizetype i) const
    {
        return QString::fromUtf8(originals.constData() + originalStarts[size_t(i)],
                                 originalStarts[size_t(i) + 1] - originalStarts[size_t(i)]);
    }
    qsizetype bytes() const
    {
        return folded.capacity() + originals.capacity()
            + qsizetype((starts.capacity() + ids.capacity() + originalStarts.capacity()) * sizeof(quint32))
            + qsizetype(pairs.capacity() * sizeof(quint64));
    }
};

// Finds the names that match one folded pattern.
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
        // Every pair of bytes of the pattern's literal runs stands in a matching name.
        for (const QStringView run : QStringView(m_pattern).tokenize(u'%', Qt::SkipEmptyParts)) {
            for (const QStringView piece : run.tokenize(u'_', Qt::SkipEmptyParts))
                m_pairs |= bytePairs(piece.toUtf8());
        }
    }

    // The first name at index `from` or after that matches; -1 when none does.
    qsizetype next(const Block &names, qsizetype from) const
    {
        const qsizetype count = names.size();
        const char *base = names.folded.constData();
        const quint64 *pairs = names.pairs.data();
        for (qsizetype i = from; i < count; ++i) {
            // Most names lack a pair of the pattern's bytes; their text is never looked at.
            if ((pairs[i] & m_pairs) != m_pairs)
                continue;
            const char *name = base + names.starts[size_t(i)];
            const qsizetype length = names.starts[size_t(i) + 1] - names.starts[size_t(i)] - 1;
            if (m_plain) {
                if (m_inside ? memmem(name, size_t(length), m_body.constData(), size_t(m_body.size())) != nullptr
                             : length >= m_body.size() && memcmp(name, m_body.constData(), size_t(m_body.size())) == 0)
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
    quint64 m_pairs = 0;
    bool m_inside = false;
    bool m_plain = false;
};

// The block in the collation's order, or null when stopped.
std::shared_ptr<const CatalogueNames::Block> CatalogueNames::sortedBlock(std::shared_ptr<const Block> names,
                                                                         std::shared_ptr<std::atomic_bool> stop)
{
    struct Entry
    {
        QCollatorSortKey key;
        qsizetype index;
    };
    const QCollator collator = polishCollator();
    std::vector<Entry> entries;
    entries.reserve(size_t(names->size()));
    for (qsizetype i = 0; i < names->size(); ++i) {
        if (i % 4096 == 0 && *stop)
            return nullptr;
        entries.push_back({collator.sortKey(names->original(i)), i});
    }
    unsigned comparisons = 0;
    try {
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
            if (++comparisons % 4096 == 0 && *stop)
                throw SortStopped();
            return a.key.compare(b.key) < 0;
        });
    } catch (const SortStopped &) {
        return nullptr;
    }
    auto sorted = std::make_shared<Block>();
    sorted->folded.reserve(names->folded.size());
    sorted->starts.reserve(entries.size() + 1);
    sorted->ids.reserve(entries.size());
    sorted->pairs.reserve(entries.size());
    for (const Entry &entry : entries) {
        const quint32 start = names->starts[size_t(entry.index)];
        sorted->starts.push_back(quint32(sorted->folded.size()));
        sorted->folded.append(names->folded.constData() + start, names->starts[size_t(entry.index) + 1] - start);
        sorted->ids.push_back(names->ids[size_t(entry.index)]);
        sorted->pairs.push_back(names->pairs[size_t(entry.index)]);
    }
    sorted->starts.push_back(quint32(sorted->folded.size()));
    sorted->sorted = true;
    return sorted;
}

CatalogueNames::CatalogueNames() = default;

CatalogueNames::~CatalogueNames()
{
    stopSorting();
}

CatalogueNames::CatalogueNames(CatalogueNames &&other) noexcept
{
    *this = std::move(other);
}

CatalogueNames &CatalogueNames::operator=(CatalogueNames &&other) noexcept
{
    stopSorting();
    m_block = std::move(other.m_block);
    m_stopSorting = std::move(other.m_stopSorting);
    m_sorting = std::move(other.m_sorting);
    m_generator = other.m_generator;
    m_source = std::move(other.m_source);
    m_stale = other.m_stale;
    m_generation = other.m_generation;
    return *this;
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
    stopSorting();
    m_block.reset();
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
    auto block = std::make_shared<Block>();
    const bool complete = CommittedReads::forEachRow(
        docs, QStringLiteral("SELECT KMP_ID, NAZWA FROM kompo WHERE NAZWA IS NOT NULL"), {},
        [&](const QVariant *row, int) {
            const QString name = row[1].toString();
            block->ids.push_back(row[0].toInt());
            block->starts.push_back(quint32(block->folded.size()));
            const QByteArray folded = FoldForSearch(name).toUtf8();
            block->pairs.push_back(bytePairs(folded));
            block->folded += folded;
            block->folded += '\0';
            block->originalStarts.push_back(quint32(block->originals.size()));
            block->originals += name.toUtf8();
            return true;
        },
        stop);
    if (!complete)
        return names;
    block->starts.push_back(quint32(block->folded.size()));
    block->originalStarts.push_back(quint32(block->originals.size()));
    names.m_block = std::move(block);
    names.m_source = docs.databaseName();
    names.m_stale = false;
    return names;
}

void CatalogueNames::take(CatalogueNames &&read)
{
    if (read.m_stale)
        return; // a read that was stopped
    stopSorting();
    m_block = std::move(read.m_block);
    m_generator = read.m_generator;
    m_source = std::move(read.m_source);
    m_stale = false;
    sort();
}

void CatalogueNames::sort()
{
    if (!m_block || m_block->sorted || m_sorting.valid())
        return;
    m_stopSorting = std::make_shared<std::atomic_bool>(false);
    try {
        m_sorting = std::async(std::launch::async, sortedBlock, m_block, m_stopSorting);
    } catch (const std::system_error &) {
        // No thread to be had: searches go on sorting their own matches.
    }
}

bool CatalogueNames::isSorted()
{
    if (m_sorting.valid() && m_sorting.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        if (std::shared_ptr<const Block> sorted = m_sorting.get())
            m_block = std::move(sorted);
    }
    return m_block && m_block->sorted;
}

void CatalogueNames::waitUntilSorted()
{
    if (m_sorting.valid())
        m_sorting.wait();
    isSorted();
}

void CatalogueNames::stopSorting()
{
    if (!m_sorting.valid())
        return;
    *m_stopSorting = true;
    m_sorting.wait();
    m_sorting = {};
}

void CatalogueNames::checkForAdditions(const QSqlDatabase &docs)
{
    if (!m_stale && documentGenerator(docs) != m_generator)
        markStale();
}

int CatalogueNames::size() const
{
    return m_block ? int(m_block->size()) : 0;
}

qsizetype CatalogueNames::bytes() const
{
    return m_block ? m_block->bytes() : 0;
}

QList<CatalogueNames::Document> CatalogueNames::find(const QSqlDatabase &docs, const QString &pattern, int limit)
{
    QList<Document> found;
    if (!m_block || limit <= 0)
        return found;
    isSorted();
    const std::shared_ptr<const Block> names = m_block;
    const Matcher matcher(pattern);

    // Unsorted names: every match, in the collation's order.
    std::vector<qsizetype> ordered;
    if (!names->sorted) {
        struct Match
        {
            QCollatorSortKey key;
            qsizetype index;
        };
        const QCollator collator = polishCollator();
        std::vector<Match> matches;
        for (qsizetype i = matcher.next(*names, 0); i >= 0; i = matcher.next(*names, i + 1))
            matches.push_back({collator.sortKey(names->original(i)), i});
        std::stable_sort(matches.begin(), matches.end(),
                         [](const Match &a, const Match &b) { return a.key.compare(b.key) < 0; });
        for (const Match &match : matches)
            ordered.push_back(match.index);
    }
    size_t taken = 0;
    qsizetype next = 0;
    const auto nextCandidate = [&]() -> qsizetype {
        if (!names->sorted)
            return taken < ordered.size() ? ordered[taken++] : -1;
        const qsizetype found = next >= 0 ? matcher.next(*names, next) : -1;
        next = found >= 0 ? found + 1 : -1;
        return found;
    };

    std::vector<qint32> batch;
    for (bool more = true; more && found.size() < limit;) {
        // As many candidates as are still wanted: most are found as they were read.
        const size_t wanted = size_t(qMin<qsizetype>(FetchBatch, limit - found.size()));
        batch.clear();
        while (batch.size() < wanted) {
            const qsizetype candidate = nextCandidate();
            if (candidate < 0) {
                more = false;
                break;
            }
            batch.push_back(names->ids[size_t(candidate)]);
        }
        if (!batch.empty())
            fetch(docs, batch, matcher, found, limit);
    }
    return found;
}

void CatalogueNames::fetch(const QSqlDatabase &docs, const std::vector<qint32> &ids, const Matcher &matcher,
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
