#pragma once

#include <QApplication>

#include <functional>

// The application object of both programs: Polish texts for Qt's own dialogs, and the last
// resort for a failure that left an event handler: it is logged and shown by the general error
// display (every command reports its own failures through RunCommand first).
class KompendoApplication : public QApplication
{
public:
    KompendoApplication(int &argc, char **argv);
    ~KompendoApplication() override;
    bool notify(QObject *receiver, QEvent *event) override;
};

// Loads Qt's Polish translations (standard buttons "Tak", "Nie", ...) into the application.
void InstallPolishTranslations(QCoreApplication &app);

// Ends the program cleanly on SIGTERM, SIGINT and SIGHUP (by default by leaving every event
// loop, modal ones included, so that windows and connections close in order after main's loop;
// and whatever happens, the process is gone a few seconds after the signal). Call it before the
// first database connection, so that a signal during the start (a connection that hangs, its
// error message) ends the program too. The call also makes an exit() from inside the program
// (the display lost) detach the databases before the engine's own exit handlers run, and bounds
// the time those handlers may take.
void InstallTerminationHandler(std::function<void()> onTerminate = {});
// The embedded Firebird engine puts handlers of its own on these signals when it is first used
// (they shut the engine down and leave the process running): call this after every attempt to
// open a connection that may be the engine's first use, whether it succeeded or not. Does
// nothing before InstallTerminationHandler.
void RestoreTerminationHandler();
