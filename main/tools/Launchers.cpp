/*
 * Starts the calculator, the text editor, the programs delivered in the program folder and the
 * help document through CurrentPlatform(), without waiting for any of them. Each launcher first
 * checks that its target exists: either the platform found the program, or the file lies under
 * GetAppDir(). If the target is missing, it shows a warning saying what to install. A program that
 * is found but fails to start gives an error naming it and its path.
 */
#include "Launchers.h"

#include "Database.h"
#include "Messages.h"
#include "Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace Launchers {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void start(const QString &program, const QString &what)
{
    // what goes into %1 and the native path into %2. The message is shown only when startDetached
    // reports failure.
    if (!CurrentPlatform().startDetached(program))
        ShowError(QStringLiteral("Nie udało się uruchomić %1 (%2). Sprawdź, czy plik jest programem i czy masz "
                                 "prawo go uruchomić.")
                      .arg(what, native(program)));
}

// A program delivered beside Pilotex.
void startDelivered(const QString &program, const QString &what, const QString &missing)
{
    // isFile is false both for a missing path and for a folder; the missing text takes the native
    // path as its %1.
    if (!QFileInfo(program).isFile()) {
        ShowWarning(missing.arg(native(program)));
        return;
    }
    start(program, what);
}

} // namespace

void StartCalculator()
{
    // An empty name means the platform found no calculator to run.
    const QString program = CurrentPlatform().calculatorProgram();
    if (program.isEmpty()) {
        ShowWarning(QStringLiteral("Nie znaleziono kalkulatora. Zainstaluj program kalkulatora (na przykład "
                                   "gnome-calculator, kcalc albo galculator) i wybierz „Kalkulator” jeszcze raz."));
        return;
    }
    start(program, QStringLiteral("kalkulatora"));
}

void StartTextEditor()
{
    const QString program = CurrentPlatform().textEditorProgram();
    if (program.isEmpty()) {
        ShowWarning(QStringLiteral("Nie znaleziono edytora tekstu. Zainstaluj edytor tekstu (na przykład gedit, "
                                   "mousepad albo kate) i wybierz „Notatnik” jeszcze raz."));
        return;
    }
    start(program, QStringLiteral("edytora tekstu"));
}

void StartInvoicing()
{
    // GetAppDir() is joined to the relative path without a separator, so its value must end with
    // one.
    startDelivered(GetAppDir() + QStringLiteral("inst/rachmo/rachmo"), QStringLiteral("programu Rachmo"),
                   QStringLiteral("Nie znaleziono programu Rachmo: %1. Rachmo jest dostarczany osobno; zainstaluj "
                                  "go w tym miejscu."));
}

void StartConfigurator()
{
    startDelivered(GetAppDir() + QStringLiteral("konfigurator"), QStringLiteral("konfiguratora"),
                   QStringLiteral("Nie znaleziono konfiguratora: %1. Zainstaluj program ponownie."));
}

void OpenHelp(QWidget *owner)
{
    const QString help = GetAppDir() + QStringLiteral("opis.doc");
    if (!QFileInfo(help).isFile()) {
        ShowWarning(QStringLiteral("Nie znaleziono pliku pomocy: %1. Zainstaluj program ponownie.").arg(native(help)));
        return;
    }
    // The result of openDocument and the native path are passed to ShowOpeningFailure, which
    // reports the outcome of opening the help document.
    ShowOpeningFailure(CurrentPlatform().openDocument(help, owner), native(help));
}

} // namespace Launchers
