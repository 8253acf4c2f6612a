#include "Startup.h"

#include "DatabaseModule.h"
#include "catalogue/DocumentFolders.h"
#include "catalogue/SearchSettings.h"

#include "Database.h"
#include "Messages.h"

#include <QFile>

namespace {

// A file that exists but may not be read would otherwise read as empty and be reported as a file
// without a documents folder.
bool configurationReadable()
{
    const QString path = GetIniFileName();
    QFile file(path);
    if (!file.exists() || file.open(QIODevice::ReadOnly))
        return true;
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
    if (!configurationReadable() || !ReadDocumentFolders())
        return false;
    InitSearchSettings();
    m_db = std::make_unique<TdmfDB>();
    try {
        m_db->DataModuleCreate();
    } catch (const StartupAborted &) {
        m_db.reset();
        return false;
    }
    return true;
}
