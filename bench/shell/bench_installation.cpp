// Makes a Pilotex installation with the embedded engine's three databases in a folder, for the
// start-up benchmarks of whole processes (bench_firstpaint, bench_startup_floor). The databases
// are as delivered (forced writes on); the catalogue and the planner may be filled with generated
// documents and events.
//
//   bench/shell_bench_installation FOLDER [DOCUMENTS [EVENTS]]
#include "../BenchData.h"
#include "../planner/BenchPlanner.h"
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
    const int documents = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    const int events = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 0;
    try {
        TestDatabases databases(DbMode::Embedded, DbWrites::AsDelivered);
        if (documents > 0) {
            QSqlDatabase docs = databases.open(DbKind::Docs, QStringLiteral("docs"));
            fillDocuments(docs, documents);
            docs.close();
        }
        if (events > 0) {
            QSqlDatabase planner = databases.open(DbKind::Planner, QStringLiteral("planner"));
            fillPlan(planner, events, QDate(2018, 1, 1), 3652, 2027);
            planner.close();
        }
        QDir().mkpath(folder + QStringLiteral("db"));
        for (DbKind kind : {DbKind::Docs, DbKind::Planner, DbKind::Register}) {
            const QString target = folder + databaseRelativePath(kind);
            QFile::remove(target);
            if (!QFile::copy(databases.filePath(kind), target)) {
                std::fprintf(stderr, "cannot copy %s\n", qPrintable(target));
                return 1;
            }
        }
        TestDatabases::writeEmbeddedIni(folder);
    } catch (const TestDatabaseError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const DbError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
