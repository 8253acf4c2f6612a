#pragma once

#include <memory>

class TdmfDB;

// The start-up of Pilotex up to its main window: module initialisations, then the database
// data module. Each fatal step shows exactly one message and start() returns false.
class PilotexStartup
{
public:
    PilotexStartup();
    ~PilotexStartup();

    bool start();
    TdmfDB *dataModule() const { return m_db.get(); }

private:
    std::unique_ptr<TdmfDB> m_db;
};
