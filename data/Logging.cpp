/*
 * Defines the declared areas as kompendo.<area> categories, each enabled from information level
 * up, so debug output needs logging rules.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcConfig, "kompendo.config", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDatabase, "kompendo.database", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLists, "kompendo.lists", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCatalogue, "kompendo.catalogue", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlanner, "kompendo.planner", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRegister, "kompendo.register", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLive, "kompendo.live", QtInfoMsg)
