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
    try {
        TestDatabases::writeEmbeddedIni(folder);
    } catch (const TestDatabaseError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
