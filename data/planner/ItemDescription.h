#pragma once

#include <QString>

class TPlannerItem;

// What the tooltip and the accessible description of an event say, in Polish plain text, one fact a
// line: when it is, its subject, whether its alarm is set and how long before, whether it repeats,
// and the start of its notes.
QString ItemDescription(const TPlannerItem &item);
