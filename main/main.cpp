#include "CalendarCommandLine.h"
#include "DayViewAccessible.h"
#include "FullTextStartup.h"
#include "MainWindow.h"
#include "Startup.h"

#include "AccessKeys.h"
#include "FirebirdLockFolder.h"
#include "FirstStartNotice.h"
#include "KompendoApplication.h"
#include "Messages.h"
#include "WindowSizes.h"

#include <QAccessible>

int main(int argc, char *argv[])
{
    ChooseFirebirdLockFolder();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The calendar commands need no display: they run over remote shells and from scheduled jobs.
    if (IsCalendarCommandLine(arguments))
        return RunCalendarCommandLine(argc, argv);
    KompendoApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pilotex"));
    // No application display name: the X11 platform would add it to every window title.
    QApplication::setOrganizationName(QStringLiteral("Kompendo"));
    WindowSizes::Install(&app);
    AccessKeys::Install(&app);
    SetApplicationTitle(QStringLiteral("Kompendo"));
    QAccessible::installFactory(DayViewAccessibleFactory);

    InstallTerminationHandler();
    ShowFirstStartNotice();
    PilotexStartup startup;
    if (!startup.start())
        return 1;
    // Declared after the start-up so that it goes first: windows before the data module.
    std::unique_ptr<TForm1> form = TForm1::Create();
    if (!form)
        return 1;
    // Declared after the window so that it goes first: its update stops before the window and
    // the database connections go.
    FullTextStartup fullText(form.get());
    form->setFullText(fullText.catalogue());
    form->showMaximized();
    return app.exec();
}
