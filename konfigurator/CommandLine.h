#pragma once

#include <QStringList>

class QIODevice;
class QTextStream;

// The configurator's command line for administrators who set up many desktops. Without one of
// its options the configurator opens its window.
enum CommandLineExit { ExitSuccess = 0, ExitCheckFailed = 1, ExitUsage = 2 };

// True when the arguments (program name first) ask for the command line rather than the window:
// the first argument is an option ("--..." or "-h").
bool IsCommandLineRequest(const QStringList &arguments);

// Runs the request and returns the exit code. A password is read from `in` only; when `in` is a
// terminal, a prompt goes to `err` and the typed characters are not echoed.
int RunCommandLine(const QStringList &arguments, QIODevice &in, bool inIsTerminal, QTextStream &out, QTextStream &err);
