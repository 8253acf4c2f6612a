#pragma once

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class TPlannerAlarmHandler;
class TPlannerItem;

// The modal window in which a new event is filled in or an existing one changed. Created per
// command; it frees itself when it closes.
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

    // FormShow, then the modal loop. A refusal of FormShow is thrown to the caller and the dialog
    // is freed without being shown.
    Result ShowModal();

    bool ValidateInput();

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

    Mode m_mode = Mode::New;
    TPlannerItem *m_item = nullptr;
    TPlannerAlarmHandler *m_alarmHandler = nullptr;

    QLineEdit *edtSubject;
    QDateEdit *dtpkrDtWyd;
    QTimeEdit *dtpkrDtWydTimeStart;
    QTimeEdit *dtpkrDtWydTimeEnd;
    QPlainTextEdit *mmoNotatka;
    QGroupBox *grpbxAlarm;
    QCheckBox *chkAlarm;
    QTimeEdit *dtpkrTimeBeforeEvent;
    QLineEdit *edtAlarmMessage;
    QFrame *pnlNav;
    QPushButton *btnSave;
    QPushButton *btnCancel;
};
