#pragma once

#include <QDialog>

class QLineEdit;
class QToolButton;

// Edits where Pilotex keeps the calendar that phones and other calendar programs subscribe to
// (PublishedCalendarSetting). The window's "Zapisz" writes the value with the others.
class PublishedCalendarDialog : public QDialog
{
    Q_OBJECT
public:
    PublishedCalendarDialog(const QString &value, QWidget *parent = nullptr);

    QString value() const;

private:
    void chooseFile();

    QLineEdit *edtFile; // object edtPublishedCalendarFile
    QToolButton *btnFile; // object btnPublishedCalendarFile
};
