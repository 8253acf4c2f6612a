#include "Startup.h"

#include "DatabaseModule.h"
#include "DocumentFolders.h"
#include "SearchSettings.h"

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
