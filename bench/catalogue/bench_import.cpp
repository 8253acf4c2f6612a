// The administration panel's import of a folder tree of 10,000 files (20 subfolders of 500)
// against the floor measured on the same database in the same run: as many bare prepared
// inserts into kompo, each with its g_kompo call, in one transaction. Forced writes are on, as
// on a delivered database. Prints files per second for both (median of the rounds); asserts
// nothing.
#include "../PairedRuns.h"
#include "Database.h"
#include "KompendoApplication.h"
#include "Recorders.h"
#include "TestDatabases.h"
#include "catalogue/AdminPanel.h"
#include "catalogue/CatalogueModule.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int kSubfolders = 20;
constexpr int kFilesPerSubfolder = 500;
constexpr int kFiles = kSubfolders * kFilesPerSubfolder;
constexpr int kRounds = 5;
const QString kCategory = QStringLiteral("Druki ds. umów");
constexpr int kCategoryId = 7;

QTextStream out(stdout);

QString subfolderName(int i)
{
    return QStringLiteral("Podkategoria %1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

QString fileName(int i)
{
    return QStringLiteral("Wzór dokumentu nr %1.doc").arg(i + 1, 4, 10, QLatin1Char('0'));
}

void makeTree(const QString &root)
{
    for (int s = 0; s < kSubfolders; ++s) {
        const QString folder = root + QLatin1Char('/') + subfolderName(s);
        QDir().mkpath(folder);
        for (int f = 0; f < kFilesPerSubfolder; ++f) {
            QFile file(folder + QLatin1Char('/') + fileName(f));
            if (!file.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot write the tree");
        }
    }
}

void exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query(db);
    ExecOrThrow(query, sql);
}

// Deletes every document and reads the table once, so that the deleted rows are collected
// before the next round writes: both rounds then start from the same table.
void emptyDocuments(QSqlDatabase db)
{
    exec(db, QStringLiteral("DELETE FROM kompo"));
    exec(db, QStringLiteral("DELETE FROM tree2"));
    exec(db, QStringLiteral("SELECT COUNT(*) FROM kompo"));
}

// The floor: the two statements every imported file needs, prepared once, in one transaction.
double floorSeconds(QSqlDatabase db, int subcategoryKey)
{
    QElapsedTimer timer;
    timer.start();
    if (!db.transaction())
        throw DbError(db.lastError());
    QSqlQuery key(db);
    QSqlQuery insert(db);
    if (!key.prepare(QStringLiteral("SELECT GEN_ID( g_kompo, 1 ) retID FROM RDB$DATABASE"))
        || !insert.prepare(
            QStringLiteral("INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA) "
                           "VALUES (?, ?, ?, ?, ?, ?)")))
        throw DbError(key.lastError().isValid() ? key.lastError() : insert.lastError());
    for (int s = 0; s < kSubfolders; ++s) {
        const QString subcategory = subfolderName(s);
        for (int f = 0; f < kFilesPerSubfolder; ++f) {
            ExecOrThrow(key);
            key.next();
            const qint64 id = key.value(0).toLongLong();
            key.finish();
            const QString name = fileName(f);
            insert.addBindValue(id);
            insert.addBindValue(subcategoryKey);
            insert.addBindValue(kCategory);
            insert.addBindValue(subcategory);
            insert.addBindValue(QStringLiteral("dane/Bench/") + subcategory + QLatin1Char('/') + name);
            insert.addBindValue(name.chopped(4));
            ExecOrThrow(insert);
        }
    }
    if (!db.commit())
        throw DbError(db.lastError());
    return timer.nsecsElapsed() / 1e9;
}

// The import as the user runs it: the panel's "&Dodaj pokategorie" on the tree's folder.
double importSeconds(const QString &root, RecordingPresenter &presenter)
{
    TPanelAdm panel;
    panel.show();
    if (!panel.dataModule()->qryKat->locate(QStringLiteral("KAT_ID"), kCategoryId))
        throw std::runtime_error("no category 7");
    presenter.foldersToChoose.enqueue(root);
    QElapsedTimer timer;
    timer.start();
    panel.btnDodajPKClick();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!presenter.messages.isEmpty())
        throw std::runtime_error(presenter.messages.first().text.toStdString());
    return seconds;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    KompendoApplication app(argc, argv);
    try {
        TestDatabases databases(DbMode::Embedded, DbWrites::AsDelivered);
        // The templates have forced writes off for the tests' speed; a delivered database has them on.
        const QString docsFile = databases.filePath(DbKind::Docs);
        if (QProcess::execute(QStringLiteral("gfix"),
                              {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-write"),
                               QStringLiteral("sync"), docsFile})
            != 0)
            throw std::runtime_error("gfix -write sync failed");
        QSqlDatabase db = databases.open(DbKind::Docs, QStringLiteral("cnDocs"));
        SetProgramPathForTesting(databases.folder() + QStringLiteral("Pilotex"));
        const QString root = databases.folder() + QStringLiteral("dane/Bench");
        makeTree(root);
        RecordingPresenter presenter;

        // A first round of each, not counted, grows the database file and warms the caches.
        floorSeconds(db, 1);
        emptyDocuments(db);
        importSeconds(root, presenter);
        emptyDocuments(db);

        QList<double> floors, imports, ratios;
        for (int round = 0; round < kRounds; ++round) {
            // Alternating which goes first evens out what the machine does meanwhile.
            const auto measureFloor = [&] {
                floors << floorSeconds(db, 1);
                emptyDocuments(db);
            };
            const auto measureImport = [&] {
                imports << importSeconds(root, presenter);
                emptyDocuments(db);
            };
            if (round % 2 == 0) {
                measureFloor();
                measureImport();
            } else {
                measureImport();
                measureFloor();
            }
            ratios << imports.last() / floors.last();
            out << QStringLiteral("round %1: floor %2 s, import %3 s")
                       .arg(round + 1)
                       .arg(floors.last(), 0, 'f', 3)
                       .arg(imports.last(), 0, 'f', 3)
                << Qt::endl;
        }
        const double floor = median(floors);
        const double import = median(imports);
        out << QStringLiteral("%1 files (%2 subfolders x %3), forced writes on, median of %4 rounds")
                   .arg(kFiles)
                   .arg(kSubfolders)
                   .arg(kFilesPerSubfolder)
                   .arg(kRounds)
            << Qt::endl;
        out << QStringLiteral("floor  (bare prepared inserts + generator, one transaction): %1 files/s")
                   .arg(kFiles / floor, 0, 'f', 0)
            << Qt::endl;
        out << QStringLiteral("import (panel, walk + subcategories + documents, batches): %1 files/s")
                   .arg(kFiles / import, 0, 'f', 0)
            << Qt::endl;
        out << QStringLiteral("import time / floor time: %1").arg(import / floor, 0, 'f', 2) << Qt::endl;
        printTableRow(QStringLiteral("folder-tree import of 10,000 files"),
                      {import * 1000, floor * 1000, medianOf({ratios.begin(), ratios.end()})});
        SetProgramPathForTesting(QString());
    } catch (const DbError &error) {
        out << "Database error: " << error.message() << Qt::endl;
        return 1;
    } catch (const std::exception &error) {
        out << "Failed: " << error.what() << Qt::endl;
        return 1;
    }
    return 0;
}
