#pragma once

#include <QList>
#include <QString>

class QSqlDatabase;

// The catalogue's document names and paths held in memory for the search window, each name
// upper-cased once, in the order the database sorts the names. Searching the names here takes
// a few milliseconds where the database needs a full scan and a sort of every match.
//
// The names are read by the first search after the program starts or after the catalogue was
// marked changed (MarkCatalogueNamesStale), never before; the search window may have them read
// in the background meanwhile (BackgroundNamesRead).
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
    // Reads every distinct name and path of the catalogue (throws DbError); the names are no
    // longer stale afterwards. A failed read leaves them stale.
    void load(const QSqlDatabase &docs);
    // Every distinct name and path of the catalogue read into a set of its own (throws DbError).
    // Touches nothing shared, so it may run on another thread on a connection made there.
    static CatalogueNames read(const QSqlDatabase &docs);
    // Takes over names read by read(): they are no longer stale; the generation stays.
    void take(CatalogueNames &&read);
    // The database file the names were read from.
    const QString &source() const { return m_source; }

    // Documents whose upper-cased name matches the upper-cased pattern the way the database's
    // LIKE does ('%' any run of characters, '_' one character), in name order, at most limit.
    QList<Document> find(const QString &pattern, int limit) const;

    int size() const { return int(m_documents.size()); }

private:
    QStringView folded(qsizetype index) const;
    qsizetype documentAt(qsizetype position) const;

    QList<Document> m_documents;
    // The names upper-cased, one after another in one block, each followed by a NUL: a search
    // runs through memory in order, and a fragment is looked for in all names at once.
    QString m_folded;
    QList<qsizetype> m_starts; // where each name begins in m_folded, and its end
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
