#include "DocumentOpening.h"

#include "Database.h"
#include "DocumentFolders.h"
#include "Messages.h"
#include "Platform.h"

#include <QFileInfo>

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
    if (!info.exists() || info.isDir()) {
        ShowError(QStringLiteral("Plik w podanej ścieżce nie istnieje.\n Plik: ") + absolute + QStringLiteral("."));
        return;
    }
    ShowOpeningFailure(CurrentPlatform().openDocument(absolute, owner), absolute);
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
