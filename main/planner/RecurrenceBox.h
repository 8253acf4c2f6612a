#pragma once

#include "Recurrence.h"

#include <QDate>
#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QSpinBox;
class QStackedWidget;

// The event dialog's "Powtarzanie" group: how often an event repeats (daily, weekly on chosen
// weekdays, monthly on a day or on "the second Tuesday", yearly), and until when. It shows and
// makes an RFC 5545 rule; a rule with parts the fields cannot show is kept as it is.
class TRecurrenceBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit TRecurrenceBox(QWidget *parent = nullptr);

    // The first occurrence's date: the monthly choices and the weekday of a new weekly rule follow it.
    void setStartDate(const QDate &date);
    void setRule(const QString &rule);
    // The rule of the fields for a series that starts then; empty when the event does not repeat.
    QString rule(const QDateTime &start) const;
    // A refusal of the fields in Polish; empty when they make a rule.
    QString problem(const QDate &startDate) const;

private:
    void frequencyChanged();
    void endingChanged();
    void updateMonthlyTexts();

    QComboBox *cmbFrequency;
    QSpinBox *spnInterval;
    QLabel *intervalUnit;
    QStackedWidget *details; // the weekdays, the monthly choice, or nothing
    QCheckBox *chkWeekday[7];
    QComboBox *cmbMonthlyBy;
    QComboBox *cmbEnding;
    QDateEdit *dtpkrUntil;
    QSpinBox *spnCount;
    QLabel *foreignRule; // a rule the fields cannot show

    QDate m_startDate;
    QString m_keptRule; // set while a rule the fields cannot show is kept
};
