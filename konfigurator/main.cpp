#include "AccessKeys.h"
#include "CommandLine.h"
#include "ConfiguratorSettings.h"
#include "ConfiguratorWindow.h"
#include "FirebirdLockFolder.h"
#include "FirstStartNotice.h"
#include "KompendoApplication.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

// The command line needs no display: administrators run it over remote shells too.
int runCommandLine(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // What it finds it prints itself; the log keeps to warnings.
    QLoggingCategory::setFilterRules(QStringLiteral("kompendo.*.info=false"));
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunCommandLine(QCoreApplication::arguments(), in, ::isatty(STDIN_FILENO) != 0, out, err);
}

int runWindow(int argc, char *argv[])
{
    KompendoApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("konfigurator"));
    // No application display name: the X11 platform would add it to every window title.
    QApplication::setOrganizationName(QStringLiteral("Kompendo"));
    AccessKeys::Install(&app);
    SetApplicationTitle(QStringLiteral("Konfigurator aplikacji Ordeno"));
    ShowFirstStartNotice();
    auto *window = new TMain(KonfigIniFileName(QCoreApplication::arguments()));
    window->show();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    ChooseFirebirdLockFolder();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (IsCommandLineRequest(arguments))
        return runCommandLine(argc, argv);
    return runWindow(argc, argv);
}
