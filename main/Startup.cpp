#include "Startup.h"

#include "DatabaseModule.h"
#include "catalogue/DocumentFolders.h"
#include "catalogue/SearchSettings.h"

PilotexStartup::PilotexStartup() = default;
PilotexStartup::~PilotexStartup() = default;

bool PilotexStartup::start()
{
    if (!ReadDocumentFolders())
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
