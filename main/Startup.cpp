#include "Startup.h"

#include "Database.h"
#include "DatabaseModule.h"
#include "DocumentFolders.h"
#include "ErrorDisplay.h"
#include "KompendoApplication.h"
#include "Messages.h"
#include "SearchSettings.h"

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

} // namespace

PilotexStartup::PilotexStartup() = default;
PilotexStartup::~PilotexStartup() = default;

bool PilotexStartup::start()
{
    if (!reportDocumentFolders(ReadDocumentFolders()))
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
