#pragma once

#include "CalendarData.h"

#include <QByteArray>

class LocalZone;

// The planner's events and tasks as one iCalendar object (RFC 5545): the local zone as a
// VTIMEZONE, each event a VEVENT (UID the event's key, or the UID it was imported with), an
// active alarm a VALARM, each task a VTODO without a due date. stamp is the DTSTAMP of all.
QByteArray WriteICalendar(const CalendarContents &contents, const LocalZone &zone,
                          const QDateTime &stamp = QDateTime::currentDateTimeUtc());

// The name of the planner's own iCalendar property that keeps an alarm that a VALARM cannot
// say: one that is switched off, or one whose lead time of zero never fires.
inline constexpr char PlannerAlarmProperty[] = "X-KOMPENDO-ALARM";
