#pragma once

#include <QApplication>

// The application object of both programs: Polish texts for Qt's own dialogs, and the general
// error display that reports a failure nobody closer to it had anything to say about.
class KompendoApplication : public QApplication {
public:
    KompendoApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Loads Qt's Polish translations (standard buttons "Tak", "Nie", ...) into the application.
void InstallPolishTranslations(QCoreApplication &app);

// Shows an exception the way the general error display does (the database's own message for
// database errors). Used by notify() and by code that must go on after a failure.
void ReportException(std::exception_ptr failure);
