#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TdmfKatDok;

// The full paths of the files in folder whose names match mask ("*.*" matching every name, as it
// always has), hidden files included, in name order; then, when subfolders is set, the same for
// every subfolder that is not hidden, so a folder's own files come before those of its
// subfolders. A folder reached a second time through a link is not walked again. keepGoing, when
// given, is asked once per folder with the number of paths found so far; false ends the walk
// with the paths found until then.
QStringList FindFiles(const QString &folder, const QString &mask, bool subfolders,
                      const std::function<bool(qsizetype)> &keepGoing = {});

// The folder written from the program folder (GetAppDir() followed by the path below it), the
// form the stored document paths are cut from; empty when the folder does not exist or does not
// lie inside the program folder.
QString PathInProgramFolder(const QString &folder);

// What the user sees of an import, and how the user stops it.
class ImportProgress
{
public:
    virtual ~ImportProgress() = default;
    // While the files are looked for: the number found so far. False stops the import before
    // anything is stored.
    virtual bool searching(qsizetype filesFound) = 0;
    // While they are stored: the number stored so far of all found. False stops the import; what
    // is stored stays.
    virtual bool importing(qsizetype filesStored, qsizetype filesTotal) = 0;
};

struct ImportOutcome
{
    int subcategories = 0;
    qsizetype documents = 0;
    bool cancelled = false;
};

// Imports the folder tree of the current category of dm: every subfolder of folder (hidden ones
// too) becomes a new subcategory named after it, in name order, and every file anywhere below
// the subfolder a document of that subcategory. Plain files of folder itself are not imported,
// and nothing is compared with earlier imports. folder must be written from the program folder
// (PathInProgramFolder), as document paths are stored relative to it.
//
// The rows are committed at short intervals. A failure ends the import at that row: what was
// stored before it is committed, and the failure is thrown on (DbError).
ImportOutcome ImportFolder(TdmfKatDok *dm, const QString &folder, ImportProgress &progress);
