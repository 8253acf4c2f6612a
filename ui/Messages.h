#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// One message box as the program asks for it: what tests record and answer.
struct MessageRequest
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    bool yesNo = false; // Yes/No buttons instead of a single OK
    // A choice: the Yes and No buttons carry these texts, and a third button "Anuluj" (Cancel).
    QString yesText;
    QString noText;
    bool choice() const { return !yesText.isEmpty(); }
};

// Everything modal that talks to the user in a standard way goes through one
// presenter, so that tests can record each request and answer it.
class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    // Returns QMessageBox::Yes, QMessageBox::No or QMessageBox::Ok.
    virtual QMessageBox::StandardButton showMessage(const MessageRequest &request) = 0;
    // Standard file-open dialog showing the names of the filters ("Name (patterns)") without
    // their patterns; an empty result means the user cancelled.
    virtual QString chooseOpenFile(QWidget *parent, const QString &caption, const QString &startFolder,
                                   const QString &filter)
        = 0;
    // Standard file-save dialog, which asks before a file is replaced; an empty result means the
    // user cancelled.
    virtual QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &startPath,
                                   const QString &filter)
        = 0;
    // Standard folder dialog; an empty result means the user cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &caption, const QString &startFolder) = 0;
    // Standard print dialog; false means the user cancelled.
    virtual bool confirmPrint(QPrinter *printer, QWidget *parent) = 0;
};

// The presenter that shows real Qt dialogs.
class WidgetMessagePresenter : public MessagePresenter
{
public:
    QMessageBox::StandardButton showMessage(const MessageRequest &request) override;
    QString chooseOpenFile(QWidget *parent, const QString &caption, const QString &startFolder,
                           const QString &filter) override;
    QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &startPath,
                           const QString &filter) override;
    QString chooseFolder(QWidget *parent, const QString &caption, const QString &startFolder) override;
    bool confirmPrint(QPrinter *printer, QWidget *parent) override;
};

MessagePresenter &Presenter();
// Installs another presenter (nullptr restores the widget one); returns the one replaced.
MessagePresenter *SetPresenter(MessagePresenter *presenter);

// Yes/No with the warning icon, title "Decyzja"; true when the user answered Yes.
bool AskYesNo(const QString &text);
// A question with two answers under their own texts and "Anuluj", title "Decyzja": Yes for the
// first answer, No for the second, Cancel when the user chose neither.
QMessageBox::StandardButton AskChoice(const QString &text, const QString &firstAnswer, const QString &secondAnswer);
void ShowError(const QString &text);
void ShowErrorCaption(const QString &text, const QString &title);
void ShowInfo(const QString &text);
void ShowInfoCaption(const QString &text, const QString &title);
void ShowWarning(const QString &text);
// A plain message box: no icon, the application title as its title.
void ShowMessage(const QString &text);
// The title of plain message boxes ("Kompendo" in Pilotex). Not the application display name,
// which X11 would add to every window title.
void SetApplicationTitle(const QString &title);
QString ApplicationTitle();
