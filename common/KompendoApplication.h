#pragma once

#include <QApplication>

#include <functional>

// The application object of both programs: Polish texts for Qt's own dialogs, and the general
// error display that reports a failure nobody closer to it had anything to say about.
class KompendoApplication : public QApplication {
public:
    KompendoApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Loads Qt's Polish translations (standard buttons "Tak", "Nie", ...) into the application.
void InstallPolishTranslations(QCoreApplication &app);

// Ends the program cleanly on SIGTERM, SIGINT and SIGHUP (by default through
// QCoreApplication::quit(), so windows and connections close in order). The embedded Firebird
// engine puts handlers of its own on these signals that shut the engine down and leave the
// process running; call this after the first database connection has been opened, and again
// after any later first use of the engine.
void InstallTerminationHandler(std::function<void()> onTerminate = {});

// Shows an exception the way the general error display does (the database's own message for
// database errors). Used by notify() and by code that must go on after a failure.
void ReportException(std::exception_ptr failure);
