#include "Startup.h"

#include "catalogue/uDocFolders.h"
#include "dmDB.h"

PilotexStartup::PilotexStartup() = default;
PilotexStartup::~PilotexStartup() = default;

bool PilotexStartup::start()
{
    if (!ReadDocumentFolders())
        return false;
    m_db = std::make_unique<TdmfDB>();
    try {
        m_db->DataModuleCreate();
    } catch (const StartupAborted &) {
        m_db.reset();
        return false;
    }
    return true;
}
