// The floor of Pilotex's start-up: a bare Qt program that opens the same three databases with
// the embedded engine and shows an empty maximised main window, ending at its first paint.
//
//   bench/shell_bench_startup_floor INSTALLATION_FOLDER
#include "FirstPaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QSqlDatabase>

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    for (const char *file : {"db/KOMPO.GDB", "db/TERMIN.GDB", "pilot.gdb"}) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QString::fromLatin1(file));
        db.setDatabaseName(folder + QString::fromLatin1(file));
        db.setUserName(QStringLiteral("SYSDBA"));
        if (!db.open())
            return 1;
    }
    QMainWindow window;
    QuitAfterFirstPaint quit(&window);
    window.showMaximized();
    return app.exec();
}
