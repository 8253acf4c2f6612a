// Opening a catalogue-sized list: 100,000 document rows of six columns read into a dataset,
// then shown through the grid model.

#include "../../tests/data/DataFixture.h"

#include "DataSet.h"
#include "DataSetModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

// Resident set size of this process in kilobytes, from the VmRSS line of /proc/self/status:
// "VmRSS:   52340 kB" loses its first six characters, is trimmed to "52340 kB" and gives 52340.
// Where the file cannot be opened or has no such line the result is -1, and the memory figure
// printed below is then meaningless.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A first argument that is not a number gives 0 rows, not the default.
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    DataFixture db;
    if (!db.ok())
        return 1;
    db.exec(
        QStringLiteral("CREATE TABLE BIG (KMP_ID INTEGER NOT NULL PRIMARY KEY, KMP_TR_ID INTEGER, "
                       "KATEGORIA VARCHAR(255), KATEGORIA2 VARCHAR(255), SCIEZKA VARCHAR(255), NAZWA VARCHAR(255))"));
    QElapsedTimer timer;
    timer.start();
    // A single EXECUTE BLOCK inserts every row on the server, so the fill costs one round trip;
    // for i = 12345 the row gets KMP_TR_ID 246, 'Kategoria 2' and 'Podkategoria 246', so a
    // category spans 5,000 rows and a subcategory 50.
    db.exec(QStringLiteral(
                "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                "INSERT INTO BIG VALUES (:i, :i / 50, 'Kategoria ' || (:i / 5000), 'Podkategoria ' || (:i / 50), "
                "'dane\\Kategoria\\Podkategoria\\dokument numer ' || :i || '.doc', 'dokument numer ' || :i); "
                "i = i + 1; END END")
                .arg(rows));
    std::printf("filled %d rows in %lld ms\n", rows, timer.elapsed());

    // The same rows read twice, once in table order and once sorted by name, each time into a
    // fresh dataset.
    for (const QString &sql :
         {QStringLiteral("SELECT * FROM big"), QStringLiteral("SELECT * FROM big ORDER BY nazwa")}) {
        TDataSet set(db.connectionName());
        set.setSql(sql);
        // Memory is sampled around open() alone, so the difference is what the dataset holds for
        // the rows, not what the model adds afterwards.
        const long before = residentKilobytes();
        timer.restart();
        set.open();
        const qint64 openMs = timer.elapsed();
        const long after = residentKilobytes();
        TDataSource source(&set, nullptr);
        timer.restart();
        TDataSetModel model(&source);
        // The model time includes building the model and fetching the cell in the last row and
        // sixth column.
        model.index(rows - 1, 5).data();
        const qint64 modelMs = timer.elapsed();
        std::printf("%s: open %lld ms (%d rows), memory +%ld kB, model %lld ms\n", qPrintable(sql), openMs,
                    set.recordCount(), after - before, modelMs);
    }
    return 0;
}
