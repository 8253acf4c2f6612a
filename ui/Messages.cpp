/*
 * Every standard modal dialog is built from a MessageRequest or a file, folder or print request
 * and handed to Presenter(). Presenter() returns the installed presenter if there is one, or else
 * a static WidgetMessagePresenter that shows real Qt dialogs. The free helpers fix the icon, the
 * title and the buttons for each kind of message. A separately stored application title, falling
 * back to the Qt application name, supplies the caption of plain messages.
 */
#include "Messages.h"

#include <QCoreApplication>

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPushButton>

namespace {

// Built on first use and kept for the life of the program; it is the fallback whenever no
// presenter is installed.
WidgetMessagePresenter &widgetPresenter()
{
    static WidgetMessagePresenter presenter;
    return presenter;
}

// Returns a reference to the pointer itself, so SetPresenter can replace it and Presenter can read
// it.
MessagePresenter *&installedPresenter()
{
    static MessagePresenter *presenter = nullptr;
    return presenter;
}

// The two answer texts stay empty, so choice() is false and only the OK or Yes/No buttons appear.
QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString &title, const QString &text, bool yesNo)
{
    return Presenter().showMessage(MessageRequest{icon, title, text, yesNo, {}, {}});
}

} // namespace

QMessageBox::StandardButton WidgetMessagePresenter::showMessage(const MessageRequest &request)
{
    // A choice overrides yesNo. For example, AskChoice(text, "Zapisz", "Odrzuć") gets Yes, No and
    // Cancel buttons, relabelled below, with Yes as the default.
    QMessageBox::StandardButtons buttons = request.yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok;
    if (request.choice())
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    // Parented to the active window, so the box stays centred over and modal to the window the
    // user is working in.
    QMessageBox box(request.icon, request.title, request.text, buttons, QApplication::activeWindow());
    box.setDefaultButton(request.yesNo || request.choice() ? QMessageBox::Yes : QMessageBox::Ok);
    if (request.choice()) {
        box.button(QMessageBox::Yes)->setText(request.yesText);
        box.button(QMessageBox::No)->setText(request.noText);
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Anuluj"));
        // Escape, and closing the box, count as Cancel, the answer for choosing neither.
        box.setEscapeButton(QMessageBox::Cancel);
    }
    // With standard buttons, exec() returns the StandardButton clicked, so the cast yields Yes,
    // No, Cancel or Ok.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString WidgetMessagePresenter::chooseOpenFile(QWidget *parent, const QString &caption, const QString &startFolder,
                                               const QString &filter)
{
    // The filters show their names only; the patterns behind them are the program's business.
    return QFileDialog::getOpenFileName(parent, caption, startFolder, filter, nullptr,
                                        QFileDialog::HideNameFilterDetails);
}

QString WidgetMessagePresenter::chooseSaveFile(QWidget *parent, const QString &caption, const QString &startPath,
                                               const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, startPath, filter);
}

QString WidgetMessagePresenter::chooseFolder(QWidget *parent, const QString &caption, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(parent, caption, startFolder);
}

bool WidgetMessagePresenter::confirmPrint(QPrinter *printer, QWidget *parent)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

MessagePresenter &Presenter()
{
    MessagePresenter *installed = installedPresenter();
    return installed ? *installed : widgetPresenter();
}

MessagePresenter *SetPresenter(MessagePresenter *presenter)
{
    MessagePresenter *previous = installedPresenter();
    installedPresenter() = presenter;
    return previous;
}

bool AskYesNo(const QString &text)
{
    return show(QMessageBox::Warning, QStringLiteral("Decyzja"), text, true) == QMessageBox::Yes;
}

QMessageBox::StandardButton AskChoice(const QString &text, const QString &firstAnswer, const QString &secondAnswer)
{
    return Presenter().showMessage(
        MessageRequest{QMessageBox::Question, QStringLiteral("Decyzja"), text, false, firstAnswer, secondAnswer});
}

void ShowError(const QString &text)
{
    ShowErrorCaption(text, QStringLiteral("Błąd"));
}

void ShowErrorCaption(const QString &text, const QString &title)
{
    show(QMessageBox::Critical, title, text, false);
}

void ShowInfo(const QString &text)
{
    ShowInfoCaption(text, QStringLiteral("Komunikat"));
}

void ShowInfoCaption(const QString &text, const QString &title)
{
    show(QMessageBox::Information, title, text, false);
}

void ShowWarning(const QString &text)
{
    show(QMessageBox::Warning, QStringLiteral("Ostrzeżenie"), text, false);
}

namespace {
QString &applicationTitle()
{
    static QString title;
    return title;
}
} // namespace

void SetApplicationTitle(const QString &title)
{
    applicationTitle() = title;
}

QString ApplicationTitle()
{
    // An empty stored title means none was set, so the Qt application name is used instead.
    return applicationTitle().isEmpty() ? QCoreApplication::applicationName() : applicationTitle();
}

void ShowMessage(const QString &text)
{
    show(QMessageBox::NoIcon, ApplicationTitle(), text, false);
}
