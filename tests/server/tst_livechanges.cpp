// The office together: a Pilotex main window on a private Firebird server (localhost, a port of
// its own) and a colleague's connections to the same databases. What the colleague commits shows
// in the window without any action, an editor open on a row the colleague changes or deletes
// says so and loses nothing typed, the administrator's upgrade gives older databases the events,
// and a server restart does not end the events.
#include "ChangeNotice.h"
#include "Database.h"
#include "LiveChanges.h"
#include "PasswordCipher.h"
#include "PrivateServer.h"
#include "Recorders.h"
#include "Startup.h"
#include "TestMain.h"
#include "catalogue/CategoryCommands.h"
#include "catalogue/DocumentsPage.h"
#include "planner/DayView.h"
#include "planner/EventDialog.h"
#include "planner/ItemSource.h"
#include "planner/PlannerPage.h"
#include "planner/WaitList.h"
#include "register/ContractorsPage.h"
#include "register/RegisterEditors.h"
#include "register/RegisterLists.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Upper bound in milliseconds for every QTRY wait and QSignalSpy::wait below; the server restart
// test waits twice this long for the new subscription.
constexpr int Patience = 15000; // how long a test waits for what it expects, at most

// A non-empty KOMPENDO_SYSDBA_PASSWORD wins, otherwise a built-in default is used. The same value
// is encrypted into the ini the program reads and handed to the upgrade script as ISC_PASSWORD, so
// both paths log in with one password.
QString sysdbaPassword()
{
    const QString fromEnvironment = qEnvironmentVariable("KOMPENDO_SYSDBA_PASSWORD");
    return fromEnvironment.isEmpty() ? QStringLiteral("plonwiatr") : fromEnvironment;
}

// Quick enough for tests; the program's own timing is the same code with longer waits.
TLiveChanges::Timing quickTiming()
{
    // Only these three waits are shortened; every other field, quietMs among them, keeps the
    // default that Timing gives it, and one test sets quietMs itself.
    TLiveChanges::Timing timing;
    timing.checkMs = 300;
    timing.triggerLookMs = 300;
    timing.healthMs = 300;
    return timing;
}

// Reads the display text of one column for every row the model holds at the moment of the call, so
// it shows whether the grid has reread its table; an empty model gives an empty list.
QStringList gridColumn(const QTableView *grid, int column = 0)
{
    QStringList values;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        values << grid->model()->index(row, column).data().toString();
    return values;
}

// What makes a delivered database one of the previous version: no change triggers.
QStringList dropTriggers(const QStringList &tables)
{
    // Builds one DROP TRIGGER per table, naming each trigger through ChangeEvents::triggerName so
    // the names match what the program watches for. Callers check each statement, so a table that
    // already lacks its trigger fails the test.
    QStringList statements;
    for (const QString &table : tables)
        statements << QStringLiteral("DROP TRIGGER %1").arg(ChangeEvents::triggerName(table));
    return statements;
}

} // namespace

// Pilotex with its three databases on a private server, and the colleague's connections.
class LiveOffice
{
public:
    // The three databases are created first because writeIni reads their paths and the server
    // port; all three live on the one private server.
    LiveOffice()
    {
        m_paths.insert(DbKind::Docs, server.addDatabase(DbKind::Docs));
        m_paths.insert(DbKind::Planner, server.addDatabase(DbKind::Planner));
        m_paths.insert(DbKind::Register, server.addDatabase(DbKind::Register));
        // The program path is set into the temporary folder before the ini is written there, so
        // the program started later finds that ini.
        SetProgramPathForTesting(m_folder.filePath(QStringLiteral("Pilotex")));
        writeIni();
    }

    ~LiveOffice()
    {
        // The window and startup go first so their connections are gone before the colleague's are
        // closed; the program path is then cleared so a later test does not see this folder.
        stop();
        for (const QString &name : std::as_const(m_colleague)) {
            // Passing false fetches the connection without opening it, so a connection that is
            // already closed is not reopened just to be closed.
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        SetProgramPathForTesting({});
    }

    // An unknown kind gives an empty string.
    QString path(DbKind kind) const { return m_paths.value(kind); }

    bool start()
    {
        // Returns false if startup fails or TForm1::Create returns null. Otherwise the three
        // watchers get the quick timing before the window is shown and the test goes on.
        startup = std::make_unique<PilotexStartup>();
        if (!startup->start())
            return false;
        form = TForm1::Create();
        if (!form)
            return false;
        for (TLiveChanges *changes : {form->docsChanges(), form->plannerChanges(), form->registerChanges()})
            changes->setTiming(quickTiming());
        form->resize(1200, 800);
        form->show();
        // The window is made active so the focus checks in the tests have a focused widget to
        // compare with.
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowExposed(form.get());
    }

    void stop()
    {
        // Teardown runs in the reverse of creation order. Calling it again on already empty
        // pointers does nothing, which the restart test and the destructor rely on.
        form.reset();
        startup.reset();
    }

    // The colleague's connection to that database (opened again when the server restarted).
    QSqlDatabase colleague(DbKind kind)
    {
        // One connection per database kind, named from the enum's integer value. The first call
        // opens it and records the name for the destructor. A later call probes it with a trivial
        // select, and when that fails, as after a server restart, it closes and reopens the
        // connection; the result of the reopen is not checked.
        const QString name = QStringLiteral("colleague%1").arg(int(kind));
        if (!m_colleague.contains(name)) {
            m_colleague.append(name);
            return server.open(path(kind), name);
        }
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE"))) {
            db.close();
            db.open();
        }
        return db;
    }

    // Commits one statement as the colleague.
    void commit(DbKind kind, const QString &sql, const QVariantList &values = {})
    {
        // Values are bound in order to the ? placeholders. A failed prepare or exec records a test
        // failure and returns from this helper only, so the calling test function goes on.
        QSqlQuery query(colleague(kind));
        QVERIFY2(query.prepare(sql), qPrintable(query.lastError().text()));
        for (const QVariant &value : values)
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

    // Gives the first column of the first row, or an invalid QVariant when the statement fails or
    // returns no rows.
    QVariant scalar(DbKind kind, const QString &sql)
    {
        QSqlQuery query(colleague(kind));
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    }

    PrivateServer server;
    std::unique_ptr<PilotexStartup> startup;
    std::unique_ptr<TForm1> form;

private:
    void writeIni()
    {
        // The password is stored encrypted with EncryptPassword. Each database section sets
        // embedded=no with localhost and the private server's port, so the program talks to the
        // same server as the colleague.
        const QString password = QString::fromUtf8(EncryptPassword(sysdbaPassword().toUtf8()));
        QString text = QStringLiteral("[document]\ndocuments=${APP_DIR}\nmy_documents=${APP_DIR}\n");
        const QList<QPair<QString, DbKind>> sections = {{QStringLiteral("database_docs"), DbKind::Docs},
                                                        {QStringLiteral("database_planner"), DbKind::Planner},
                                                        {QStringLiteral("database_register"), DbKind::Register}};
        // The last arg fills %3 with the path and %4 with the password in one call. For example,
        // section database_docs on port 3051 yields "port=3051".
        for (const auto &[section, kind] : sections)
            text
                += QStringLiteral("[%1]\nembedded=no\nhost=localhost\nport=%2\ndatabase=%3\nuser=SYSDBA\npassword=%4\n")
                       .arg(section)
                       .arg(server.port())
                       .arg(path(kind), password);
        QFile ini(m_folder.filePath(QStringLiteral("Pilotex.ini")));
        // A failed open records a failure and returns from writeIni only; the constructor still
        // completes.
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(text.toUtf8());
    }

    // Temporary folder holding the program path and its ini; it is removed with the object.
    QTemporaryDir m_folder;
    QHash<DbKind, QString> m_paths;
    // Names of the colleague's connections opened so far, so the destructor can close and remove
    // each one.
    QStringList m_colleague;
};

class TestLiveChanges : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingPresenter> m_presenter;

    // Finds the grid by object name; the result is null when no such child exists.
    static QTableView *grid(QWidget *page, const char *name) { return page->findChild<QTableView *>(name); }

    // Lists the subjects the planner's day source has loaded, so it changes only after the planner
    // rereads its table, not when the database changes.
    static QStringList weekSubjects(TForm1 &form)
    {
        QStringList subjects;
        for (const auto &item : form.tsTerminarz()->DBDaySource->items())
            subjects << item->Subject;
        return subjects;
    }

    static QStringList tasks(TForm1 &form)
    {
        // The wait list is looked up by object name and is used without a null check.
        const auto *list = form.tsTerminarz()->findChild<TPlannerWaitList *>(QStringLiteral("PlannerWaitList1"));
        QStringList texts;
        for (int row = 0; row < list->taskCount(); ++row)
            texts << list->taskText(row);
        return texts;
    }

private slots:
    void initTestCase()
    {
        // Test mode moves the standard locations to test ones before the settings are cleared, so
        // the note that is shown only once starts out unseen.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
    }

    // Each test gets a fresh recorder, so messages and queued answers from an earlier test do not
    // carry over.
    void init() { m_presenter = std::make_unique<RecordingPresenter>(); }
    void cleanup() { m_presenter.reset(); }

    // A colleague's new contractor, event, task and document show without any action; a page that
    // is hidden reads its table when it is shown again.
    void colleaguesChangesShow()
    {
        LiveOffice office;
        QVERIFY(office.start());
        TForm1 &form = *office.form;
        // The delivered register database has its change triggers, so the watcher uses events and
        // no note about missing triggers is shown.
        QCOMPARE(form.registerChanges()->mode(), TLiveChanges::Mode::Events);
        QCOMPARE(m_presenter->messages.size(), 0);

        // The contractors page is shown first so its grid is the visible one that rereads when the
        // event arrives.
        form.ShowPage(TForm1::PageContractors);
        office.commit(DbKind::Register, QStringLiteral("insert into klienci (nazwa) values ('Kolega Sp. z o.o.')"));
        QTRY_VERIFY_WITH_TIMEOUT(
            gridColumn(grid(form.contractorsPage(), "DBAdvGrid1")).contains(QStringLiteral("Kolega Sp. z o.o.")),
            Patience);

        // The planner is hidden: its week is read once it is shown.
        QSignalSpy planner(form.plannerChanges(), &TLiveChanges::tablesChanged);
        // Today at ten o'clock, so the event falls inside the week the planner shows; it lasts one
        // hour.
        const QDateTime ten(QDate::currentDate(), QTime(10, 0));
        // The table name is quoted because PLAN is a reserved word in the server's SQL.
        office.commit(DbKind::Planner,
                      QStringLiteral("insert into \"PLAN\" (key, starttime, endtime, subject) values (?, ?, ?, ?)"),
                      {QStringLiteral("{00000000-0000-0000-0000-00000000000A}"), ten, ten.addSecs(3600),
                       QStringLiteral("Narada u kolegi")});
        // The announcement proves the event arrived. The subject must still be missing from the
        // hidden planner, and it must be present as soon as the page is shown, with no extra wait.
        QVERIFY(planner.wait(Patience));
        QVERIFY(!weekSubjects(form).contains(QStringLiteral("Narada u kolegi")));
        form.ShowPage(TForm1::PagePlanner);
        QVERIFY(weekSubjects(form).contains(QStringLiteral("Narada u kolegi")));

        // The planner page is visible now, so its task list takes the colleague's task without
        // being shown again.
        office.commit(DbKind::Planner, QStringLiteral("insert into list (opis) values ('Zadanie od kolegi')"));
        QTRY_VERIFY_WITH_TIMEOUT(tasks(form).contains(QStringLiteral("Zadanie od kolegi")), Patience);

        // Uses the first dock category and inserts a document with that category name, so the new
        // row belongs to the list on screen.
        const CategoryItem &category = DockCategories()[0];
        form.ShowCategory(category.group, category.categoryName());
        office.commit(DbKind::Docs,
                      QStringLiteral("insert into kompo (kmp_id, kategoria, sciezka, nazwa) "
                                     "values (gen_id(g_kompo, 1), ?, 'dane/x.txt', 'Dokument kolegi')"),
                      {category.categoryName()});
        QTRY_VERIFY_WITH_TIMEOUT(
            gridColumn(grid(form.tsDok(), "DBAdvGrid7")).contains(QStringLiteral("Dokument kolegi")), Patience);
    }

    // The list keeps its current row, its scroll position and the focus, and many commits in a
    // row are read once.
    void listKeepsItsPlaceAndBurstsAreReadOnce()
    {
        LiveOffice office;
        // 80 rows named with a three-digit, zero-padded number, so i = 7 gives "Firma 007". They
        // are inserted before the window starts, so the list opens with 80 rows.
        for (int i = 0; i < 80; ++i)
            office.commit(DbKind::Register, QStringLiteral("insert into klienci (nazwa) values (?)"),
                          {QStringLiteral("Firma %1").arg(i, 3, 10, QLatin1Char('0'))});
        QVERIFY(office.start());
        TForm1 &form = *office.form;
        TLiveChanges::Timing timing = quickTiming();
        timing.quietMs = 1000; // the events of the commits below come in one or two deliveries
        form.registerChanges()->setTiming(timing);
        form.ShowPage(TForm1::PageContractors);
        QTableView *contractors = grid(form.contractorsPage(), "DBAdvGrid1");
        TDataSet *list = form.RegisterLists()->qklienci;
        // The current row is moved to row 60 and the view scrolled halfway; the key and scroll
        // value are kept to compare after the refresh.
        list->setCurrentRow(60);
        contractors->verticalScrollBar()->setValue(contractors->verticalScrollBar()->maximum() / 2);
        contractors->setFocus();
        const QVariant key = list->value(QStringLiteral("ROW_ID"));
        const int scrolled = contractors->verticalScrollBar()->value();
        QSignalSpy announced(form.registerChanges(), &TLiveChanges::tablesChanged);
        QSignalSpy refreshed(list, &TDataSet::refreshed);

        // Committed one by one while the window waits: the events are read in one go.
        for (int i = 0; i < 40; ++i)
            office.commit(DbKind::Register, QStringLiteral("insert into klienci (nazwa) values (?)"),
                          {QStringLiteral("AAA %1").arg(i, 2, 10, QLatin1Char('0'))});
        // Forty commits arrive while the quiet wait runs, and exactly one announcement and one
        // refresh must follow.
        QVERIFY(refreshed.wait(Patience));
        QCOMPARE(announced.count(), 1);
        QCOMPARE(refreshed.count(), 1);
        // 80 rows from before the start plus 40 new ones give 120.
        QCOMPARE(list->recordCount(), 120);
        // The current row is matched by ROW_ID rather than by position, since 40 rows were added,
        // and the view's current index must follow the dataset.
        QCOMPARE(list->value(QStringLiteral("ROW_ID")), key);
        QCOMPARE(contractors->currentIndex().row(), list->currentRow());
        QCOMPARE(contractors->verticalScrollBar()->value(), scrolled);
        QCOMPARE(QApplication::focusWidget(), contractors);
    }

    // An editor open on a row the colleague changes says so at once; what was typed stays, the
    // store meets the conflict check, and a deleted row lets the editor be left without storing.
    void editorSaysSoAndLosesNothing()
    {
        LiveOffice office;
        // A single contractor with a street, so the later update can touch a column other than the
        // one being edited.
        office.commit(DbKind::Register,
                      QStringLiteral("insert into klienci (nazwa, ulica) values ('Alfa', 'Polna 1')"));
        QVERIFY(office.start());
        TForm1 &form = *office.form;
        form.ShowPage(TForm1::PageContractors);
        TDataSet *list = form.RegisterLists()->qklienci;
        QVERIFY(list->locate(QStringLiteral("NAZWA"), QStringLiteral("Alfa")));
        const int key = list->value(QStringLiteral("ROW_ID")).toInt();

        TListakontakt editor(form.RegisterLists(), &form);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        auto *name = editor.findChild<QLineEdit *>(QStringLiteral("edtNAZWA"));
        name->setFocus();
        name->selectAll();
        // selectAll followed by typing replaces the name, leaving "Alfa i syn"; the cursor is then
        // set to position 4 to show it is not moved by the notice.
        QTest::keyClicks(name, QStringLiteral("Alfa i syn"));
        name->setCursorPosition(4);

        // The colleague changes only the street, not the edited name, and the notice must still
        // appear.
        office.commit(DbKind::Register, QStringLiteral("update klienci set ulica = 'Leśna 2' where row_id = ?"), {key});
        TChangeNotice *notice = editor.changeNotice();
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), Patience);
        QVERIFY(notice->text().contains(QStringLiteral("zmienił")));
        QCOMPARE(name->text(), QStringLiteral("Alfa i syn"));
        QCOMPARE(name->cursorPosition(), 4);
        QCOMPARE(QApplication::focusWidget(), name);

        // Keep typing, then store: the check for others' changes asks; "Nie" keeps the typed values.
        QTest::mouseClick(notice->keepButton(), Qt::LeftButton);
        QVERIFY(!notice->isVisible());
        // The queued No answers the question the store asks about another user's change. The
        // editor must stay open, the typed name must stay, and the stored name must still be
        // "Alfa".
        m_presenter->answers.enqueue(QMessageBox::No);
        QTest::mouseClick(editor.okButton(), Qt::LeftButton);
        QCOMPARE(m_presenter->messages.size(), 1);
        QVERIFY(m_presenter->texts().constFirst().contains(QStringLiteral("inny użytkownik")));
        QVERIFY(editor.isVisible());
        QCOMPARE(name->text(), QStringLiteral("Alfa i syn"));
        QCOMPARE(office.scalar(DbKind::Register, QStringLiteral("select nazwa from klienci where row_id = %1").arg(key))
                     .toString(),
                 QStringLiteral("Alfa"));

        // Deleted meanwhile: the editor is left without storing and the row leaves the list.
        office.commit(DbKind::Register, QStringLiteral("delete from klienci where row_id = ?"), {key});
        QTRY_COMPARE_WITH_TIMEOUT(notice->shownFor(), OtherVersion::Deleted, Patience);
        QCOMPARE(name->text(), QStringLiteral("Alfa i syn"));
        // Take on a deleted row closes the editor without storing, and the row is gone from the
        // list afterwards.
        QTest::mouseClick(notice->takeButton(), Qt::LeftButton);
        QVERIFY(!editor.isVisible());
        QVERIFY(!list->locate(QStringLiteral("ROW_ID"), key));
    }

    // The event dialog holds its event: the colleague's new subject replaces the typed one only
    // when asked for.
    void eventDialogTakesTheOtherVersionOnRequest()
    {
        LiveOffice office;
        const QDateTime nine(QDate::currentDate(), QTime(9, 0));
        const QString key = QStringLiteral("{00000000-0000-0000-0000-00000000000B}");
        // A half-hour event at nine today with a fixed key, inserted before the window starts so
        // the day source already holds it.
        office.commit(DbKind::Planner,
                      QStringLiteral("insert into \"PLAN\" (key, starttime, endtime, subject) values (?, ?, ?, ?)"),
                      {key, nine, nine.addSecs(1800), QStringLiteral("Przegląd")});
        QVERIFY(office.start());
        PlannerPage *page = office.form->tsTerminarz();
        TPlannerItem *item = page->DBDaySource->itemOfKey(key);
        QVERIFY(item);

        // Set only once the dialog has gone through every step; EditPlannerItem blocks in the
        // modal dialog, so the checks run from a zero-delay timer inside its event loop.
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            // A failed check must not leave the modal dialog waiting for a user.
            const auto closeAnyway = qScopeGuard([&] {
                // After a complete run the dialog has already closed through Take on the deleted
                // event, so the dialog is closed here only when a check returned early.
                if (QWidget *modal = QApplication::activeModalWidget(); modal && !checked)
                    modal->close();
            });
            auto *dialog = qobject_cast<TEventDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *subject = dialog->findChild<QLineEdit *>(QStringLiteral("edtSubject"));
            // The typed subject replaces the old one; the colleague's update must leave it in
            // place until Take is pressed, which then loads the colleague's subject.
            subject->selectAll();
            QTest::keyClicks(subject, QStringLiteral("Przeglad umow"));
            office.commit(DbKind::Planner,
                          QStringLiteral("update \"PLAN\" set subject = 'Przegląd u kolegi' where key = ?"), {key});
            QTRY_VERIFY_WITH_TIMEOUT(dialog->changeNotice()->isVisible(), Patience);
            QCOMPARE(subject->text(), QStringLiteral("Przeglad umow"));
            QTest::mouseClick(dialog->changeNotice()->takeButton(), Qt::LeftButton);
            QCOMPARE(subject->text(), QStringLiteral("Przegląd u kolegi"));

            // Take after the deletion closes the dialog, which lets EditPlannerItem return, so the
            // flag is set last.
            office.commit(DbKind::Planner, QStringLiteral("delete from \"PLAN\" where key = ?"), {key});
            QTRY_COMPARE_WITH_TIMEOUT(dialog->changeNotice()->shownFor(), OtherVersion::Deleted, Patience);
            QTest::mouseClick(dialog->changeNotice()->takeButton(), Qt::LeftButton);
            checked = true;
        });
        page->EditPlannerItem(item);
        // The dialog ran to the end, the deleted event has left the day source, and no message box
        // was needed.
        QVERIFY(checked);
        QVERIFY(!page->DBDaySource->itemOfKey(key));
        QCOMPARE(m_presenter->messages.size(), 0);
    }

    // A database made by the previous version (the delivered one without its change triggers),
    // upgraded through the server while a desktop watches it and embedded: every row stays, the
    // events come, and running the script again changes nothing.
    void upgradeKeepsRowsAndAddsEvents_data()
    {
        // The same upgrade is run through the server with a watcher connected, and on the file
        // with the server stopped.
        QTest::addColumn<bool>("throughServer");
        QTest::newRow("server") << true;
        QTest::newRow("embedded") << false;
    }
    void upgradeKeepsRowsAndAddsEvents()
    {
        QFETCH(bool, throughServer);
        // Uses its own server and a temporary folder for the script's backups, without a running
        // window.
        PrivateServer server;
        QTemporaryDir work;
        const QString path = server.addDatabase(DbKind::Register);
        const QStringList tables = ChangeEvents::registerTables();
        QHash<QString, qint64> counts;
        {
            QSqlDatabase before = server.open(path, QStringLiteral("before"));
            QSqlQuery query(before);
            // The triggers are dropped before the rows go in, so the database looks like one from
            // the previous version and the inserts raise no events.
            for (const QString &sql : dropTriggers(tables))
                QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
            // 25 rows each go into three tables.
            for (int i = 0; i < 25; ++i) {
                QVERIFY(query.exec(QStringLiteral("insert into klienci (nazwa) values ('K%1')").arg(i)));
                QVERIFY(query.exec(QStringLiteral("insert into pracownicy (id, nazwiskoimie) values "
                                                  "(gen_id(gen_pracownicy_id, 1), 'P%1')")
                                       .arg(i)));
                QVERIFY(query.exec(QStringLiteral("insert into spoznienia (idprac, opis) values (1, 'S%1')").arg(i)));
            }
            // Counts are taken for every watched table, including those with no inserts, so the
            // upgrade must keep each count unchanged.
            for (const QString &table : tables) {
                QVERIFY(query.exec(QStringLiteral("select count(*) from %1").arg(table)) && query.next());
                counts.insert(table, query.value(0).toLongLong());
            }
        }

        std::unique_ptr<TLiveChanges> watch;
        if (throughServer) {
            // The watcher is handed the connection by its name, "watch", which server.open has
            // just registered.
            server.open(path, QStringLiteral("watch"));
            watch = std::make_unique<TLiveChanges>(QStringLiteral("watch"), tables);
            watch->setTiming(quickTiming());
            watch->start();
            // Without triggers the watcher falls back to checks and reports every table as lacking
            // events.
            QCOMPARE(watch->mode(), TLiveChanges::Mode::Checks);
            QCOMPARE(watch->tablesWithoutEvents(), tables);
        } else {
            QSqlDatabase::database(QStringLiteral("before"), false).close();
            server.stop(); // the embedded engine needs the file to itself
        }

        // The script runs twice and must succeed both times; its standard error becomes the
        // failure text.
        for (int run = 0; run < 2; ++run) {
            QProcess script;
            // The credentials go in through the environment on top of the system environment, so
            // they do not appear on the command line.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
            environment.insert(QStringLiteral("ISC_PASSWORD"), sysdbaPassword());
            script.setProcessEnvironment(environment);
            QStringList arguments = {QStringLiteral(KOMPENDO_SOURCE_DIR "/db/upgrade-databases.sh"),
                                     QStringLiteral("--only"),
                                     QStringLiteral("register"),
                                     QStringLiteral("--register"),
                                     path,
                                     QStringLiteral("--backup-dir"),
                                     work.path()};
            // Through the server, the script gets host/port, for example localhost/3051; without
            // it, the script works on the file directly.
            if (throughServer)
                arguments << QStringLiteral("--server") << QStringLiteral("localhost/%1").arg(server.port());
            script.start(QStringLiteral("bash"), arguments);
            QVERIFY(script.waitForFinished(180000));
            QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());
        }
        // Each run leaves one backup matching the pattern, so two runs leave two.
        QCOMPARE(QDir(work.path()).entryList({QStringLiteral("pilot-before-upgrade-*.fbk")}).size(), 2);

        // The embedded run stopped the server, so it is started again before reading back the
        // counts.
        if (!throughServer)
            server.start();
        QSqlDatabase after = server.open(path, QStringLiteral("after"));
        QSqlQuery query(after);
        for (const QString &table : tables) {
            QVERIFY(query.exec(QStringLiteral("select count(*) from %1").arg(table)) && query.next());
            QCOMPARE(query.value(0).toLongLong(), counts.value(table));
        }
        // The stored trigger names are trimmed before matching. In LIKE the underscore matches any
        // one character, so this counts names ending in CHANGED with at least one character before
        // them. After two runs the count must still equal the table count.
        QVERIFY(query.exec(QStringLiteral("select count(*) from rdb$triggers where trim(rdb$trigger_name) "
                                          "like '%_CHANGED'"))
                && query.next());
        QCOMPARE(query.value(0).toInt(), int(tables.size()));

        // In the embedded case the watcher is created only now, with its default timing rather
        // than the quick one.
        if (!watch) {
            server.open(path, QStringLiteral("watch"));
            watch = std::make_unique<TLiveChanges>(QStringLiteral("watch"), tables);
            watch->start();
        }
        // The watching desktop notices the triggers and takes the events from then on.
        QTRY_COMPARE_WITH_TIMEOUT(watch->mode(), TLiveChanges::Mode::Events, Patience);
        QSignalSpy announced(watch.get(), &TLiveChanges::tablesChanged);
        // The insert goes through the "after" connection, not the watcher's. The first argument of
        // the first announcement must list only DZIECI, in upper case.
        QVERIFY(query.exec(QStringLiteral("insert into dzieci (imie) values ('Ola')")));
        QVERIFY(announced.wait(Patience));
        QCOMPARE(announced.constFirst().constFirst().toStringList(), QStringList{QStringLiteral("DZIECI")});
    }

    // A server database without the triggers: the user is told once, not at every start, and the
    // lists are kept up to date by the periodic check.
    void missingTriggersAreNotedOnceAndChecked()
    {
        // Cleared again so no earlier note counts as already seen.
        QSettings().clear();
        LiveOffice office;
        // The triggers are dropped through the colleague's connection before the window starts, so
        // the window finds a server database without them.
        QSqlQuery drop(office.colleague(DbKind::Register));
        for (const QString &sql : dropTriggers(ChangeEvents::registerTables()))
            QVERIFY2(drop.exec(sql), qPrintable(drop.lastError().text()));

        QVERIFY(office.start());
        // The one note must name the register database's path.
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->messages.size(), 1, Patience);
        QVERIFY(m_presenter->texts().constFirst().contains(QStringLiteral("nie powiadamia jeszcze o zmianach")));
        QVERIFY(m_presenter->texts().constFirst().contains(office.path(DbKind::Register)));
        TForm1 &form = *office.form;
        QCOMPARE(form.registerChanges()->mode(), TLiveChanges::Mode::Checks);
        form.ShowPage(TForm1::PageContractors);
        // In checks mode the periodic check, not an event, brings the new row into the grid.
        office.commit(DbKind::Register, QStringLiteral("insert into klienci (nazwa) values ('Bez wyzwalaczy')"));
        QTRY_VERIFY_WITH_TIMEOUT(
            gridColumn(grid(form.contractorsPage(), "DBAdvGrid1")).contains(QStringLiteral("Bez wyzwalaczy")),
            Patience);

        // After a restart of the window the note count stays at one, since the note is given only
        // once.
        office.stop();
        QVERIFY(office.start()); // the note would have come while the window was being shown
        QCOMPARE(m_presenter->messages.size(), 1);
    }

    void eventsComeBackAfterTheServerRestarts()
    {
        LiveOffice office;
        QVERIFY(office.start());
        TForm1 &form = *office.form;
        form.ShowPage(TForm1::PageContractors);
        // The spy is made before the server stops, so a resubscription during the restart is
        // caught.
        QSignalSpy resubscribed(form.registerChanges(), &TLiveChanges::resubscribed);
        office.server.stop();
        office.server.start();
        // Twice the usual wait covers the server coming back and the watcher subscribing again.
        QVERIFY(resubscribed.wait(Patience * 2));
        // colleague() notices its connection died with the restart and reopens it before
        // committing.
        office.commit(DbKind::Register, QStringLiteral("insert into klienci (nazwa) values ('Po restarcie')"));
        QTRY_VERIFY_WITH_TIMEOUT(
            gridColumn(grid(form.contractorsPage(), "DBAdvGrid1")).contains(QStringLiteral("Po restarcie")), Patience);
        // The restart is handled without any message to the user.
        QCOMPARE(m_presenter->messages.size(), 0);
    }
};

// The project's test main macro builds the main function for TestLiveChanges; the moc include
// supplies the meta-object code for the Q_OBJECT class defined in this file.
KOMPENDO_TEST_MAIN(TestLiveChanges)
#include "tst_livechanges.moc"
