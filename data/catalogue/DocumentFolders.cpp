/*
 * Keeps the documents and my-documents folders for the run in one function-local static.
 * ReadDocumentFolders fills it from the configuration file's document section, and the accessors
 * read or overwrite it afterwards. Before that read, both accessors return empty strings.
 */
#include "DocumentFolders.h"

#include "Database.h"
#include "IniFile.h"

namespace {

struct Folders
{
    QString documents;
    QString myDocuments;
};

Folders &folders()
{
    static Folders values;
    return values;
}

QString readFolder(const IniFile &ini, const QString &key)
{
    return ExpandAppDir(TrimBlanksAndControls(ini.readString(QStringLiteral("document"), key, QString())));
}

} // namespace

DocumentFoldersRead ReadDocumentFolders()
{
    const IniFile ini(GetIniFileName());
    folders().documents = readFolder(ini, QStringLiteral("documents"));
    // An empty documents folder returns at once, leaving myDocuments as it was.
    if (folders().documents.isEmpty())
        return DocumentFoldersRead::DocumentsFolderEmpty;
    folders().myDocuments = readFolder(ini, QStringLiteral("my_documents"));
    if (folders().myDocuments.isEmpty())
        return DocumentFoldersRead::MyDocumentsFolderEmpty;
    return DocumentFoldersRead::Read;
}

QString DocumentsFolder()
{
    return folders().documents;
}

QString MyDocumentsFolder()
{
    return folders().myDocuments;
}

void SetMyDocumentsFolder(const QString &folder)
{
    folders().myDocuments = folder;
}
