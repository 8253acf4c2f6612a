// The planner page's left column: the task list with its window and buttons, dragging a task onto
// the day view, printing the plan and exporting it as HTML.
#include "Controls.h"
#include "PlanRows.h"
#include "Recorders.h"
#include "TestDatabases.h"
#include "TestMain.h"
#include "planner/AddTaskWindow.h"
#include "planner/DayView.h"
#include "planner/ItemSource.h"
#include "planner/PlannerPage.h"
#include "planner/WaitList.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace {

// Builds a time in 2027 so that weekdays stay fixed across runs; for example, at(3, 2, 10, 30) is
// Tuesday 2 March 2027 at 10:30, and the minute defaults to 0.
QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2027, month, day), QTime(hour, minute));
}

// Starts the program, waits up to 30 seconds and returns only what it wrote to standard output,
// decoded as UTF-8. Standard error is dropped. If the program is missing or too slow, the caller
// gets empty or partial text, and its contains() checks then fail.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Drags the data over the day view and drops it on a cell; true when the view took the drop.
bool dropOn(TPlannerView *view, QMimeData *data, const QPoint &pos)
{
    // Both copy and move are offered so the view may accept either kind of drop. The enter event
    // only opens the drag, and its acceptance is not checked.
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    // A refused move sends no drop, the same way a real drag ends when the cursor is over a place
    // that will not take it. The view therefore sees nothing more.
    if (!move.isAccepted())
        return false;
    QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    return drop.isAccepted();
}

} // namespace

// QtTest runs init before each slot and cleanup after it, so every test starts with a new planner
// database and a freshly built page.
class TestTaskList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void leftColumnHoldsTheListButtonsAndCalendar();
    void tasksAreStoredListedAgainAfterARestartAndRemoved();
    void cancelHidesTheWindowAndChangesNothing();
    void aTaskTakesNoMoreThanItsColumnHolds();
    void draggingATaskOntoTheDayViewMakesItAnEvent();
    void anythingElseDraggedOntoTheDayViewIsRefused();
    void selectedTaskIsScheduledAtTheSelectedCellFromTheKeyboard();
    void exportWritesTheWeekAndOpensIt();
    void exportThatCannotWriteSaysSoAndOpensNothing();
    void printingGoesToOneLandscapePageWithTheWeek();

private:
    void startPage();
    QStringList storedTasks();
    QVariantMap row(const QString &key);

    // Owns the test databases. They must outlive m_db and the page, which is why cleanup releases
    // them last.
    std::unique_ptr<TestDatabases> m_databases;
    QSqlDatabase m_db;
    std::unique_ptr<QWidget> m_window; // stands for the main window, owner of the add-task window
    // Owned by m_window as a Qt child. After m_window.reset() it dangles until startPage assigns
    // the next page.
    PlannerPage *m_page = nullptr;
};

void TestTaskList::init()
{
    m_databases = std::make_unique<TestDatabases>();
    // The database is opened before startPage because filling the task list reads the stored
    // tasks. A restart in a test sees the same data only because this connection stays open.
    m_db = m_databases->open(DbKind::Planner, QStringLiteral("cnPlanner"));
    startPage();
}

// The creation steps of the main window that belong to the planner, in their order.
void TestTaskList::startPage()
{
    // Assigning a new window deletes the previous one together with its page.
    m_window = std::make_unique<QWidget>();
    m_page = new PlannerPage(m_window.get());
    m_window->resize(1280, 800);
    m_page->resize(1280, 800);
    // Each step relies on the ones before it, in this order. The add-task window is created last
    // and stays hidden until the add button shows it.
    m_page->CreateAlarmHandler();
    m_page->CreatePlannerModule();
    m_page->ShowToday();
    m_page->FillTaskList();
    m_page->CreateAddTaskWindow();
    // Showing the window lays out the left column, which gives the widgets the real positions that
    // the top-to-bottom checks compare.
    m_window->show();
}

void TestTaskList::cleanup()
{
    // The page goes first, then this test's handle to the connection, and only then the databases.
    // This way nothing still holds the connection when the databases are closed.
    m_window.reset();
    m_db = QSqlDatabase();
    m_databases.reset();
}

QStringList TestTaskList::storedTasks()
{
    // The rows come back in ROW_ID order. The tests treat that order as the order the tasks were
    // added, duplicates included.
    QSqlQuery query(QStringLiteral("SELECT OPIS FROM list ORDER BY ROW_ID"), m_db);
    QStringList texts;
    while (query.next())
        texts.append(query.value(0).toString());
    return texts;
}

QVariantMap TestTaskList::row(const QString &key)
{
    return PlanRow(m_db, key);
}

void TestTaskList::leftColumnHoldsTheListButtonsAndCalendar()
{
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->objectName(), QStringLiteral("PlannerWaitList1"));
    QVERIFY(!Control<QLabel>(m_page, "TaskListHeading")->text().isEmpty());
    QCOMPARE(Control<QPushButton>(m_page, "AdvGlassButton1")->text(), QStringLiteral("Dodaj zadanie do listy"));
    QCOMPARE(Control<QPushButton>(m_page, "AdvGlassButton2")->text(), QStringLiteral("Usuń zadanie z listy"));
    QCOMPARE(Control<QPushButton>(m_page, "AdvGlassButton3")->text(), QStringLiteral("Drukuj plan"));
    QCOMPARE(Control<QPushButton>(m_page, "AdvGlassButton4")->text(), QStringLiteral("Eksportuj do HTML"));
    // Checks that a plain findChild by object name reaches the same button as Control.
    QCOMPARE(m_page->findChild<QPushButton *>(QStringLiteral("AdvGlassButton4")),
             Control<QPushButton>(m_page, "AdvGlassButton4"));
    // From top to bottom: heading, list, the two task buttons, calendar, print and export.
    const auto top = [this](QWidget *widget) { return widget->mapTo(m_page, QPoint(0, 0)).y(); };
    // The top helper maps each widget's origin into page coordinates, so widgets in different
    // nested layouts can be compared. Each check in this chain requires strictly increasing y.
    QVERIFY(top(Control<QLabel>(m_page, "TaskListHeading"))
            < top(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")));
    QVERIFY(top(Control<TPlannerWaitList>(m_page, "PlannerWaitList1"))
            < top(Control<QPushButton>(m_page, "AdvGlassButton1")));
    QVERIFY(top(Control<QPushButton>(m_page, "AdvGlassButton1"))
            < top(Control<QPushButton>(m_page, "AdvGlassButton2")));
    QVERIFY(top(Control<QPushButton>(m_page, "AdvGlassButton2"))
            < top(Control<QCalendarWidget>(m_page, "MonthCalendar1")));
    QVERIFY(top(Control<QCalendarWidget>(m_page, "MonthCalendar1"))
            < top(Control<QPushButton>(m_page, "AdvGlassButton3")));
    QVERIFY(top(Control<QPushButton>(m_page, "AdvGlassButton3"))
            < top(Control<QPushButton>(m_page, "AdvGlassButton4")));
    // The window exists as soon as the page starts, but it stays hidden. With no close button in
    // the title bar, only Ok or Anuluj can dismiss it.
    TForm4 *window = m_page->addTaskWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Dodaj do listy"));
    QCOMPARE(Control<QLineEdit>(window, "Edit1")->objectName(), QStringLiteral("Edit1"));
    QCOMPARE(Control<QPushButton>(window, "btnOK")->text(), QStringLiteral("Ok"));
    QCOMPARE(Control<QPushButton>(window, "btnAnuluj")->text(), QStringLiteral("Anuluj"));
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!window->isVisible());
}

void TestTaskList::tasksAreStoredListedAgainAfterARestartAndRemoved()
{
    // Collects any messages the page shows. The last check asserts that adding, restarting and
    // removing tasks raised none.
    RecordingPresenter presenter;
    Control<QPushButton>(m_page, "AdvGlassButton1")->click();
    TForm4 *window = m_page->addTaskWindow();
    QVERIFY(window->isVisible());
    // The window is not modal, so the page and its list stay usable while it is open.
    QVERIFY(!window->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    Control<QLineEdit>(window, "Edit1")->insert(QStringLiteral("Zamówić tonery"));
    Control<QPushButton>(window, "btnOK")->click();
    QVERIFY(!window->isVisible());
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskCount(), 1);
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskText(0), QStringLiteral("Zamówić tonery"));
    QCOMPARE(storedTasks(), QStringList{QStringLiteral("Zamówić tonery")});

    // The window keeps its text: a second Ok without retyping stores the same text again.
    Control<QPushButton>(m_page, "AdvGlassButton1")->click();
    // The text from the previous Ok is still in the field when the window reopens. This is why the
    // next Ok stores a duplicate.
    QCOMPARE(Control<QLineEdit>(window, "Edit1")->text(), QStringLiteral("Zamówić tonery"));
    Control<QPushButton>(window, "btnOK")->click();
    Control<QLineEdit>(window, "Edit1")->setText(QStringLiteral("Przegląd gaśnic"));
    Control<QPushButton>(window, "btnOK")->click();
    QCOMPARE(storedTasks(), (QStringList{"Zamówić tonery", "Zamówić tonery", "Przegląd gaśnic"}));
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskCount(), 3);
    // Rows have a fixed height and do not grow with their text.
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->sizeHintForRow(0), TPlannerWaitList::RowHeight);

    // A restart lists them again, in the order the table returns them.
    m_window.reset();
    // Builds a new page over the same open database. The three tasks can reappear only from the
    // list table, not from the old widgets.
    startPage();
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskCount(), 3);
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskText(2), QStringLiteral("Przegląd gaśnic"));

    // Removing deletes that task's row only, not another with the same text.
    Control<QPushButton>(m_page, "AdvGlassButton2")->click(); // nothing selected: nothing happens
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskCount(), 3);
    // Row 1 is the second "Zamówić tonery". If removal matched by text, both duplicates would go.
    // The expected table keeps the first one, so the delete must use that row's own key.
    Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->setCurrentRow(1);
    Control<QPushButton>(m_page, "AdvGlassButton2")->click();
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskCount(), 2);
    QCOMPARE(storedTasks(), (QStringList{"Zamówić tonery", "Przegląd gaśnic"}));
    m_window.reset();
    // A second restart shows that the removal reached the table, not just the list widget.
    startPage();
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskCount(), 2);
    QVERIFY(presenter.messages.isEmpty());
}

void TestTaskList::cancelHidesTheWindowAndChangesNothing()
{
    Control<QPushButton>(m_page, "AdvGlassButton1")->click();
    TForm4 *window = m_page->addTaskWindow();
    Control<QLineEdit>(window, "Edit1")->setText(QStringLiteral("Nie dodawaj"));
    // Anuluj hides the window without storing the text it typed.
    Control<QPushButton>(window, "btnAnuluj")->click();
    QVERIFY(!window->isVisible());
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskCount(), 0);
    QVERIFY(storedTasks().isEmpty());
}

// list.OPIS holds 1,024 characters: the field takes no more, and the task is stored.
void TestTaskList::aTaskTakesNoMoreThanItsColumnHolds()
{
    RecordingPresenter presenter;
    Control<QPushButton>(m_page, "AdvGlassButton1")->click();
    TForm4 *window = m_page->addTaskWindow();
    // 1030 copies of this character make 2060 bytes. The stored value is 1024 characters, which is
    // 2048 bytes, so the limit is counted in characters.
    Control<QLineEdit>(window, "Edit1")->setText(QString(1030, QChar(0x0142))); // "ł", two bytes in UTF-8
    Control<QPushButton>(window, "btnOK")->click();
    // No message is shown: the field cuts the text before it reaches the database, so the insert
    // does not fail.
    QCOMPARE(presenter.texts(), QStringList());
    QCOMPARE(storedTasks(), QStringList{QString(1024, QChar(0x0142))});
}

void TestTaskList::draggingATaskOntoTheDayViewMakesItAnEvent()
{
    RecordingPresenter presenter;
    // AddTask stores and lists a task directly, without going through the add-task window.
    m_page->AddTask(QStringLiteral("Zadzwonić do księgowej"));
    m_page->AddTask(QStringLiteral("Inne zadanie"));
    // Choosing a Monday shows that week, so column 0 is 1 March and column 1 is 2 March.
    Control<QCalendarWidget>(m_page, "MonthCalendar1")
        ->setSelectedDate(QDate(2027, 3, 1)); // Monday: Tuesday is the second column
    TPlannerView *view = Control<TPlannerView>(m_page, "Planner");
    // Rows are half-hour slots from midnight, so row 20 is 20 × 30 minutes, or 10:00. Scrolling it
    // into view makes sure the drop point lies inside the viewport.
    view->ensureRowVisible(20);
    Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->setCurrentRow(0);
    QAbstractItemModel *model = Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->model();
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 0)}));
    QVERIFY(data);

    // Dropped on column 1, row 20, the task becomes an event on 2 March from 10:00 to 10:30. The
    // event has the task text in NOTES, an empty SUBJECT and no alarm. The task leaves both the
    // list and the table.
    QVERIFY(dropOn(view, data.get(), view->cellRect(1, 20).center()));
    QCOMPARE(m_page->DBDaySource->items().size(), size_t(1));
    TPlannerItem *item = m_page->DBDaySource->items().front().get();
    const QVariantMap stored = row(item->Key);
    QCOMPARE(stored.value("STARTTIME").toDateTime(), at(3, 2, 10));
    QCOMPARE(stored.value("ENDTIME").toDateTime(), at(3, 2, 10, 30));
    QCOMPARE(stored.value("NOTES").toString(), QStringLiteral("Zadzwonić do księgowej"));
    QCOMPARE(stored.value("SUBJECT").toString(), QString());
    QCOMPARE(stored.value("ALARM_F_AKTYWNY").toInt(), 0);
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskCount(), 1);
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskText(0), QStringLiteral("Inne zadanie"));
    QCOMPARE(storedTasks(), QStringList{QStringLiteral("Inne zadanie")});
    QVERIFY(presenter.messages.isEmpty());

    // The same drag again (its task is gone) is refused.
    QVERIFY(!dropOn(view, data.get(), view->cellRect(2, 20).center()));
    // The same data now names a task that no longer exists, so the second drop is refused and no
    // second event appears.
    QCOMPARE(m_page->DBDaySource->items().size(), size_t(1));
}

// Without a mouse: the cell chosen with the arrows, the task with the list's arrows, then Enter on
// the list or "Zaplanuj zadanie". Nothing selected in the list: the button says what to do.
void TestTaskList::selectedTaskIsScheduledAtTheSelectedCellFromTheKeyboard()
{
    RecordingPresenter presenter;
    m_page->AddTask(QStringLiteral("Pierwsze"));
    m_page->AddTask(QStringLiteral("Drugie"));
    m_page->AddTask(QStringLiteral("Trzecie"));
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 1));
    TPlannerView *view = Control<TPlannerView>(m_page, "Planner");
    auto *tasks = Control<TPlannerWaitList>(m_page, "PlannerWaitList1");
    auto *schedule = Control<QPushButton>(m_page, "ScheduleTaskButton");

    tasks->clearSelection();
    // Space clicks the focused button. With no task selected it shows one message and schedules
    // nothing.
    QTest::keyClick(schedule, Qt::Key_Space);
    QCOMPARE(presenter.messages.size(), 1);
    QCOMPARE(m_page->DBDaySource->items().size(), size_t(0));

    // Column 2 is Wednesday 3 March. Row 28 is 28 × 30 minutes, or 14:00, and a one-row selection
    // gives a half-hour event from 14:00 to 14:30.
    view->selectCells(2, 28, 28); // Wednesday 14:00
    tasks->setFocus(Qt::TabFocusReason);
    tasks->setCurrentRow(0);
    // Down moves the current row from "Pierwsze" to "Drugie", and Return schedules that task into
    // the selected cell.
    QTest::keyClick(tasks, Qt::Key_Down);
    QTest::keyClick(tasks, Qt::Key_Return);
    QCOMPARE(m_page->DBDaySource->items().size(), size_t(1));
    const QVariantMap second = row(m_page->DBDaySource->items().front()->Key);
    QCOMPARE(second.value("STARTTIME").toDateTime(), at(3, 3, 14));
    QCOMPARE(second.value("ENDTIME").toDateTime(), at(3, 3, 14, 30));
    QCOMPARE(second.value("NOTES").toString(), QStringLiteral("Drugie"));

    // Scheduling selected the new event. Clearing that selection leaves only the cells chosen next
    // as the target.
    view->selectItem(nullptr);
    view->selectCells(4, 18, 18); // Friday 9:00
    // With "Drugie" gone, row 1 is now "Trzecie". It is scheduled on Friday at row 18, which is
    // 9:00.
    tasks->setCurrentRow(1);
    QTest::keyClick(schedule, Qt::Key_Space);
    QCOMPARE(m_page->DBDaySource->items().size(), size_t(2));
    QCOMPARE(view->selectedItem()->Start, at(3, 5, 9));
    QCOMPARE(view->selectedItem()->Notes, QStringList{QStringLiteral("Trzecie")});
    QCOMPARE(storedTasks(), QStringList{QStringLiteral("Pierwsze")});
    // This is still the single message from the first attempt with nothing selected. The two
    // schedulings that worked added none.
    QCOMPARE(presenter.messages.size(), 1);
}

void TestTaskList::anythingElseDraggedOntoTheDayViewIsRefused()
{
    m_page->AddTask(QStringLiteral("Zadanie"));
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 1));
    TPlannerView *view = Control<TPlannerView>(m_page, "Planner");
    view->ensureRowVisible(20);
    const QPoint cell = view->cellRect(1, 20).center();

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/umowa.pdf"))});
    // A dropped file and plain text with a task's name are both refused. Only the list's own task
    // format is accepted.
    QVERIFY(!dropOn(view, &file, cell));
    QMimeData text;
    text.setText(QStringLiteral("Zadanie"));
    QVERIFY(!dropOn(view, &text, cell));
    // A task list of another running program carries another process.
    QMimeData foreign;
    // The format carries a process id and a task key. Adding 1 to this program's id makes it look
    // like another running program, so the drop is refused even though the key names a real task
    // here.
    foreign.setData(QStringLiteral("application/x-kompendo-planner-task"),
                    QByteArray::number(QCoreApplication::applicationPid() + 1) + ":"
                        + Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskKey(0).toString().toUtf8());
    QVERIFY(!dropOn(view, &foreign, cell));

    // None of the three drops scheduled anything or removed the task.
    QVERIFY(m_page->DBDaySource->items().empty());
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskCount(), 1);
    QCOMPARE(storedTasks().size(), 1);
}

void TestTaskList::exportWritesTheWeekAndOpensIt()
{
    RecordingPresenter presenter;
    RecordingPlatform platform;
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    // The export writes test.htm into the current directory, so the test points that directory at
    // a temporary folder.
    QDir::setCurrent(folder.path());
    QSqlQuery insert(m_db);
    insert.prepare(
        QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES) VALUES (?, ?, ?, ?, ?)"));
    // Row a puts markup characters in SUBJECT and a carriage return in NOTES. Row b runs from
    // Sunday 22:00 past midnight into Monday. Row c falls in the following week.
    for (const QVariantList &values :
         {QVariantList{"a", at(3, 2, 9), at(3, 2, 10), "Narada <zarząd> & goście", "Sala 2\rPiętro 1"},
          QVariantList{"b", at(3, 7, 22), at(3, 8, 1), "Inwentaryzacja", QString()},
          QVariantList{"c", at(3, 9, 9), at(3, 9, 10), "Następny tydzień", QString()}}) {
        for (const QVariant &value : values)
            insert.addBindValue(value);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 1));
    Control<QPushButton>(m_page, "AdvGlassButton4")->click();

    const QString path = QDir(folder.path()).absoluteFilePath(QStringLiteral("test.htm"));
    // The recording platform notes which documents would be opened. Exactly one, the exported
    // page, is expected.
    QCOMPARE(platform.openedDocuments, QStringList{path});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    file.close();
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(html.contains(QStringLiteral("<title>Terminarz Velno</title>")));
    for (int day = 0; day < 7; ++day)
        QVERIFY(html.contains(TPlannerView::dayHeaderText(QDate(2027, 3, 1 + day)).trimmed().toHtmlEscaped()));
    QVERIFY(html.contains(QStringLiteral("Narada &lt;zarząd&gt; &amp; goście")));
    // The carriage return in NOTES becomes a line break in the HTML.
    QVERIFY(html.contains(QStringLiteral("Sala 2<br>Piętro 1")));
    QVERIFY(html.contains(QStringLiteral("09:00 – 10:00")));
    // Event b ends after the shown week, so its end is written as an ellipsis. In the next export,
    // the same event's start is elided instead, giving "… – 01:00".
    QVERIFY(html.contains(QStringLiteral("22:00 – …")));
    // Event c is outside the week of 1 March and must not appear.
    QVERIFY(!html.contains(QStringLiteral("Następny tydzień")));

    // A second export replaces the page with the week shown then.
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 8));
    Control<QPushButton>(m_page, "AdvGlassButton4")->click();
    // The same path is read again. The second export replaced the file rather than writing a new
    // name.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString again = QString::fromUtf8(file.readAll());
    QVERIFY(again.contains(QStringLiteral("Następny tydzień")));
    QVERIFY(again.contains(QStringLiteral("… – 01:00")));
    QVERIFY(!again.contains(QStringLiteral("Narada")));
    QCOMPARE(platform.openedDocuments.size(), 2);
    QVERIFY(presenter.messages.isEmpty());
    QDir::setCurrent(previous);
}

void TestTaskList::exportThatCannotWriteSaysSoAndOpensNothing()
{
    RecordingPresenter presenter;
    RecordingPlatform platform;
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    // A folder with the page's name makes opening the file for writing fail.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("test.htm"))); // a folder where the page should go
    Control<QPushButton>(m_page, "AdvGlassButton4")->click();
    // The directory is restored before the checks. A failing check returns early, and this order
    // keeps that from leaving the directory changed.
    QDir::setCurrent(previous);
    QVERIFY(platform.openedDocuments.isEmpty());
    QCOMPARE(presenter.messages.size(), 1);
    QCOMPARE(presenter.messages.front().title, QStringLiteral("Błąd"));
    QVERIFY2(presenter.messages.front().text.startsWith(QStringLiteral("Nie można zapisać planu do pliku „")),
             qPrintable(presenter.messages.front().text));
}

void TestTaskList::printingGoesToOneLandscapePageWithTheWeek()
{
    RecordingPresenter presenter;
    QTemporaryDir folder;
    // The presenter answers the printer dialog with printAnswer and sends the output to printFile.
    // Whether the PDF exists therefore shows whether anything was printed.
    const QString pdf = folder.filePath(QStringLiteral("plan.pdf"));
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT) VALUES (?, ?, ?, ?)"));
    for (const QVariantList &values : {QVariantList{"a", at(3, 1, 7), at(3, 1, 8), "Rozruch"},
                                       QVariantList{"b", at(3, 4, 12), at(3, 4, 14), "Audyt"},
                                       QVariantList{"c", at(3, 7, 21), at(3, 7, 23), "Wieczorna"}}) {
        for (const QVariant &value : values)
            insert.addBindValue(value);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 1));

    // Cancelled in the printer dialog: nothing printed.
    presenter.printAnswer = false;
    presenter.printFile = pdf;
    Control<QPushButton>(m_page, "AdvGlassButton3")->click();
    // The dialog was shown once, and the refusal left no file behind.
    QCOMPARE(presenter.printDialogs, 1);
    QVERIFY(!QFile::exists(pdf));

    presenter.printAnswer = true;
    Control<QPushButton>(m_page, "AdvGlassButton3")->click();
    QCOMPARE(presenter.printDialogs, 2);
    QVERIFY(QFile::exists(pdf));
    QVERIFY(presenter.messages.isEmpty());
    // pdfinfo reports the page count and the page size in points. Landscape is checked as width
    // greater than height, taken from the first two numbers after "Page size:".
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    QVERIFY2(size.hasMatch() && size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(info));
    // With -raw, pdftotext writes the text in content order, and "-" sends it to standard output.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    // Monday and Sunday headers, the early and late events, and the 23:00 end must all be present.
    // Together with the single page, this shows the whole week fits on one landscape sheet.
    for (const char *expected :
         {"Terminarz Velno", "Rozruch", "Audyt", "Wieczorna", "poniedziałek", "niedziela", "23:00"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)),
                 qPrintable(QString::fromUtf8(expected) + QStringLiteral(" in:\n") + text));
}

KOMPENDO_TEST_MAIN(TestTaskList)
#include "tst_tasklist.moc"
