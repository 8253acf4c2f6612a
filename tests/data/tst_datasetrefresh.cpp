// Reading a list again while it is shown, because another user changed its table: the rows as
// stored now, the current row kept, and the rows someone works on never replaced.
#include "DataFixture.h"

#include "DataSet.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

QStringList column(const TDataSet &set, const QString &field)
{
    QStringList values;
    for (int row = 0; row < set.recordCount(); ++row)
        values << set.valueAt(row, field).toString();
    return values;
}

struct Lists
{
    explicit Lists(const QString &connection) : master(connection), detail(connection)
    {
        master.setSql(QStringLiteral("select * from master order by name"));
        master.setTable(QStringLiteral("MASTER"), QStringLiteral("ID"));
        master.setKeyGenerator(QStringLiteral("ID"), QStringLiteral("G_MASTER"));
        detail.setSql(QStringLiteral("select * from detail order by item"));
        detail.setTable(QStringLiteral("DETAIL"), QStringLiteral("ROW_ID"));
        detail.setMaster(&master, QStringLiteral("ID"), QStringLiteral("MASTER_ID"));
        master.open();
        detail.open();
    }
    TDataSet master;
    TDataSet detail;
};

} // namespace

class TestDataSetRefresh : public QObject
{
    Q_OBJECT

    std::unique_ptr<DataFixture> m_fixture;

    // What another user commits, through a connection of its own.
    void colleague(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("colleague"), false));
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<DataFixture>();
        QVERIFY(m_fixture->ok());
        QVERIFY(m_fixture->open(QStringLiteral("colleague")));
    }
    void cleanup() { m_fixture.reset(); }

    void takesStoredRowsKeepingTheCurrentOne()
    {
        Lists lists(m_fixture->connectionName());
        QVERIFY(lists.master.locate(QStringLiteral("NAME"), QStringLiteral("Beta")));
        QSignalSpy detailReads(&lists.detail, &TDataSet::rowsChanged);
        colleague(QStringLiteral("insert into master values (gen_id(g_master, 1), 'Aaa', null)"));
        colleague(QStringLiteral("update master set name = 'Delta' where name = 'Gamma'"));

        QVERIFY(lists.master.refresh());
        QCOMPARE(column(lists.master, QStringLiteral("NAME")),
                 QStringList(
                     {QStringLiteral("Aaa"), QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Delta")}));
        QCOMPARE(lists.master.value(QStringLiteral("NAME")).toString(), QStringLiteral("Beta"));
        QCOMPARE(detailReads.count(), 0); // still the same row: its details are not read again
        QCOMPARE(lists.detail.recordCount(), 3);

        QSignalSpy reset(&lists.master, &TDataSet::rowsChanged);
        QVERIFY(!lists.master.refresh());
        QCOMPARE(reset.count(), 0);

        // The current row went: its neighbour becomes current and the details follow it.
        colleague(QStringLiteral("delete from master where name = 'Beta'"));
        QVERIFY(lists.master.refresh());
        QCOMPARE(lists.master.value(QStringLiteral("NAME")).toString(), QStringLiteral("Delta"));
        QCOMPARE(lists.detail.recordCount(), 0);
    }

    // A row being edited or held by an editor keeps its values; what the other user did is said
    // once, and the store still meets the check for others' changes.
    void workedOnRowKeepsItsValues_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("colleagueSql");
        QTest::addColumn<int>("expected");
        QTest::newRow("edited, changed") << true << "update master set name = 'Beta (kolega)' where id = 1"
                                         << int(OtherVersion::Changed);
        QTest::newRow("edited, deleted") << true << "delete from master where id = 1" << int(OtherVersion::Deleted);
        QTest::newRow("held, changed") << false << "update master set notes = 'kolega' where id = 1"
                                       << int(OtherVersion::Changed);
        QTest::newRow("held, deleted") << false << "delete from master where id = 1" << int(OtherVersion::Deleted);
    }
    void workedOnRowKeepsItsValues()
    {
        QFETCH(bool, edited);
        QFETCH(QString, colleagueSql);
        QFETCH(int, expected);
        Lists lists(m_fixture->connectionName());
        QVERIFY(lists.master.locate(QStringLiteral("ID"), 1));
        TRowHold hold(&lists.master, 1);
        if (edited)
            lists.master.setValue(QStringLiteral("NAME"), QStringLiteral("Beta wpisana"));
        const QString shown = lists.master.value(QStringLiteral("NAME")).toString();
        QSignalSpy found(&lists.master, &TDataSet::otherVersionFound);
        colleague(colleagueSql);
        colleague(QStringLiteral("insert into master values (gen_id(g_master, 1), 'Aaa', null)"));

        lists.master.refresh();
        QCOMPARE(lists.master.recordCount(), 4); // Aaa came; row 1 stays even when deleted
        QCOMPARE(lists.master.value(QStringLiteral("ID")).toInt(), 1);
        QCOMPARE(lists.master.value(QStringLiteral("NAME")).toString(), shown);
        QCOMPARE(lists.master.state(), edited ? DataSetState::Edit : DataSetState::Browse);
        QCOMPARE(int(lists.master.otherVersion(1)), expected);
        QCOMPARE(found.count(), 1);
        QCOMPARE(found.at(0).at(0).toInt(), 1);
        lists.master.refresh();
        QCOMPARE(found.count(), 1); // the same version is told once

        if (edited) {
            try {
                lists.master.post();
                QFAIL("a store over another user's change went through");
            } catch (const RowConflictError &conflict) {
                QCOMPARE(conflict.kind() == RowConflictError::Kind::Deleted, expected == int(OtherVersion::Deleted));
            }
            QCOMPARE(lists.master.value(QStringLiteral("NAME")).toString(), QStringLiteral("Beta wpisana"));
            return;
        }
        // Taking the other version shows what is stored, or takes the deleted row off the list.
        lists.master.takeOtherVersion(1);
        QCOMPARE(lists.master.otherVersion(1), OtherVersion::None);
        if (expected == int(OtherVersion::Deleted)) {
            QVERIFY(!column(lists.master, QStringLiteral("ID")).contains(QStringLiteral("1")));
        } else {
            QCOMPARE(lists.master.value(QStringLiteral("NOTES")).toString(), QStringLiteral("kolega"));
        }
    }

    void releasedRowShowsTheStoredVersion()
    {
        Lists lists(m_fixture->connectionName());
        QVERIFY(lists.master.locate(QStringLiteral("ID"), 3));
        auto hold = std::make_unique<TRowHold>(&lists.master, 3);
        colleague(QStringLiteral("update master set name = 'Gamma (kolega)' where id = 3"));
        lists.master.refresh();
        QCOMPARE(lists.master.value(QStringLiteral("NAME")).toString(), QStringLiteral("Gamma"));
        hold.reset();
        QCOMPARE(lists.master.value(QStringLiteral("NAME")).toString(), QStringLiteral("Gamma (kolega)"));
    }

    void newRowStaysLastAndIsStored()
    {
        Lists lists(m_fixture->connectionName());
        lists.master.append();
        lists.master.setValue(QStringLiteral("NAME"), QStringLiteral("Nowy"));
        colleague(QStringLiteral("insert into master values (gen_id(g_master, 1), 'Zeta', null)"));
        lists.master.refresh();
        QCOMPARE(lists.master.state(), DataSetState::Insert);
        QCOMPARE(lists.master.recordCount(), 5);
        QCOMPARE(lists.master.currentRow(), 4);
        QCOMPARE(lists.master.value(QStringLiteral("NAME")).toString(), QStringLiteral("Nowy"));
        lists.master.post();
        QCOMPARE(m_fixture->scalar(QStringLiteral("select count(*) from master where name = 'Nowy'")).toInt(), 1);
    }

    // A detail row being filled in belongs to the master's current row: that row stays current
    // even when another user deletes it, and the detail's row is not stored by the refresh.
    void pendingDetailKeepsItsMasterRow()
    {
        Lists lists(m_fixture->connectionName());
        QVERIFY(lists.master.locate(QStringLiteral("ID"), 1));
        lists.detail.append();
        lists.detail.setValue(QStringLiteral("ITEM"), QStringLiteral("nowy szczegół"));
        colleague(QStringLiteral("delete from master where id = 1"));
        lists.master.refresh();
        QCOMPARE(lists.master.value(QStringLiteral("ID")).toInt(), 1);
        QCOMPARE(lists.detail.state(), DataSetState::Insert);
        QCOMPARE(lists.detail.value(QStringLiteral("ITEM")).toString(), QStringLiteral("nowy szczegół"));
        QCOMPARE(m_fixture->scalar(QStringLiteral("select count(*) from detail where item = 'nowy szczegół'")).toInt(),
                 0);
    }
};

KOMPENDO_TEST_MAIN(TestDataSetRefresh)
#include "tst_datasetrefresh.moc"
