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
    // The results the dialog closes with.
    static constexpr int ResultYes = 6;
    static constexpr int ResultCancel = 2;

    static constexpr quint8 ModeNew = 0;
    static constexpr quint8 ModeEdit = 1;

    explicit TEventDialog(QWidget *centreOn = nullptr);

    void SetMode(quint8 mode) { m_mode = mode; }
    void SetItem(TPlannerItem *item) { m_item = item; }
    void SetAlarmHandler(TPlannerAlarmHandler *handler) { m_alarmHandler = handler; }

    // FormShow, then the modal loop; returns ResultYes when the event was saved. A refusal of
    // FormShow is thrown to the caller and the dialog is freed without being shown.
    int ShowModal();

    bool ValidateInput();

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

    quint8 m_mode = ModeNew;
    TPlannerItem *m_item = nullptr;
    TPlannerAlarmHandler *m_alarmHandler = nullptr;
};
