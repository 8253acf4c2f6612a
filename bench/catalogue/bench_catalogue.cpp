// Search and category browsing over a catalogue of 100,000 documents (embedded database).
// Prints the median time of each operation and, against its floor, the table lines of
// scripts/bench.sh; asserts nothing.
#include "../PairedRuns.h"
#include "Database.h"
#include "KompendoApplication.h"
#include "TestDatabases.h"
#include "catalogue/CatalogueNames.h"
#include "catalogue/CategoryCommands.h"
#include "catalogue/DocumentsModule.h"
#include "catalogue/SearchModule.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

constexpr int kDocuments = 100000;
constexpr int kSubcategoriesPerGroup = 12;
// The category most documents belong to, as a busy installation would have it.
const QString kBigCategory = QStringLiteral("Druki ds. umów");
constexpr int kBigGroup = 7;
constexpr int kBigShare = 4; // one document in four

QTextStream out(stdout);

const QStringList kWords
    = {"Umowa",     "Wniosek",  "Deklaracja", "Zaświadczenie", "Pełnomocnictwo", "Oświadczenie", "Faktura", "Aneks",
       "Regulamin", "Protokół", "Zgłoszenie", "Łódź",          "Świadectwo",     "Polecenie",    "Karta",   "Rejestr"};
const QStringList kTopics = {"najmu",     "zlecenia", "o dzieło", "pracy",      "sprzedaży", "darowizny",
                             "użyczenia", "leasingu", "dostawy",  "współpracy", "poufności", "przedwstępna"};

void fill(const QSqlDatabase &db)
{
    QList<const CategoryItem *> categories;
    for (const CategoryItem &item : CommandSetCategories())
        categories.append(&item);
    for (const CategoryItem &item : DockCategories())
        categories.append(&item);

    QSqlDatabase connection = db;
    connection.transaction();
    QSqlQuery tree(connection);
    tree.prepare(QStringLiteral("INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (?, ?, ?)"));
    int treeId = 0;
    QList<int> groups;
    for (const CategoryItem *item : categories) {
        if (groups.contains(item->group))
            continue;
        groups.append(item->group);
        for (int i = 0; i < kSubcategoriesPerGroup; ++i) {
            tree.addBindValue(++treeId);
            tree.addBindValue(QString::number(item->group));
            tree.addBindValue(QStringLiteral("Podkategoria %1").arg(i + 1, 2, 10, QLatin1Char('0')));
            ExecOrThrow(tree);
        }
    }
    QSqlQuery doc(connection);
    doc.prepare(QStringLiteral("INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA) "
                               "VALUES (?, ?, ?, ?, ?, ?)"));
    for (int id = 1; id <= kDocuments; ++id) {
        const QString category
            = id % kBigShare == 0 ? kBigCategory : categories.at(id % categories.size())->categoryName();
        const QString subcategory
            = QStringLiteral("Podkategoria %1").arg(id % kSubcategoriesPerGroup + 1, 2, 10, QLatin1Char('0'));
        const QString name = kWords.at(id % kWords.size()) + QLatin1Char(' ') + kTopics.at((id / 7) % kTopics.size())
            + QLatin1Char(' ') + QString::number(id);
        doc.addBindValue(id);
        doc.addBindValue(id % treeId + 1);
        doc.addBindValue(category);
        doc.addBindValue(subcategory);
        doc.addBindValue(QStringLiteral("dane/") + category + QLatin1Char('/') + subcategory + QLatin1Char('/') + name
                         + QStringLiteral(".doc"));
        doc.addBindValue(name);
        ExecOrThrow(doc);
    }
    connection.commit();
}

// Median of the runs, in milliseconds.
double measure(int runs, const std::function<void()> &operation)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        operation();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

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

// The floor of the search: the names alone, upper-cased once, scanned for the phrase.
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

void compareSearches(const QSqlDatabase &db)
{
    TdmfZnajdzDok search;
    BareNames bare(db);
    const auto row = [&](const QString &label, const QString &phrase, bool inside, int limit) {
        comparePaired(
            label, 21, [&] { search.RunSearch(phrase, inside, limit); }, [&] { bare.search(phrase, inside, limit); });
    };
    row(QStringLiteral("search inside names, limit 25, 100,000 documents"), QStringLiteral("umowa"), true, 25);
    row(QStringLiteral("search at the start of names, limit 25"), QStringLiteral("łódź"), false, 25);
    row(QStringLiteral("search inside names, no match, limit 25"), QStringLiteral("nic takiego"), true, 25);
    const QString statement = QStringLiteral("SELECT FIRST 25 SKIP 0 DISTINCT nazwa, sciezka FROM kompo "
                                             "WHERE upper(nazwa) LIKE upper(?) ORDER BY 1");
    comparePaired(
        QStringLiteral("first search, reading the names (floor: one search by the database)"), 5,
        [&] {
            MarkCatalogueNamesStale();
            search.RunSearch(QStringLiteral("umowa"), true, 25);
        },
        [&] { readBare(db, statement, {QStringLiteral("%umowa%")}); });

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
    printTableRow(QStringLiteral("first search 1 s after the search window opened (floor: one search by the database)"),
                  {medianOf(oursMs), medianOf(floorMs), medianOf(ratios)});
}

void compareBrowsing(const QSqlDatabase &db)
{
    TdmfDocs docs;
    const QString treeSql = QStringLiteral("select * from tree2 where id=%1 order by kat ").arg(kBigGroup);
    const QString filesSql = QStringLiteral("select nazwa, sciezka from kompo where kategoria=? order by nazwa ");
    comparePaired(
        QStringLiteral("category browsing, 25,000 of 100,000 documents"), 11,
        [&] { docs.ShowCategory(kBigGroup, kBigCategory); },
        [&] {
            readBare(db, treeSql, {});
            readBare(db, filesSql, {kBigCategory});
        });
    docs.qryPodKat->setCurrentRow(3);
    const QVariant subcategory = docs.qryPodKat->value(QStringLiteral("KAT"));
    comparePaired(
        QStringLiteral("subcategory filter in that category"), 11, [&] { docs.FilterBySubcategory(); },
        [&] {
            readBare(db,
                     QStringLiteral("select nazwa, sciezka from kompo where kategoria2=? and kategoria=? "
                                    "order by nazwa "),
                     {subcategory, kBigCategory});
        });
}

void report(const QString &what, double ms, int rows)
{
    out << qSetFieldWidth(58) << Qt::left << what << qSetFieldWidth(0) << QStringLiteral("%1 ms").arg(ms, 8, 'f', 1)
        << QStringLiteral("   rows %1").arg(rows) << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    KompendoApplication app(argc, argv);
    try {
        TestDatabases databases;
        const QSqlDatabase db = databases.open(DbKind::Docs, QStringLiteral("cnDocs"));
        QElapsedTimer filling;
        filling.start();
        fill(db);
        out << QStringLiteral("Filled %1 documents in %2 s (one transaction)")
                   .arg(kDocuments)
                   .arg(filling.elapsed() / 1000.0, 0, 'f', 1)
            << Qt::endl;

        if (app.arguments().contains(QStringLiteral("--table"))) {
            compareSearches(db);
            compareBrowsing(db);
            return 0;
        }
        {
            TdmfZnajdzDok search;
            struct Case
            {
                const char *label;
                QString phrase;
                bool inside;
                int limit;
            };
            const Case cases[] = {
                {"search inside \"umowa\", limit 25", QStringLiteral("umowa"), true, 25},
                {"search at start \"umowa\", limit 25", QStringLiteral("umowa"), false, 25},
                {"search inside \"umowa\", limit 100000", QStringLiteral("umowa"), true, 100000},
                {"search at start \"umowa\", limit 100000", QStringLiteral("umowa"), false, 100000},
                {"search inside \"łódź\", limit 25", QStringLiteral("łódź"), true, 25},
                {"search inside \"nic takiego\" (no result), limit 25", QStringLiteral("nic takiego"), true, 25},
            };
            for (const Case &c : cases) {
                const double ms = measure(5, [&] { search.RunSearch(c.phrase, c.inside, c.limit); });
                report(QString::fromUtf8(c.label), ms, search.qrySzuk->recordCount());
            }
        }
        {
            TdmfDocs docs;
            const double show = measure(5, [&] { docs.ShowCategory(kBigGroup, kBigCategory); });
            report(QStringLiteral("ShowCategory \"%1\"").arg(kBigCategory), show, docs.qryPliki->recordCount());
            docs.qryPodKat->setCurrentRow(3);
            const double filter = measure(5, [&] { docs.FilterBySubcategory(); });
            report(QStringLiteral("FilterBySubcategory \"%1\"")
                       .arg(docs.qryPodKat->value(QStringLiteral("KAT")).toString()),
                   filter, docs.qryPliki->recordCount());
            const double small = measure(5, [&] { docs.ShowCategory(66, QStringLiteral("BHP")); });
            report(QStringLiteral("ShowCategory \"BHP\""), small, docs.qryPliki->recordCount());
        }
    } catch (const DbError &error) {
        out << "Database error: " << error.message() << Qt::endl;
        return 1;
    } catch (const std::exception &error) {
        out << "Failed: " << error.what() << Qt::endl;
        return 1;
    }
    return 0;
}
