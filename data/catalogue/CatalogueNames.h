#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <future>
#include <memory>
#include <vector>

class QSqlDatabase;

// The catalogue's document names held in memory for the search window: each name upper-cased
// once, as UTF-8, with its document's key, in the order the database's Polish collation sorts
// the names. Searching them here takes a few milliseconds where the database needs a full scan
// and a sort of every match; only the documents found are then read from the database, by key,
// so a search shows their names and paths as they are stored now (a document deleted meanwhile
// is left out). About 40 bytes a name: the name, its key, and a mask of its pairs of bytes that
// lets a search pass over most names without looking at their text.
//
// The names are read in the table's storage order: walking the name index instead reads the
// table's pages in random order, several times slower on a large catalogue. Until they are sorted
// (sort(), on a thread of its own: a million names take seconds), a search sorts its own matches.
//
// The names are read by the first search after the program starts or after the catalogue was
// marked changed (MarkCatalogueNamesStale), never before; the search window may have them read
// in the background meanwhile (BackgroundNamesRead). Documents added by another program since
// the names were read are noticed by the document generator's value, which each search reads.
class CatalogueNames
{
public:
    struct Document
    {
        QString name;
        QString path;
    };

    CatalogueNames();
    ~CatalogueNames(); // stops a sort still running
    CatalogueNames(CatalogueNames &&other) noexcept;
    CatalogueNames &operator=(CatalogueNames &&other) noexcept;

    // True when the names must be read (again) from that database before a search.
    bool needsLoad(const QSqlDatabase &docs) const;
    void markStale();
    // Changes whenever the names are marked stale: names read before a change carry an older one.
    quint64 generation() const { return m_generation; }
    // Reads every name of the catalogue (throws DbError) and starts sorting them; the names are no
    // longer stale afterwards. A failed read leaves them stale.
    void load(const QSqlDatabase &docs);
    // Every name of the catalogue read into a set of its own, unsorted (throws DbError). Touches
    // nothing shared, so it may run on another thread on a connection made there. A set stop flag
    // ends the read early; the set returned is then stale.
    static CatalogueNames read(const QSqlDatabase &docs, const std::atomic_bool *stop = nullptr);
    // Takes over names read by read(): they are no longer stale; the generation stays.
    void take(CatalogueNames &&read);
    // Starts sorting the names on a thread of their own; searches use the order once it is there.
    void sort();
    bool isSorted(); // takes a finished sort
    void waitUntilSorted();
    // The database file the names were read from.
    const QString &source() const { return m_source; }
    // Marks the names stale when documents were added to the catalogue since they were read
    // (the document generator moved); throws DbError.
    void checkForAdditions(const QSqlDatabase &docs);

    // Documents whose upper-cased name matches the upper-cased pattern the way the database's
    // LIKE does ('%' any run of characters, '_' one character), in name order, each name and
    // path once, at most limit, read from the database (throws DbError).
    QList<Document> find(const QSqlDatabase &docs, const QString &pattern, int limit);

    int size() const;
    // The memory the names take once sorted.
    qsizetype bytes() const;

private:
    struct Block;
    class Matcher;
    // Reads the documents of the keys and appends those that still match to found.
    void fetch(const QSqlDatabase &docs, const std::vector<qint32> &ids, const Matcher &matcher, QList<Document> &found,
               int limit) const;
    void stopSorting();
    static std::shared_ptr<const Block> sortedBlock(std::shared_ptr<const Block> names,
                                                    std::shared_ptr<std::atomic_bool> stop);

    std::shared_ptr<const Block> m_block;
    std::shared_ptr<std::atomic_bool> m_stopSorting;
    std::future<std::shared_ptr<const Block>> m_sorting;
    qint64 m_generator = 0; // the document generator's value when the names were read
    QString m_source;
    bool m_stale = true;
    quint64 m_generation = 0;
};

// The names of the catalogue open as cnDocs, one set for the program run.
CatalogueNames &SearchableNames();
// Called by whatever changes the catalogue's documents: the next search reads them again.
void MarkCatalogueNamesStale();

// The upper case the database's UPPER gives: each character mapped on its own.
QString FoldForSearch(const QString &text);
// Whether text matches a LIKE pattern without an escape character; both already folded.
bool MatchesLikePattern(QStringView text, QStringView pattern);
