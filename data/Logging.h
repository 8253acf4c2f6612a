#pragma once

#include <QLoggingCategory>

// What the programs log, by area, for an administrator to read after a problem. Information and
// warnings are on; QT_LOGGING_RULES="kompendo.*.debug=true" adds the details. No password, and
// no value typed by the user, is ever logged.
Q_DECLARE_LOGGING_CATEGORY(lcConfig) // kompendo.config: the configuration file
Q_DECLARE_LOGGING_CATEGORY(lcDatabase) // kompendo.database: connections, broken connections, rows held
Q_DECLARE_LOGGING_CATEGORY(lcLists) // kompendo.lists: stores another user's change refused
Q_DECLARE_LOGGING_CATEGORY(lcCatalogue) // kompendo.catalogue: imports, clearing, the names for search
Q_DECLARE_LOGGING_CATEGORY(lcPlanner) // kompendo.planner: alarms, exports, event conflicts
Q_DECLARE_LOGGING_CATEGORY(lcRegister) // kompendo.register: vacation accounting
Q_DECLARE_LOGGING_CATEGORY(lcLive) // kompendo.live: others' changes: subscriptions, missing triggers, lists read again
