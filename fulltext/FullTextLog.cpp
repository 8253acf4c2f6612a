/*
 * Defines the full-text logging category; debug messages are off unless enabled.
 */
#include "FullTextLog.h"

Q_LOGGING_CATEGORY(lcFullText, "kompendo.fulltext", QtInfoMsg)
