// Pilotex from exec to its main window's first paint, as main() starts it (keep the two alike), for timing the whole
// process (time, peak memory) against bench_startup_floor.
//
//   bench/shell_bench_firstpaint INSTALLATION_FOLDER     (a folder with Pilotex.ini and the databases)
//   BENCH_SHARE_GL_AT_START=1 ...                       (the shared GL context made before the window)
#include "FirstPaint.h"

#include "AccessKeys.h"
#include "Database.h"
#include "FirebirdLockFolder.h"
#include "FirstStartNotice.h"
#include "FullTextStartup.h"
#include "KompendoApplication.h"
#include "Messages.h"
#include "Startup.h"
#include "WindowSizes.h"
#include "planner/DayViewAccessible.h"
#include "shell/MainWindow.h"

#include <QAccessible>

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    ChooseFirebirdLockFolder();
    // For comparison with the earlier start-up, which made the shared GL context at once.
    if (qEnvironmentVariableIsSet("BENCH_SHARE_GL_AT_START"))
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    KompendoApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pilotex"));
    QApplication::setOrganizationName(QStringLiteral("Kompendo"));
    WindowSizes::Install(&app);
    AccessKeys::Install(&app);
    SetApplicationTitle(QStringLiteral("Kompendo"));
    QAccessible::installFactory(DayViewAccessibleFactory);
    SetProgramPathForTesting(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Pilotex"));

    ShowFirstStartNotice();
    PilotexStartup startup;
    if (!startup.start())
        return 1;
    std::unique_ptr<TForm1> form = TForm1::Create();
    if (!form)
        return 1;
    FullTextStartup fullText(form.get());
    form->setFullText(fullText.catalogue());
    InstallTerminationHandler();
    QuitAfterFirstPaint quit(form.get());
    form->showMaximized();
    return app.exec();
}
