#include "Launchers.h"

#include "Database.h"
#include "Platform.h"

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
    CurrentPlatform().openDocument(GetAppDir() + QStringLiteral("opis.doc"), owner);
}

} // namespace Launchers
