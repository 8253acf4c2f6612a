#pragma once

#include <QStringList>

class QTextStream;

// The planner's calendar from the command line, for administrators and scheduled jobs, on the
// planner database of Pilotex.ini beside the program, without a window or a display:
//   Pilotex --export-calendar FILE [--from YYYY-MM-DD] [--to YYYY-MM-DD]
//   Pilotex --import-calendar FILE [--from YYYY-MM-DD] [--to YYYY-MM-DD]
// Exit codes: 0 done; 1 the file or the database failed; 2 the command line is wrong.

inline constexpr int CalendarExitFailed = 1;
inline constexpr int CalendarExitUsage = 2;

bool IsCalendarCommandLine(const QStringList &arguments);
// Runs the command (a QCoreApplication must exist): what was done on out, failures in Polish on err.
int RunCalendarCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);
// Makes the application object and runs the command.
int RunCalendarCommandLine(int argc, char *argv[]);
