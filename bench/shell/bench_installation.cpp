// Makes a Pilotex installation with the embedded engine's three databases in a folder, for the
// start-up benchmarks of whole processes (bench_firstpaint, bench_startup_floor).
//
//   bench/shell_bench_installation FOLDER
#include "TestDatabases.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    TestDatabases databases(DbMode::Embedded);
    QDir().mkpath(folder + QStringLiteral("db"));
    for (DbKind kind : {DbKind::Docs, DbKind::Planner, DbKind::Register}) {
        const QString target = folder + databaseRelativePath(kind);
        QFile::remove(target);
        if (!QFile::copy(databases.filePath(kind), target)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(target));
            return 1;
        }
    }
    QFile ini(folder + QStringLiteral("Pilotex.ini"));
    if (!ini.open(QIODevice::WriteOnly)
        || ini.write("[document]\ndocuments=${APP_DIR}\nmy_documents=${APP_DIR}\n"
                     "[database_docs]\nembedded=yes\ndatabase=${APP_DIR}db/KOMPO.GDB\n"
                     "[database_planner]\nembedded=yes\ndatabase=${APP_DIR}db/TERMIN.GDB\n"
                     "[database_register]\nembedded=yes\ndatabase=${APP_DIR}pilot.gdb\n")
               < 0)
        return 1;
    return 0;
}
