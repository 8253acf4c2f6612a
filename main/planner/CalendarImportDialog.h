#pragma once

#include "CalendarData.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

// Asks which calendar file to import and within which days the occurrences of recurring events
// become events (from a year back to two years ahead unless the user says otherwise).
class CalendarImportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CalendarImportDialog(QWidget *parent = nullptr);

    QString filePath() const;
    void setFilePath(const QString &path);
    RecurrenceWindow recurrenceWindow() const;

private:
    void chooseFile();
    void updateButtons();

    QLineEdit *fileEdit; // object CalendarFileEdit
    QPushButton *chooseButton; // "Wybierz…", object ChooseCalendarFileButton
    QDateEdit *fromEdit; // object RecurrenceFromEdit
    QDateEdit *toEdit; // object RecurrenceToEdit
    QPushButton *importButton; // "Importuj", object ImportCalendarButton
};
