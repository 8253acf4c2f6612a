#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <vector>

class QSqlDatabase;

// The catalogue's document names held in memory for the search window: each name upper-cased
// once, as UTF-8, with its document's key, in the order the database's Polish collation sorts
// the names. Searching them here takes a few milliseconds where the database needs a full scan
// and a sort of every match; only the documents found are then read from the database, by key,
// so a search shows their names and paths as they are stored now (a document deleted meanwhile
// is left out). About 30 bytes a name.
//
// The names are read in the table's storage order (walking the name index instead reads the
// table's pages in random order, several times slower on a large catalogue) and sorted here with
// the collation's sort keys.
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

    // True when the names must be read (again) from that database before a search.
    bool needsLoad(const QSqlDatabase &docs) const;
    void markStale();
    // Changes whenever the names are marked stale: names read before a change carry an older one.
    quint64 generation() const { return m_generation; }
    // Reads every name of the catalogue (throws DbError); the names are no longer stale
    // afterwards. A failed read leaves them stale.
    void load(const QSqlDatabase &docs);
    // Every name of the catalogue read into a set of its own (throws DbError). Touches nothing
    // shared, so it may run on another thread on a connection made there. A set stop flag ends
    // the read early; the set returned is then stale.
    static CatalogueNames read(const QSqlDatabase &docs, const std::atomic_bool *stop = nullptr);
    // Takes over names read by read(): they are no longer stale; the generation stays.
    void take(CatalogueNames &&read);
    // The database file the names were read from.
    const QString &source() const { return m_source; }
    // Marks the names stale when documents were added to the catalogue since they were read
    // (the document generator moved); throws DbError.
    void checkForAdditions(const QSqlDatabase &docs);

    // Documents whose upper-cased name matches the upper-cased pattern the way the database's
    // LIKE does ('%' any run of characters, '_' one character), in name order, each name and
    // path once, at most limit, read from the database (throws DbError).
    QList<Document> find(const QSqlDatabase &docs, const QString &pattern, int limit) const;

    int size() const { return int(m_ids.size()); }
    // The memory the names take.
    qsizetype bytes() const;

private:
    class Matcher;
    // Reads the documents of the keys and appends those that still match to found.
    void fetch(const QSqlDatabase &docs, const std::vector<qint32> &ids, const QString &pattern, QList<Document> &found,
               int limit) const;

    QByteArray m_folded; // the names upper-cased, in order, each followed by a NUL
    std::vector<quint32> m_starts; // where each name begins in m_folded, and the end
    std::vector<qint32> m_ids; // each name's document key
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
