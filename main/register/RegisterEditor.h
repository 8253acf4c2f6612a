#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>

class QDateEdit;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TChangeNotice;
class TDataSource;

// The pattern every register editor follows: entry fields bound to the current row of one
// register list, "Ok" stores the list and closes, "Anuluj" discards and closes. The window
// never starts, deletes or reads rows itself: the command that opens it has put the list on
// the right row. A store the database refuses leaves the window open with the row pending
// (the error reaches the general error display). Each showing starts in the first field; Enter
// means "Ok", Escape and the close box mean "Anuluj". While the window is shown its row is held:
// when another user changes or deletes it, a notice above the fields says so (changeNotice()).
// A row taken off the list while the window is open (the user agreed to drop a row another user
// deleted) closes the window as cancelled: the list then stands on another row, which the
// window's fields must never write.
class TRegisterEditor : public QDialog
{
    Q_OBJECT
public:
    enum class CloseBox { Shown, Hidden };

    TRegisterEditor(TDataSource *source, const QString &caption, CloseBox closeBox, QWidget *parent);

    TDataSource *dataSource() const { return m_source; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    TChangeNotice *changeNotice() const { return m_changeNotice; }

    // Escape and the close box mean "Anuluj".
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    virtual void Ok();
    virtual void Cancel();
    void finish(); // closes the window after Ok or Cancel

    // The area above the buttons, for the fields.
    QVBoxLayout *body() const { return m_body; }
    // A row of fields, each with its label above it, spread over the width.
    using LabelledField = QPair<QString, QWidget *>;
    void addRow(const QList<LabelledField> &fields);

    // Entry fields bound to a column of the window's list; maxLength 0 sets no limit.
    QLineEdit *textField(const QString &field, int maxLength = 0);
    QLineEdit *integerField(const QString &field);
    QDateEdit *dateField(const QString &field);

private:
    QWidget *firstField() const;
    QWidget *lastFieldInFocusChain() const;
    void returnToOpener();

    TDataSource *m_source;
    TChangeNotice *m_changeNotice;
    QVBoxLayout *m_body;
    QWidget *m_buttons;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QMetaObject::Connection m_rowRemoved;
    QPointer<QWidget> m_opener; // the active window when this one was shown
    QPointer<QWidget> m_openerFocus;
};

// Helpers shared with the register windows that do not follow the one-list pattern.
QLineEdit *NewTextField(QWidget *parent, TDataSource *source, const QString &field, int maxLength = 0);
QLineEdit *NewIntegerField(QWidget *parent, TDataSource *source, const QString &field);
QDateEdit *NewDateField(QWidget *parent, TDataSource *source, const QString &field);
// A label placed above the field, in one small column.
QWidget *Labelled(const QString &label, QWidget *field);
