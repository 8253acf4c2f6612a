#include "Launchers.h"

#include "Database.h"
#include "Platform.h"

#include <QFileInfo>
#include <QString>

namespace Launchers {

namespace {

void start(const QString &program)
{
    // No calculator or editor installed: there is nothing to start, and nothing to say.
    if (program.isEmpty())
        return;
    CurrentPlatform().startDetached(program);
}

} // namespace

void StartCalculator()
{
    start(CurrentPlatform().calculatorProgram());
}

void StartTextEditor()
{
    start(CurrentPlatform().textEditorProgram());
}

void StartInvoicing()
{
    start(GetAppDir() + QStringLiteral("inst/rachmo/rachmo"));
}

void StartConfigurator()
{
    start(GetAppDir() + QStringLiteral("konfigurator"));
}

void OpenHelp(QWidget *owner)
{
    const QString help = GetAppDir() + QStringLiteral("opis.doc");
    const DocumentOpening opening = CurrentPlatform().openDocument(help, owner);
    // A missing help document is left to the desktop to report; one that no program opens is ours.
    if (QFileInfo::exists(help))
        ShowOpeningFailure(opening, help);
}

} // namespace Launchers
