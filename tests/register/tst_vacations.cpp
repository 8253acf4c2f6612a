/*
 * Drives the vacation window against a register database: each data row gives an employee's
 * remaining days, the dates for the two pickers, and whether "Ok" or "Anuluj" is clicked. The test
 * then checks the messages collected by the recording presenter, the balance both in the table and
 * in the open employee list, and the vacation rows stored. A second test makes the server refuse
 * the vacation row, and checks that the balance is untouched and the window stays open. Each test
 * builds its fixture, employee, lists and window in that order.
 */
#include "Recorders.h"
#include "RegisterFixture.h"
#include "TestMain.h"
#include "register/VacationWindow.h"
#include "register/Vacations.h"

#include <QDateEdit>
#include <QPushButton>

class TestVacations : public QObject
{
    Q_OBJECT
private slots:
    void accounting_data();
    void accounting();
    void failedStoreStopsBeforeTheBalance();
};

void TestVacations::accounting_data()
{
    QTest::addColumn<QVariant>("balance");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("lastDay");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QVariant>("balanceAfter");
    QTest::addColumn<QStringList>("messages");
    const QString notEnough = Turlopy::NotEnoughDays;
    const QVariant empty;
    // Days are counted inclusively: the 3rd to the 7th is 5 days, so a balance of 10 leaves 5, and
    // a balance of exactly 5 leaves 0.
    QTest::newRow("10, 3rd to 7th") << QVariant(10) << 3 << 7 << false << QVariant(5)
                                    << QStringList{QStringLiteral("Pozostało 5 dni urlopu")};
    QTest::newRow("5, 3rd to 7th") << QVariant(5) << 3 << 7 << false << QVariant(0)
                                   << QStringList{QStringLiteral("Pozostało 0 dni urlopu")};
    // A balance short of the days gives the not-enough message and keeps the balance, yet the
    // vacation row is still stored, as the row count below expects.
    QTest::newRow("4, 3rd to 7th") << QVariant(4) << 3 << 7 << false << QVariant(4) << QStringList{notEnough};
    QTest::newRow("0, two days") << QVariant(0) << 3 << 4 << false << QVariant(0) << QStringList{notEnough};
    QTest::newRow("empty, two days") << empty << 3 << 4 << false << empty << QStringList{notEnough};
    // A one-day range gives no message and leaves the balance as it was: null here, and 10 in the
    // next row.
    QTest::newRow("empty, one day") << empty << 3 << 3 << false << empty << QStringList{};
    QTest::newRow("same day, any balance") << QVariant(10) << 9 << 9 << false << QVariant(10) << QStringList{};
    // Reversed pickers count the same 5 days as the 3rd to the 7th.
    QTest::newRow("reversed dates") << QVariant(10) << 7 << 3 << false << QVariant(5)
                                    << QStringList{QStringLiteral("Pozostało 5 dni urlopu")};
    QTest::newRow("Anuluj") << QVariant(10) << 3 << 7 << true << QVariant(10) << QStringList{};
}

// "Dodaj " on the vacation page, the two pickers, then "Ok" or "Anuluj".
void TestVacations::accounting()
{
    QFETCH(QVariant, balance);
    QFETCH(int, firstDay);
    QFETCH(int, lastDay);
    QFETCH(bool, cancel);
    QFETCH(QVariant, balanceAfter);
    QFETCH(QStringList, messages);

    RegisterFixture f;
    const int id = f.addEmployee(QStringLiteral("Kowalski Jan"), balance);
    f.lists->OpenLists();
    RecordingPresenter presenter;
    Turlopy window(f.lists.get(), nullptr);
    TDataSet *vacations = f.lists->qurlopy;
    vacations->append();
    vacations->setValue(QStringLiteral("OD"), QDateTime::currentDateTime());
    vacations->setValue(QStringLiteral("DOK"), QDateTime::currentDateTime());
    window.show();
    window.findChild<QDateEdit *>(QStringLiteral("dtOD"))->setDate(QDate(2024, 6, firstDay));
    window.findChild<QDateEdit *>(QStringLiteral("dtDOK"))->setDate(QDate(2024, 6, lastDay));
    // Both buttons close the window in every data row.
    QTest::mouseClick(cancel ? window.cancelButton() : window.okButton(), Qt::LeftButton);

    QVERIFY(!window.isVisible());
    QCOMPARE(presenter.texts(), messages);
    for (const MessageRequest &message : std::as_const(presenter.messages))
        QCOMPARE(message.icon, QMessageBox::NoIcon);
    const QVariant stored = f.scalar(QStringLiteral("select URLOPUZAOST from pracownicy where ID = ?"), {id});
    // toInt turns null into 0, so nullness is compared separately to tell an empty balance from 0.
    QCOMPARE(stored.isNull(), balanceAfter.isNull());
    QCOMPARE(stored.toInt(), balanceAfter.toInt());
    QCOMPARE(f.lists->qpracownik->value(QStringLiteral("URLOPUZAOST")).toInt(), balanceAfter.toInt());
    const int rows = f.count(QStringLiteral("urlopy"), QStringLiteral("ID = ? and OD = ? and DOK = ?"),
                             {id, QDate(2024, 6, firstDay), QDate(2024, 6, lastDay)});
    QCOMPARE(rows, cancel ? 0 : 1);
    // No other vacation row may exist, so the only stored row is the one with the picked dates.
    QCOMPARE(f.count(QStringLiteral("urlopy")), rows);
}

void TestVacations::failedStoreStopsBeforeTheBalance()
{
    RegisterFixture f;
    // Makes the server reject a vacation starting on 1 June 2024, the date picked below, so the
    // store fails before the balance changes.
    f.sql(QStringLiteral("alter table urlopy add constraint CK_URLOPY_TEST check (OD <> '2024-06-01')"));
    const int id = f.addEmployee(QStringLiteral("Kowalski Jan"), 10);
    f.lists->OpenLists();
    RecordingPresenter presenter;
    Turlopy window(f.lists.get(), nullptr);
    f.lists->qurlopy->append();
    window.show();
    window.findChild<QDateEdit *>(QStringLiteral("dtOD"))->setDate(QDate(2024, 6, 1));
    window.findChild<QDateEdit *>(QStringLiteral("dtDOK"))->setDate(QDate(2024, 6, 5));
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    QCOMPARE(presenter.messages.size(), 1);
    QCOMPARE(presenter.messages.at(0).icon, QMessageBox::Critical);
    QVERIFY(window.isVisible());
    // The row stays in insert mode with the window open, so the user can retry; cancelling then
    // leaves no row behind.
    QCOMPARE(f.lists->qurlopy->state(), DataSetState::Insert);
    QCOMPARE(f.scalar(QStringLiteral("select URLOPUZAOST from pracownicy where ID = ?"), {id}).toInt(), 10);
    QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
    QCOMPARE(f.count(QStringLiteral("urlopy")), 0);
}

KOMPENDO_TEST_MAIN(TestVacations)
#include "tst_vacations.moc"
