// Two programs add rows to every register list and to the planner at the same time through one
// server: every row arrives once and no key is handed out twice. The test runs itself twice
// more as the two programs (--insert-worker).
#include "ServerFixture.h"
#include "TestMain.h"
#include "planner/AlarmFields.h"
#include "planner/ItemSource.h"
#include "planner/PlannerModule.h"

#include <QCoreApplication>
#include <QProcess>

#include <functional>

namespace {

// Each worker adds this many rows to every list and this many planner events. The checks expect
// exactly this count per worker, and three times it in mydoc, where three document sets share one
// table.
constexpr int RowsPerList = 200;

// A table and the text column that holds the worker's tag. The test finds one worker's rows with a
// LIKE on that column.
struct Target
{
    const char *table;
    const char *column;
};

// Each worker's rows are told apart by a tag in a text column (or by a number range).
const Target Targets[] = {{"klienci", "nazwa"},     {"pracownicy", "nazwiskoimie"}, {"spoznienia", "opis"},
                          {"akta", "nazwiskoimie"}, {"zatrudnienie", "pracodawca"}, {"dzieci", "imie"},
                          {"mydoc", "nazwa"}};

// For example, worker 2, list "klienci", row 17 gives "W2-klienci-17". The test matches the
// pattern "W2-klienci-%", so the list part must be the table name used in Targets.
QString tag(int worker, const char *list, int row)
{
    return QStringLiteral("W%1-%2-%3").arg(worker).arg(QLatin1String(list)).arg(row);
}

// Appends, fills and posts one row at a time. The fill receives the row index 0 to RowsPerList-1,
// which keeps each value distinct.
void addRows(TDataSet *list, const std::function<void(int)> &fill)
{
    for (int row = 0; row < RowsPerList; ++row) {
        list->append();
        fill(row);
        list->post();
    }
}

// One program's share: rows in every register list and events in the planner.
int runWorker(int worker, int port, const QString &registerPath, const QString &plannerPath)
{
    // Opens two named connections on the given server port: "pilot" for the register database and
    // "cnPlanner" for the planner. The register lists are handed "pilot" by name below.
    for (const auto &[name, path] :
         {std::pair{QStringLiteral("pilot"), registerPath}, std::pair{QStringLiteral("cnPlanner"), plannerPath}}) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setHostName(QStringLiteral("localhost"));
        db.setPort(port);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(qEnvironmentVariable("KOMPENDO_SYSDBA_PASSWORD", QStringLiteral("plonwiatr")));
        // A connection that will not open ends the worker with exit code 2. A database error while
        // inserting gives 1 instead, and the test accepts only 0.
        if (!db.open()) {
            qCritical() << db.lastError().text();
            return 2;
        }
    }
    // Any DbError thrown while appending or posting stops this worker at once with exit code 1.
    // Rows posted before it stay stored.
    try {
        TRegisterLists lists(QStringLiteral("pilot"));
        lists.OpenLists();
        // Fills a list whose rows are marked only by a tag in a text column. The table argument
        // goes into the tag and must match the Targets entry the test counts.
        const auto text = [&](TDataSet *list, const char *table, const char *column) {
            addRows(list, [=](int row) { list->setValue(QLatin1String(column), tag(worker, table, row)); });
        };
        text(lists.qklienci, "klienci", "nazwa");
        text(lists.qpracownik, "pracownicy", "nazwiskoimie");
        // Details go to the employee and the personnel file added last.
        text(lists.qspoznien, "spoznienia", "opis");
        // l4 rows have no tag column, so each worker uses a number range. Worker 1 stores 1000 to
        // 1199, inside the 1000 to 1999 window the test counts with BETWEEN.
        addRows(lists.ql4, [&](int row) { lists.ql4->setValue(QStringLiteral("ILEDNI"), worker * 1000 + row); });
        // Vacation rows are told apart by year. Worker 1 starts on the first day of 2031 and
        // worker 2 in 2032. Adding at most 199 days never leaves that year, which the test checks
        // with extract(year).
        addRows(lists.qurlopy, [&](int row) {
            lists.qurlopy->setValue(QStringLiteral("OD"), QDate(2030 + worker, 1, 1).addDays(row));
        });
        text(lists.qakta, "akta", "nazwiskoimie");
        text(lists.qzatr, "zatrudnienie", "pracodawca");
        text(lists.qdzieci, "dzieci", "imie");
        // The same row number yields three distinct names through the type suffix:
        // "W1-mydoc-5szef", "W1-mydoc-5sek" and "W1-mydoc-5ks". This is why the test expects 3 *
        // RowsPerList rows, all distinct, under "W1-mydoc-%".
        for (TDataSet *documents : {lists.qmydoc, lists.qmydoc2, lists.qmydoc3}) {
            const QString type = documents == lists.qmydoc ? QStringLiteral("szef")
                : documents == lists.qmydoc2               ? QStringLiteral("sek")
                                                           : QStringLiteral("ks");
            addRows(documents, [&](int row) {
                documents->setValue(QStringLiteral("NAZWA"), tag(worker, "mydoc", row) + type);
                documents->setValue(QStringLiteral("TYP"), type);
            });
        }

        // Events are added through a day source bound to planner.tblPlan by a TDataSource. The
        // connected handlers carry values between planner items and the table's fields.
        TdmfPlanner planner;
        TDataSource plan(planner.tblPlan, nullptr);
        TDBDaySource days;
        days.setDataSource(&plan);
        QObject::connect(&days, &TDBDaySource::fieldsToItem, &DBDaySourceFieldsToItem);
        QObject::connect(&days, &TDBDaySource::itemToFields, &DBDaySourceItemToFields);
        const QDate day(2031, 1, 6);
        days.setDay(day);
        // Event r starts r minutes after the day's midnight and lasts 30 seconds. All 200 events
        // therefore fall on the one day set above, and Update() stores each after its subject is
        // tagged.
        for (int row = 0; row < RowsPerList; ++row) {
            TPlannerItem *event
                = days.insertItem(day.startOfDay().addSecs(row * 60), day.startOfDay().addSecs(row * 60 + 30));
            event->Subject = tag(worker, "plan", row);
            event->Update();
        }
        planner.Zlista->open();
        addRows(planner.Zlista,
                [&](int row) { planner.Zlista->setValue(QStringLiteral("OPIS"), tag(worker, "list", row)); });
    } catch (const DbError &error) {
        qCritical() << error.message();
        return 1;
    }
    return 0;
}

} // namespace

class ParallelInsertsTest : public QObject
{
    Q_OBJECT

private slots:
    // Both workers start before either is waited for, so their inserts into the one server
    // overlap. Each is this same executable, which main turns into a worker by its arguments.
    void twoProgramsInsertIntoEveryList()
    {
        ServerFixture fixture;
        QList<QProcess *> workers;
        for (int worker = 1; worker <= 2; ++worker) {
            auto *process = new QProcess(this);
            process->setProcessChannelMode(QProcess::ForwardedChannels);
            process->start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--insert-worker"), QString::number(worker),
                            QString::number(fixture.server.port()), fixture.registerPath, fixture.plannerPath});
            workers.append(process);
        }
        for (QProcess *process : std::as_const(workers)) {
            // Waits up to 480 seconds per worker. A worker that crashes, hangs or returns nonzero
            // fails the test here, before any counting.
            QVERIFY(process->waitForFinished(480000));
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QCOMPARE(process->exitCode(), 0);
        }

        int rows = 0;
        const auto count = [&](const QString &path, const QString &sql, const QVariantList &values) {
            return fixture.scalar(path, sql, values).toInt();
        };
        for (int worker = 1; worker <= 2; ++worker) {
            const QString prefix = QStringLiteral("W%1-").arg(worker);
            for (const Target &target : Targets) {
                const QString table = QLatin1String(target.table), column = QLatin1String(target.column);
                const int expected = table == QLatin1String("mydoc") ? 3 * RowsPerList : RowsPerList;
                const QVariantList like = {prefix + table + QStringLiteral("-%")};
                // count(*) equal to expected means no row is missing or extra for this tag. The
                // count(distinct) below, equal to it as well, means no tag was stored twice.
                QCOMPARE(count(fixture.registerPath,
                               QStringLiteral("select count(*) from %1 where %2 like ?").arg(table, column), like),
                         expected);
                QCOMPARE(count(fixture.registerPath,
                               QStringLiteral("select count(distinct %2) from %1 where %2 like ?").arg(table, column),
                               like),
                         expected);
                rows += expected;
            }
            // l4 and urlopy carry no tag, so their rows are found by the worker's number range and
            // by year instead.
            QCOMPARE(count(fixture.registerPath,
                           QStringLiteral("select count(distinct iledni) from l4 where iledni between ? and ?"),
                           {worker * 1000, worker * 1000 + 999}),
                     RowsPerList);
            QCOMPARE(count(fixture.registerPath,
                           QStringLiteral("select count(*) from urlopy where extract(year from od) = ?"),
                           {2030 + worker}),
                     RowsPerList);
            // PLAN is quoted because it is a keyword in Firebird SQL.
            QCOMPARE(count(fixture.plannerPath,
                           QStringLiteral("select count(distinct subject) from \"PLAN\" where subject like ?"),
                           {prefix + QStringLiteral("plan-%")}),
                     RowsPerList);
            QCOMPARE(count(fixture.plannerPath,
                           QStringLiteral("select count(distinct opis) from list where opis like ?"),
                           {prefix + QStringLiteral("list-%")}),
                     RowsPerList);
            // Adds the four checks above, l4, urlopy, PLAN and list, each of RowsPerList rows.
            rows += 4 * RowsPerList;
        }
        // Nothing else arrived: no row twice, none from a retried store.
        QCOMPARE(count(fixture.registerPath, QStringLiteral("select count(*) from klienci"), {}), 2 * RowsPerList);
        // Each worker's tagged rows already number RowsPerList. A total of 2 * RowsPerList
        // therefore leaves no room for any untagged row.
        QCOMPARE(count(fixture.plannerPath, QStringLiteral("select count(*) from \"PLAN\""), {}), 2 * RowsPerList);
        qInfo("rows stored by two programs at once: %d, rows lost: 0", rows);
    }
};

int main(int argc, char *argv[])
{
    KompendoApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Exactly six arguments led by "--insert-worker" make this process a worker. They carry, in
    // order, the worker number, port, register path and planner path, as the test passes them. Any
    // other command line runs the test class.
    if (arguments.size() == 6 && arguments.at(1) == QLatin1String("--insert-worker"))
        return runWorker(arguments.at(2).toInt(), arguments.at(3).toInt(), arguments.at(4), arguments.at(5));
    ParallelInsertsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_parallelinserts.moc"
