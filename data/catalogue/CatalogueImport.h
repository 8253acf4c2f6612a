#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <stdexcept>

class TdmfKatDok;

// The full paths of the files in folder whose names match mask ("*.*" matching every name, as it
// always has), hidden files included, in name order; then, when subfolders is set, the same for
// every subfolder that is not hidden, so a folder's own files come before those of its
// subfolders. A folder is walked once: a link to a folder inside the folder walked is not
// followed (the folder is walked where it lies), a link leading out of it is followed once. A
// folder that cannot be read is skipped and, when unreadable is given, appended to it.
// keepGoing, when given, is asked once per folder with the number of paths found so far; false
// ends the walk with the paths found until then.
QStringList FindFiles(const QString &folder, const QString &mask, bool subfolders,
                      const std::function<bool(qsizetype)> &keepGoing = {}, QStringList *unreadable = nullptr);

// The folder written from the program folder (GetAppDir() followed by the path below it), the
// form the stored document paths are cut from; empty when the folder does not exist or does not
// lie inside the program folder.
QString PathInProgramFolder(const QString &folder);

// What an earlier import of the same folder into the same category left stored when it stopped
// before its end (a failure, a cancel): subcategories named after the folder's subfolders that
// hold documents from them, and how many of the folder's files they hold.
struct EarlierImport
{
    QStringList subcategories;
    qsizetype documentsStored = 0;
    qsizetype filesFound = 0;
};

// What the user sees of an import, and how the user stops it.
class ImportProgress
{
public:
    virtual ~ImportProgress() = default;
    // While the files are looked for: the number found so far. False stops the import before
    // anything is stored.
    virtual bool searching(qsizetype filesFound) = 0;
    // Folders below the chosen one that cannot be read (no right to read or enter them): their
    // files cannot be imported. True imports the rest; false stops before anything is stored.
    virtual bool unreadableFolders(const QStringList &folders) = 0;
    // An earlier import of the folder stopped before its end: true completes it (only the files
    // it left out are stored, in its subcategories); false imports the whole folder again as new
    // subcategories.
    virtual bool completeEarlierImport(const EarlierImport &earlier) = 0;
    // While they are stored: the number stored so far of all to store. False stops the import;
    // what is stored stays.
    virtual bool importing(qsizetype filesStored, qsizetype filesTotal) = 0;
};

struct ImportOutcome
{
    int subcategories = 0; // new subcategories
    qsizetype documents = 0;
    bool cancelled = false;
};

// An import that failed while storing: what is stored for good (committed) before the failure,
// and the failure itself.
class ImportFailure : public std::runtime_error
{
public:
    ImportFailure(std::exception_ptr cause, QStringList subcategories, qsizetype documents, QString lastDocument);
    std::exception_ptr cause() const { return m_cause; }
    // The new subcategories stored, in import order.
    const QStringList &subcategories() const { return m_subcategories; }
    qsizetype documents() const { return m_documents; }
    // The full path of the last document stored; empty when none was.
    const QString &lastDocument() const { return m_lastDocument; }

private:
    std::exception_ptr m_cause;
    QStringList m_subcategories;
    qsizetype m_documents;
    QString m_lastDocument;
};

// Imports the folder tree of the current category of dm: every subfolder of folder (hidden ones
// too) becomes a new subcategory named after it, in name order, and every file anywhere below
// the subfolder a document of that subcategory. Plain files of folder itself are not imported.
// folder must be written from the program folder (PathInProgramFolder), as document paths are
// stored relative to it.
//
// Before anything is stored: unreadable folders are offered to the progress; a path too long
// for the catalogue's columns throws PathTooLongError naming every such file; an earlier import
// of the folder that stopped before its end is offered to be completed. Otherwise nothing is
// compared with earlier imports: a second import of a whole folder stores it twice.
//
// The rows are committed at short intervals. A failure ends the import at that row and throws
// ImportFailure, which says what is stored: the rows committed before the failure stay.
ImportOutcome ImportFolder(TdmfKatDok *dm, const QString &folder, ImportProgress &progress);
