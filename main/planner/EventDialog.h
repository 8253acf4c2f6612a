#pragma once

#include "DataSet.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QDateEdit;
class QFormLayout;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class TChangeNotice;
class TEventHold;
class TPlannerAlarmHandler;
class TPlannerItem;
class TRecurrenceBox;

// The modal window in which a new event is filled in or an existing one changed. Created per
// command; it frees itself when it closes. While it is open its event is held: when another user
// changes or deletes the event meanwhile, a notice above the fields says so at once, and offers
// the other version or to keep typing.
class TEventDialog : public QDialog
{
    Q_OBJECT
public:
    // A new event is filled in; an existing one is shown and changed.
    enum class Mode { New, Edit };
    Q_ENUM(Mode)
    // How the dialog closed: the event saved, or left as it was.
    enum class Result { Saved, Cancelled };
    Q_ENUM(Result)

    explicit TEventDialog(QWidget *centreOn = nullptr);

    void SetMode(Mode mode) { m_mode = mode; }
    void SetItem(TPlannerItem *item) { m_item = item; }
    void SetAlarmHandler(TPlannerAlarmHandler *handler) { m_alarmHandler = handler; }
    // What saving an occurrence of a recurring event changes: that occurrence alone (it leaves the
    // series) or the whole series. A single event may be given a rule and become a series.
    enum class Scope { ThisOccurrence, AllOccurrences };
    Q_ENUM(Scope)
    void SetScope(Scope scope) { m_scope = scope; }

    // FormShow, then the modal loop. A refusal of FormShow is thrown to the caller and the dialog
    // is freed without being shown.
    Result ShowModal();

    bool ValidateInput();
    TChangeNotice *changeNotice() const { return m_changeNotice; }

public slots:
    void done(int result) override;
    void reject() override;

private:
    void FormCreate();
    void FormShow();
    bool FormCloseQuery(int result);
    // Stores the fields in the event; false (after telling the user) when the store failed.
    bool writeItem();
    void limitToColumn(QLineEdit *edit, const QString &column);
    void showItem();
    void holdItem();
    void otherVersionTaken(OtherVersion kind);

    // The whole-day switch: the times give way to the last day, or come back.
    void showWholeDays(bool wholeDays);
    void showRecurrence();
    bool recurrenceEditable() const;

    Mode m_mode = Mode::New;
    Scope m_scope = Scope::AllOccurrences;
    TPlannerItem *m_item = nullptr;
    TPlannerAlarmHandler *m_alarmHandler = nullptr;

    QLineEdit *edtSubject;
    QDateEdit *dtpkrDtWyd;
    QTimeEdit *dtpkrDtWydTimeStart;
    QTimeEdit *dtpkrDtWydTimeEnd;
    QCheckBox *chkCalyDzien;
    QDateEdit *dtpkrDtWydEnd; // the last day of a whole-day event
    QFormLayout *m_form;
    QPlainTextEdit *mmoNotatka;
    QGroupBox *grpbxAlarm;
    QCheckBox *chkAlarm;
    QTimeEdit *dtpkrTimeBeforeEvent;
    QLineEdit *edtAlarmMessage;
    TRecurrenceBox *grpbxRecurrence;
    QFrame *pnlNav;
    QPushButton *btnSave;
    QPushButton *btnCancel;
    TChangeNotice *m_changeNotice;
    std::unique_ptr<TEventHold> m_hold;
};
