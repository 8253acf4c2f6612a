#include "CatalogueImport.h"

#include "CatalogueModule.h"
#include "Database.h"
#include "DatabaseModule.h"
#include "Logging.h"
#include "ServerFaults.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Long enough for the commits to cost nothing next to the inserts, short enough that a crash
// loses hardly anything.
constexpr std::chrono::milliseconds CommitInterval(250);
// kompo.SCIEZKA, the document's path below the program folder, is VARCHAR(255).
constexpr int StoredPathLength = 255;

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Whether this process may list the folder and reach its entries (the rights of its user, as
// the file system checks them).
bool readableFolder(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(withSeparator(folder) + QLatin1Char('.')).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

// The walk of FindFiles below one root folder, each folder once.
class FolderWalk
{
public:
    FolderWalk(const QString &root, const QString &mask, const std::function<bool(qsizetype)> &keepGoing)
        : m_root(QFileInfo(root).canonicalFilePath()), m_nameFilters{mask == QLatin1String("*.*") ? QStringLiteral("*")
                                                                                                  : mask},
          m_keepGoing(keepGoing)
    {}

    bool walk(const QString &folder, bool subfolders, QStringList &list)
    {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (m_walked.contains(canonical))
            return true;
        m_walked.insert(canonical);
        if (m_keepGoing && !m_keepGoing(list.size()))
            return false;
        if (!readableFolder(folder)) {
            unreadable.append(folder);
            return true;
        }
        const QString prefix = withSeparator(folder);
        const QDir dir(folder);
        for (const QString &name : dir.entryList(m_nameFilters, QDir::Files | QDir::Hidden, QDir::Name))
            list.append(prefix + name);
        if (!subfolders)
            return true;
        for (const QFileInfo &entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (linksIntoTheTree(entry))
                continue;
            if (!walk(prefix + entry.fileName(), subfolders, list))
                return false;
        }
        return true;
    }

    // A link to a folder inside the root: that folder is walked where it lies, not through the
    // link as well (a link to a sibling folder would import the sibling's files twice).
    bool linksIntoTheTree(const QFileInfo &entry) const
    {
        if (!entry.isSymLink())
            return false;
        const QString target = entry.canonicalFilePath();
        return target == m_root || target.startsWith(withSeparator(m_root));
    }

    QStringList unreadable;

private:
    QString m_root;
    QStringList m_nameFilters;
    std::function<bool(qsizetype)> m_keepGoing;
    QSet<QString> m_walked;
};

struct Subfolder
{
    QString name;
    QStringList files;
    QVariant subcategory; // the key of an earlier import's subcategory to complete; invalid for a new one
};

struct FoundFiles
{
    QList<Subfolder> subfolders;
    QStringList unreadable;
    qsizetype total = 0;
    bool cancelled = false;
};

// The files are looked for first, so that the user sees how many there are to store.
FoundFiles findFiles(const QString &folder, ImportProgress &progress)
{
    FoundFiles found;
    FolderWalk walk(folder, QStringLiteral("*.*"), [&](qsizetype inSubfolder) {
        found.cancelled = !progress.searching(found.total + inSubfolder);
        return !found.cancelled;
    });
    const QString prefix = withSeparator(folder);
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (walk.linksIntoTheTree(entry))
            continue;
        const QString path = prefix + entry.fileName();
        // An unreadable subfolder gets no subcategory: there would be nothing in it, and no word why.
        if (!readableFolder(path)) {
            walk.unreadable.append(path);
            continue;
        }
        Subfolder subfolder{entry.fileName(), {}, {}};
        if (!walk.walk(path, true, subfolder.files))
            break;
        found.total += subfolder.files.size();
        found.subfolders.append(subfolder);
    }
    found.unreadable = walk.unreadable;
    return found;
}

// Every path that does not fit the catalogue, named at once, before anything is stored.
void checkPathsFit(const QList<Subfolder> &subfolders)
{
    QStringList tooLong;
    for (const Subfolder &subfolder : subfolders) {
        for (const QString &file : subfolder.files) {
            if (ColumnLength(ProgramRelativePath(file)) > StoredPathLength)
                tooLong.append(file);
        }
    }
    if (!tooLong.isEmpty())
        throw PathTooLongError(tooLong, StoredPathLength);
}

QSqlQuery runQuery(const QString &text, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database(QLatin1String(TdmfDB::DocsConnection)));
    query.setForwardOnly(true);
    if (!query.prepare(text))
        throw DbError(query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DbError(query.lastError());
    return query;
}

// What an earlier import of this folder into the category stored: per subfolder, the
// subcategory named after it that holds the most documents from it, and those documents' paths;
// else an empty subcategory of that name, which the earlier import may have stored just before
// it stopped.
struct EarlierSubcategory
{
    QVariant key;
    QSet<QString> paths;
};

EarlierSubcategory earlierSubcategory(const QString &category, const Subfolder &subfolder, const QString &folder)
{
    return RunReconnecting(QLatin1String(TdmfDB::DocsConnection), [&] {
        const QString below = ProgramRelativePath(withSeparator(withSeparator(folder) + subfolder.name));
        QSqlQuery documents = runQuery(QStringLiteral("SELECT t.TR_ID, k.SCIEZKA FROM tree2 t JOIN kompo k ON "
                                                      "k.KMP_TR_ID = t.TR_ID WHERE t.ID = ? AND t.KAT = ? AND "
                                                      "k.SCIEZKA STARTING WITH ?"),
                                       {category, subfolder.name, below});
        QHash<qint64, QSet<QString>> bySubcategory;
        while (documents.next())
            bySubcategory[documents.value(0).toLongLong()].insert(documents.value(1).toString());
        EarlierSubcategory earlier;
        for (auto it = bySubcategory.cbegin(); it != bySubcategory.cend(); ++it) {
            if (it.value().size() > earlier.paths.size()) {
                earlier.key = it.key();
                earlier.paths = it.value();
            }
        }
        if (earlier.key.isValid())
            return earlier;
        QSqlQuery empty = runQuery(QStringLiteral("SELECT FIRST 1 t.TR_ID FROM tree2 t WHERE t.ID = ? AND t.KAT = ? "
                                                  "AND NOT EXISTS (SELECT 1 FROM kompo k WHERE k.KMP_TR_ID = t.TR_ID) "
                                                  "ORDER BY t.TR_ID DESC"),
                                   {category, subfolder.name});
        if (empty.next())
            earlier.key = empty.value(0).toLongLong();
        return earlier;
    });
}

// Offers to complete an earlier import of the folder that stopped before its end; when the user
// agrees, each subfolder goes into the earlier import's subcategory with only the files it left out.
void offerToComplete(TdmfKatDok *dm, const QString &folder, FoundFiles &found, ImportProgress &progress)
{
    const QString category = dm->qryKat->value(QStringLiteral("KAT_ID")).toString();
    QList<EarlierSubcategory> earlier;
    EarlierImport offered;
    offered.filesFound = found.total;
    for (const Subfolder &subfolder : std::as_const(found.subfolders)) {
        earlier.append(earlierSubcategory(category, subfolder, folder));
        const EarlierSubcategory &stored = earlier.last();
        if (stored.paths.isEmpty())
            continue;
        offered.subcategories.append(subfolder.name);
        for (const QString &file : subfolder.files)
            offered.documentsStored += stored.paths.contains(ProgramRelativePath(file)) ? 1 : 0;
    }
    // Nothing of the folder, or all of it: a second import of a whole folder stores it again.
    if (offered.documentsStored == 0 || offered.documentsStored >= offered.filesFound)
        return;
    if (!progress.completeEarlierImport(offered))
        return;
    // The subcategories are found by key: the list must hold what the earlier import stored.
    dm->qryTree2->reopen(dm->qryTree2->sql());
    found.total = 0;
    for (int i = 0; i < found.subfolders.size(); ++i) {
        Subfolder &subfolder = found.subfolders[i];
        subfolder.subcategory = earlier.at(i).key;
        subfolder.files.removeIf(
            [&](const QString &file) { return earlier.at(i).paths.contains(ProgramRelativePath(file)); });
        found.total += subfolder.files.size();
    }
    qCInfo(lcCatalogue).noquote() << "Completing an earlier import of" << folder << ":" << offered.documentsStored
                                  << "of" << offered.filesFound << "documents were stored";
}

// What the import has written; a copy taken at each commit is what is stored for good.
struct Written
{
    QStringList subcategories;
    qsizetype documents = 0;
    QString lastDocument;
};

// Makes the subfolder's subcategory (a new one, or the earlier import's) the current one; true
// when a new one was stored.
bool enterSubcategory(TDataSet *subcategories, const Subfolder &subfolder)
{
    if (subfolder.subcategory.isValid() && subcategories->locate(QStringLiteral("TR_ID"), subfolder.subcategory))
        return false;
    // A subcategory whose store failed is not left pending to fail again at the next move.
    TPendingRow row(*subcategories, TPendingRow::Start::NewRow);
    subcategories->setValue(QStringLiteral("KAT"), subfolder.name);
    row.store();
    return true;
}

} // namespace

ImportFailure::ImportFailure(std::exception_ptr cause, QStringList subcategories, qsizetype documents,
                             QString lastDocument)
    : std::runtime_error("the import failed while storing"), m_cause(cause), m_subcategories(std::move(subcategories)),
      m_documents(documents), m_lastDocument(std::move(lastDocument))
{}

QStringList FindFiles(const QString &folder, const QString &mask, bool subfolders,
                      const std::function<bool(qsizetype)> &keepGoing, QStringList *unreadable)
{
    QStringList found;
    FolderWalk walk(folder, mask, keepGoing);
    walk.walk(folder, subfolders, found);
    if (unreadable)
        unreadable->append(walk.unreadable);
    return found;
}

QString PathInProgramFolder(const QString &folder)
{
    const QString program = QFileInfo(GetAppDir()).canonicalFilePath();
    const QString chosen = QFileInfo(folder).canonicalFilePath();
    if (program.isEmpty() || chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return {};
    const QString programPrefix = withSeparator(program);
    if (chosen == program)
        return GetAppDir().chopped(1);
    if (!chosen.startsWith(programPrefix))
        return {};
    return GetAppDir() + chosen.mid(programPrefix.size());
}

ImportOutcome ImportFolder(TdmfKatDok *dm, const QString &folder, ImportProgress &progress)
{
    ImportOutcome outcome;
    FoundFiles found = findFiles(folder, progress);
    if (found.cancelled || !progress.searching(found.total)
        || (!found.unreadable.isEmpty() && !progress.unreadableFolders(found.unreadable))) {
        outcome.cancelled = true;
        return outcome;
    }
    if (!found.unreadable.isEmpty())
        qCWarning(lcCatalogue).noquote() << "Import of" << folder
                                         << "skips folders it cannot read:" << found.unreadable;
    checkPathsFit(found.subfolders);
    offerToComplete(dm, folder, found, progress);

    TDataSet *subcategories = dm->qryTree2;
    Written written, committed;
    dm->BeginBatch(CommitInterval, [&] { committed = written; });
    try {
        for (const Subfolder &subfolder : std::as_const(found.subfolders)) {
            if (enterSubcategory(subcategories, subfolder)) {
                written.subcategories.append(subfolder.name);
                ++outcome.subcategories;
            }
            qsizetype next = 0;
            dm->AddFiles(subfolder.files, [&] {
                written.lastDocument = subfolder.files.at(next++);
                written.documents = ++outcome.documents;
                outcome.cancelled = !progress.importing(outcome.documents, found.total);
                return !outcome.cancelled;
            });
            if (outcome.cancelled)
                break;
        }
    } catch (...) {
        const std::exception_ptr cause = std::current_exception();
        try {
            dm->EndBatch();
        } catch (const std::exception &error) {
            // What was not committed is lost with the transaction; the first failure is the one to tell.
            qCWarning(lcCatalogue) << "The rows of the import's last transaction were not stored:" << error.what();
        }
        try {
            subcategories->reopen(subcategories->sql());
        } catch (const std::exception &) {
            // The list is read again the next time the panel opens.
        }
        qCWarning(lcCatalogue).noquote() << "Import of" << folder << "failed;" << committed.documents << "documents in"
                                         << committed.subcategories.size() << "new subcategories are stored";
        throw ImportFailure(cause, committed.subcategories, committed.documents, committed.lastDocument);
    }
    dm->EndBatch();
    qCInfo(lcCatalogue).noquote() << "Imported" << outcome.documents << "documents in" << outcome.subcategories
                                  << "new subcategories from" << folder
                                  << (outcome.cancelled ? "(stopped by the user)" : "");
    return outcome;
}
