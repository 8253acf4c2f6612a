// Faults of a shared server: the server stopped and started under an open editor, two users
// changing or deleting the same row, and a row held by another transaction. Runs against a
// private Firebird server (tests/support/PrivateServer) that the tests stop and start.
#include "ErrorDisplay.h"
#include "ServerFaults.h"
#include "ServerFixture.h"
#include "TestMain.h"
#include "planner/AlarmFields.h"
#include "planner/EventFailure.h"
#include "planner/ItemSource.h"
#include "planner/PlannerModule.h"
#include "register/RegisterEditors.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString Nazwa = QStringLiteral("NAZWA");

QLineEdit *nameField(TRegisterEditor &editor)
{
    // The first field of the contractor window is the company name.
    return editor.findChildren<QLineEdit *>().value(0);
}

// Clicks "Ok" and returns how long the window was busy with it.
qint64 clickOk(TRegisterEditor &editor)
{
    QElapsedTimer busy;
    busy.start();
    QTest::mouseClick(editor.okButton(), Qt::LeftButton);
    return busy.elapsed();
}

void retype(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

class ServerFaultsTest : public QObject
{
    Q_OBJECT

private:
    qint64 m_longestFreeze = 0;
    int m_faults = 0;
    int m_operations = 0;

    void note(qint64 freeze)
    {
        m_longestFreeze = qMax(m_longestFreeze, freeze);
        ++m_operations;
    }

private slots:
    void cleanupTestCase()
    {
        qInfo("faults tried: %d, operations run: %d, longest freeze of a window: %lld ms", m_faults, m_operations,
              m_longestFreeze);
    }

    // The server goes away while a contractor is being edited: "Ok" says once that nothing was
    // stored, the window keeps what was typed, and the same "Ok" stores it once the server is back.
    void outageDuringEditorStore()
    {
        ServerFixture fixture;
        fixture.openRegister(QStringLiteral("pilot"));
        TRegisterLists lists(QStringLiteral("pilot"));
        lists.OpenLists();
        const int key = AddContractor(lists, QStringLiteral("Przed awarią"));
        RecordingPresenter presenter;

        TListakontakt editor(&lists, nullptr);
        editor.show();
        retype(nameField(editor), QStringLiteral("Zapisane po awarii"));
        fixture.server.stop();
        ++m_faults;
        note(clickOk(editor));
        QCOMPARE(presenter.messages.size(), 1);
        const QString text = presenter.messages.first().text;
        QVERIFY2(text.contains(QStringLiteral("Nic nie zostało zapisane")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Szczegóły błędu: ")), qPrintable(text));
        QVERIFY(editor.isVisible());
        QCOMPARE(nameField(editor)->text(), QStringLiteral("Zapisane po awarii"));

        // A second try while the server is still down says the same and loses nothing either.
        note(clickOk(editor));
        QCOMPARE(presenter.messages.size(), 2);
        QVERIFY(editor.isVisible());

        fixture.server.start();
        note(clickOk(editor));
        QCOMPARE(presenter.messages.size(), 2);
        QVERIFY(!editor.isVisible());
        QCOMPARE(
            fixture.scalar(fixture.registerPath, QStringLiteral("select nazwa from klienci where row_id = ?"), {key})
                .toString(),
            QStringLiteral("Zapisane po awarii"));

        // Reading works again too, without a restart.
        lists.OpenLists();
        QVERIFY(lists.qklienci->locate(Nazwa, QStringLiteral("Zapisane po awarii")));
    }

    // The server is restarted between reading a row and storing it: the store opens the
    // connection again by itself and succeeds without a message.
    void restartBetweenReadAndStore()
    {
        ServerFixture fixture;
        fixture.openRegister(QStringLiteral("pilot"));
        TRegisterLists lists(QStringLiteral("pilot"));
        lists.OpenLists();
        const int key = AddContractor(lists, QStringLiteral("Przed restartem"));
        RecordingPresenter presenter;

        TListakontakt editor(&lists, nullptr);
        editor.show();
        retype(nameField(editor), QStringLiteral("Po restarcie"));
        fixture.server.stop();
        fixture.server.start();
        ++m_faults;
        note(clickOk(editor));
        QVERIFY2(presenter.messages.isEmpty(), qPrintable(presenter.texts().join(QLatin1Char('\n'))));
        QVERIFY(!editor.isVisible());
        QCOMPARE(
            fixture.scalar(fixture.registerPath, QStringLiteral("select nazwa from klienci where row_id = ?"), {key})
                .toString(),
            QStringLiteral("Po restarcie"));

        // A new row after another restart gets its key from the generator and is stored once.
        fixture.server.stop();
        fixture.server.start();
        AddContractor(lists, QStringLiteral("Nowy po restarcie"));
        ++m_operations;
        QCOMPARE(fixture
                     .scalar(fixture.registerPath, QStringLiteral("select count(*) from klienci where nazwa = ?"),
                             {QStringLiteral("Nowy po restarcie")})
                     .toInt(),
                 1);
    }

    // Code with queries of its own that meets a restarted server reaches the general error
    // display, which says so and opens the connections again.
    void restartUnderPlainQuery()
    {
        ServerFixture fixture;
        QSqlDatabase db = fixture.openRegister(QStringLiteral("pilot"));
        RecordingPresenter presenter;
        fixture.server.stop();
        fixture.server.start();
        ++m_faults;
        QSqlQuery query(db);
        QVERIFY(!query.exec(QStringLiteral("select count(*) from klienci")));
        ReportException(std::make_exception_ptr(DbError(query.lastError())));
        QCOMPARE(presenter.messages.size(), 1);
        QVERIFY2(presenter.messages.first().text.contains(QStringLiteral("Połączenie jest już odnowione")),
                 qPrintable(presenter.messages.first().text));
        QSqlQuery again(QSqlDatabase::database(QStringLiteral("pilot"), false));
        QVERIFY2(again.exec(QStringLiteral("select count(*) from klienci")), qPrintable(again.lastError().text()));
        ++m_operations;
    }

    // Two users store the same contractor: the second one is told, keeps what was typed, and
    // after reading the row again stores on top of the first user's change.
    void twoUsersEditOneContractor()
    {
        ServerFixture fixture;
        fixture.openRegister(QStringLiteral("pilotA"));
        fixture.openRegister(QStringLiteral("pilotB"));
        TRegisterLists first(QStringLiteral("pilotA"));
        first.OpenLists();
        const int key = AddContractor(first, QStringLiteral("Wspólny"));
        TRegisterLists second(QStringLiteral("pilotB"));
        second.OpenLists();
        QVERIFY(second.qklienci->locate(QStringLiteral("ROW_ID"), key));

        first.qklienci->setValue(QStringLiteral("TEL1"), QStringLiteral("111"));
        first.qklienci->post();
        ++m_operations;

        RecordingPresenter presenter;
        presenter.answers.enqueue(QMessageBox::No);
        TListakontakt editor(&second, nullptr);
        editor.show();
        retype(nameField(editor), QStringLiteral("Zmieniony przez drugiego"));
        ++m_faults;
        note(clickOk(editor));
        QCOMPARE(presenter.messages.size(), 1);
        QVERIFY(presenter.messages.first().yesNo);
        QVERIFY2(presenter.messages.first().text.contains(QStringLiteral("zmienił w międzyczasie inny użytkownik")),
                 qPrintable(presenter.messages.first().text));
        QVERIFY(editor.isVisible());
        QCOMPARE(nameField(editor)->text(), QStringLiteral("Zmieniony przez drugiego"));
        QCOMPARE(second.qklienci->state(), DataSetState::Edit);
        const auto stored = [&](const char *column) {
            return fixture
                .scalar(fixture.registerPath,
                        QStringLiteral("select %1 from klienci where row_id = ?").arg(QLatin1String(column)), {key})
                .toString();
        };
        QCOMPARE(stored("nazwa"), QStringLiteral("Wspólny"));
        QCOMPARE(stored("tel1"), QStringLiteral("111"));

        // Read again: the window shows the stored row, and a new change stores on top of it.
        presenter.answers.enqueue(QMessageBox::Yes);
        note(clickOk(editor));
        QCOMPARE(presenter.messages.size(), 2);
        QCOMPARE(second.qklienci->state(), DataSetState::Browse);
        QCOMPARE(second.qklienci->value(QStringLiteral("TEL1")).toString(), QStringLiteral("111"));
        QCOMPARE(nameField(editor)->text(), QStringLiteral("Wspólny"));
        retype(nameField(editor), QStringLiteral("Zmieniony przez drugiego"));
        note(clickOk(editor));
        QCOMPARE(presenter.messages.size(), 2);
        QVERIFY(!editor.isVisible());
        QCOMPARE(stored("nazwa"), QStringLiteral("Zmieniony przez drugiego"));
        QCOMPARE(stored("tel1"), QStringLiteral("111"));
    }

    // One user deletes the contractor that the other one edits.
    void oneDeletesWhatTheOtherEdits()
    {
        ServerFixture fixture;
        fixture.openRegister(QStringLiteral("pilotA"));
        fixture.openRegister(QStringLiteral("pilotB"));
        TRegisterLists first(QStringLiteral("pilotA"));
        first.OpenLists();
        AddContractor(first, QStringLiteral("Zostaje"));
        const int key = AddContractor(first, QStringLiteral("Do usunięcia"));
        TRegisterLists second(QStringLiteral("pilotB"));
        second.OpenLists();
        QVERIFY(second.qklienci->locate(QStringLiteral("ROW_ID"), key));
        QVERIFY(first.qklienci->locate(QStringLiteral("ROW_ID"), key));
        first.qklienci->remove();
        ++m_operations;

        RecordingPresenter presenter;
        presenter.answers.enqueue(QMessageBox::No);
        TListakontakt editor(&second, nullptr);
        editor.show();
        retype(nameField(editor), QStringLiteral("Edytowany"));
        ++m_faults;
        note(clickOk(editor));
        QCOMPARE(presenter.messages.size(), 1);
        QVERIFY2(presenter.messages.first().text.contains(QStringLiteral("usunął go w międzyczasie inny użytkownik")),
                 qPrintable(presenter.messages.first().text));
        QVERIFY(editor.isVisible());
        QCOMPARE(nameField(editor)->text(), QStringLiteral("Edytowany"));
        QCOMPARE(fixture.scalar(fixture.registerPath, QStringLiteral("select count(*) from klienci")).toInt(), 1);

        // Agreeing takes the row out of the list as well.
        presenter.answers.enqueue(QMessageBox::Yes);
        note(clickOk(editor));
        QCOMPARE(second.qklienci->recordCount(), 1);
        QCOMPARE(second.qklienci->state(), DataSetState::Browse);
        QCOMPARE(second.qklienci->value(Nazwa).toString(), QStringLiteral("Zostaje"));
    }

    // Two users change the same event of the planner; then one deletes it under the other.
    void twoUsersEditOneEvent()
    {
        ServerFixture fixture;
        fixture.openPlanner(QStringLiteral("cnPlanner"));
        fixture.openPlanner(QStringLiteral("cnPlannerB"));
        TdmfPlanner firstModule;
        TDataSet secondList(QStringLiteral("cnPlannerB"));
        secondList.setSql(firstModule.tblPlan->sql());
        secondList.setTable(QStringLiteral("\"PLAN\""), QStringLiteral("KEY"));
        TDataSource firstSource(firstModule.tblPlan, nullptr), secondSource(&secondList, nullptr);
        TDBDaySource first, second;
        first.setDataSource(&firstSource);
        second.setDataSource(&secondSource);
        for (TDBDaySource *source : {&first, &second}) {
            QObject::connect(source, &TDBDaySource::fieldsToItem, &DBDaySourceFieldsToItem);
            QObject::connect(source, &TDBDaySource::itemToFields, &DBDaySourceItemToFields);
        }
        const QDate day(2027, 5, 10);
        first.setDay(day);
        TPlannerItem *event = first.insertItem(day.startOfDay().addSecs(9 * 3600), day.startOfDay().addSecs(10 * 3600));
        event->Subject = QStringLiteral("Spotkanie");
        event->Update();
        second.setDay(day);
        QCOMPARE(second.items().size(), size_t(1));
        TPlannerItem *theirs = second.items().front().get();

        event->Subject = QStringLiteral("Spotkanie u klienta");
        event->Update();
        ++m_operations;
        theirs->Subject = QStringLiteral("Spotkanie w biurze");
        ++m_faults;
        try {
            theirs->Update();
            QFAIL("a store over another user's change succeeded");
        } catch (...) {
            const QString text = EventFailureText(std::current_exception());
            QVERIFY2(text.contains(QStringLiteral("zmienił w międzyczasie inny użytkownik")), qPrintable(text));
        }
        const auto subject = [&] {
            return fixture
                .scalar(fixture.plannerPath, QStringLiteral("select subject from \"PLAN\" where key = ?"), {event->Key})
                .toString();
        };
        QCOMPARE(subject(), QStringLiteral("Spotkanie u klienta"));
        QCOMPARE(theirs->Subject, QStringLiteral("Spotkanie w biurze"));

        // Told so, the second user stores again, in place of the first user's change.
        theirs->Update();
        ++m_operations;
        QCOMPARE(subject(), QStringLiteral("Spotkanie w biurze"));

        // Deleted by the first user: the second one's store is refused with a message, nothing written.
        first.deleteItem(event);
        theirs->Subject = QStringLiteral("Po usunięciu");
        ++m_faults;
        try {
            theirs->Update();
            QFAIL("a store of a deleted event succeeded");
        } catch (...) {
            const QString text = EventFailureText(std::current_exception());
            QVERIFY2(text.contains(QStringLiteral("usunięte")), qPrintable(text));
        }
        QCOMPARE(fixture.scalar(fixture.plannerPath, QStringLiteral("select count(*) from \"PLAN\"")).toInt(), 0);
    }

    // Another transaction holds the row: the store gives up after the lock wait with a message
    // naming the conflict, keeps what was typed, and stores once the row is free.
    void rowHeldByAnotherTransaction()
    {
        ServerFixture fixture;
        fixture.openRegister(QStringLiteral("pilot"));
        QSqlDatabase holder = fixture.openRegister(QStringLiteral("holder"));
        TRegisterLists lists(QStringLiteral("pilot"));
        lists.OpenLists();
        const int key = AddContractor(lists, QStringLiteral("Zablokowany"));

        QVERIFY(holder.transaction());
        QSqlQuery hold(holder);
        QVERIFY(hold.exec(QStringLiteral("update klienci set tel2 = '2' where row_id = %1").arg(key)));

        RecordingPresenter presenter;
        TListakontakt editor(&lists, nullptr);
        editor.show();
        retype(nameField(editor), QStringLiteral("Po odblokowaniu"));
        ++m_faults;
        const qint64 freeze = clickOk(editor);
        note(freeze);
        QCOMPARE(presenter.messages.size(), 1);
        const QString text = presenter.messages.first().text;
        QVERIFY2(text.contains(QStringLiteral("zablokowany przez inną transakcję")), qPrintable(text));
        QVERIFY(editor.isVisible());
        QCOMPARE(nameField(editor)->text(), QStringLiteral("Po odblokowaniu"));
        // It waited for the row, and gave up instead of waiting without end.
        QVERIFY2(freeze >= (LockWaitSeconds - 1) * 1000 && freeze < (LockWaitSeconds + 5) * 1000,
                 qPrintable(QString::number(freeze)));

        QVERIFY(holder.rollback());
        note(clickOk(editor));
        QCOMPARE(presenter.messages.size(), 1);
        QVERIFY(!editor.isVisible());
        QCOMPARE(
            fixture.scalar(fixture.registerPath, QStringLiteral("select nazwa from klienci where row_id = ?"), {key})
                .toString(),
            QStringLiteral("Po odblokowaniu"));
    }
};

KOMPENDO_TEST_MAIN(ServerFaultsTest)
#include "tst_faults.moc"
