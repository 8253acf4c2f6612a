#pragma once

#include "CalendarData.h"

#include <QByteArray>

// What a calendar file holds for the planner.
struct ImportedCalendar
{
    QList<CalendarEvent> events; // with their keys, in the order of the file
    QList<CalendarTask> tasks; // open tasks (VTODO) by their text
    int cancelledEvents = 0; // events the file marks as cancelled: not taken
    int alarmsNotTaken = 0; // alarms the planner cannot keep (after the start, a day or more before it)
    int seriesKept = 0; // recurring events read as one event with their rule
    int seriesExpanded = 0; // recurring events whose rule the planner cannot keep: their occurrences
};

// Reads an iCalendar file as Thunderbird, Evolution, KOrganizer, Google Calendar and Outlook
// write it. Times in any zone become clock times of the local zone; whole-day events cover their
// days; the first reminder that fires before the start becomes the alarm. A recurring event with
// an occurrence that starts within the window is one event with its rule and the occurrences it
// leaves out (keepRules); where the planner cannot keep its rule (RDATE, several rules, a zone
// whose clocks change on other days, keepRules false) its occurrences within the window become
// events of their own.
// Throws ExchangeError (Polish, naming the line) when the file cannot be read as a whole, and
// ExchangeCancelled when progress asks to stop; either way nothing is returned.
ImportedCalendar ReadICalendar(const QByteArray &data, const RecurrenceWindow &window,
                               const ProgressCallback &progress = {}, bool keepRules = true);

// The most occurrences one recurring event may have within the window.
inline constexpr int MaxOccurrencesPerEvent = 20000;
