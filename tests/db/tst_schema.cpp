/*
 * Tests the three database kinds that TestDatabases builds, Docs, Register and Planner, and the
 * shell script that creates them. It covers seeded rows, Polish sort order, keys filled by
 * triggers, rejected rows, the quoted PLAN table and the upgrade scripts. Most tests build a
 * TestDatabases, may feed it SQL through runIsql, then open a named connection and read back with
 * select and column. The script tests run create-databases.sh through bash in a temporary
 * directory and check its exit code, its output and which database files exist afterwards.
 */
#include "TestDatabases.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Lets DbKind be used as a column type in the data-driven tests and be read back with QFETCH.
Q_DECLARE_METATYPE(DbKind)

namespace {

// KOMPENDO_SOURCE_DIR is a string literal joined to this path at compile time, so the tests run
// the script from the source tree.
const QString scriptPath = QStringLiteral(KOMPENDO_SOURCE_DIR "/db/create-databases.sh");

// Reads the first column of every remaining row as text. The query must already have been
// executed; a failed or empty query gives an empty list.
QStringList column(QSqlQuery &query)
{
    QStringList values;
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}

// Runs one statement and returns its first column as strings. A failed statement only logs a
// warning and returns an empty list, so a test sees the failure as a wrong comparison.
QStringList select(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        qWarning() << statement << query.lastError().text();
    return column(query);
}

// QVERIFY2 records the failure and returns only from this helper; the calling test keeps running,
// and Qt Test still reports it as failed.
void exec(QSqlQuery &query, const QString &statement)
{
    QVERIFY2(query.exec(statement), qPrintable(statement + QStringLiteral(": ") + query.lastError().text()));
}

// Result of one script run: its exit code and everything it printed.
struct ScriptRun
{
    int exitCode;
    QString output;
};

// Runs the script through bash with the filesystem root as working directory, so the script cannot
// lean on the test's own directory. It waits up to 120000 ms, that is two minutes.
ScriptRun runScript(const QString &script, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(QDir::rootPath());
    process.start(QStringLiteral("/bin/bash"), QStringList{script} + arguments);
    process.waitForFinished(120000);
    // Error output comes first, then standard output, both decoded as UTF-8. The tests only search
    // this text, so the interleaving of the two streams is lost.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput())};
}

} // namespace

// Each slot that touches a database builds its own TestDatabases, so the slots share no database
// state.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void seedCategories();
    void polishSortOrder_data();
    void polishSortOrder();
    void rowIdFilledByTrigger_data();
    void rowIdFilledByTrigger();
    void rejectedRows_data();
    void rejectedRows();
    void planTableQuoted();
    void runIsqlBesideOpenConnection();
    void serverMode();
    void scriptRefusesToOverwrite();
    void scriptFailsLoudly();
    void demoInstallation();
    void personnelFileUpgradeKeepsEveryRow();
    void plannerUpgradeAddsTheRuleTable();
    void plannerUpgradeAddsTheLengthIndex();
};

// A new Docs database carries exactly these category rows, and its tree2, kompo and mydocs tables
// are empty.
void TestSchema::seedCategories()
{
    TestDatabases dbs;
    const QSqlDatabase db = dbs.open(DbKind::Docs, QStringLiteral("docs"));
    const QStringList rows
        = select(db, QStringLiteral("SELECT kat_id || ':' || kat_nazwa FROM kategorie ORDER BY kat_id"));
    // The ids are not contiguous: 11 and 19 to 65 are absent, and the list must match row for row.
    const QStringList expected = {"1:Druki ds. finansowych",
                                  "2:Druki ds. firmowych",
                                  "3:Druki ds. kadrowych",
                                  "4:Druki ds. podatkowych",
                                  "5:Druki ds. prawnych",
                                  "6:Druki zagraniczne",
                                  "7:Druki ds. umów",
                                  "8:Druki ds. Unii Europejskiej",
                                  "9:Druki ds. urzędowych",
                                  "10:Służba zdrowia",
                                  "12:Transport i spedycja",
                                  "13:Nieruchomości",
                                  "14:Geodezja",
                                  "15:Ustawy i Rozporządzenia",
                                  "16:Wskaźniki i stawki",
                                  "17:Budownictwo",
                                  "18:HACCP",
                                  "66:BHP"};
    QCOMPARE(rows, expected);
    // UNION ALL keeps one count per table, in order; a plain UNION would fold the three equal
    // zeros into one.
    QCOMPARE(select(db,
                    "SELECT COUNT(*) FROM tree2 UNION ALL SELECT COUNT(*) FROM kompo "
                    "UNION ALL SELECT COUNT(*) FROM mydocs"),
             QStringList({"0", "0", "0"}));
}

// %1 in the insert stands for a key the table needs; ? is the name.
void TestSchema::polishSortOrder_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("sorted");

    QTest::newRow("kompo.NAZWA") << DbKind::Docs << "INSERT INTO kompo (KMP_ID, NAZWA) VALUES (%1, ?)"
                                 << "SELECT nazwa FROM kompo ORDER BY nazwa";
    QTest::newRow("tree2.KAT") << DbKind::Docs << "INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (%1, '1', ?)"
                               << "SELECT kat FROM tree2 WHERE id=1 ORDER BY kat";
    QTest::newRow("mydocs.MD_NAME") << DbKind::Docs
                                    << "INSERT INTO mydocs (MD_ID, MD_NAME, MD_PATH) VALUES (%1, ?, '/x')"
                                    << "SELECT md_name FROM mydocs ORDER BY md_name";
    // klienci is given no key; the table fills its own, as rowIdFilledByTrigger also checks.
    QTest::newRow("klienci.NAZWA") << DbKind::Register << "INSERT INTO klienci (NAZWA) VALUES (?)"
                                   << "select nazwa from klienci order by nazwa";
    QTest::newRow("pracownicy.NAZWISKOIMIE")
        << DbKind::Register << "INSERT INTO pracownicy (ID, NAZWISKOIMIE) VALUES (%1, ?)"
        << "select nazwiskoimie from pracownicy order by nazwiskoimie";
    QTest::newRow("akta.NAZWISKOIMIE") << DbKind::Register << "INSERT INTO akta (ID, NAZWISKOIMIE) VALUES (%1, ?)"
                                       << "select nazwiskoimie from akta order by nazwiskoimie";
    // Every name gets ID 1 here, so the test expects dzieci to accept six rows with the same ID.
    QTest::newRow("dzieci.IMIE") << DbKind::Register << "INSERT INTO dzieci (ID, IMIE) VALUES (1, ?)"
                                 << "select imie from dzieci order by imie";
}

void TestSchema::polishSortOrder()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, insert);
    QFETCH(QString, sorted);

    TestDatabases dbs;
    const QSqlDatabase db = dbs.open(kind, QStringLiteral("sort"));
    const QStringList names = {"Zabrze", "Łódź", "Lublin", "Łomża", "ćma", "Cegła"};
    QSqlQuery query(db);
    for (int i = 0; i < names.size(); ++i) {
        // replace works on a copy, so the template still holds %1 on the next pass; keys run 1 to
        // 6.
        QVERIFY(query.prepare(QString(insert).replace("%1", QString::number(i + 1))));
        query.addBindValue(names[i]);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    // Expected order: C before ć, L before Ł, and Łomża before Łódź. A plain code-point sort would
    // put ćma and both Ł names after Zabrze.
    QCOMPARE(select(db, sorted), QStringList({"Cegła", "ćma", "Lublin", "Łomża", "Łódź", "Zabrze"}));
}

// Every listed Register table, plus the Planner's list table, must accept an insert that gives no
// ROW_ID.
void TestSchema::rowIdFilledByTrigger_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("table");

    for (const char *table : {"klienci", "spoznienia", "l4", "urlopy", "zatrudnienie", "dzieci", "mydoc"})
        QTest::newRow(table) << DbKind::Register << table;
    QTest::newRow("list") << DbKind::Planner << "list";
}

void TestSchema::rowIdFilledByTrigger()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, table);

    TestDatabases dbs;
    const QSqlDatabase db = dbs.open(kind, QStringLiteral("rowid"));
    QSqlQuery query(db);
    // Default, then an explicit 100, then default again: the two defaults get 1 and 2, so the
    // second default does not continue from 100.
    exec(query, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
    exec(query, QStringLiteral("INSERT INTO %1 (ROW_ID) VALUES (100)").arg(table));
    exec(query, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
    // A key given by the caller is kept; the generator goes on by itself.
    QCOMPARE(select(db, QStringLiteral("SELECT ROW_ID FROM %1 ORDER BY ROW_ID").arg(table)),
             QStringList({"1", "2", "100"}));
}

// Each statement must fail with the native error code of its row. The five duplicates share one
// code, the missing required values share another, and the non-numeric id has a third.
void TestSchema::rejectedRows_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("sqlCode");

    QTest::newRow("duplicate KAT_ID") << DbKind::Docs << "INSERT INTO kategorie (KAT_ID, KAT_NAZWA) VALUES (66, 'Inne')"
                                      << "-803";
    QTest::newRow("duplicate MD_ID") << DbKind::Docs
                                     << "INSERT INTO mydocs (MD_ID, MD_NAME, MD_PATH) VALUES (7, 'b', '/b')"
                                     << "-803";
    QTest::newRow("duplicate pracownicy.ID") << DbKind::Register << "INSERT INTO pracownicy (ID) VALUES (7)"
                                             << "-803";
    QTest::newRow("duplicate akta.ID") << DbKind::Register << "INSERT INTO akta (ID) VALUES (7)"
                                       << "-803";
    QTest::newRow("duplicate PLAN.KEY") << DbKind::Planner << "INSERT INTO \"PLAN\" (KEY) VALUES ('7')"
                                        << "-803";
    QTest::newRow("pracownicy.ID left empty")
        << DbKind::Register << "INSERT INTO pracownicy (NAZWISKOIMIE) VALUES ('x')"
        << "-625";
    QTest::newRow("mydocs without a name") << DbKind::Docs << "INSERT INTO mydocs (MD_ID, MD_PATH) VALUES (8, '/c')"
                                           << "-625";
    QTest::newRow("tree2.ID not a number") << DbKind::Docs << "INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (1, '6x', 'A')"
                                           << "-297";
}

void TestSchema::rejectedRows()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, statement);
    QFETCH(QString, sqlCode);

    // Rows with the key 7 that the duplicates collide with.
    const QHash<DbKind, QString> existing
        = {{DbKind::Docs, "INSERT INTO mydocs (MD_ID, MD_NAME, MD_PATH) VALUES (7, 'a', '/a');"},
           {DbKind::Register, "INSERT INTO pracownicy (ID) VALUES (7); INSERT INTO akta (ID) VALUES (7);"},
           {DbKind::Planner, "INSERT INTO \"PLAN\" (KEY) VALUES ('7');"}};
    TestDatabases dbs;
    // The colliding rows go in through runIsql before the connection opens. The duplicate KAT_ID
    // collides with the seeded category 66 instead, which every Docs database already has.
    dbs.runIsql(kind, existing.value(kind));
    const QSqlDatabase db = dbs.open(kind, QStringLiteral("rejected"));
    QSqlQuery query(db);
    // The failure must carry the driver's native code and a non-empty message from the database.
    QVERIFY(!query.exec(statement));
    QCOMPARE(query.lastError().nativeErrorCode(), sqlCode);
    QVERIFY(!query.lastError().databaseText().isEmpty());
}

// PLAN is quoted in every statement. A full event is written through a prepared insert and read
// back through a QSqlTableModel given the bare name PLAN.
void TestSchema::planTableQuoted()
{
    TestDatabases dbs;
    const QSqlDatabase db = dbs.open(DbKind::Planner, QStringLiteral("planner"));
    QSqlQuery query(db);
    QVERIFY(query.prepare("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, "
                          "ALARM_MESSAGE, ALARM_TIME_BEFORE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString key = QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}");
    const QDateTime start(QDate(2024, 3, 5), QTime(10, 0));
    // The lead time before the alarm is held as a timestamp on a fixed base day, carrying thirty
    // minutes; it must read back unchanged.
    const QDateTime leadTime(QDate(1899, 12, 30), QTime(0, 30));
    for (const QVariant &value :
         {QVariant(key), QVariant(start), QVariant(start.addSecs(1800)), QVariant("Spotkanie w Łodzi"),
          QVariant("Zabrać umowę\ri pieczątkę"), QVariant(1), QVariant("Za pół godziny"), QVariant(leadTime)})
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));

    QSqlTableModel model(nullptr, db);
    model.setTable(QStringLiteral("PLAN"));
    QVERIFY2(model.select(), qPrintable(model.lastError().text()));
    QCOMPARE(model.rowCount(), 1);
    const QSqlRecord row = model.record(0);
    QCOMPARE(row.value("KEY").toString(), key);
    QCOMPARE(row.value("STARTTIME").toDateTime(), start);
    QCOMPARE(row.value("SUBJECT").toString(), QStringLiteral("Spotkanie w Łodzi"));
    // NOTES is read as bytes, so it is decoded as UTF-8 before comparing.
    QCOMPARE(QString::fromUtf8(row.value("NOTES").toByteArray()), QStringLiteral("Zabrać umowę\ri pieczątkę"));
    QCOMPARE(row.value("ALARM_TIME_BEFORE").toDateTime(), leadTime);

    // The week view reads a window of days.
    QVERIFY(query.prepare("SELECT subject FROM \"PLAN\" WHERE starttime < ? AND endtime > ?"));
    query.addBindValue(QDateTime(QDate(2024, 3, 11), QTime(0, 0)));
    query.addBindValue(QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
    QVERIFY(query.exec());
    QCOMPARE(column(query), QStringList({"Spotkanie w Łodzi"}));
}

// runIsql changes the database while this connection stays open; the connection must remain open
// and see the new row.
void TestSchema::runIsqlBesideOpenConnection()
{
    TestDatabases dbs;
    QSqlDatabase db = dbs.open(DbKind::Register, QStringLiteral("register"));
    QVERIFY(db.isOpen());
    dbs.runIsql(DbKind::Register, "INSERT INTO klienci (NAZWA) VALUES ('Łódzkie Zakłady')");
    QVERIFY(db.isOpen());
    QCOMPARE(select(db, "SELECT nazwa FROM klienci"), QStringList({"Łódzkie Zakłady"}));
}

// In server mode the database file belongs to the firebird account and the connection goes through
// localhost. Rows written by runIsql and by the connection must both show up, sorted by name.
void TestSchema::serverMode()
{
    TestDatabases dbs(DbMode::Server);
    QCOMPARE(QFileInfo(dbs.filePath(DbKind::Register)).owner(), QStringLiteral("firebird"));
    QSqlDatabase db = dbs.open(DbKind::Register, QStringLiteral("server"));
    QCOMPARE(db.hostName(), QStringLiteral("localhost"));
    dbs.runIsql(DbKind::Register, "INSERT INTO klienci (NAZWA) VALUES ('Zabrzańska Spółdzielnia');");
    QSqlQuery query(db);
    exec(query, "INSERT INTO klienci (NAZWA) VALUES ('Lubelska Hurtownia')");
    QCOMPARE(select(db, "select nazwa from klienci order by nazwa"),
             QStringList({"Lubelska Hurtownia", "Zabrzańska Spółdzielnia"}));
}

// An existing TERMIN.GDB makes the script exit with a message; KOMPO.GDB is not created and the
// old file keeps its bytes. With --force the run succeeds and leaves a database larger than 1000
// bytes in its place.
void TestSchema::scriptRefusesToOverwrite()
{
    QTemporaryDir dir;
    const QString target = dir.path() + "/inst";
    QDir().mkpath(target + "/db");
    QFile existing(target + "/db/TERMIN.GDB");
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();

    ScriptRun run = runScript(scriptPath, {target});
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.output.contains("TERMIN.GDB already exists"), qPrintable(run.output));
    QVERIFY(!QFile::exists(target + "/db/KOMPO.GDB"));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("keep me"));
    existing.close();

    run = runScript(scriptPath, {"--force", target});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY(QFileInfo(target + "/db/TERMIN.GDB").size() > 1000);
}

// A broken schema step ends the script with an error and leaves no half-made databases behind.
void TestSchema::scriptFailsLoudly()
{
    QTemporaryDir dir;
    const QString copy = dir.path() + "/db";
    QVERIFY(QDir().mkpath(copy));
    // The script and its SQL files are copied side by side, so a broken planner.sql can be used
    // without touching the source tree; the test relies on the script reading the SQL that lies
    // beside it.
    for (const char *name : {"create-databases.sh", "docs.sql", "planner.sql", "register.sql"})
        QVERIFY(QFile::copy(QStringLiteral(KOMPENDO_SOURCE_DIR "/db/") + name, copy + "/" + name));
    QFile planner(copy + "/planner.sql");
    QVERIFY(planner.open(QIODevice::Append));
    // An unfinished CREATE TABLE appended at the end makes the planner step fail.
    planner.write("\nCREATE TABLE broken (;\n");
    planner.close();

    const QString target = dir.path() + "/inst";
    const ScriptRun run = runScript(copy + "/create-databases.sh", {target});
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.output.contains("TERMIN.GDB failed"), qPrintable(run.output));
    // None of the three database files may remain, including any made before the failing step.
    QVERIFY(!QFile::exists(target + "/db/KOMPO.GDB"));
    QVERIFY(!QFile::exists(target + "/db/TERMIN.GDB"));
    QVERIFY(!QFile::exists(target + "/pilot.gdb"));
}

// Installs the demo and opens its three databases. It checks that file paths exist, documents fit
// the category tree, the planner holds this week's events, names sort the Polish way and
// generators stand past every stored key.
void TestSchema::demoInstallation()
{
    QTemporaryDir dir;
    // The space, the apostrophe and the trailing slash test the script's quoting; the trailing
    // slash lets the code below append db/ directly.
    const QString target = dir.path() + "/demo o'neil/";
    const ScriptRun run = runScript(scriptPath, {"--demo", target});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));

    const QString docsName = QStringLiteral("demo-docs");
    const QString plannerName = QStringLiteral("demo-planner");
    const QString registerName = QStringLiteral("demo-register");
    {
        QSqlDatabase docs = QSqlDatabase::addDatabase("QIBASE", docsName);
        docs.setDatabaseName(target + "db/KOMPO.GDB");
        QSqlDatabase planner = QSqlDatabase::addDatabase("QIBASE", plannerName);
        planner.setDatabaseName(target + "db/TERMIN.GDB");
        QSqlDatabase reg = QSqlDatabase::addDatabase("QIBASE", registerName);
        reg.setDatabaseName(target + "pilot.gdb");
        for (QSqlDatabase *db : {&docs, &planner, &reg}) {
            db->setUserName("SYSDBA");
            QVERIFY2(db->open(), qPrintable(db->lastError().text()));
        }

        // Every catalogue row and every listed document names a file of the demo folder.
        const QStringList paths = select(docs, "SELECT sciezka FROM kompo");
        // Catalogue paths are relative to the installation and start with dane/; the listed
        // documents' paths are checked as they stand, not joined to the target.
        QVERIFY(paths.size() >= 5);
        for (const QString &path : paths) {
            QVERIFY2(path.startsWith("dane/"), qPrintable(path));
            QVERIFY2(QFileInfo(target + path).isFile(), qPrintable(path));
        }
        QStringList fullPaths = select(docs, "SELECT md_path FROM mydocs");
        fullPaths += select(reg, "SELECT nazwa FROM mydoc");
        QVERIFY(!fullPaths.isEmpty());
        for (const QString &path : std::as_const(fullPaths))
            QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));

        // Documents hang under existing subcategories and carry their names and the category's.
        QCOMPARE(select(docs,
                        "SELECT COUNT(*) FROM kompo k WHERE NOT EXISTS (SELECT 1 FROM tree2 t "
                        "JOIN kategorie c ON c.kat_id = CAST(t.id AS INTEGER) "
                        "WHERE t.tr_id = k.kmp_tr_id AND t.kat = k.kategoria2 AND c.kat_nazwa = k.kategoria)"),
                 QStringList({"0"}));
        // Category 66 has subcategories and BHP documents, so that branch of the demo tree is not
        // empty.
        QVERIFY(!select(docs, "select * from tree2 where id=66 order by kat ").isEmpty());
        QVERIFY(!select(docs, "select nazwa from kompo where kategoria='BHP' order by nazwa").isEmpty());

        // The demo week is the current one.
        const QDate today = QDate::currentDate();
        // dayOfWeek is 1 for Monday, so this steps back to Monday: on a Wednesday, which is 3, it
        // subtracts 2, and on a Monday it subtracts nothing.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        QSqlQuery week(planner);
        QVERIFY(week.prepare("SELECT COUNT(*) FROM \"PLAN\" WHERE starttime >= ? AND starttime < ?"));
        week.addBindValue(QDateTime(monday, QTime(0, 0)));
        week.addBindValue(QDateTime(monday.addDays(7), QTime(0, 0)));
        QVERIFY(week.exec() && week.next());
        // At least five events start in that week.
        QVERIFY(week.value(0).toInt() >= 5);
        QVERIFY(!select(planner, "SELECT opis FROM list").isEmpty());

        const QStringList contractors = select(reg, "select nazwa from klienci order by nazwa");
        QVERIFY(contractors.size() >= 3);
        // Ł follows L in the Polish order, so the first name starting with Ł must exist, must not
        // come first, and must follow a name starting with L.
        const auto firstL = std::find_if(contractors.begin(), contractors.end(),
                                         [](const QString &name) { return name.startsWith("Ł"); });
        QVERIFY(firstL != contractors.end());
        QVERIFY(firstL != contractors.begin() && (firstL - 1)->startsWith("L"));
        // GEN_ID with a step of 0 reads a generator without moving it. No stored id may be above
        // it, so later rows get ids past the demo's.
        QCOMPARE(select(reg,
                        "SELECT COUNT(*) FROM pracownicy WHERE id > (SELECT GEN_ID(GEN_PRACOWNICY_ID, 0) "
                        "FROM rdb$database) UNION ALL SELECT COUNT(*) FROM akta WHERE id > "
                        "(SELECT GEN_ID(GEN_AKTA_ID, 0) FROM rdb$database)"),
                 QStringList({"0", "0"}));
        // At least one spoznienia row must point at an existing pracownicy id, and one dzieci row
        // at an existing akta id.
        QVERIFY(!select(reg, "SELECT p.id FROM pracownicy p JOIN spoznienia s ON s.idprac = p.id").isEmpty());
        QVERIFY(!select(reg, "SELECT a.id FROM akta a JOIN dzieci d ON d.id = a.id").isEmpty());

        for (QSqlDatabase *db : {&docs, &planner, &reg})
            db->close();
    }
    // Connections are removed only after their handles have gone out of scope in the block above.
    for (const QString &name : {docsName, plannerName, registerName})
        QSqlDatabase::removeDatabase(name);
}

// An older register database, without the personnel file's own columns of "Dowód wydany w" and
// "Numer specjalności wojskowej", gets them from the upgrade step, which keeps every row and value
// and may run again; on a database without the table it changes nothing.
void TestSchema::personnelFileUpgradeKeepsEveryRow()
{
    const QString upgrade = QStringLiteral(KOMPENDO_SOURCE_DIR "/db/upgrade/register/002-personnel-file-columns.sql");
    TestDatabases databases;
    // Dropping the two columns makes an older database. Two rows are stored: one with the
    // neighbouring fields filled, one with only a name.
    databases.runIsql(DbKind::Register,
                      QStringLiteral("ALTER TABLE akta DROP DOWWYDW; ALTER TABLE akta DROP NRSPECWOJ; COMMIT;"
                                     "INSERT INTO akta (ID, NAZWISKOIMIE, DOWWYDPRZEZ, NRKSWOJ) "
                                     "VALUES (1, 'Nowak Jan', 'Prezydent m. Poznania', 'WKU-1');"
                                     "INSERT INTO akta (ID, NAZWISKOIMIE) VALUES (2, 'Żak Łucja');"));
    // Two passes on Register show the upgrade may repeat; two on Docs show that it leaves a
    // database without akta unchanged.
    for (int run = 0; run < 2; ++run) {
        databases.runIsql(DbKind::Register, QStringLiteral("INPUT '%1';").arg(upgrade));
        databases.runIsql(DbKind::Docs, QStringLiteral("INPUT '%1';").arg(upgrade));
    }
    QSqlDatabase reg = databases.open(DbKind::Register, QStringLiteral("reg"));
    // COALESCE turns NULL into '' or '-', because || with NULL gives NULL and would blank the
    // whole line. The query itself only succeeds if both new columns exist, and '-' shows they are
    // still empty.
    QCOMPARE(select(reg,
                    "SELECT ID || '|' || NAZWISKOIMIE || '|' || COALESCE(DOWWYDPRZEZ, '') || '|' || "
                    "COALESCE(NRKSWOJ, '') || '|' || COALESCE(DOWWYDW, '-') || '|' || COALESCE(NRSPECWOJ, '-') "
                    "FROM akta ORDER BY ID"),
             (QStringList{"1|Nowak Jan|Prezydent m. Poznania|WKU-1|-|-", "2|Żak Łucja|||-|-"}));
    QSqlQuery query(reg);
    // The new columns take values and sit beside the old ones unchanged.
    exec(query, QStringLiteral("UPDATE akta SET DOWWYDW = 'Poznań', NRSPECWOJ = '0000100' WHERE ID = 1"));
    QCOMPARE(select(reg, "SELECT DOWWYDPRZEZ || '|' || DOWWYDW || '|' || NRSPECWOJ FROM akta WHERE ID = 1"),
             QStringList{"Prezydent m. Poznania|Poznań|0000100"});
    QSqlDatabase docs = databases.open(DbKind::Docs, QStringLiteral("docs"));
    // Docs must have gained no field of either name in any table.
    QCOMPARE(select(docs, "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME IN ('DOWWYDW', 'NRSPECWOJ')"),
             QStringList{"0"});
}

// A planner database made before the rule table gets it, its events kept; a second run and a run on
// another database change nothing.
void TestSchema::plannerUpgradeAddsTheRuleTable()
{
    const QString upgrade = QStringLiteral(KOMPENDO_SOURCE_DIR "/db/upgrade/planner/002-recurrence.sql");
    TestDatabases databases;
    // Dropping PLAN_RECURRENCE makes the older database; one event is stored first so the test can
    // see it kept.
    databases.runIsql(DbKind::Planner,
                      QStringLiteral("DROP TABLE PLAN_RECURRENCE; COMMIT;"
                                     "INSERT INTO \"PLAN\" (KEY, SUBJECT) VALUES ('{OLD}', 'Narada');"));
    for (int run = 0; run < 2; ++run) {
        databases.runIsql(DbKind::Planner, QStringLiteral("INPUT '%1';").arg(upgrade));
        databases.runIsql(DbKind::Docs, QStringLiteral("INPUT '%1';").arg(upgrade));
    }
    QSqlDatabase planner = databases.open(DbKind::Planner, QStringLiteral("planner"));
    QCOMPARE(select(planner, "SELECT SUBJECT FROM \"PLAN\""), QStringList{"Narada"});
    QSqlQuery query(planner);
    exec(query, QStringLiteral("INSERT INTO PLAN_RECURRENCE (KEY, RRULE) VALUES ('{OLD}', 'FREQ=DAILY')"));
    // The rule belongs to its event: deleting the event deletes the rule.
    exec(query, QStringLiteral("DELETE FROM \"PLAN\" WHERE KEY = '{OLD}'"));
    QCOMPARE(select(planner, "SELECT COUNT(*) FROM PLAN_RECURRENCE"), QStringList{"0"});
    QSqlDatabase docs = databases.open(DbKind::Docs, QStringLiteral("docs"));
    // Docs must not have gained the table.
    QCOMPARE(select(docs, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PLAN_RECURRENCE'"),
             QStringList{"0"});
}

// The week is read through the index of events' lengths: a planner database made before it gets
// it from the upgrade; a second run and a run on another database change nothing.
void TestSchema::plannerUpgradeAddsTheLengthIndex()
{
    const QString upgrade = QStringLiteral(KOMPENDO_SOURCE_DIR "/db/upgrade/planner/004-length-index.sql");
    const char *indexCount = "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_PLAN_LENGTH'";
    TestDatabases databases;
    // Dropping the index makes an older planner database.
    databases.runIsql(DbKind::Planner, QStringLiteral("DROP INDEX IX_PLAN_LENGTH; COMMIT;"));
    for (int run = 0; run < 2; ++run) {
        databases.runIsql(DbKind::Planner, QStringLiteral("INPUT '%1';").arg(upgrade));
        databases.runIsql(DbKind::Docs, QStringLiteral("INPUT '%1';").arg(upgrade));
    }
    // After two runs Planner has exactly one index of that name, and Docs has none.
    QCOMPARE(select(databases.open(DbKind::Planner, QStringLiteral("planner")), indexCount), QStringList{"1"});
    QCOMPARE(select(databases.open(DbKind::Docs, QStringLiteral("docs")), indexCount), QStringList{"0"});
}

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
