// Lists as spreadsheets: CSV read back by Python's csv module, OpenDocument by Debian's
// python3-odf, with their values and types compared.
#include "CalendarFixture.h"
#include "ExchangeError.h"
#include "KompendoApplication.h"
#include "TableData.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QStandardItemModel>

namespace {

// A list with the values that are hard to get right.
TableData sample()
{
    // The first row puts a semicolon, quotes, a comma and a line break into text. The second row
    // holds a code with a leading zero, a null date, a datetime at midnight, zero, a negative
    // fraction, an empty string and false.
    TableData table;
    table.title = QStringLiteral("Kontrahenci: [wszyscy] / łódzcy");
    table.headers = QStringList{"Nazwa", "Od", "Spotkanie", "Dni", "Kwota", "Uwagi", "Aktywny"};
    table.rows << QVariantList{QStringLiteral("Żółw; \"Spółka\", Łódź"),
                               QDate(2027, 3, 1),
                               QDateTime(QDate(2027, 3, 2), QTime(9, 30)),
                               26,
                               1234.5,
                               QStringLiteral("pierwsza linia\nDruga linia"),
                               true};
    // A null QVariant that still has the QDate type. Both writers must turn it into an empty cell.
    table.rows << QVariantList{QStringLiteral("00-001"),
                               QVariant(QMetaType(QMetaType::QDate)),
                               QDateTime(QDate(2027, 3, 3), QTime(0, 0)),
                               0,
                               -0.25,
                               QString(),
                               false};
    return table;
}

} // namespace

class TestTables : public QObject
{
    Q_OBJECT
private slots:
    void csvAsAPolishSpreadsheetReadsIt();
    void odsWithColumnTypes();
    void tableFromAModelKeepsTypes();
    void writeFailuresSayWhy();
};

void TestTables::csvAsAPolishSpreadsheetReadsIt()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lista.csv"));
    // A failed write throws ExchangeError, as writeFailuresSayWhy shows.
    WriteCsvFile(sample(), file);
    const QJsonArray rows = RunPythonReader(QStringLiteral("read_spreadsheet.py"), file).array();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).toArray(), QJsonArray({"Nazwa", "Od", "Spotkanie", "Dni", "Kwota", "Uwagi", "Aktywny"}));
    // Decimals use a comma, so 1234.5 becomes "1234,5". A datetime keeps its time, while the
    // midnight one in the next row is written as the date alone.
    QCOMPARE(rows.at(1).toArray(),
             QJsonArray({"Żółw; \"Spółka\", Łódź", "01.03.2027", "02.03.2027 09:30", "26", "1234,5",
                         "pierwsza linia\nDruga linia", "true"}));
    QCOMPARE(rows.at(2).toArray(), QJsonArray({"00-001", "", "03.03.2027", "0", "-0,25", "", "false"}));
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The file opens with the UTF-8 byte order mark, followed by quoted headers separated by
    // semicolons.
    QVERIFY(raw.readAll().startsWith("\xEF\xBB\xBF\"Nazwa\";\"Od\""));
}

void TestTables::odsWithColumnTypes()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lista.ods"));
    WriteOdsFile(sample(), file);
    const QJsonArray sheets = RunPythonReader(QStringLiteral("read_spreadsheet.py"), file).array();
    QCOMPARE(sheets.size(), 1);
    const QJsonObject sheet = sheets.at(0).toObject();
    // The sheet name drops ":", "[", "]" and "/" from the title, and the spaces left are collapsed
    // to one.
    QCOMPARE(sheet.value("name").toString(), QStringLiteral("Kontrahenci wszyscy łódzcy"));
    const QJsonArray rows = sheet.value("rows").toArray();
    // Each cell comes back as a pair of its type and its value.
    QCOMPARE(rows.at(0).toArray().at(0).toArray(), QJsonArray({"string", "Nazwa"}));
    QCOMPARE(
        rows.at(1).toArray(),
        QJsonArray({QJsonArray{"string", "Żółw; \"Spółka\", Łódź"}, QJsonArray{"date", "2027-03-01"},
                    QJsonArray{"date", "2027-03-02T09:30:00"}, QJsonArray{"float", 26}, QJsonArray{"float", 1234.5},
                    QJsonArray{"string", "pierwsza linia\nDruga linia"}, QJsonArray{"boolean", "true"}}));
    // A code with a leading zero stays text; an empty date, an empty cell; midnight, a date.
    QCOMPARE(rows.at(2).toArray(),
             QJsonArray({QJsonArray{"string", "00-001"}, QJsonArray{"empty", ""}, QJsonArray{"date", "2027-03-03"},
                         QJsonArray{"float", 0}, QJsonArray{"float", -0.25}, QJsonArray{"empty", ""},
                         QJsonArray{"boolean", "false"}}));
}

void TestTables::tableFromAModelKeepsTypes()
{
    QStandardItemModel model(1, 3);
    model.setHorizontalHeaderLabels({"Nazwisko", "Data", "Dni"});
    model.setData(model.index(0, 0), QStringLiteral("Kowalski"));
    model.setData(model.index(0, 1), QDate(2027, 1, 2), Qt::EditRole);
    model.setData(model.index(0, 2), 3, Qt::EditRole);
    // The column list picks the columns and sets their order: {2, 0} gives "Dni", then "Nazwisko".
    const TableData table = TableFromModel(model, QStringLiteral("Urlopy"), {2, 0});
    QCOMPARE(table.headers, QStringList({"Dni", "Nazwisko"}));
    // Values set with EditRole keep their type, so 3 stays an integer.
    QCOMPARE(table.rows, QList<QVariantList>({{3, QStringLiteral("Kowalski")}}));
    // Without a column list, every column is taken in model order, and column 1 keeps its QDate
    // type.
    QCOMPARE(TableFromModel(model, QStringLiteral("Urlopy")).rows.at(0).at(1).typeId(), QMetaType::QDate);
}

void TestTables::writeFailuresSayWhy()
{
    // One path per format, both inside a folder that does not exist.
    for (const QString &file :
         {QStringLiteral("/nie/ma/folderu/lista.csv"), QStringLiteral("/nie/ma/folderu/lista.ods")}) {
        try {
            // Either writer must throw. QFAIL is reached only if the write returns normally.
            file.endsWith(QLatin1String(".csv")) ? WriteCsvFile(sample(), file) : WriteOdsFile(sample(), file);
            QFAIL("written");
        } catch (const ExchangeError &error) {
            // Both formats quote the path in the same way, so the check stops at the stem the two
            // names share.
            QVERIFY2(error.message().contains(QStringLiteral("„/nie/ma/folderu/lista.")), qPrintable(error.message()));
            QVERIFY(error.message().startsWith(QStringLiteral("Nie zapisano")));
        }
    }
}

KOMPENDO_TEST_MAIN(TestTables)

#include "tst_tables.moc"
