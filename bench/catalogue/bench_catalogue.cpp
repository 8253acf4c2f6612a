// Search and category browsing over a generated catalogue (embedded database with forced writes
// on, as delivered), against their floors, as table lines of scripts/bench.sh; asserts nothing.
//
//   bench/catalogue_bench_catalogue [DOCUMENTS]      (default 100,000)
#include "../BenchData.h"
#include "../PairedRuns.h"
#include "Database.h"
#include "KompendoApplication.h"
#include "TestDatabases.h"
#include "catalogue/CatalogueNames.h"
#include "catalogue/DocumentsModule.h"
#include "catalogue/SearchModule.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <cstdio>

namespace {

// The floor of a list: the bare statement, read into memory value by value.
int readBare(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    ExecOrThrow(query);
    QList<QVariant> cells;
    const int width = query.record().count();
    while (query.next())
        for (int i = 0; i < width; ++i)
            cells.append(query.value(i));
    return int(cells.size() / qMax(1, width));
}

// The floor of the later searches: the names alone, upper-cased once, scanned for the phrase.
struct BareNames
{
    QStringList folded;
    QStringList found;

    explicit BareNames(const QSqlDatabase &db)
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        ExecOrThrow(query, QStringLiteral("SELECT nazwa FROM kompo ORDER BY 1"));
        while (query.next())
            folded.append(query.value(0).toString().toUpper());
    }
    void search(const QString &phrase, bool inside, int limit)
    {
        found.clear();
        const QString upper = phrase.toUpper();
        for (const QString &name : folded) {
            if (inside ? name.contains(upper) : name.startsWith(upper)) {
                found.append(name);
                if (found.size() >= limit)
                    break;
            }
        }
    }
};

// Ours measured alone against a fixed goal in place of a floor.
void printGoalRow(const QString &label, double ours, double goal, const char *unit)
{
    std::printf("TABLE|%s|%.1f %s|%.0f %s (goal)|%.2f\n", qPrintable(label), ours, unit, goal, unit, ours / goal);
    std::fflush(stdout);
}

void compareSearches(const QSqlDatabase &db, int documents)
{
    const QString tier = withThousands(documents) + QStringLiteral(" documents");
    const QString statement = QStringLiteral("SELECT FIRST 25 SKIP 0 DISTINCT nazwa, sciezka FROM kompo "
                                             "WHERE upper(nazwa) LIKE upper(?) ORDER BY 1");
    TdmfZnajdzDok search;
    comparePaired(
        QStringLiteral("first search, reading the names, %1 (floor: one search by the database)").arg(tier),
        documents >= 1000000 ? 3 : 5,
        [&] {
            MarkCatalogueNamesStale();
            search.RunSearch(QStringLiteral("umowa"), true, 25);
        },
        [&] { readBare(db, statement, {QStringLiteral("%umowa%")}); });

    // Later searches find the names sorted (a second or so after they were read).
    SearchableNames().waitUntilSorted();
    const double perName = double(SearchableNames().bytes()) / qMax(1, SearchableNames().size());
    printGoalRow(QStringLiteral("names held in memory, %1, a name").arg(tier), perName, 100, "bytes");

    BareNames bare(db);
    const auto row = [&](const QString &label, const QString &phrase, bool inside) {
        comparePaired(
            label.arg(tier), 21, [&] { search.RunSearch(phrase, inside, 25); },
            [&] { bare.search(phrase, inside, 25); });
    };
    row(QStringLiteral("later search inside names, limit 25, %1 (floor: names in memory)"), QStringLiteral("umowa"),
        true);
    row(QStringLiteral("later search at the start of names, limit 25, %1"), QStringLiteral("łódź"), false);
    row(QStringLiteral("later search inside names, no match, %1"), QStringLiteral("nic takiego"), true);

    // The window starts reading the names as it shows; the first phrase comes a second later.
    // Only the search is timed.
    const auto searchAfterOpening = [&] {
        MarkCatalogueNamesStale();
        TdmfZnajdzDok opened;
        opened.PrepareNames();
        QEventLoop typing;
        QTimer::singleShot(1000, &typing, &QEventLoop::quit);
        typing.exec();
        return timedMs([&] { opened.RunSearch(QStringLiteral("umowa"), true, 25); });
    };
    const auto databaseSearch = [&] { return timedMs([&] { readBare(db, statement, {QStringLiteral("%umowa%")}); }); };
    searchAfterOpening();
    databaseSearch();
    std::vector<double> oursMs, floorMs, ratios;
    for (int i = 0; i < 5; ++i) {
        oursMs.push_back(searchAfterOpening());
        floorMs.push_back(databaseSearch());
        ratios.push_back(floorMs.back() > 0 ? oursMs.back() / floorMs.back() : 0);
    }
    printTableRow(QStringLiteral("first search 1 s after the search window opened, %1 (floor: one search by the "
                                 "database)")
                      .arg(tier),
                  {medianOf(oursMs), medianOf(floorMs), medianOf(ratios)});

    // Closing the window at moments of the background read: the longest wait of all.
    double worstClose = 0;
    for (int after : {0, 20, 100, 300, 1000, 2000}) {
        MarkCatalogueNamesStale();
        auto opened = std::make_unique<TdmfZnajdzDok>();
        opened->PrepareNames();
        QEventLoop working;
        QTimer::singleShot(after, &working, &QEventLoop::quit);
        working.exec();
        worstClose = std::max(worstClose, timedMs([&] { opened.reset(); }));
    }
    printGoalRow(QStringLiteral("closing the search window while it reads the names, worst of 6 moments, %1").arg(tier),
                 worstClose, 100, "ms");
}

// The floor of category browsing with the engine's page cache fitted to the file: the database's
// page buffers set by gfix while no connection is open (an embedded engine sizes the cache when
// it attaches), the statement run again with the connection opened anew. The cache being one per
// process, this floor cannot alternate with ours; its median is set against ours of the pairs.
void compareFittedBrowsing(QSqlDatabase db, const TestDatabases &databases, double oursMs, int documents)
{
    const qint64 fileBytes = QFileInfo(db.databaseName()).size();
    QSqlQuery pageSize(db);
    ExecOrThrow(pageSize, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE"));
    pageSize.next();
    const qint64 pageBytes = pageSize.value(0).toLongLong();
    const qint64 pages = fileBytes / pageBytes + 64;
    pageSize = QSqlQuery();
    QList<QSqlDatabase> closed; // every connection to the file, the background reads' too
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase other = QSqlDatabase::database(name, false);
        if (other.isOpen() && other.databaseName() == db.databaseName()) {
            other.close();
            closed.append(other);
        }
    }
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"),
               {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-buffers"), QString::number(pages),
                databases.filePath(DbKind::Docs)});
    if (!gfix.waitForFinished(60000) || gfix.exitCode() != 0)
        qFatal("gfix -buffers failed: %s", gfix.readAllStandardError().constData());
    for (QSqlDatabase &other : closed) {
        if (!other.open())
            throw DbError(other.lastError());
    }
    const QString treeSql = QStringLiteral("select * from tree2 where id=%1 order by kat ").arg(BenchBigGroup);
    const QString filesSql = QStringLiteral("select nazwa, sciezka from kompo where kategoria=? order by nazwa ");
    std::vector<double> floorMs;
    for (int i = 0; i < (documents >= 1000000 ? 6 : 12); ++i) {
        floorMs.push_back(timedMs([&] {
            readBare(db, treeSql, {});
            readBare(db, filesSql, {BenchBigCategory});
        }));
    }
    floorMs.erase(floorMs.begin()); // the first run fills the cache
    const double floor = medianOf(floorMs);
    printTableRow(QStringLiteral("category browsing as above against the statement with the page cache fitted to "
                                 "the file (%1 MB; medians, not pairs)")
                      .arg(pages * pageBytes >> 20),
                  {oursMs, floor, floor > 0 ? oursMs / floor : 0});
}

// Returns ours' median of the category browsing.
double compareBrowsing(const QSqlDatabase &db, int documents)
{
    QSqlQuery cache(db);
    ExecOrThrow(cache, QStringLiteral("SELECT MON$PAGE_BUFFERS, MON$PAGE_SIZE FROM MON$DATABASE"));
    cache.next();
    const qint64 cacheMb = cache.value(0).toLongLong() * cache.value(1).toLongLong() >> 20;
    const qint64 fileMb = QFileInfo(db.databaseName()).size() >> 20;
    TdmfDocs docs;
    const QString treeSql = QStringLiteral("select * from tree2 where id=%1 order by kat ").arg(BenchBigGroup);
    const QString filesSql = QStringLiteral("select nazwa, sciezka from kompo where kategoria=? order by nazwa ");
    const PairedFigures browsing = comparePaired(
        QStringLiteral("category browsing, %1 of %2 documents (file %3 MB, page cache %4 MB)")
            .arg(withThousands(documents / BenchBigShare), withThousands(documents))
            .arg(fileMb)
            .arg(cacheMb),
        documents >= 1000000 ? 5 : 11, [&] { docs.ShowCategory(BenchBigGroup, BenchBigCategory); },
        [&] {
            readBare(db, treeSql, {});
            readBare(db, filesSql, {BenchBigCategory});
        });
    docs.qryPodKat->setCurrentRow(3);
    const QVariant subcategory = docs.qryPodKat->value(QStringLiteral("KAT"));
    comparePaired(
        QStringLiteral("subcategory filter in that category, %1 documents").arg(withThousands(documents)), 11,
        [&] { docs.FilterBySubcategory(); },
        [&] {
            readBare(db,
                     QStringLiteral("select nazwa, sciezka from kompo where kategoria2=? and kategoria=? "
                                    "order by nazwa "),
                     {subcategory, BenchBigCategory});
        });
    return browsing.ours;
}

} // namespace

int main(int argc, char *argv[])
{
    KompendoApplication app(argc, argv);
    const int documents = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    try {
        TestDatabases databases(DbMode::Embedded, DbWrites::AsDelivered);
        const QSqlDatabase db = databases.open(DbKind::Docs, QStringLiteral("cnDocs"));
        const double fillMs = timedMs([&] { fillDocuments(db, documents); });
        std::printf("filled %d documents in %.1f s (one transaction)\n", documents, fillMs / 1000);
        if (app.arguments().contains(QStringLiteral("--profile-names"))) { // only reading the names, for perf
            TdmfZnajdzDok search;
            for (int i = 0; i < 10; ++i) {
                MarkCatalogueNamesStale();
                std::printf("names read: %.0f ms\n",
                            timedMs([&] { search.RunSearch(QStringLiteral("umowa"), true, 25); }));
            }
            return 0;
        }
        compareSearches(db, documents);
        const double browsingMs = compareBrowsing(db, documents);
        // Every list and prepared statement on the file is gone: Qt's driver keeps a transaction
        // open for each, and the engine would keep the file.
        compareFittedBrowsing(db, databases, browsingMs, documents);
    } catch (const DbError &error) {
        std::printf("Database error: %s\n", qPrintable(error.message()));
        return 1;
    } catch (const std::exception &error) {
        std::printf("Failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
