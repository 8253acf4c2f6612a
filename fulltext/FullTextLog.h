#pragma once

#include <QLoggingCategory>

// What the full-text index does and which documents it could not read.
Q_DECLARE_LOGGING_CATEGORY(lcFullText)
