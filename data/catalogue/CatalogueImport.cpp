#include "CatalogueImport.h"

#include "CatalogueModule.h"
#include "Database.h"
#include "Logging.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Long enough for the commits to cost nothing next to the inserts, short enough that a crash
// loses hardly anything.
constexpr std::chrono::milliseconds CommitInterval(250);

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool walk(const QString &folder, const QStringList &nameFilters, bool subfolders, QStringList &list,
          const std::function<bool(qsizetype)> &keepGoing, QSet<QString> &walked)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (walked.contains(canonical))
        return true;
    walked.insert(canonical);
    if (keepGoing && !keepGoing(list.size()))
        return false;
    const QString prefix = withSeparator(folder);
    const QDir dir(folder);
    for (const QString &name : dir.entryList(nameFilters, QDir::Files | QDir::Hidden, QDir::Name))
        list.append(prefix + name);
    if (!subfolders)
        return true;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!walk(prefix + name, nameFilters, subfolders, list, keepGoing, walked))
            return false;
    }
    return true;
}

struct Subfolder
{
    QString name;
    QStringList files;
};

} // namespace

QStringList FindFiles(const QString &folder, const QString &mask, bool subfolders,
                      const std::function<bool(qsizetype)> &keepGoing)
{
    const QStringList nameFilters{mask == QLatin1String("*.*") ? QStringLiteral("*") : mask};
    QStringList found;
    QSet<QString> walked;
    walk(folder, nameFilters, subfolders, found, keepGoing, walked);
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
    // The files are looked for first, so that the user sees how many there are to store.
    QList<Subfolder> subfolders;
    qsizetype total = 0;
    const QString prefix = withSeparator(folder);
    for (const QString &name : QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        Subfolder subfolder{name, FindFiles(prefix + name, QStringLiteral("*.*"), true, [&](qsizetype found) {
                                outcome.cancelled = !progress.searching(total + found);
                                return !outcome.cancelled;
                            })};
        if (outcome.cancelled)
            return outcome;
        total += subfolder.files.size();
        subfolders.append(subfolder);
    }
    if (!progress.searching(total)) {
        outcome.cancelled = true;
        return outcome;
    }

    TDataSet *subcategories = dm->qryTree2;
    dm->BeginBatch(CommitInterval);
    try {
        for (const Subfolder &subfolder : std::as_const(subfolders)) {
            {
                // A subcategory whose store failed is not left pending to fail again at the next move.
                TPendingRow row(*subcategories, TPendingRow::Start::NewRow);
                subcategories->setValue(QStringLiteral("KAT"), subfolder.name);
                row.store();
            }
            ++outcome.subcategories;
            dm->AddFiles(subfolder.files, [&] {
                ++outcome.documents;
                outcome.cancelled = !progress.importing(outcome.documents, total);
                return !outcome.cancelled;
            });
            if (outcome.cancelled)
                break;
        }
    } catch (...) {
        qCWarning(lcCatalogue).noquote() << "Import of" << folder << "failed after" << outcome.documents
                                         << "documents in" << outcome.subcategories << "subcategories";
        dm->EndBatch();
        throw;
    }
    dm->EndBatch();
    qCInfo(lcCatalogue).noquote() << "Imported" << outcome.documents << "documents in" << outcome.subcategories
                                  << "subcategories from" << folder
                                  << (outcome.cancelled ? "(stopped by the user)" : "");
    return outcome;
}
