#include "DocumentOpening.h"

#include "Database.h"
#include "DocumentFolders.h"
#include "Messages.h"
#include "Platform.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A path names the file as it is written: '\' is a character of Linux file names. Only a path
// naming no file is read with '\' as the separator, as paths stored on Windows are.
QString documentPath(const QString &path)
{
    return QFileInfo::exists(path) ? path : NativeLocalPath(path);
}

// Whether this process may read the file (its owner, group and rights, not only its existence).
bool readable(const QString &file)
{
    // Non-blocking, so that a named pipe in place of a document cannot hold the window.
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

} // namespace

void OpenCatalogueDocument(const QString &storedPath, QWidget *owner)
{
    QString folder = DocumentsFolder();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    OpenDocumentFile(folder + storedPath, owner);
}

void OpenDocumentFile(const QString &path, QWidget *owner)
{
    const QString file = documentPath(TrimBlanksAndControls(path));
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
    if (!readable(absolute)) {
        // The application the desktop starts would fail on it, often without a word.
        ShowError(QStringLiteral("Nie można otworzyć pliku: nie masz prawa do jego odczytu.\n Plik: ") + absolute
                  + QStringLiteral(".\nPoproś właściciela pliku lub administratora o prawo odczytu."));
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
