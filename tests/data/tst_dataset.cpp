/*
 * Exercises TDataSet against the fixture database through Qt Test: opening and walking a list,
 * reading it anew, following a master, and appending, storing, discarding and deleting rows. Each
 * test gets a fresh DataFixture from init, and cleanup drops it, so no test sees another's writes.
 * The helper column reads one field of every row, and MasterDetail builds a master on MASTER with
 * a detail on DETAIL. The assertions rest on the fixture's rows as they show them: Beta has key 1
 * and three details, Alfa has key 2 and one detail, Gamma has key 3 and none, and G_MASTER hands
 * out 4 next.
 */
#include "DataFixture.h"

#include "DataSet.h"
#include "Database.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// Name order lists the rows as Alfa, Beta, Gamma, so row 0 is Alfa even though Beta holds key 1.
const QString kMasterSql = QStringLiteral("select * from master order by name");
const QString kDetailSql = QStringLiteral("select * from detail order by item");

// Reads each row by index through valueAt rather than by moving the list, so callers can check
// currentRow afterwards. An empty list gives an empty result.
QStringList column(const TDataSet &set, const QString &field)
{
    QStringList values;
    for (int row = 0; row < set.recordCount(); ++row)
        values << set.valueAt(row, field).toString();
    return values;
}

// A master on MASTER (generator key) and a detail on DETAIL following it by MASTER_ID.
struct MasterDetail
{
    // setMaster is called before either list opens, and the master opens first. This makes the
    // detail's first read already filtered to the master's row 0, Alfa.
    explicit MasterDetail(const QString &connection, const QString &detailSql = kDetailSql)
        : master(connection), detail(connection)
    {
        master.setSql(kMasterSql);
        master.setTable(QStringLiteral("MASTER"), QStringLiteral("ID"));
        // The master's ID is drawn from G_MASTER when a row is stored, not when it is started; see
        // generatorKeysAreConsecutive.
        master.setKeyGenerator(QStringLiteral("ID"), QStringLiteral("G_MASTER"));
        detail.setSql(detailSql);
        detail.setTable(QStringLiteral("DETAIL"), QStringLiteral("ROW_ID"));
        // ROW_ID is hidden from the shown fields but can still be read, as
        // newMasterRowHidesDetailUntilStored does after a store.
        detail.setHiddenFields({QStringLiteral("ROW_ID")});
        // The detail shows only rows whose MASTER_ID equals the current master row's ID, and its
        // new rows get that ID filled in.
        detail.setMaster(&master, QStringLiteral("ID"), QStringLiteral("MASTER_ID"));
        master.open();
        detail.open();
    }
    TDataSet master;
    TDataSet detail;
};

} // namespace

class TestDataSet : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openReadsRowsInOrder();
    void detailFollowsMaster_data();
    void detailFollowsMaster();
    void detailShowsRowsStoredMeanwhile();
    void newMasterRowHidesDetailUntilStored();
    void generatorKeysAreConsecutive();
    void moveDropsUntouchedNewRowAndStoresChangedRow();
    void masterMoveSettlesDetailPendingRow();
    void discardRestoresRow();
    void deleteMovesToNextRow();
    void editOnEmptyListStartsNewRow();
    void storeRejectedByDatabaseKeepsRowPending();
    void storeWithNothingPendingWritesNothing();
    void explicitStatementsUseOldKeys();
    void generatedStatementsOnQuotedTable();
    void failedRefillKeepsTheRowsShown();

private:
    // Rebuilt by init and dropped by cleanup, so every test starts from the same rows.
    std::unique_ptr<DataFixture> m_db;
};

void TestDataSet::init()
{
    m_db = std::make_unique<DataFixture>();
    // A fixture that could not be built fails the test here, before its body runs.
    QVERIFY(m_db->ok());
}

void TestDataSet::cleanup()
{
    m_db.reset();
}

void TestDataSet::openReadsRowsInOrder()
{
    TDataSet set(m_db->connectionName());
    // A trailing semicolon on the statement must be accepted by open.
    set.setSql(kMasterSql + QStringLiteral(";"));
    QSignalSpy opened(&set, &TDataSet::afterOpen);
    set.open();
    QCOMPARE(opened.count(), 1);
    QCOMPARE(set.state(), DataSetState::Browse);
    QCOMPARE(set.fieldNames(), QStringList({"ID", "NAME", "NOTES"}));
    // Field lookup ignores case: fieldNames are upper case, yet lower-case name is found.
    QVERIFY(set.hasField(QStringLiteral("name")));
    QCOMPARE(set.recordCount(), 3);
    QCOMPARE(set.currentRow(), 0);
    QCOMPARE(set.value(QStringLiteral("name")).toString(), QStringLiteral("Alfa"));
    // Text blobs arrive as text, NULL as an invalid value.
    QCOMPARE(set.value(QStringLiteral("NOTES")).typeId(), QMetaType::QString);
    QCOMPARE(set.value(QStringLiteral("NOTES")).toString(), QStringLiteral("Zażółć gęślą jaźń"));
    // Row 1 is Beta, whose NOTES is NULL in the fixture.
    QVERIFY(!set.valueAt(1, QStringLiteral("NOTES")).isValid());

    QStringList walked;
    // eof turns true only after next steps past the last row, so the loop visits each of the three
    // rows once.
    for (set.first(); !set.eof(); set.next())
        walked << set.value(QStringLiteral("NAME")).toString();
    QCOMPARE(walked, QStringList({"Alfa", "Beta", "Gamma"}));

    QVERIFY(set.locate(QStringLiteral("ID"), 3));
    QCOMPARE(set.value(QStringLiteral("NAME")).toString(), QStringLiteral("Gamma"));
    // A failed locate leaves the current row where the previous locate put it, on Gamma at row 2.
    QVERIFY(!set.locate(QStringLiteral("ID"), 99));
    QCOMPARE(set.currentRow(), 2);

    set.close();
    QVERIFY(!set.isActive());
    // After close the rows are gone, not just hidden.
    QCOMPARE(set.recordCount(), 0);

    TDataSet broken(m_db->connectionName());
    broken.setSql(QStringLiteral("select * from no_such_table"));
    // A bad statement surfaces as a thrown DbError whose message names the table in upper case.
    // The list must stay inactive afterwards.
    try {
        broken.open();
        QFAIL("open of a bad statement did not fail");
    } catch (const DbError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("NO_SUCH_TABLE")), qPrintable(error.message()));
    }
    QVERIFY(!broken.isActive());
}

// Reading a list anew with another statement: on success the new rows, on the first row; on
// failure the list stays open with the rows and the statement it had. A closed list stays closed.
void TestDataSet::failedRefillKeepsTheRowsShown()
{
    TDataSet set(m_db->connectionName());
    set.setSql(kMasterSql);
    set.open();
    set.setCurrentRow(2);
    // The refill moves to row 0 even though row 2 was current. With Alfa filtered out, Beta and
    // Gamma remain.
    set.reopen(QStringLiteral("select * from master where name <> 'Alfa' order by name"));
    QCOMPARE(set.recordCount(), 2);
    QCOMPARE(set.currentRow(), 0);
    QCOMPARE(set.value(QStringLiteral("NAME")).toString(), QStringLiteral("Beta"));

    // Kept to show that a failed reopen does not replace the statement with the rejected one.
    const QString shown = set.sql();
    // Set just before the failure so the check after it shows the current row survives, along with
    // the row count.
    set.setCurrentRow(1);
    QVERIFY_THROWS_EXCEPTION(DbError, set.reopen(QStringLiteral("select * from no_such_table")));
    QVERIFY(set.isActive());
    QCOMPARE(set.sql(), shown);
    QCOMPARE(set.recordCount(), 2);
    QCOMPARE(set.currentRow(), 1);
    set.append(); // the list still takes new rows
    QCOMPARE(set.state(), DataSetState::Insert);
    set.cancel();

    // A list that was never opened: a failed reopen leaves it closed with its statement. append
    // then throws DbError with the fixed message checked below.
    TDataSet closed(m_db->connectionName());
    closed.setSql(kMasterSql);
    QVERIFY_THROWS_EXCEPTION(DbError, closed.reopen(QStringLiteral("select * from no_such_table")));
    QVERIFY(!closed.isActive());
    QCOMPARE(closed.sql(), kMasterSql);
    try {
        closed.append();
        QFAIL("a closed list took a new row");
    } catch (const DbError &error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Lista nie jest otwarta: nie można w niej dodawać ani zmieniać wierszy."));
    }
}

// Each row gives a detail statement and the ITEM values expected under Beta and under Alfa. The
// statement's own WHERE, ORDER BY, DESC and trailing semicolon must survive the master link being
// added. An empty itemsOfBeta marks a statement with no order, whose rows are compared by count
// only.
void TestDataSet::detailFollowsMaster_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("itemsOfBeta");
    QTest::addColumn<QStringList>("itemsOfAlfa");
    QTest::newRow("order by") << kDetailSql << QStringList({"a1", "b1", "c1"}) << QStringList({"x2"});
    QTest::newRow("descending, semicolon") << QStringLiteral("SELECT * FROM detail ORDER BY item DESC;")
                                           << QStringList({"c1", "b1", "a1"}) << QStringList({"x2"});
    // With :kind bound to 'k' by the test, only a1 and b1 of Beta's three rows are expected.
    QTest::newRow("where with parameter")
        << QStringLiteral("select * from detail where kind = :kind or kind = 'q' order by item")
        << QStringList({"a1", "b1"}) << QStringList({"x2"});
    QTest::newRow("no order") << QStringLiteral("select * from detail where (kind <> 'x')") << QStringList()
                              << QStringList({"x2"});
}

void TestDataSet::detailFollowsMaster()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, itemsOfBeta);
    QFETCH(QStringList, itemsOfAlfa);
    TDataSet master(m_db->connectionName());
    master.setSql(kMasterSql);
    TDataSet detail(m_db->connectionName());
    detail.setSql(sql);
    // The name is given in upper case while the statement writes :kind, so the binding must match
    // regardless of case.
    detail.setParam(QStringLiteral("KIND"), QStringLiteral("k"));
    detail.setMaster(&master, QStringLiteral("ID"), QStringLiteral("MASTER_ID"));
    master.open();
    detail.open();

    // The master starts on row 0, Alfa, so the detail begins with Alfa's single row x2.
    QCOMPARE(column(detail, QStringLiteral("ITEM")), itemsOfAlfa);
    master.setCurrentRow(1); // Beta
    if (itemsOfBeta.isEmpty()) // the database's own order: compare as a set
        QCOMPARE(column(detail, QStringLiteral("ITEM")).size(), 3);
    else
        QCOMPARE(column(detail, QStringLiteral("ITEM")), itemsOfBeta);
    QCOMPARE(detail.currentRow(), 0);

    // The detail is moved off row 0 first. The checks after each master move then show that it
    // goes back to row 0, or to -1 when empty.
    detail.setCurrentRow(1);
    master.setCurrentRow(2); // Gamma has no details
    QCOMPARE(detail.recordCount(), 0);
    // An empty detail has current row -1 and is at eof.
    QCOMPARE(detail.currentRow(), -1);
    QVERIFY(detail.eof());
    master.setCurrentRow(0);
    QCOMPARE(column(detail, QStringLiteral("ITEM")), itemsOfAlfa);
    QCOMPARE(detail.currentRow(), 0);
}

// Each move of the master reads the detail rows in a transaction of its own: a statement kept
// prepared from move to move would keep reading the snapshot of its first run.
void TestDataSet::detailShowsRowsStoredMeanwhile()
{
    MasterDetail lists(m_db->connectionName());
    // Beta is current while the rows are inserted. The reads that follow must include y2 under
    // Alfa, key 2, and d1 under Beta, key 1.
    lists.master.setCurrentRow(1); // Beta
    m_db->exec(QStringLiteral("INSERT INTO DETAIL (MASTER_ID, ITEM) VALUES (2, 'y2')"));
    m_db->exec(QStringLiteral("INSERT INTO DETAIL (MASTER_ID, ITEM) VALUES (1, 'd1')"));
    lists.master.setCurrentRow(0); // Alfa
    QCOMPARE(column(lists.detail, QStringLiteral("ITEM")), QStringList({"x2", "y2"}));
    lists.master.setCurrentRow(1);
    QCOMPARE(column(lists.detail, QStringLiteral("ITEM")), QStringList({"a1", "b1", "c1", "d1"}));
}

void TestDataSet::newMasterRowHidesDetailUntilStored()
{
    MasterDetail lists(m_db->connectionName());
    // Alfa is current and has one detail.
    QCOMPARE(lists.detail.recordCount(), 1);
    // The detail row waiting for the master key that the generator gives next.
    m_db->exec(QStringLiteral("INSERT INTO DETAIL (MASTER_ID, ITEM) VALUES (4, 'waiting')"));

    // The new master row goes at the end, row 3. The detail empties because the row has no ID yet,
    // which keeps the waiting row keyed 4 hidden.
    lists.master.append();
    QCOMPARE(lists.master.state(), DataSetState::Insert);
    QCOMPARE(lists.master.recordCount(), 4);
    QCOMPARE(lists.detail.recordCount(), 0);

    lists.master.setValue(QStringLiteral("NAME"), QStringLiteral("Delta"));
    // post draws 4 from G_MASTER, stores the row and refilters the detail, which now shows the
    // waiting row.
    lists.master.post();
    QCOMPARE(lists.master.value(QStringLiteral("ID")).toInt(), 4);
    QCOMPARE(lists.master.currentRow(), 3); // stays where it was started, not in name order
    QCOMPARE(column(lists.detail, QStringLiteral("ITEM")), QStringList({"waiting"}));

    // A detail row started now belongs to the stored master row.
    lists.detail.append();
    // The detail's new row takes MASTER_ID from the master's just-stored ID, 4.
    QCOMPARE(lists.detail.value(QStringLiteral("MASTER_ID")).toInt(), 4);
    lists.detail.setValue(QStringLiteral("ITEM"), QStringLiteral("second"));
    lists.detail.post();
    // ROW_ID is never set by the test; a positive value means the database filled it and the list
    // read it back.
    QVERIFY(lists.detail.value(QStringLiteral("ROW_ID")).toInt() > 0);
    QCOMPARE(lists.detail.value(QStringLiteral("STATUS")).toString(), QStringLiteral("nowy")); // read back

    // Committed at once: another connection sees both rows.
    QVERIFY(m_db->open(QStringLiteral("observer")));
    QCOMPARE(
        m_db->scalar(QStringLiteral("SELECT NAME FROM MASTER WHERE ID = 4"), QStringLiteral("observer")).toString(),
        QStringLiteral("Delta"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM DETAIL WHERE MASTER_ID = 4 AND ITEM = 'second'"),
                          QStringLiteral("observer"))
                 .toInt(),
             1);
}

void TestDataSet::generatorKeysAreConsecutive()
{
    TDataSet set(m_db->connectionName());
    set.setSql(kMasterSql);
    set.setTable(QStringLiteral("MASTER"), QStringLiteral("ID"));
    set.setKeyGenerator(QStringLiteral("ID"), QStringLiteral("G_MASTER"));
    set.open();
    QList<int> keys;
    // Each row has no ID before post. Delta then takes 4 and Epsilon 5, with no gap between them.
    for (const QString &name : {QStringLiteral("Delta"), QStringLiteral("Epsilon")}) {
        set.append();
        QVERIFY(!set.value(QStringLiteral("ID")).isValid()); // no key until stored
        set.setValue(QStringLiteral("NAME"), name);
        set.post();
        keys << set.value(QStringLiteral("ID")).toInt();
    }
    QCOMPARE(keys, QList<int>({4, 5}));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER")).toInt(), 5);
}

void TestDataSet::moveDropsUntouchedNewRowAndStoresChangedRow()
{
    TDataSet set(m_db->connectionName());
    set.setSql(kMasterSql);
    set.setTable(QStringLiteral("MASTER"), QStringLiteral("ID"));
    set.setKeyGenerator(QStringLiteral("ID"), QStringLiteral("G_MASTER"));
    set.open();

    // append followed by a move without any value set: the new row is dropped, nothing is written,
    // and the move still lands on row 1.
    set.append();
    set.setCurrentRow(1);
    QCOMPARE(set.state(), DataSetState::Browse);
    QCOMPARE(set.recordCount(), 3);
    QCOMPARE(set.currentRow(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER")).toInt(), 3);

    // Values set by an afterInsert handler count as set: such a row is stored on a move.
    auto prefill = connect(&set, &TDataSet::afterInsert, &set,
                           [&set] { set.setValue(QStringLiteral("NAME"), QStringLiteral("Prefilled")); });
    // The handler runs inside append, so the row is already changed when append returns.
    // Disconnecting at once keeps later appends unaffected, and first then stores the row, giving
    // four.
    set.append();
    disconnect(prefill);
    set.first();
    QCOMPARE(set.recordCount(), 4);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER WHERE NAME = 'Prefilled'")).toInt(), 1);

    // An edited row is stored on a move and keeps its place in the list.
    set.setValue(QStringLiteral("NAME"), QStringLiteral("Zeta"));
    // Setting a value while browsing switches the list to Edit by itself.
    QCOMPARE(set.state(), DataSetState::Edit);
    QVERIFY(set.isModified());
    set.next();
    QCOMPARE(set.state(), DataSetState::Browse);
    QCOMPARE(set.valueAt(0, QStringLiteral("NAME")).toString(), QStringLiteral("Zeta"));
    // Row 0 is Alfa, key 2. After the store it stays at row 0 rather than being resorted as Zeta.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT NAME FROM MASTER WHERE ID = 2")).toString(), QStringLiteral("Zeta"));
}

void TestDataSet::masterMoveSettlesDetailPendingRow()
{
    MasterDetail lists(m_db->connectionName());
    lists.master.setCurrentRow(1); // Beta
    // A detail edit under Beta is stored when the master moves, before the detail is refiltered
    // for Alfa.
    lists.detail.setValue(QStringLiteral("ITEM"), QStringLiteral("a1 changed"));
    lists.master.setCurrentRow(0);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM DETAIL WHERE ITEM = 'a1 changed'")).toInt(), 1);

    // A new detail row with only its link prefilled is untouched: dropped when the master moves.
    lists.detail.append();
    // Alfa's key, 2, is filled in by append.
    QCOMPARE(lists.detail.value(QStringLiteral("MASTER_ID")).toInt(), 2);
    lists.master.setCurrentRow(2);
    // Four detail rows are in the fixture, so the dropped row added none.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM DETAIL")).toInt(), 4);

    // A typed detail row is stored when the master row is stored.
    lists.detail.append();
    // Gamma is current. The typed detail row g1 is stored as part of master.post with MASTER_ID 3
    // and stays the detail's only row.
    lists.detail.setValue(QStringLiteral("ITEM"), QStringLiteral("g1"));
    lists.master.setValue(QStringLiteral("NAME"), QStringLiteral("Gamma 2"));
    lists.master.post();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT MASTER_ID FROM DETAIL WHERE ITEM = 'g1'")).toInt(), 3);
    QCOMPARE(column(lists.detail, QStringLiteral("ITEM")), QStringList({"g1"}));
}

void TestDataSet::discardRestoresRow()
{
    TDataSet set(m_db->connectionName());
    set.setSql(kMasterSql);
    set.setTable(QStringLiteral("MASTER"), QStringLiteral("ID"));
    set.open();
    set.setCurrentRow(1);
    set.setValue(QStringLiteral("NAME"), QStringLiteral("changed"));
    set.setValue(QStringLiteral("NOTES"), QStringLiteral("note"));
    // cancel undoes both edits at once, and nothing reaches the table.
    set.cancel();
    QCOMPARE(set.state(), DataSetState::Browse);
    QCOMPARE(set.value(QStringLiteral("NAME")).toString(), QStringLiteral("Beta"));
    // Beta's NOTES was NULL, so the restored value is invalid again.
    QVERIFY(!set.value(QStringLiteral("NOTES")).isValid());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT NAME FROM MASTER WHERE ID = 1")).toString(), QStringLiteral("Beta"));

    set.append();
    set.setValue(QStringLiteral("NAME"), QStringLiteral("never stored"));
    // Cancelling a pending new row removes it from the list.
    set.cancel();
    QCOMPARE(set.recordCount(), 3);
    QCOMPARE(set.currentRow(), 1); // back on the row that was current before
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER")).toInt(), 3);
}

void TestDataSet::deleteMovesToNextRow()
{
    MasterDetail lists(m_db->connectionName());
    lists.master.setCurrentRow(1); // Beta, with three details
    QCOMPARE(lists.detail.recordCount(), 3);
    QSignalSpy deleted(&lists.master, &TDataSet::afterDelete);
    // Removing Beta deletes it from MASTER, makes Gamma, the next row, current, and refilters the
    // detail.
    lists.master.remove();
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(column(lists.master, QStringLiteral("NAME")), QStringList({"Alfa", "Gamma"}));
    QCOMPARE(lists.master.value(QStringLiteral("NAME")).toString(), QStringLiteral("Gamma"));
    QCOMPARE(lists.detail.recordCount(), 0); // refiltered for Gamma
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER WHERE ID = 1")).toInt(), 0);

    lists.master.remove(); // the last row: the one before becomes current
    QCOMPARE(lists.master.value(QStringLiteral("NAME")).toString(), QStringLiteral("Alfa"));
    QCOMPARE(column(lists.detail, QStringLiteral("ITEM")), QStringList({"x2"}));

    // Deleting a pending new row only drops it; an edited row is deleted as it was read.
    lists.master.append();
    // The pending row is only dropped, which leaves Alfa as the single row.
    lists.master.remove();
    QCOMPARE(lists.master.recordCount(), 1);
    // Setting ID to 77 puts Alfa in Edit, but the delete still targets key 2, Alfa's key as read,
    // so the table ends empty.
    lists.master.setValue(QStringLiteral("ID"), 77);
    lists.master.remove();
    QCOMPARE(lists.master.recordCount(), 0);
    // An empty list has current row -1.
    QCOMPARE(lists.master.currentRow(), -1);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER")).toInt(), 0);
    lists.master.remove(); // empty: nothing happens
}

void TestDataSet::editOnEmptyListStartsNewRow()
{
    MasterDetail lists(m_db->connectionName());
    lists.master.setCurrentRow(2); // Gamma: no details
    QSignalSpy inserted(&lists.detail, &TDataSet::afterInsert);
    // edit on an empty list starts a new row instead. It fires afterInsert once and fills
    // MASTER_ID with Gamma's key 3.
    lists.detail.edit();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(lists.detail.state(), DataSetState::Insert);
    QCOMPARE(lists.detail.recordCount(), 1);
    QCOMPARE(lists.detail.value(QStringLiteral("MASTER_ID")).toInt(), 3);
    // cancel returns the detail to empty, so the setValue below starts from the same state.
    lists.detail.cancel();

    // Setting a value on an empty list does the same, like typing into a bound field.
    lists.detail.setValue(QStringLiteral("ITEM"), QStringLiteral("typed"));
    QCOMPARE(lists.detail.state(), DataSetState::Insert);
    lists.detail.post();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT MASTER_ID FROM DETAIL WHERE ITEM = 'typed'")).toInt(), 3);
}

void TestDataSet::storeRejectedByDatabaseKeepsRowPending()
{
    TDataSet set(m_db->connectionName());
    set.setSql(kMasterSql);
    set.setTable(QStringLiteral("MASTER"), QStringLiteral("ID"));
    set.setKeyGenerator(QStringLiteral("ID"), QStringLiteral("G_MASTER"));
    set.open();
    set.append();
    // NAME is left unset, which makes the database reject the insert.
    set.setValue(QStringLiteral("NOTES"), QStringLiteral("no name"));
    try {
        set.post();
        QFAIL("a row without its required name was stored");
    } catch (const DbError &error) {
        QCOMPARE(error.sqlCode(), -625);
        QVERIFY2(error.message().contains(QStringLiteral("NAME")), qPrintable(error.message()));
    }
    // After the rejection the row is still pending in Insert at row 3, keeping its typed NOTES,
    // and the table still has three rows.
    QCOMPARE(set.state(), DataSetState::Insert);
    QCOMPARE(set.recordCount(), 4);
    QCOMPARE(set.value(QStringLiteral("NOTES")).toString(), QStringLiteral("no name"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER")).toInt(), 3);
    // A move must store the row first, so it fails the same way and does not move.
    QVERIFY_THROWS_EXCEPTION(DbError, set.setCurrentRow(0));
    // The failed move left the list on the pending row.
    QCOMPARE(set.currentRow(), 3);

    // With NAME set, the same pending row stores, NOTES included.
    set.setValue(QStringLiteral("NAME"), QStringLiteral("Named"));
    set.post();
    QCOMPARE(set.state(), DataSetState::Browse);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT NOTES FROM MASTER WHERE NAME = 'Named'")).toString(),
             QStringLiteral("no name"));
}

void TestDataSet::storeWithNothingPendingWritesNothing()
{
    TDataSet set(m_db->connectionName());
    set.setSql(kMasterSql);
    // Any write would fail on this statement.
    set.setUpdateSql(QString(), QStringLiteral("UPDATE no_such_table SET x = :NAME"), QString());
    set.open();
    // post while browsing with nothing pending runs no statement, so the bad update is never
    // reached.
    set.post();
    // edit followed by post with no value changed returns to Browse without running the update
    // either.
    set.edit();
    QCOMPARE(set.state(), DataSetState::Edit);
    set.post();
    QCOMPARE(set.state(), DataSetState::Browse);
    // Only a real change runs the update. Its failure throws and keeps the row in Edit.
    set.setValue(QStringLiteral("NAME"), QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(DbError, set.post());
    QCOMPARE(set.state(), DataSetState::Edit);
}

void TestDataSet::explicitStatementsUseOldKeys()
{
    TDataSet docs(m_db->connectionName());
    docs.setSql(QStringLiteral("SELECT doc_id, group_id, title FROM docs"));
    // Explicit insert, update and delete statements take the place of generated ones. :OLD_DOC_ID
    // binds the key as read, which lets the update change DOC_ID itself.
    docs.setUpdateSql(QStringLiteral("INSERT INTO docs (DOC_ID, GROUP_ID, TITLE) VALUES (:DOC_ID, :GROUP_ID, :TITLE)"),
                      QStringLiteral("UPDATE docs SET DOC_ID = :DOC_ID, GROUP_ID = :GROUP_ID, TITLE = :TITLE "
                                     "WHERE docs.DOC_ID = :OLD_DOC_ID"),
                      QStringLiteral("DELETE FROM docs WHERE docs.DOC_ID = :OLD_DOC_ID"));
    // New rows get DOC_ID from this handler, which calls NextId on G_DOCS. The test expects 3
    // next.
    connect(&docs, &TDataSet::afterInsert, &docs,
            [&docs, this] { docs.setValue(QStringLiteral("DOC_ID"), NextId(QStringLiteral("G_DOCS"), m_db->db())); });
    docs.open();
    QVERIFY(docs.locate(QStringLiteral("TITLE"), QStringLiteral("umowa")));

    // The row titled umowa had DOC_ID 1, as the count below confirms. The update moves it to 50
    // and leaves none at 1.
    docs.setValue(QStringLiteral("DOC_ID"), 50);
    docs.setValue(QStringLiteral("TITLE"), QStringLiteral("umowa 2"));
    docs.post();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT TITLE FROM docs WHERE DOC_ID = 50")).toString(),
             QStringLiteral("umowa 2"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM docs WHERE DOC_ID = 1")).toInt(), 0);

    docs.append();
    QCOMPARE(docs.value(QStringLiteral("DOC_ID")).toInt(), 3);
    docs.setValue(QStringLiteral("TITLE"), QStringLiteral("aneks")); // unique title already taken
    try {
        docs.post();
        QFAIL("a duplicate title was stored");
    } catch (const DbError &error) {
        QCOMPARE(error.sqlCode(), -803);
    }
    // The failed insert keeps the row pending with DOC_ID 3, so the retry stores it under 3.
    QCOMPARE(docs.state(), DataSetState::Insert);
    docs.setValue(QStringLiteral("TITLE"), QStringLiteral("regulamin"));
    docs.post();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT TITLE FROM docs WHERE DOC_ID = 3")).toString(),
             QStringLiteral("regulamin"));

    // The delete binds OLD_DOC_ID to 50, the key written by the earlier update.
    QVERIFY(docs.locate(QStringLiteral("DOC_ID"), 50));
    docs.remove();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM docs")).toInt(), 2);
    QCOMPARE(docs.recordCount(), 2);
}

void TestDataSet::generatedStatementsOnQuotedTable()
{
    TDataSet plan(m_db->connectionName());
    // The table name is passed with its double quotes and no statement is set. open reads the
    // table itself, and the generated statements must keep the quoting.
    plan.setTable(QStringLiteral("\"PLAN\""), QStringLiteral("KEY"));
    plan.open();
    QCOMPARE(plan.recordCount(), 0);
    const QDateTime start(QDate(2026, 3, 1), QTime(23, 0));
    plan.append();
    plan.setValue(QStringLiteral("KEY"), QStringLiteral("{0A1B2C3D-0000-0000-0000-000000000001}"));
    plan.setValue(QStringLiteral("SUBJECT"), QStringLiteral("Spotkanie"));
    // The carriage return in NOTES and the date-time must come back unchanged after storing and
    // reading again.
    plan.setValue(QStringLiteral("NOTES"), QStringLiteral("linia 1\rlinia 2"));
    plan.setValue(QStringLiteral("STARTTIME"), start);
    plan.post();

    // post on a changed, already stored row runs the generated update keyed by KEY.
    plan.setValue(QStringLiteral("SUBJECT"), QStringLiteral("Zebranie"));
    plan.post();
    // Closing and opening again reads the values back from the table, not from the rows held in
    // memory.
    plan.close();
    plan.open();
    QCOMPARE(plan.recordCount(), 1);
    QCOMPARE(plan.value(QStringLiteral("SUBJECT")).toString(), QStringLiteral("Zebranie"));
    QCOMPARE(plan.value(QStringLiteral("NOTES")).toString(), QStringLiteral("linia 1\rlinia 2"));
    QCOMPARE(plan.value(QStringLiteral("STARTTIME")).toDateTime(), start);
    plan.remove();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"PLAN\"")).toInt(), 0);

    // A list that only appends needs no key; the key filled by the trigger is read back.
    TDataSet tasks(m_db->connectionName());
    // No key field is given. Appending still works, and the ROW_ID the database fills in, 5 here,
    // is read back.
    tasks.setTable(QStringLiteral("detail"), QString());
    tasks.open();
    tasks.append();
    tasks.setValue(QStringLiteral("ITEM"), QStringLiteral("zadanie"));
    tasks.post();
    QCOMPARE(tasks.value(QStringLiteral("ROW_ID")).toInt(), 5);
    // remove needs the key field, so it throws DbError and leaves all five rows listed.
    QVERIFY_THROWS_EXCEPTION(DbError, tasks.remove());
    QCOMPARE(tasks.recordCount(), 5);
}

KOMPENDO_TEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
