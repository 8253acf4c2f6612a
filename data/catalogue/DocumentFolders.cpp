#include "DocumentFolders.h"

#include "Database.h"
#include "IniFile.h"
#include "Messages.h"
#include "Platform.h"

#include <QFileInfo>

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

QString TrimBlanksAndControls(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= ' ')
        ++start;
    while (end > start && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(start, end - start);
}

bool ReadDocumentFolders()
{
    const QString iniPath = GetIniFileName();
    const IniFile ini(iniPath);
    folders().documents = readFolder(ini, QStringLiteral("documents"));
    if (folders().documents.isEmpty()) {
        ShowError(
            QStringLiteral("Ścieżka do foldera z dokumentami jest pusta. Prawodopodobnie plik konfiguracyjny jest "
                           "nieprawidłowy.\nPlik konfiguracyjny: ")
            + iniPath + QStringLiteral(".\n Program zostanie zamknięty."));
        return false;
    }
    folders().myDocuments = readFolder(ini, QStringLiteral("my_documents"));
    if (folders().myDocuments.isEmpty()) {
        ShowError(QStringLiteral("Ścieżka do foldera z \"moimi dokumentami\" jest pusta. Prawodopodobnie plik "
                                 "konfiguracyjny jest nieprawidłowy.\nPlik konfiguracyjny: ")
                  + iniPath + QStringLiteral("."));
    }
    return true;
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

void OpenCatalogueDocument(const QString &storedPath, QWidget *owner)
{
    QString folder = DocumentsFolder();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    OpenDocumentFile(folder + storedPath, owner);
}

void OpenDocumentFile(const QString &path, QWidget *owner)
{
    // Paths stored by installations on Windows use '\' as separator.
    const QString file = NativeLocalPath(TrimBlanksAndControls(path));
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    // The desktop resolves no relative path (a relative documents folder gives one), so it is
    // handed the file it was checked as; the message names that file too.
    const QString absolute = info.absoluteFilePath();
    if (info.exists() && !info.isDir() && CurrentPlatform().openDocument(absolute, owner))
        return;
    ShowError(QStringLiteral("Plik w podanej ścieżce nie istnieje.\n Plik: ") + absolute + QStringLiteral("."));
}

QString ChooseDocumentFile(QWidget *owner)
{
    const QString file = Presenter().chooseOpenFile(owner, QString(), MyDocumentsFolder(), QString());
    if (file.isEmpty())
        return file;
    QString folder = QFileInfo(file).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    SetMyDocumentsFolder(folder);
    return file;
}
