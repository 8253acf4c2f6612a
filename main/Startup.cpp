#include "Startup.h"

#include "Database.h"
#include "DatabaseModule.h"
#include "DocumentFolders.h"
#include "ErrorDisplay.h"
#include "KompendoApplication.h"
#include "Logging.h"
#include "Messages.h"
#include "SearchSettings.h"

#include <QFile>

namespace {

// Tells the user what was wrong with the document folders; false when start-up must end.
bool reportDocumentFolders(DocumentFoldersRead read)
{
    const QString iniPath = GetIniFileName();
    switch (read) {
    case DocumentFoldersRead::Read:
        break;
    case DocumentFoldersRead::DocumentsFolderEmpty:
        ShowError(
            QStringLiteral("Ścieżka do foldera z dokumentami jest pusta. Prawodopodobnie plik konfiguracyjny jest "
                           "nieprawidłowy.\nPlik konfiguracyjny: ")
            + iniPath + QStringLiteral(".\n Program zostanie zamknięty."));
        return false;
    case DocumentFoldersRead::MyDocumentsFolderEmpty:
        ShowError(QStringLiteral("Ścieżka do foldera z \"moimi dokumentami\" jest pusta. Prawodopodobnie plik "
                                 "konfiguracyjny jest nieprawidłowy.\nPlik konfiguracyjny: ")
                  + iniPath + QStringLiteral("."));
        break;
    }
    return true;
}

// A file that exists but may not be read would otherwise read as empty and be reported as a file
// without a documents folder.
bool configurationReadable()
{
    const QString path = GetIniFileName();
    QFile file(path);
    if (!file.exists() || file.open(QIODevice::ReadOnly))
        return true;
    qCWarning(lcConfig).noquote() << "Configuration file" << path << "cannot be read:" << file.errorString();
    ShowError(QStringLiteral("Nie można odczytać pliku konfiguracyjnego aplikacji: %1\nTwoje konto nie ma prawa "
                             "odczytu tego pliku. Poproś administratora komputera o to prawo (na przykład o dodanie "
                             "konta do grupy, która może czytać ten plik).\nProgram zostanie zamknięty.")
                  .arg(path));
    return false;
}

} // namespace

PilotexStartup::PilotexStartup() = default;
PilotexStartup::~PilotexStartup() = default;

bool PilotexStartup::start()
{
    if (!configurationReadable() || !reportDocumentFolders(ReadDocumentFolders()))
        return false;
    InitSearchSettings();
    m_db = std::make_unique<TdmfDB>();
    try {
        m_db->DataModuleCreate();
        RestoreTerminationHandler();
    } catch (const StartupFailure &) {
        RestoreTerminationHandler(); // before the message, which a signal must be able to end
        ReportException(std::current_exception());
        m_db.reset();
        return false;
    }
    return true;
}
