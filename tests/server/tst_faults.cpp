// Faults of a shared server: the server stopped and started under an open editor, two users
// changing or deleting the same row, and a row held by another transaction. Runs against a
// private Firebird server (tests/support/PrivateServer) that the tests stop and start.
#include "../planner/MouseInput.h"
#include "Controls.h"
#include "ErrorDisplay.h"
#include "ServerFaults.h"
#include "ServerFixture.h"
#include "TestMain.h"
#include "catalogue/AdminPanel.h"
#include "catalogue/CatalogueImport.h"
#include "catalogue/CatalogueModule.h"
#include "catalogue/ChangeNameDialog.h"
#include "catalogue/DocumentsModule.h"
#include "catalogue/MyDocumentsPage.h"
#include "planner/AlarmFields.h"
#include "planner/DayView.h"
#include "planner/EventDialog.h"
#include "planner/EventFailure.h"
#include "planner/ItemSource.h"
#include "planner/PlannerModule.h"
#include "planner/PlannerPage.h"
#include "planner/WaitList.h"
#include "register/RegisterEditors.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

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

void exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    QVERIFY2(query.prepare(sql), qPrintable(query.lastError().text()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// Holds a row of another connection: changes it in a transaction of its own, on a thread of its
// own, until released (rolled back) or, when commitAfterMs is given, until that time has passed
// (committed).
class RowHolder
{
public:
    RowHolder(const QString &templateConnection, const QString &sql, int commitAfterMs = -1)
    {
        std::promise<void> held;
        std::future<void> taken = held.get_future();
        m_thread = std::thread([this, templateConnection, sql, commitAfterMs, held = std::move(held)]() mutable {
            const QString name = QStringLiteral("rowHolder");
            {
                QSqlDatabase db = QSqlDatabase::cloneDatabase(templateConnection, name);
                db.open();
                db.transaction();
                QSqlQuery(db).exec(sql);
                held.set_value();
                std::unique_lock lock(m_mutex);
                const bool released
                    = m_ended.wait_for(lock, std::chrono::milliseconds(commitAfterMs < 0 ? 120000 : commitAfterMs),
                                       [this] { return m_released; });
                if (released || commitAfterMs < 0)
                    db.rollback();
                else
                    db.commit();
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        taken.wait();
    }
    ~RowHolder() { release(); }

    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_ended.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_released = false;
    std::thread m_thread;
};

// An import progress that answers yes and can act at a given document.
class ImportRecorder : public ImportProgress
{
public:
    std::function<void(qsizetype)> onDocument;
    QList<EarlierImport> earlier;

    bool searching(qsizetype) override { return true; }
    bool unreadableFolders(const QStringList &) override { return true; }
    bool completeEarlierImport(const EarlierImport &found) override
    {
        earlier.append(found);
        return true;
    }
    bool importing(qsizetype stored, qsizetype) override
    {
        if (onDocument)
            onDocument(stored);
        return true;
    }
};

// The planner page as the main window's creation steps make it, on the connection cnPlanner.
struct PlannerWindow
{
    QWidget window;
    PlannerPage *page = new PlannerPage(&window);

    PlannerWindow()
    {
        window.resize(1280, 800);
        page->resize(1280, 800);
        page->CreateAlarmHandler();
        page->CreatePlannerModule();
        page->ShowToday();
        page->FillTaskList();
        Control<QCalendarWidget>(page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 1));
        window.show();
    }

    TPlannerWaitList *tasks() const { return Control<TPlannerWaitList>(page, "PlannerWaitList1"); }

    std::unique_ptr<QMimeData> dragOf(int task) const
    {
        tasks()->setCurrentRow(task);
        QAbstractItemModel *model = tasks()->model();
        return std::unique_ptr<QMimeData>(model->mimeData({model->index(task, 0)}));
    }
};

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

        // Agreeing takes the row out of the list as well, and the window with it: the list
        // stands on the neighbouring row now, which the window's fields must not reach.
        presenter.answers.enqueue(QMessageBox::Yes);
        note(clickOk(editor));
        QCOMPARE(second.qklienci->recordCount(), 1);
        QCOMPARE(second.qklienci->state(), DataSetState::Browse);
        QCOMPARE(second.qklienci->value(Nazwa).toString(), QStringLiteral("Zostaje"));
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(fixture.scalar(fixture.registerPath, QStringLiteral("select NAZWA from klienci")).toString(),
                 QStringLiteral("Zostaje"));

        // Cancelling a new contractor closes its window once, as cancelled.
        second.qklienci->append();
        TListakontakt added(&second, nullptr);
        QSignalSpy finished(&added, &QDialog::finished);
        added.show();
        Control<QPushButton>(&added, "btnAnuluj")->click();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(second.qklienci->recordCount(), 1);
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
        // The second user's event was read again: it shows what is stored.
        QCOMPARE(theirs->Subject, QStringLiteral("Spotkanie u klienta"));

        // Told so, the second user stores again, in place of the first user's change.
        theirs->Subject = QStringLiteral("Spotkanie w biurze");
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
    // "Usuń bazę danych" while another user holds a subcategory: the window is held at most for
    // the lock wait, the message is Polish, and nothing is deleted (both tables or neither).
    void clearingTheCatalogueWhileAnotherUserHoldsARow_data()
    {
        QTest::addColumn<bool>("committedMeanwhile");
        QTest::addColumn<QString>("told");
        QTest::newRow("held past the wait") << false << QStringLiteral("zablokowany przez inną transakcję");
        QTest::newRow("changed and committed during the wait")
            << true << QStringLiteral("te same dane zmienił w tej chwili inny użytkownik");
    }
    void clearingTheCatalogueWhileAnotherUserHoldsARow()
    {
        QFETCH(bool, committedMeanwhile);
        QFETCH(QString, told);
        ServerFixture fixture;
        const QSqlDatabase docs = fixture.openDocs(QStringLiteral("cnDocs"));
        exec(docs, QStringLiteral("INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (1, '7', 'A')"));
        exec(docs,
             QStringLiteral("INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA) "
                            "VALUES (1, 1, 'Druki ds. umów', 'A', 'dane/A/a.doc', 'a')"));
        fixture.openDocs(QStringLiteral("holderTemplate"));
        RowHolder holder(QStringLiteral("holderTemplate"), QStringLiteral("UPDATE tree2 SET KAT = 'B' WHERE TR_ID = 1"),
                         committedMeanwhile ? 1500 : -1);

        TdmfKatDok dm;
        RecordingPresenter presenter;
        ++m_faults;
        QElapsedTimer busy;
        busy.start();
        QVERIFY(!RunCommand([&] { dm.ClearCatalogue(); }));
        note(busy.elapsed());
        holder.release();
        QCOMPARE(presenter.messages.size(), 1);
        const QString text = presenter.messages.first().text;
        QVERIFY2(text.startsWith(QStringLiteral("Nie zapisano zmian: ")) && text.contains(told), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("w oknie")), qPrintable(text)); // no window holds anything typed
        QCOMPARE(fixture.scalar(fixture.docsPath, QStringLiteral("select count(*) from kompo")).toInt(), 1);
        QCOMPARE(fixture.scalar(fixture.docsPath, QStringLiteral("select count(*) from tree2")).toInt(), 1);

        // Free again, the same command deletes both.
        QVERIFY(RunCommand([&] { dm.ClearCatalogue(); }));
        QCOMPARE(fixture.scalar(fixture.docsPath, QStringLiteral("select count(*) from kompo")).toInt(), 0);
        QCOMPARE(fixture.scalar(fixture.docsPath, QStringLiteral("select count(*) from tree2")).toInt(), 0);
    }

    // The server stops in the middle of an import: the message says what is stored, up to which
    // file, and importing the same folder again once the server is back completes the import
    // without doubling a subcategory or a document.
    void outageDuringAnImport()
    {
        ServerFixture fixture;
        fixture.openDocs(QStringLiteral("cnDocs"));
        QTemporaryDir program;
        SetProgramPathForTesting(program.filePath(QStringLiteral("Pilotex")));
        const auto restore = qScopeGuard([] { SetProgramPathForTesting({}); });
        const QString folder = GetAppDir() + QStringLiteral("dane/Import");
        QStringList files;
        for (const QString &subfolder : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + subfolder));
            for (int i = 0; i < 40; ++i) {
                files.append(folder + QStringLiteral("/%1/%2.doc").arg(subfolder).arg(i, 2, 10, QLatin1Char('0')));
                QFile file(files.last());
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        TdmfKatDok dm;
        dm.OpenCatalogue();
        QVERIFY(dm.qryKat->locate(QStringLiteral("KAT_ID"), 7));
        const auto stored = [&](const QString &sql) { return fixture.scalar(fixture.docsPath, sql).toString(); };

        ImportRecorder progress;
        progress.onDocument = [&](qsizetype document) {
            if (document == 30)
                QThread::msleep(400); // longer than the interval between commits
            if (document == 70) {
                fixture.server.stop();
                ++m_faults;
            }
        };
        QString text;
        qsizetype documents = 0;
        QStringList subcategories;
        try {
            ImportFolder(&dm, folder, progress);
            QFAIL("an import through a stopped server succeeded");
        } catch (const ImportFailure &failure) {
            text = ImportFailureText(failure, folder);
            documents = failure.documents();
            subcategories = failure.subcategories();
            QCOMPARE(failure.lastDocument(), files.value(documents - 1));
        }
        QVERIFY2(documents >= 30 && documents < 70, qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Nic nie zostało zapisane")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("połączenie z serwerem bazy danych zostało przerwane")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("dokumenty: %1").arg(documents)), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(files.at(documents - 1))), qPrintable(text));

        fixture.server.start();
        // What the message named is what is stored: the first documents, in order.
        QCOMPARE(stored(QStringLiteral("select count(*) from kompo")).toLongLong(), documents);
        QCOMPARE(stored(QStringLiteral("select list(kat, ',') from (select kat from tree2 order by tr_id)")),
                 subcategories.join(QLatin1Char(',')));
        QCOMPARE(stored(QStringLiteral("select max(sciezka) from kompo")),
                 files.at(documents - 1).mid(GetAppDir().size()));

        progress.onDocument = {};
        ImportFolder(&dm, folder, progress);
        ++m_operations;
        QCOMPARE(progress.earlier.size(), 1);
        QCOMPARE(progress.earlier.first().documentsStored, documents);
        QCOMPARE(progress.earlier.first().filesFound, files.size());
        QCOMPARE(stored(QStringLiteral("select count(*) from kompo")).toInt(), files.size());
        QCOMPARE(stored(QStringLiteral("select count(distinct sciezka) from kompo")).toInt(), files.size());
        QCOMPARE(stored(QStringLiteral("select list(kat, ',') from (select kat from tree2 order by kat)")),
                 QStringLiteral("A,B,C"));
        QCOMPARE(stored(QStringLiteral("select count(*) from kompo k join tree2 t on t.tr_id = k.kmp_tr_id "
                                       "where k.sciezka starting with 'dane/Import/' || t.kat || '/'")),
                 QString::number(files.size()));
    }

    // A task dragged onto the day view while another user holds its row, and one that another
    // desktop planned meanwhile: each becomes at most one event, and the message tells the truth.
    void taskDraggedOntoTheDayView()
    {
        ServerFixture fixture;
        fixture.openPlanner(QStringLiteral("cnPlanner"));
        fixture.openPlanner(QStringLiteral("holderTemplate"));
        const QSqlDatabase other = fixture.openPlanner(QStringLiteral("otherDesktop"));
        PlannerWindow planner;
        PlannerPage *page = planner.page;
        page->AddTask(QStringLiteral("Zadzwonić do banku"));
        page->AddTask(QStringLiteral("Wysłać fakturę"));
        const QVariant held = planner.tasks()->taskKey(0);
        const QDateTime tuesday(QDate(2027, 3, 2), QTime(10, 0));
        const auto count = [&](const QString &sql) { return fixture.scalar(fixture.plannerPath, sql).toInt(); };
        RecordingPresenter presenter;

        {
            RowHolder holder(QStringLiteral("holderTemplate"),
                             QStringLiteral("UPDATE list SET OPIS = 'inaczej' WHERE ROW_ID = %1").arg(held.toInt()));
            ++m_faults;
            page->PlannerDragDrop(planner.dragOf(0).get(), tuesday);
        }
        QCOMPARE(presenter.messages.size(), 1);
        QVERIFY2(presenter.messages.first().text.contains(QStringLiteral("zablokowany przez inną transakcję")),
                 qPrintable(presenter.messages.first().text));
        QCOMPARE(count(QStringLiteral("select count(*) from \"PLAN\"")), 0);
        QCOMPARE(planner.tasks()->taskCount(), 2);
        QVERIFY(page->DBDaySource->items().empty());

        // Free again: one event, and the task is gone from the list and the table.
        page->PlannerDragDrop(planner.dragOf(0).get(), tuesday);
        ++m_operations;
        QCOMPARE(presenter.messages.size(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from \"PLAN\"")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from list")), 1);
        QCOMPARE(planner.tasks()->taskCount(), 1);
        QCOMPARE(page->DBDaySource->items().size(), size_t(1));

        // The other desktop planned the second task (its row is gone): it leaves this list too,
        // and no second event is made of it.
        exec(other, QStringLiteral("DELETE FROM list WHERE ROW_ID = ?"), {planner.tasks()->taskKey(0)});
        ++m_faults;
        page->PlannerDragDrop(planner.dragOf(0).get(), tuesday.addSecs(3600));
        QCOMPARE(presenter.messages.size(), 2);
        QVERIFY2(presenter.messages.last().text.contains(QStringLiteral("zaplanowano je albo usunięto na innym")),
                 qPrintable(presenter.messages.last().text));
        QCOMPARE(count(QStringLiteral("select count(*) from \"PLAN\"")), 1);
        QCOMPARE(planner.tasks()->taskCount(), 0);
    }

    // Another user changes an event while this desktop shows it. A move with the mouse is
    // refused and the event is then shown as stored, so that the next move keeps the other
    // user's subject, notes and time; in the event window "Anuluj" after the refusal leaves the
    // stored event shown, and "Zapisz" stores what was typed.
    void eventChangedUnderTheDayView()
    {
        ServerFixture fixture;
        fixture.openPlanner(QStringLiteral("cnPlanner"));
        const QSqlDatabase other = fixture.openPlanner(QStringLiteral("cnPlannerB"));
        const QString key = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
        const QDate tuesday(2027, 3, 2);
        exec(other,
             QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY) "
                            "VALUES (?, ?, ?, 'Spotkanie', 'sala 1', 0)"),
             {key, tuesday.startOfDay().addSecs(10 * 3600), tuesday.startOfDay().addSecs(11 * 3600)});
        PlannerWindow planner;
        auto *view = Control<TPlannerView>(planner.page, "Planner");
        QCOMPARE(planner.page->DBDaySource->items().size(), size_t(1));
        TPlannerItem *event = planner.page->DBDaySource->items().front().get();
        const auto stored = [&](const QString &column) {
            return fixture.scalar(fixture.plannerPath,
                                  QStringLiteral("select %1 from \"PLAN\" where key = ?").arg(column), {key});
        };
        const auto at = [&](int hour, int minute) { return tuesday.startOfDay().addSecs(hour * 3600 + minute * 60); };
        exec(other,
             QStringLiteral("UPDATE \"PLAN\" SET SUBJECT = 'Spotkanie u klienta', NOTES = 'sala 2', "
                            "STARTTIME = ?, ENDTIME = ? WHERE KEY = ?"),
             {at(10, 30), at(11, 30), key});
        RecordingPresenter presenter;
        view->ensureRowVisible(20);
        ++m_faults;
        drag(view->viewport(), view->itemRect(event, 1).center(),
             view->itemRect(event, 1).center() + QPoint(0, 4 * view->rowHeight()));
        QCOMPARE(presenter.messages.size(), 1);
        QVERIFY2(presenter.texts().first().contains(QStringLiteral("pokazuje je teraz takie, jakie jest zapisane")),
                 qPrintable(presenter.texts().first()));
        QCOMPARE(event->Subject, QStringLiteral("Spotkanie u klienta"));
        QCOMPARE(event->Notes, QStringList{QStringLiteral("sala 2")});
        QCOMPARE(event->Start, at(10, 30));
        QCOMPARE(event->End, at(11, 30));

        drag(view->viewport(), view->itemRect(event, 1).center(),
             view->itemRect(event, 1).center() + QPoint(0, 2 * view->rowHeight()));
        ++m_operations;
        QCOMPARE(presenter.messages.size(), 1);
        QCOMPARE(stored(QStringLiteral("subject")).toString(), QStringLiteral("Spotkanie u klienta"));
        QCOMPARE(stored(QStringLiteral("notes")).toString(), QStringLiteral("sala 2"));
        QCOMPARE(stored(QStringLiteral("starttime")).toDateTime(), at(11, 30));

        // The event window: refused, then cancelled, then saved over the other user's change.
        exec(other, QStringLiteral("UPDATE \"PLAN\" SET SUBJECT = 'Spotkanie przeniesione' WHERE KEY = ?"), {key});
        for (const char *button : {"btnCancel", "btnSave"}) {
            const int before = int(presenter.messages.size());
            bool answered = false;
            QTimer::singleShot(0, [&, button] {
                auto *dialog = qobject_cast<TEventDialog *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                answered = true;
                Control<QLineEdit>(dialog, "edtSubject")->setText(QStringLiteral("Spotkanie z zarządem"));
                Control<QPushButton>(dialog, "btnSave")->click();
                if (qstrcmp(button, "btnSave") == 0)
                    Control<QPushButton>(dialog, "btnSave")->click();
                else
                    Control<QPushButton>(dialog, "btnCancel")->click();
            });
            planner.page->EditPlannerItem(event);
            QVERIFY(answered);
            ++m_faults;
            if (qstrcmp(button, "btnCancel") == 0) {
                QCOMPARE(presenter.messages.size(), before + 1);
                QVERIFY2(presenter.texts().last().contains(QStringLiteral("Wpisane dane pozostają w oknie")),
                         qPrintable(presenter.texts().last()));
                QCOMPARE(event->Subject, QStringLiteral("Spotkanie przeniesione"));
                QCOMPARE(stored(QStringLiteral("subject")).toString(), QStringLiteral("Spotkanie przeniesione"));
                // Changed once more: the next window's first "Zapisz" is refused, the second stores.
                exec(other, QStringLiteral("UPDATE \"PLAN\" SET SUBJECT = 'Spotkanie odwołane' WHERE KEY = ?"), {key});
            } else {
                ++m_operations;
                QCOMPARE(presenter.messages.size(), before + 1);
                QCOMPARE(event->Subject, QStringLiteral("Spotkanie z zarządem"));
                QCOMPARE(stored(QStringLiteral("subject")).toString(), QStringLiteral("Spotkanie z zarządem"));
            }
        }
    }

    // Times written by another program with a fraction of a millisecond (Firebird keeps tenths
    // of a millisecond; the program reads and writes whole ones) do not make every store of the
    // event a conflict, while another user's change of them still does.
    void eventTimesWithAFractionOfAMillisecond()
    {
        ServerFixture fixture;
        fixture.openPlanner(QStringLiteral("cnPlanner"));
        const QSqlDatabase other = fixture.openPlanner(QStringLiteral("cnPlannerB"));
        const QString key = QStringLiteral("{00000000-0000-0000-0000-000000000002}");
        exec(other,
             QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, ALARM_F_AKTYWNY, "
                            "ALARM_TIME_BEFORE) VALUES (?, '2027-03-02 10:00:00.1234', "
                            "'2027-03-02 11:00:00.9999', 'Import', 0, '1899-12-30 00:30:00.0005')"),
             {key});
        TdmfPlanner module;
        TDataSource source(module.tblPlan, nullptr);
        TDBDaySource days;
        days.setDataSource(&source);
        QObject::connect(&days, &TDBDaySource::fieldsToItem, &DBDaySourceFieldsToItem);
        QObject::connect(&days, &TDBDaySource::itemToFields, &DBDaySourceItemToFields);
        days.setDay(QDate(2027, 3, 1));
        QCOMPARE(days.items().size(), size_t(1));
        TPlannerItem *event = days.items().front().get();
        QCOMPARE(event->Start.time(), QTime(10, 0, 0, 123));

        event->Subject = QStringLiteral("Import poprawiony");
        event->Update();
        ++m_operations;
        QCOMPARE(
            fixture.scalar(fixture.plannerPath, QStringLiteral("select subject from \"PLAN\" where key = ?"), {key})
                .toString(),
            QStringLiteral("Import poprawiony"));

        exec(other, QStringLiteral("UPDATE \"PLAN\" SET ENDTIME = '2027-03-02 11:00:00.0015' WHERE KEY = ?"), {key});
        event->Subject = QStringLiteral("Po zmianie końca");
        ++m_faults;
        try {
            event->Update();
            QFAIL("a store over another user's change of the end succeeded");
        } catch (const EventConflictError &conflict) {
            QCOMPARE(conflict.kind(), EventConflictError::Kind::Changed);
        }
        QCOMPARE(event->End.time(), QTime(11, 0, 0, 1));
    }

    // Two users rename one subcategory, or one document of "Moje dokumenty": the second rename
    // stores nothing and says so, naming no window that holds the name; a row the other user
    // deleted is said to be gone. Neither rename writes over the other.
    void renamesOfOneRowByTwoUsers_data()
    {
        QTest::addColumn<bool>("subcategory");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("subcategory renamed meanwhile") << true << false;
        QTest::newRow("subcategory deleted meanwhile") << true << true;
        QTest::newRow("document renamed meanwhile") << false << false;
        QTest::newRow("document deleted meanwhile") << false << true;
    }
    void renamesOfOneRowByTwoUsers()
    {
        QFETCH(bool, subcategory);
        QFETCH(bool, deleted);
        ServerFixture fixture;
        const QSqlDatabase docs = fixture.openDocs(QStringLiteral("cnDocs"));
        const QSqlDatabase other = fixture.openDocs(QStringLiteral("cnDocsB"));
        exec(docs, QStringLiteral("INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (1, '7', 'Umowy')"));
        exec(docs, QStringLiteral("INSERT INTO mydocs (MD_ID, MD_NAME, MD_PATH) VALUES (1, 'Umowy', '/dok/u.odt')"));
        const QString table = subcategory ? QStringLiteral("tree2") : QStringLiteral("mydocs");
        const QString column = subcategory ? QStringLiteral("KAT") : QStringLiteral("MD_NAME");

        TPanelAdm panel;
        TdmfDocs documents;
        MyDocumentsPage page;
        page.BindMyDocuments(&documents);
        OpenIfClosed(page.dsMojeDok);
        if (subcategory) {
            panel.show();
            QVERIFY(panel.dataModule()->qryKat->locate(QStringLiteral("KAT_ID"), 7));
            QCOMPARE(panel.dataModule()->qryTree2->recordCount(), 1);
        } else {
            page.show();
        }
        exec(other,
             deleted ? QStringLiteral("DELETE FROM %1").arg(table)
                     : QStringLiteral("UPDATE %1 SET %2 = 'Umowy 2026'").arg(table, column));

        RecordingPresenter presenter;
        presenter.answers.enqueue(QMessageBox::Yes); // read the row again
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TbcChangeName *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answered = true;
            retype(Control<QLineEdit>(dialog, "edtNazwa"), QStringLiteral("Umowy 2027"));
            Control<QPushButton>(dialog, "btnSave")->click();
        });
        ++m_faults;
        if (subcategory)
            QTest::mouseClick(Control<QPushButton>(&panel, "btnPoprawPK"), Qt::LeftButton);
        else
            QTest::mouseClick(Control<QPushButton>(&page, "btnZmienNazwe"), Qt::LeftButton);
        QVERIFY(answered);
        QCOMPARE(presenter.messages.size(), 1);
        const QString text = presenter.texts().first();
        QVERIFY2(text.startsWith(deleted ? QStringLiteral("Nie zapisano zmian: tego wiersza nie ma już w bazie danych")
                                         : QStringLiteral("Nie zapisano zmian: ten wiersz zmienił w międzyczasie")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("w oknie")) && !text.contains(QStringLiteral("Wpisane")),
                 qPrintable(text));
        QCOMPARE(
            fixture.scalar(fixture.docsPath, QStringLiteral("select list(%1) from %2").arg(column, table)).toString(),
            deleted ? QString() : QStringLiteral("Umowy 2026"));
        // "Tak" read the row again: the list shows what is stored.
        TDataSet *list = subcategory ? panel.dataModule()->qryTree2 : documents.qryMojeDok;
        QCOMPARE(list->state(), DataSetState::Browse);
        QCOMPARE(list->recordCount(), deleted ? 0 : 1);
        if (!deleted)
            QCOMPARE(list->value(column).toString(), QStringLiteral("Umowy 2026"));
    }

    // "Anuluj" in the dialog of a new event while the server is down leaves no blank event,
    // neither in the view nor, once the server is back, in the table.
    void newEventAbandonedDuringAnOutage()
    {
        ServerFixture fixture;
        fixture.openPlanner(QStringLiteral("cnPlanner"));
        PlannerWindow planner;
        RecordingPresenter presenter;
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TEventDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answered = true;
            fixture.server.stop();
            ++m_faults;
            Control<QPushButton>(dialog, "btnCancel")->click();
        });
        Control<TPlannerView>(planner.page, "Planner")->selectCells(1, 20, 20);
        QVERIFY(RunCommand([&] { planner.page->AddPlannerItem(); }));
        QVERIFY(answered);
        QVERIFY2(presenter.messages.isEmpty(), qPrintable(presenter.texts().join(QLatin1Char('\n'))));
        QVERIFY(planner.page->DBDaySource->items().empty());
        fixture.server.start();
        QCOMPARE(fixture.scalar(fixture.plannerPath, QStringLiteral("select count(*) from \"PLAN\"")).toInt(), 0);
    }
};

KOMPENDO_TEST_MAIN(ServerFaultsTest)
#include "tst_faults.moc"
