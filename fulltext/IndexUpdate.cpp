/*
 * Brings a Xapian index up to date with a list of source documents. IndexUpdate::run opens the
 * index, rebuilding it when it is damaged or of another version. An Updater then compares each
 * listed document with the entries read from the index: it indexes new and changed documents,
 * removes those no longer listed, and commits in batches. After many writes the index is compacted
 * into a fresh copy. Damage met during the update leads to one rebuild and a second attempt.
 */
#include "IndexUpdate.h"

#include "FullTextLog.h"
#include "IndexSchema.h"
#include "TextExtraction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>

namespace {

// Work between two commits at most: searches see new documents soon, and a stopped update
// loses little.
constexpr int CommitEveryDocuments = 500;
// Example: a commit follows the 500th write, or the first write made three seconds or more after
// the last commit. The clock is only looked at when something is written.
constexpr qint64 CommitEveryMs = 3000;
// After this many documents written or removed the index is compacted: an index grown document
// by document takes about twice the space, and searches read more blocks.
constexpr int CompactAfterDocuments = 1000;

// What the index already holds for one key: the document id, the stamp and category it was written
// with, and whether reading it had failed.
struct IndexedEntry
{
    Xapian::docid id = 0;
    std::string stamp;
    std::string category;
    bool failed = false;
};

class IndexDamaged : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

QString describe(const Xapian::Error &error)
{
    return QString::fromStdString(error.get_type()) + QStringLiteral(": ") + QString::fromStdString(error.get_msg());
}

// Opens the index for writing; a damaged one or one of another version is removed and made anew.
Xapian::WritableDatabase openOrRebuild(const QString &folder, bool &rebuilt)
{
    const std::string path = QFile::encodeName(folder).toStdString();
    try {
        Xapian::WritableDatabase database(path, Xapian::DB_CREATE_OR_OPEN);
        if (database.get_metadata(IndexSchema::VersionKey) == IndexSchema::Version)
            return database;
        // An empty index, new or not, needs no rebuild: it is only stamped with the current
        // version, and still counts as rebuilt.
        if (database.get_doccount() == 0) {
            database.set_metadata(IndexSchema::VersionKey, IndexSchema::Version);
            database.commit();
            rebuilt = true;
            return database;
        }
        qCInfo(lcFullText, "The index in %s is of another version; it is built anew", qUtf8Printable(folder));
    } catch (const Xapian::DatabaseLockError &) {
        throw;
    } catch (const Xapian::DatabaseError &error) {
        qCWarning(lcFullText, "The index in %s cannot be opened (%s); it is built anew", qUtf8Printable(folder),
                  qUtf8Printable(describe(error)));
    }
    // The database opened in the try block has been destroyed by here, before its folder is
    // removed.
    if (!IndexUpdate::remove(folder))
        throw Xapian::DatabaseCreateError("the damaged index cannot be removed");
    rebuilt = true;
    Xapian::WritableDatabase database(path, Xapian::DB_CREATE_OR_OVERWRITE);
    database.set_metadata(IndexSchema::VersionKey, IndexSchema::Version);
    database.commit();
    return database;
}

QHash<QByteArray, IndexedEntry> readEntries(const Xapian::Database &database)
{
    QHash<QByteArray, IndexedEntry> entries;
    // Every document with a key becomes an entry. The other slots are then read in three passes
    // over their value streams and matched by document id.
    for (auto key = database.valuestream_begin(IndexSchema::KeySlot);
         key != database.valuestream_end(IndexSchema::KeySlot); ++key)
        entries.insert(QByteArray::fromStdString(*key), {key.get_docid(), {}, {}, false});
    // Pointers into entries stay valid because nothing is inserted into it after they are taken.
    QHash<Xapian::docid, IndexedEntry *> byId;
    for (IndexedEntry &entry : entries)
        byId.insert(entry.id, &entry);
    auto stream = [&](IndexSchema::Slot slot, auto assign) {
        for (auto value = database.valuestream_begin(slot); value != database.valuestream_end(slot); ++value)
            if (IndexedEntry *entry = byId.value(value.get_docid()))
                assign(*entry, *value);
    };
    stream(IndexSchema::StampSlot, [](IndexedEntry &entry, const std::string &value) { entry.stamp = value; });
    stream(IndexSchema::CategorySlot, [](IndexedEntry &entry, const std::string &value) { entry.category = value; });
    stream(IndexSchema::FailureSlot,
           [](IndexedEntry &entry, const std::string &value) { entry.failed = !value.empty(); });
    return entries;
}

class Updater
{
public:
    Updater(Xapian::WritableDatabase &database, WordTerms &terms, const std::atomic_bool &cancel,
            const IndexUpdate::Progress &progress, UpdateSummary &summary)
        : m_database(database), m_terms(terms), m_cancel(cancel), m_progress(progress), m_summary(summary)
    {
        // Registers m_accented so WordTerms can fill it while documents are built. The destructor
        // unregisters it, since terms lives on after this Updater and is reused on a second
        // attempt.
        m_terms.collectAccented(&m_accented);
    }
    ~Updater() { m_terms.collectAccented(nullptr); }
    Updater(const Updater &) = delete;
    Updater &operator=(const Updater &) = delete;

    void run(const QList<SourceDocument> &documents)
    {
        QHash<QByteArray, IndexedEntry> entries = readEntries(m_database);
        m_summary.documents = int(documents.size());
        m_sinceCommit.start();
        int done = 0;
        for (const SourceDocument &document : documents) {
            if (m_cancel.load()) {
                m_summary.cancelled = true;
                break;
            }
            const QByteArray key = document.key();
            const auto entry = entries.constFind(key);
            if (entry == entries.constEnd()) {
                index(document);
            } else {
                // Matched entries are erased, so what is left after the loop is exactly the keys
                // no longer listed.
                refresh(document, *entry);
                entries.erase(entry);
            }
            // Progress counts every document visited, unchanged ones included.
            if (m_progress)
                m_progress(++done, m_summary.documents);
        }
        // After a cancel the unvisited documents are still in entries, so nothing is deleted;
        // otherwise they would be lost from the index.
        if (!m_summary.cancelled) {
            for (const IndexedEntry &gone : std::as_const(entries)) {
                m_database.delete_document(gone.id);
                ++m_summary.removed;
            }
        }
        // The final commit keeps whatever the last batch wrote, also after a cancel.
        m_database.commit();
    }

private:
    void refresh(const SourceDocument &document, const IndexedEntry &entry)
    {
        const QString stamp = FileStamp(document.filePath);
        // A stamp that differs, including one now empty because the file is gone, reindexes the
        // document.
        if (stamp.toStdString() != entry.stamp) {
            index(document, stamp);
            return;
        }
        ++m_summary.unchanged;
        // Only the category changed: the stored document gets the new value without its file being
        // read again.
        if (entry.category != document.category.toStdString()) {
            Xapian::Document stored = m_database.get_document(entry.id);
            stored.add_value(IndexSchema::CategorySlot, document.category.toStdString());
            m_database.replace_document(entry.id, stored);
            written();
        }
    }

    void index(const SourceDocument &document) { index(document, FileStamp(document.filePath)); }

    void index(const SourceDocument &document, const QString &stamp)
    {
        const ExtractedText text = stamp.isEmpty() ? ExtractedText::failed(QStringLiteral("the file does not exist"))
                                                   : ExtractText(document.filePath, &m_cancel);
        // After a cancel nothing is written, so the document keeps its old entry, or stays absent,
        // until the next update.
        if (m_cancel.load())
            return; // a read cut short is no failure of the document
        if (!text.ok()) {
            qCWarning(lcFullText, "Not indexed: %s (%s): %s", qUtf8Printable(document.name),
                      qUtf8Printable(document.filePath), qUtf8Printable(text.failure));
            ++m_summary.unreadable;
        } else {
            ++m_summary.indexed;
        }
        // Replacing by the unique term adds the document when the key is new and overwrites it
        // otherwise. Unreadable documents are written too, with their failure, so their stamp
        // stops them from being retried.
        m_database.replace_document(IndexSchema::uniqueTerm(document.key()),
                                    IndexSchema::build(document, stamp, text, m_terms));
        addSynonyms();
        written();
    }

    void addSynonyms()
    {
        // Each collected word becomes a synonym of all its base-form terms. The list is then
        // cleared so the next document adds only its own.
        for (const WordTerms::Terms &word : m_accented)
            for (const std::string &form : word.baseForms)
                m_database.add_synonym(word.folded, IndexSchema::BaseFormPrefix + form);
        m_accented.clear();
    }

    void written()
    {
        if (++m_uncommitted >= CommitEveryDocuments || m_sinceCommit.elapsed() >= CommitEveryMs) {
            m_database.commit();
            m_uncommitted = 0;
            m_sinceCommit.restart();
        }
    }

    Xapian::WritableDatabase &m_database;
    WordTerms &m_terms;
    const std::atomic_bool &m_cancel;
    const IndexUpdate::Progress &m_progress;
    UpdateSummary &m_summary;
    int m_uncommitted = 0;
    QElapsedTimer m_sinceCommit;
    std::vector<WordTerms::Terms> m_accented;
};

// Writes a compacted copy beside the index and puts it in the index's place; on any failure the
// index stays as it was.
void compact(const QString &folder)
{
    // Example: for a folder /data/index the copy is /data/index.compacted and the old index moves
    // to /data/index.old. Leftovers of an earlier run are removed first.
    const QString compacted = folder + QStringLiteral(".compacted");
    const QString old = folder + QStringLiteral(".old");
    IndexUpdate::remove(compacted);
    IndexUpdate::remove(old);
    try {
        Xapian::Database(QFile::encodeName(folder).toStdString()).compact(QFile::encodeName(compacted).toStdString());
    } catch (const Xapian::Error &error) {
        qCWarning(lcFullText, "The index in %s was not compacted: %s", qUtf8Printable(folder),
                  qUtf8Printable(describe(error)));
        IndexUpdate::remove(compacted);
        return;
    }
    QDir dir;
    // Two renames swap the copy in; if the second fails, the old index is renamed back.
    if (!dir.rename(folder, old)) {
        IndexUpdate::remove(compacted);
        return;
    }
    if (!dir.rename(compacted, folder)) {
        dir.rename(old, folder);
        IndexUpdate::remove(compacted);
        return;
    }
    IndexUpdate::remove(old);
}

} // namespace

IndexUpdate::IndexUpdate(const QString &folder, std::shared_ptr<const PolishStemmer> stemmer,
                         const std::atomic_bool &cancel)
    : m_folder(folder), m_stemmer(std::move(stemmer)), m_cancel(cancel)
{}

bool IndexUpdate::remove(const QString &folder)
{
    QDir dir(folder);
    // A folder that does not exist counts as removed.
    return !dir.exists() || dir.removeRecursively();
}

UpdateSummary IndexUpdate::run(const QList<SourceDocument> &documents, const Progress &progress)
{
    UpdateSummary summary;
    if (!QDir().mkpath(m_folder)) {
        summary.error = QStringLiteral("the folder %1 cannot be made").arg(m_folder);
        return summary;
    }
    // Created once so both attempts share the same terms.
    WordTerms terms(m_stemmer);
    // Damage found while updating is mended the same way as damage found on opening, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            Xapian::WritableDatabase database = openOrRebuild(m_folder, summary.rebuilt);
            Updater(database, terms, m_cancel, progress, summary).run(documents);
            database.close();
            // Counts new, changed, unreadable and removed documents; unchanged ones and
            // category-only updates do not count. Example: 700 indexed and 300 removed reach 1000
            // and trigger compaction.
            if (!summary.cancelled && summary.indexed + summary.unreadable + summary.removed >= CompactAfterDocuments)
                compact(m_folder);
            return summary;
        } catch (const Xapian::DatabaseLockError &) {
            summary.error = QStringLiteral("the index is being updated by another program");
            return summary;
        } catch (const Xapian::DatabaseCorruptError &error) {
            qCWarning(lcFullText, "The index in %s is damaged (%s); it is built anew", qUtf8Printable(m_folder),
                      qUtf8Printable(describe(error)));
            const bool removed = remove(m_folder);
            // Counts from the failed attempt are dropped, so the second attempt reports only its
            // own work.
            summary = UpdateSummary();
            summary.rebuilt = true;
            if (!removed) {
                summary.error = QStringLiteral("the damaged index in %1 cannot be removed").arg(m_folder);
                return summary;
            }
        } catch (const Xapian::Error &error) {
            summary.error = describe(error);
            return summary;
        }
    }
    // Reached only when damage is found on both attempts; the summary then holds no error.
    return summary;
}
