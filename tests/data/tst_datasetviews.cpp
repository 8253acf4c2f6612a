/*
 * Tests the dataset's views against the fixture database: a TDataSetModel over a TDataSource, a
 * TGridBinder that joins a QTableView to a dataset, and LinkField, which ties an edit widget to
 * one field. Each test builds views either over the master dataset opened in init or over a local
 * dataset on the same connection. It then changes the dataset by code, or through simulated clicks
 * and keys, and checks that both sides agree. The RecordingPresenter made in init keeps a messages
 * list that the tests read to see what the grid reported.
 */
#include "DataFixture.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "FieldLink.h"
#include "Recorders.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace {

// Two grid columns over the master table, each given as field name, header and width in pixels;
// the tests expect the header Nazwa and a width of 150 for the first.
const QList<TGridColumn> kMasterColumns
    = {{QStringLiteral("NAME"), QStringLiteral("Nazwa"), 150}, {QStringLiteral("ID"), QStringLiteral("Nr"), 40}};

// Clicks the centre of the row's first cell inside the viewport, so the view's own mouse and
// selection handling runs, just as it does for a user.
void clickRow(QTableView &view, int row)
{
    const QRect rect = view.visualRect(view.model()->index(row, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

// Qt Test calls init before each slot and cleanup after it, so every test starts from a freshly
// made fixture and a freshly opened master dataset.
class TestDataSetViews : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void modelFollowsDataSet();
    void defaultColumnsLeaveOutHiddenFields();
    void documentPathColumnsShowNameAndPath();
    void gridAndDataSetMoveTogether();
    void gridReportsFailedStoreAndStays();
    void discardingANewRowKeepsTheCurrentRow();
    void gridReportsItsRowsAfterARefill();
    void lineEditWritesIntoDataSet();
    void dateSpinAndCheckFields();
    void emptyDateOpensItsCalendarAtToday();

private:
    // Owns the test database; every dataset here opens through its connection name.
    std::unique_ptr<DataFixture> m_db;
    // Master list ordered by name, opened in init; the tests expect three stored rows, with Alfa
    // first and Gamma last.
    std::unique_ptr<TDataSet> m_master;
    std::unique_ptr<RecordingPresenter> m_presenter;
};

// The table, key field and generator are set before open, so that post can write new rows to
// MASTER and fill ID; modelFollowsDataSet relies on this when it expects the stored key to show at
// once.
void TestDataSetViews::init()
{
    m_db = std::make_unique<DataFixture>();
    QVERIFY(m_db->ok());
    m_master = std::make_unique<TDataSet>(m_db->connectionName());
    m_master->setSql(QStringLiteral("select * from master order by name"));
    m_master->setTable(QStringLiteral("MASTER"), QStringLiteral("ID"));
    m_master->setKeyGenerator(QStringLiteral("ID"), QStringLiteral("G_MASTER"));
    m_master->open();
    m_presenter = std::make_unique<RecordingPresenter>();
}

// Released in reverse order of creation, so no dataset outlives the fixture whose connection it
// uses.
void TestDataSetViews::cleanup()
{
    m_presenter.reset();
    m_master.reset();
    m_db.reset();
}

// The model follows the dataset live: append adds a row, setValue changes a cell, post fills the
// generated key and remove drops the row. Giving the source another dataset, or closing that
// dataset, resets the row count.
void TestDataSetViews::modelFollowsDataSet()
{
    TDataSource source(m_master.get(), nullptr);
    TDataSetModel model(&source, kMasterColumns);
    // Checks the model's consistency on every signal it sends during this test and fails the test
    // through QtTest when a rule is broken.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nazwa"));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Alfa"));
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("3"));
    // The model offers no editing of its cells.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));

    // The appended row shows as row 3, after the three stored rows, before anything is posted.
    m_master->append();
    QCOMPARE(model.rowCount(), 4);
    m_master->setValue(QStringLiteral("NAME"), QStringLiteral("Delta"));
    QCOMPARE(model.index(3, 0).data().toString(), QStringLiteral("Delta"));
    m_master->post();
    QCOMPARE(model.index(3, 1).data().toString(), QStringLiteral("4")); // the stored key shows at once
    m_master->remove();
    QCOMPARE(model.rowCount(), 3);

    // Another dataset behind the source, and a closed one.
    TDataSet docs(m_db->connectionName());
    docs.setSql(QStringLiteral("select doc_id as id, title as name from docs"));
    docs.open();
    // The model reads through the source, not through one fixed dataset. Here the query aliases
    // its columns to the names the column list asks for, so the docs rows appear under the same
    // two columns.
    source.setDataSet(&docs);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("umowa"));
    // A closed dataset shows as zero rows, not as its last contents.
    docs.close();
    QCOMPARE(model.rowCount(), 0);
}

// With no column list, the model shows every field except those the dataset marks hidden, each
// headed by its field name. Hiding ROW_ID leaves ITEM and DAY_AT.
void TestDataSetViews::defaultColumnsLeaveOutHiddenFields()
{
    TDataSet detail(m_db->connectionName());
    detail.setSql(QStringLiteral("select row_id, item, day_at from detail where master_id = 1 order by item"));
    detail.setHiddenFields({QStringLiteral("ROW_ID")});
    detail.open();
    TDataSource source(&detail, nullptr);
    TDataSetModel model(&source);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ITEM"));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("a1"));

    const QDate day(2026, 3, 1);
    detail.setValue(QStringLiteral("DAY_AT"), QDateTime(day, QTime(0, 0)));
    // Day and month keep their leading zeros in the Polish locale too, whose short form drops them.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("01.03.2026"));
    QCOMPARE(TDataSetModel::displayText(day), QStringLiteral("01.03.2026"));
    QCOMPARE(TDataSetModel::displayText(QDateTime(day, QTime(9, 5))), QStringLiteral("01.03.2026 09:05"));
    // An invalid value is shown as an empty string.
    QCOMPARE(TDataSetModel::displayText(QVariant()), QString());
}

// A stored path, written on Windows or here, shows as the file's name and the path; both carry
// the whole path as their tooltip.
void TestDataSetViews::documentPathColumnsShowNameAndPath()
{
    TDataSource source(m_master.get(), nullptr);
    // DocumentPathColumns builds two columns from the single field NAME; the first shows only the
    // file name, the second the whole path.
    TDataSetModel model(&source, DocumentPathColumns(QStringLiteral("NAME")));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nazwa"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Ścieżka"));
    const QList<QPair<QString, QString>> paths
        = {{QStringLiteral("C:\\Dok\\umowa.v1.docx"), QStringLiteral("umowa.v1.docx")},
           {QStringLiteral("/home/ania/Kadry/umowa Nowak.pdf"), QStringLiteral("umowa Nowak.pdf")},
           {QStringLiteral("bez folderu.txt"), QStringLiteral("bez folderu.txt")}};
    // Each path is written into the current row and read back from both columns. The backslash
    // path shows that backslashes count as separators, and umowa.v1.docx shows that the name is
    // not cut at a dot.
    for (const auto &[path, name] : paths) {
        m_master->setValue(QStringLiteral("NAME"), path);
        const int row = m_master->currentRow();
        QCOMPARE(model.index(row, 0).data().toString(), name);
        QCOMPARE(model.index(row, 1).data().toString(), path);
        QCOMPARE(model.index(row, 0).data(Qt::ToolTipRole).toString(), path);
        QCOMPARE(model.index(row, 1).data(Qt::ToolTipRole).toString(), path);
    }
    // The values were never posted; cancel drops them, so the master keeps its stored names.
    m_master->cancel();
}

// The binder keeps the view's current row and the dataset's current row in step in both
// directions, selects whole rows, and takes the column widths from the column list.
void TestDataSetViews::gridAndDataSetMoveTogether()
{
    QTableView view;
    TDataSource source(m_master.get(), nullptr);
    auto *binder = new TGridBinder(&view, &source, kMasterColumns);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.columnWidth(0), 150);
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view.currentIndex().row(), 0);

    // A click on the view must move the dataset's current row; this is the view-to-dataset
    // direction.
    clickRow(view, 2);
    QCOMPARE(m_master->currentRow(), 2);
    QCOMPARE(m_master->value(QStringLiteral("NAME")).toString(), QStringLiteral("Gamma"));
    QVERIFY(view.selectionModel()->isRowSelected(2, QModelIndex()));

    // The other direction: moving the dataset moves the view, and the selection stays at a single
    // row instead of growing.
    m_master->setCurrentRow(1);
    QCOMPARE(view.currentIndex().row(), 1);
    QCOMPARE(view.selectionModel()->selectedRows().size(), 1);

    // append puts the view on the new row 3; cancel must bring both back to row 1, the row that
    // was current before.
    m_master->append();
    QCOMPARE(view.currentIndex().row(), 3);
    m_master->cancel();
    QCOMPARE(view.currentIndex().row(), 1);

    // A reopened list keeps the widths the user gave its columns.
    view.setColumnWidth(0, 200);
    // Close and open refill the model. The width the user set stays, and the current row returns
    // to 0.
    m_master->close();
    m_master->open();
    QCOMPARE(view.columnWidth(0), 200);
    QCOMPARE(view.currentIndex().row(), 0);
    QCOMPARE(binder->model()->rowCount(), 3);
}

// Leaving a new row by clicking another row tries to store it. When that fails, exactly one
// critical message naming the field is reported, and the dataset stays in Insert on row 3 with the
// view left there too.
void TestDataSetViews::gridReportsFailedStoreAndStays()
{
    QTableView view;
    TDataSource source(m_master.get(), nullptr);
    new TGridBinder(&view, &source, kMasterColumns);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    m_master->append();
    m_master->setValue(QStringLiteral("NOTES"), QStringLiteral("no name")); // NAME is required
    // Clicking row 0 while the new row has no NAME is the moment the store is tried.
    clickRow(view, 0);
    QCOMPARE(m_presenter->messages.size(), 1);
    QCOMPARE(m_presenter->messages.first().icon, QMessageBox::Critical);
    QVERIFY(m_presenter->messages.first().text.contains(QStringLiteral("NAME")));
    QCOMPARE(m_master->state(), DataSetState::Insert);
    QCOMPARE(m_master->currentRow(), 3);
    QCOMPARE(view.currentIndex().row(), 3);
}

// A new row is started at the end and dropped again, with and without a value set: the grid
// and the list are back on the row that was current before, and nothing was stored.
void TestDataSetViews::discardingANewRowKeepsTheCurrentRow()
{
    TDataSource source(m_master.get(), nullptr);
    QTableView view;
    new TGridBinder(&view, &source, kMasterColumns);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Every start row, each with and without a typed value, makes six cases. Each case must end on
    // its start row, in Browse, with the three stored names unchanged.
    for (const int row : {0, 1, 2}) {
        for (const bool typed : {false, true}) {
            clickRow(view, row);
            m_master->append();
            QCOMPARE(view.currentIndex().row(), 3);
            if (typed)
                m_master->setValue(QStringLiteral("NAME"), QStringLiteral("Delta"));
            m_master->cancel();
            QCOMPARE(m_master->currentRow(), row);
            QCOMPARE(view.currentIndex().row(), row);
            QCOMPARE(m_master->state(), DataSetState::Browse);
            QCOMPARE(m_master->recordCount(), 3);
            QCOMPARE(m_master->valueAt(0, QStringLiteral("NAME")).toString(), QStringLiteral("Alfa"));
            QCOMPARE(m_master->valueAt(1, QStringLiteral("NAME")).toString(), QStringLiteral("Beta"));
            QCOMPARE(m_master->valueAt(2, QStringLiteral("NAME")).toString(), QStringLiteral("Gamma"));
        }
    }
    // The database still holds three rows and no message was reported, so cancel never tried to
    // store anything.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER")).toInt(), 3);
    QVERIFY(m_presenter->messages.isEmpty());
}

// What assistive technology reads: the grid's accessible table, its row count and its cells.
void TestDataSetViews::gridReportsItsRowsAfterARefill()
{
    TDataSource source(m_master.get(), nullptr);
    QTableView view;
    new TGridBinder(&view, &source, kMasterColumns);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The accessible interface is fetched once, before the refill. The same object must report the
    // new row count afterwards, so the grid has to pass the model reset on to accessibility.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->tableInterface()->rowCount(), 3);

    // Closing, changing the SQL and reopening leaves a single row, Beta.
    m_master->close();
    m_master->setSql(QStringLiteral("select * from master where name = 'Beta'"));
    m_master->open();
    QCOMPARE(view.model()->rowCount(), 1);
    QCOMPARE(table->tableInterface()->rowCount(), 1);
    QAccessibleInterface *cell = table->tableInterface()->cellAt(0, 0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Beta"));
    // The cell must be reported as visible, not merely exist.
    QVERIFY(!cell->state().invisible);
}

// LinkField shows the current row's field in the widget and writes typed text back. It also
// follows the dataset when it moves, cancels or is set by code.
void TestDataSetViews::lineEditWritesIntoDataSet()
{
    TDataSource source(m_master.get(), nullptr);
    QLineEdit edit;
    // The field name is found regardless of case, so name finds NAME; the last argument becomes
    // the edit's maxLength.
    LinkField(&edit, &source, QStringLiteral("name"), 20);
    QCOMPARE(edit.maxLength(), 20);
    QCOMPARE(edit.text(), QStringLiteral("Alfa"));

    // One typed key puts the dataset into Edit, with the key appended to the stored value.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    QCOMPARE(m_master->state(), DataSetState::Edit);
    QCOMPARE(m_master->value(QStringLiteral("NAME")).toString(), QStringLiteral("Alfax"));
    m_master->cancel();
    // cancel puts the stored value back into the edit.
    QCOMPARE(edit.text(), QStringLiteral("Alfa"));

    m_master->setCurrentRow(2);
    QCOMPARE(edit.text(), QStringLiteral("Gamma"));
    m_master->setValue(QStringLiteral("NAME"), QStringLiteral("Set by code"));
    QCOMPARE(edit.text(), QStringLiteral("Set by code"));
    m_master->cancel();

    // Typing into an empty list starts a new row and keeps every key typed.
    TDataSet empty(m_db->connectionName());
    empty.setSql(QStringLiteral("select * from detail where master_id = 3"));
    empty.setTable(QStringLiteral("DETAIL"), QStringLiteral("ROW_ID"));
    empty.open();
    TDataSource emptySource(&empty, nullptr);
    QLineEdit item;
    LinkField(&item, &emptySource, QStringLiteral("ITEM"));
    QPlainTextEdit kind;
    LinkField(&kind, &emptySource, QStringLiteral("KIND"));
    // On an empty list the first key starts Insert, and the following keys go into that same new
    // row, so all four letters are kept.
    QTest::keyClicks(&item, QStringLiteral("nowy"));
    QCOMPARE(empty.state(), DataSetState::Insert);
    QCOMPARE(item.text(), QStringLiteral("nowy"));
    QCOMPARE(empty.value(QStringLiteral("ITEM")).toString(), QStringLiteral("nowy"));
    // After cancel the list is empty again and the edit is cleared.
    empty.cancel();
    QCOMPARE(item.text(), QString());
    // The plain text edit takes its keys through its viewport; they start a new row once more.
    QTest::keyClicks(kind.viewport(), QStringLiteral("ab"));
    QCOMPARE(kind.toPlainText(), QStringLiteral("ab"));
    // The line edit then writes into that same row, and post stores both fields together, so the
    // row with ITEM nowy has KIND ab.
    QTest::keyClicks(&item, QStringLiteral("nowy"));
    empty.post();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT KIND FROM DETAIL WHERE ITEM = 'nowy'")).toString(),
             QStringLiteral("ab"));
}

// Each widget kind shows the current value without writing it, and writes back when it changes:
// the date as a date, the spin box as a number and the check box as 1.
void TestDataSetViews::dateSpinAndCheckFields()
{
    TDataSet detail(m_db->connectionName());
    // FLAG is a constant 0 from the query, so the check box starts unchecked. This dataset has no
    // table set, and the test never posts it.
    detail.setSql(QStringLiteral("select d.*, 0 as flag from detail d where master_id = 1 order by item"));
    detail.open();
    TDataSource source(&detail, nullptr);

    QDateEdit date;
    LinkField(&date, &source, QStringLiteral("DAY_AT"));
    QCOMPARE(date.text().trimmed(), QString()); // NULL shows empty
    date.setDate(QDate(2026, 5, 4));
    QCOMPARE(detail.value(QStringLiteral("DAY_AT")).toDate(), QDate(2026, 5, 4));
    // Changing the date, not showing it, is what puts the dataset into Edit.
    QCOMPARE(detail.state(), DataSetState::Edit);

    QSpinBox spin;
    // The range is set before linking because QSpinBox defaults to 0..99, and the test then writes
    // 250.
    spin.setRange(0, 1000);
    LinkField(&spin, &source, QStringLiteral("MASTER_ID"));
    QCOMPARE(spin.value(), 1);
    spin.setValue(250);
    QCOMPARE(detail.value(QStringLiteral("MASTER_ID")).toInt(), 250);

    QCheckBox check;
    LinkField(&check, &source, QStringLiteral("FLAG"));
    QVERIFY(!check.isChecked());
    check.setChecked(true);
    QCOMPARE(detail.value(QStringLiteral("FLAG")).toInt(), 1);

    QPlainTextEdit notes;
    LinkField(&notes, &source, QStringLiteral("ITEM"));
    QCOMPARE(notes.toPlainText(), QStringLiteral("a1"));

    // cancel restores every linked widget: the date to empty, the spin box to 1 and the check box
    // to unchecked.
    detail.cancel();
    QVERIFY(!detail.value(QStringLiteral("DAY_AT")).isValid());
    QCOMPARE(date.text().trimmed(), QString());
    QCOMPARE(spin.value(), 1);
    QVERIFY(!check.isChecked());
    QCOMPARE(detail.state(), DataSetState::Browse); // showing values wrote nothing
}

// An empty date looks empty, its calendar opens at today's month (not at the widget's minimum),
// and storing the row untouched keeps the date empty.
void TestDataSetViews::emptyDateOpensItsCalendarAtToday()
{
    TDataSet detail(m_db->connectionName());
    detail.setSql(QStringLiteral("select * from detail where master_id = 1 order by item"));
    detail.setTable(QStringLiteral("DETAIL"), QStringLiteral("ROW_ID"));
    detail.open();
    TDataSource source(&detail, nullptr);
    QDateEdit date;
    // With the popup enabled, the calendar appears only after the arrow is clicked.
    date.setCalendarPopup(true);
    LinkField(&date, &source, QStringLiteral("DAY_AT"));
    date.show();
    QVERIFY(QTest::qWaitForWindowExposed(&date));
    QCOMPARE(date.text().trimmed(), QString());

    // A point six pixels inside the right edge, at half height, is used to hit the date edit's
    // drop-down arrow.
    const QPoint arrow(date.width() - 6, date.height() / 2);
    QTest::mouseClick(&date, Qt::LeftButton, {}, arrow); // opens the calendar
    QCalendarWidget *calendar = date.calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->yearShown(), QDate::currentDate().year());
    QCOMPARE(calendar->monthShown(), QDate::currentDate().month());
    // Escape closes the calendar without picking a day, so the edit stays empty.
    QTest::keyClick(calendar, Qt::Key_Escape);
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(date.text().trimmed(), QString());

    // The row is changed through another field and posted; DAY_AT must reach the database as NULL.
    detail.edit();
    detail.setValue(QStringLiteral("ITEM"), QStringLiteral("a1 zmieniony"));
    detail.post();
    QVERIFY(m_db->scalar(QStringLiteral("SELECT DAY_AT FROM DETAIL WHERE ITEM = 'a1 zmieniony'")).isNull());
    QCOMPARE(date.text().trimmed(), QString());

    // A stored date opens its own month.
    detail.setValue(QStringLiteral("DAY_AT"), QDate(2011, 3, 15));
    // The same arrow point now opens the calendar on the stored date's year and month.
    QTest::mouseClick(&date, Qt::LeftButton, {}, arrow);
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->yearShown(), 2011);
    QCOMPARE(calendar->monthShown(), 3);
    QTest::keyClick(calendar, Qt::Key_Escape);
    // The date was never posted; cancel drops it.
    detail.cancel();
}

KOMPENDO_TEST_MAIN(TestDataSetViews)
#include "tst_datasetviews.moc"
