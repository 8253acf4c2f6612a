#include "Startup.h"

#include "uApplication.h"

int main(int argc, char *argv[])
{
    KompendoApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pilotex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kompendo"));
    QApplication::setOrganizationName(QStringLiteral("Kompendo"));

    PilotexStartup startup;
    if (!startup.start())
        return 1;
    return 0;
}
