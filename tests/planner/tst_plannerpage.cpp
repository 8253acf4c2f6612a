/*
 * Drives the planner page through its widgets against test databases. Each test gets fresh
 * databases and a fresh page from init, adds PLAN rows through the helpers, then moves the
 * calendar or sends mouse and key events. It checks the stored rows, the items held by the page's
 * day source and what the view draws. A double-click or action must return only after its event
 * dialog has been answered, so DialogAnswer arms a zero-time timer before that call, and the timer
 * fills the visible dialog while it is open. Questions are answered from the recording presenter's
 * queue.
 */
#include "Controls.h"
#include "DataSet.h"
#include "PlanRows.h"
#include "PlannerPageSetup.h"
#include "Recorders.h"
#include "TestDatabases.h"
#include "TestMain.h"
#include "planner/DayView.h"
#include "planner/EventDialog.h"
#include "planner/ItemSource.h"
#include "planner/PlannerPage.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

#include <functional>

namespace {

// Every date the tests build falls in 2027, in local time; the minute defaults to 0.
QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2027, month, day), QTime(hour, minute));
}

// Builds the global position from the widget position. sendEvent delivers at once, so the widget
// has handled the event before this returns.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Sends the same four events a real double-click produces. Any dialog the double-click opens is
// shown and answered inside this call.
void doubleClick(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    sendMouse(widget, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// Only a visible dialog counts, so a dialog that was closed but is still a top-level widget is
// skipped. Returns the first match, or nullptr.
TEventDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<TEventDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Answers the next event dialog: `act` fills it in and clicks a button. Records what it saw.
struct DialogAnswer
{
    bool seen = false;
    QString subjectShown;
    // The zero-time timer fires at the next event processing, which is inside the dialog's own
    // loop once it is open. If no dialog is visible then, the timer returns without setting seen,
    // which is why tests check seen. It captures this, so the DialogAnswer must outlive the timer.
    void arm(const std::function<void(TEventDialog *)> &act)
    {
        QTimer::singleShot(0, [this, act] {
            TEventDialog *dialog = openDialog();
            if (!dialog)
                return;
            seen = true;
            // Read before act runs, so this records what the dialog opened with, not what act
            // wrote.
            subjectShown = Control<QLineEdit>(dialog, "edtSubject")->text();
            act(dialog);
        });
    }
};

void save(TEventDialog *dialog, const QString &subject)
{
    Control<QLineEdit>(dialog, "edtSubject")->setText(subject);
    Control<QPushButton>(dialog, "btnSave")->click();
}

void cancel(TEventDialog *dialog)
{
    // Writes a subject before cancelling, so a cancel that stored anything would show up as a
    // changed row.
    Control<QLineEdit>(dialog, "edtSubject")->setText(QStringLiteral("nie zapisuj"));
    Control<QPushButton>(dialog, "btnCancel")->click();
}

void clickCalendarDay(QCalendarWidget *calendar, int year, int month, int day)
{
    calendar->setCurrentPage(year, month);
    auto *view = calendar->findChild<QTableView *>();
    QAbstractItemModel *model = view->model();
    // The first cell showing 1 is the first of the month shown; the days follow row by row.
    int found = -1;
    // Day d is the cell found + d − 1; day 1 is the found cell itself. This holds only while every
    // cell after the first "1" is a day in order.
    for (int cell = 0; cell < model->rowCount() * model->columnCount(); ++cell) {
        const QModelIndex index = model->index(cell / model->columnCount(), cell % model->columnCount());
        if (found < 0 && model->data(index).toString() == QLatin1String("1"))
            found = cell;
        if (found >= 0 && cell - found == day - 1) {
            const QPoint pos = view->visualRect(index).center();
            sendMouse(view->viewport(), QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
            sendMouse(view->viewport(), QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
            return;
        }
    }
    // Reached only when the grid ends before the wanted day.
    QFAIL("day not found in the calendar");
}

} // namespace

// Tests of the planner page in its window. init and cleanup give each slot its own databases and
// page, so no test sees another's rows.
class TestPlannerPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsOnTodayAndTheCalendarPicksTheWeek();
    void startReadsTheWeekOnce();
    void doubleClickOnTheGridCreatesThroughTheDialog();
    void newEventNotSavedLeavesNoRow();
    void menusAddAndEdit();
    void doubleClickOnAnEventEditsIt();
    void editWithoutAnEventIsRefused();
    void savingInTheEventDialogForgetsTheUndoSteps();
    void weekButtonsAndKeys_data();
    void weekButtonsAndKeys();
    void weekRangeLabel();
    void occurrenceAsksThisOrAll_data();
    void occurrenceAsksThisOrAll();
    void weeklyMeetingFromTheDialog();

private:
    void addRow(const QString &key, const QDateTime &start, const QDateTime &end, const QString &subject = {});
    QVariantMap row(const QString &key);
    int rowCount();
    TPlannerItem *item(const QString &key) const;

    // Owns the test databases. The page and the connection are made from them and are released
    // before them.
    std::unique_ptr<TestDatabases> m_databases;
    std::unique_ptr<PlannerPage> m_page;
    // The "cnPlanner" connection that the row helpers and the raw queries use.
    QSqlDatabase m_db;
};

void TestPlannerPage::init()
{
    m_databases = std::make_unique<TestDatabases>();
    // The connection is opened before MakePlannerPage is called.
    m_db = m_databases->open(DbKind::Planner, QStringLiteral("cnPlanner"));
    m_page = MakePlannerPage();
}

void TestPlannerPage::cleanup()
{
    // Releases in the reverse order of init: the page, then this handle to the connection, then
    // the databases.
    m_page.reset();
    m_db = QSqlDatabase();
    m_databases.reset();
}

void TestPlannerPage::addRow(const QString &key, const QDateTime &start, const QDateTime &end, const QString &subject)
{
    AddPlanRow(m_db, key, start, end, subject);
}

QVariantMap TestPlannerPage::row(const QString &key)
{
    return PlanRow(m_db, key);
}

int TestPlannerPage::rowCount()
{
    return PlanRowCount(m_db);
}

TPlannerItem *TestPlannerPage::item(const QString &key) const
{
    // Linear search by key over the loaded days. A row outside the week shown gives nullptr. The
    // pointer belongs to the source.
    for (const auto &own : m_page->DBDaySource->items()) {
        if (own->Key == key)
            return own.get();
    }
    return nullptr;
}

void TestPlannerPage::startsOnTodayAndTheCalendarPicksTheWeek()
{
    QCOMPARE(Control<QCalendarWidget>(m_page, "MonthCalendar1")->selectedDate(), QDate::currentDate());
    QCOMPARE(m_page->DBDaySource->day(), QDate::currentDate());
    QVERIFY(m_page->AlarmHandler);

    // The first row runs from 28 February 23:00 past midnight into 1 March, so it must appear on
    // day 0 of the week 1–7 March. The second starts 8 March at 00:00, one day past that week.
    addRow(QStringLiteral("late-february"), at(2, 28, 23), at(3, 1, 1), QStringLiteral("Nocna zmiana"));
    addRow(QStringLiteral("eighth"), at(3, 8, 0), at(3, 8, 2), QStringLiteral("Za tydzień"));
    // Goes through a real click on the calendar rather than setSelectedDate, so the user's path is
    // tested.
    clickCalendarDay(Control<QCalendarWidget>(m_page, "MonthCalendar1"), 2027, 3, 1);

    QCOMPARE(m_page->DBDaySource->day(), QDate(2027, 3, 1));
    QCOMPARE(Control<TPlannerView>(m_page, "Planner")->dayAt(0), QDate(2027, 3, 1));
    QCOMPARE(Control<TPlannerView>(m_page, "Planner")->dayAt(6), QDate(2027, 3, 7));
    QVERIFY(item(QStringLiteral("late-february")));
    // A non-empty rectangle in column 0 means the event crossing midnight is drawn on 1 March.
    QVERIFY(!Control<TPlannerView>(m_page, "Planner")->itemRect(item(QStringLiteral("late-february")), 0).isEmpty());
    QVERIFY(!item(QStringLiteral("eighth")));
}

// At start the list is opened on today's week and the view takes those rows; only a later choice of
// a day reads again.
void TestPlannerPage::startReadsTheWeekOnce()
{
    const QDateTime tenToday(QDate::currentDate(), QTime(10, 0));
    addRow(QStringLiteral("today"), tenToday, tenToday.addSecs(3600), QStringLiteral("Dzisiaj"));
    // Built step by step rather than through MakePlannerPage: only the alarm handler and the
    // module are created before ShowToday.
    PlannerPage page;
    page.CreateAlarmHandler();
    page.CreatePlannerModule();
    TDataSet *list = page.dsPlan->dataSet();
    QVERIFY(list->isActive());
    // Created after the list is already open, so the spy counts only later opens.
    QSignalSpy reads(list, &TDataSet::afterOpen);
    page.ShowToday();
    // ShowToday finds the list already open on today's week and does not read it again.
    QCOMPARE(reads.size(), 0);
    QCOMPARE(page.DBDaySource->items().size(), size_t(1));
    QCOMPARE(page.DBDaySource->items().front()->Subject, QStringLiteral("Dzisiaj"));

    // Choosing a day afterwards reads the list exactly once.
    page.calendarClicked();
    QCOMPARE(reads.size(), 1);
    QCOMPARE(page.DBDaySource->items().size(), size_t(1));
}

void TestPlannerPage::doubleClickOnTheGridCreatesThroughTheDialog()
{
    RecordingPresenter presenter;
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 1));
    TPlannerView *view = Control<TPlannerView>(m_page, "Planner");
    // Rows are half-hours: row 20 is 20 × 30 min = 10:00. Column 3 is 1 March + 3 days. The
    // double-click below therefore expects a row for 4 March 10:00–10:30.
    view->ensureRowVisible(20);
    DialogAnswer answer;
    answer.arm([](TEventDialog *dialog) { save(dialog, QStringLiteral("Narada")); });
    doubleClick(view->viewport(), view->cellRect(3, 20).center());

    QVERIFY(answer.seen);
    // A new event's dialog opens with an empty subject.
    QCOMPARE(answer.subjectShown, QString());
    QCOMPARE(rowCount(), 1);
    // The new row is the only item, so front() is it.
    const QString key = m_page->DBDaySource->items().front()->Key;
    const QVariantMap stored = row(key);
    QCOMPARE(stored.value("SUBJECT").toString(), QStringLiteral("Narada"));
    QCOMPARE(stored.value("STARTTIME").toDateTime(), at(3, 4, 10));
    QCOMPARE(stored.value("ENDTIME").toDateTime(), at(3, 4, 10, 30));
    // The alarm message takes the subject typed in the dialog.
    QCOMPARE(stored.value("ALARM_MESSAGE").toString(), QStringLiteral("Narada"));
    QVERIFY(presenter.messages.isEmpty());
}

void TestPlannerPage::newEventNotSavedLeavesNoRow()
{
    RecordingPresenter presenter;
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 1));
    TPlannerView *view = Control<TPlannerView>(m_page, "Planner");
    view->ensureRowVisible(20);
    DialogAnswer answer;
    answer.arm(cancel);
    // Column 1 is 2 March. The dialog is cancelled after writing a subject, and no row and no item
    // may appear.
    doubleClick(view->viewport(), view->cellRect(1, 20).center());
    QVERIFY(answer.seen);
    QCOMPARE(rowCount(), 0);
    QVERIFY(m_page->DBDaySource->items().empty());

    // Closing by the window's close button is not a save either.
    answer = {};
    answer.arm([](TEventDialog *dialog) { dialog->close(); });
    // Triggered without the menu shown; the action still opens a new-event dialog.
    Control<QAction>(m_page, "MenuItem1")->trigger();
    QVERIFY(answer.seen);
    QCOMPARE(rowCount(), 0);
}

void TestPlannerPage::menusAddAndEdit()
{
    RecordingPresenter presenter;
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 1));
    TPlannerView *view = Control<TPlannerView>(m_page, "Planner");
    view->ensureRowVisible(28);

    // Column 2 and row 28 are 3 March at 28 × 30 min = 14:00, which is checked below.
    const QPoint cell = view->cellRect(2, 28).center();
    QContextMenuEvent onGrid(QContextMenuEvent::Mouse, cell, view->viewport()->mapToGlobal(cell));
    QApplication::sendEvent(view->viewport(), &onGrid);
    QVERIFY(Control<QMenu>(m_page, "pmnuPlannerGrid")->isVisible());
    QCOMPARE(Control<QAction>(m_page, "MenuItem1")->text(), QStringLiteral("&Dodaj pozycję"));
    DialogAnswer answer;
    answer.arm([](TEventDialog *dialog) { save(dialog, QStringLiteral("Z menu")); });
    // The menu is closed first, then the action triggered directly, as choosing the entry would.
    Control<QMenu>(m_page, "pmnuPlannerGrid")->hide();
    Control<QAction>(m_page, "MenuItem1")->trigger();
    QVERIFY(answer.seen);
    QCOMPARE(rowCount(), 1);
    TPlannerItem *added = m_page->DBDaySource->items().front().get();
    const QString key = added->Key;
    QCOMPARE(row(key).value("STARTTIME").toDateTime(), at(3, 3, 14));

    // Column 2 is the day the new event was stored on.
    const QPoint onEvent = view->itemRect(added, 2).center();
    QContextMenuEvent onItem(QContextMenuEvent::Mouse, onEvent, view->viewport()->mapToGlobal(onEvent));
    QApplication::sendEvent(view->viewport(), &onItem);
    QVERIFY(Control<QMenu>(m_page, "pmnuPlannerItem")->isVisible());
    QCOMPARE(Control<QAction>(m_page, "P1")->text(), QStringLiteral("&Edytuj"));
    Control<QMenu>(m_page, "pmnuPlannerItem")->hide();
    answer = {};
    answer.arm([](TEventDialog *dialog) { save(dialog, QStringLiteral("Poprawione")); });
    Control<QAction>(m_page, "P1")->trigger();
    // The edit dialog opens with the stored subject.
    QCOMPARE(answer.subjectShown, QStringLiteral("Z menu"));
    QCOMPARE(row(key).value("SUBJECT").toString(), QStringLiteral("Poprawione"));
    // Editing rewrites the same row instead of adding one.
    QCOMPARE(rowCount(), 1);
}

void TestPlannerPage::doubleClickOnAnEventEditsIt()
{
    RecordingPresenter presenter;
    addRow(QStringLiteral("e"), at(3, 5, 9), at(3, 5, 10), QStringLiteral("Szkolenie"));
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 1));
    TPlannerView *view = Control<TPlannerView>(m_page, "Planner");
    // Row 18 is 9:00. Column 4 below is 5 March, where the event lies.
    view->ensureRowVisible(18);
    const QVariantMap before = row(QStringLiteral("e"));

    DialogAnswer answer;
    answer.arm(cancel);
    doubleClick(view->viewport(), view->itemRect(item(QStringLiteral("e")), 4).center());
    QCOMPARE(answer.subjectShown, QStringLiteral("Szkolenie"));
    // The whole row must be equal, not just the subject.
    QCOMPARE(row(QStringLiteral("e")), before);
    QCOMPARE(item(QStringLiteral("e"))->Subject, QStringLiteral("Szkolenie"));

    answer = {};
    answer.arm([](TEventDialog *dialog) { save(dialog, QStringLiteral("Szkolenie BHP")); });
    doubleClick(view->viewport(), view->itemRect(item(QStringLiteral("e")), 4).center());
    QCOMPARE(row(QStringLiteral("e")).value("SUBJECT").toString(), QStringLiteral("Szkolenie BHP"));
    QVERIFY(presenter.messages.isEmpty());
}

// The dialog may have changed the times the steps would put back: after it saved, Ctrl+Z has nothing
// to take back. A dialog left with "Anuluj" changed nothing and the steps stay.
void TestPlannerPage::savingInTheEventDialogForgetsTheUndoSteps()
{
    RecordingPresenter presenter;
    addRow(QStringLiteral("u"), at(3, 5, 9), at(3, 5, 10), QStringLiteral("Odprawa"));
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 1));
    TPlannerView *view = Control<TPlannerView>(m_page, "Planner");
    view->selectItem(item(QStringLiteral("u")));
    // Ctrl+Down moves the selected event half an hour, 9:00 to 9:30, and leaves one undo step.
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(view->undoSteps(), 1);

    DialogAnswer answer;
    answer.arm(cancel);
    // Return opens the dialog for the selected event.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(answer.subjectShown, QStringLiteral("Odprawa"));
    QCOMPARE(view->undoSteps(), 1);

    answer = {};
    answer.arm([](TEventDialog *dialog) { save(dialog, QStringLiteral("Odprawa poranna")); });
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(view->undoSteps(), 0);
    // With no steps left, Ctrl+Z leaves the start at 9:30 and keeps the subject saved in the
    // dialog.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(row(QStringLiteral("u")).value("STARTTIME").toDateTime(), at(3, 5, 9, 30));
    QCOMPARE(row(QStringLiteral("u")).value("SUBJECT").toString(), QStringLiteral("Odprawa poranna"));
    QVERIFY(presenter.messages.isEmpty());
}

void TestPlannerPage::editWithoutAnEventIsRefused()
{
    RecordingPresenter presenter;
    // "&Edytuj" with no event under the menu: the general error display shows the dialog's refusal.
    QMetaObject::invokeMethod(m_page.get(), "editItemActionTriggered", Qt::QueuedConnection);
    QTRY_COMPARE(presenter.texts(), QStringList{QStringLiteral("Nie wybrano pozycji terminarza.")});
    // The refusal must leave no dialog open.
    QVERIFY(!openDialog());
}

void TestPlannerPage::weekButtonsAndKeys_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("daysMoved"); // from 30 March 2027; 9999 for today

    QTest::newRow("next week button") << "NextWeekButton" << QKeySequence() << 7;
    QTest::newRow("Alt+Right") << QString() << QKeySequence(Qt::ALT | Qt::Key_Right) << 7;
    QTest::newRow("Ctrl+PgDown") << QString() << QKeySequence(Qt::CTRL | Qt::Key_PageDown) << 7;
    QTest::newRow("previous week button") << "PreviousWeekButton" << QKeySequence() << -7;
    QTest::newRow("Alt+Left") << QString() << QKeySequence(Qt::ALT | Qt::Key_Left) << -7;
    QTest::newRow("Ctrl+PgUp") << QString() << QKeySequence(Qt::CTRL | Qt::Key_PageUp) << -7;
    // For the 9999 rows the row is added on today's date.
    QTest::newRow("Dziś") << "TodayButton" << QKeySequence() << 9999;
    QTest::newRow("Ctrl+T") << QString() << QKeySequence(Qt::CTRL | Qt::Key_T) << 9999;
    QTest::newRow("Alt+Home") << QString() << QKeySequence(Qt::ALT | Qt::Key_Home) << 9999;
}

// Each button and key moves the days shown; the calendar follows (its month too), the new days are
// read from the table, and the key works with the focus in the grid.
void TestPlannerPage::weekButtonsAndKeys()
{
    QFETCH(QString, button);
    QFETCH(QKeySequence, key);
    QFETCH(int, daysMoved);
    RecordingPresenter presenter;
    const QDate start(2027, 3, 30);
    // The row lies only in the week the move should reach.
    const QDate expected = daysMoved == 9999 ? QDate::currentDate() : start.addDays(daysMoved);
    addRow(QStringLiteral("there"), QDateTime(expected, QTime(9, 0)), QDateTime(expected, QTime(10, 0)),
           QStringLiteral("Tam"));
    auto *calendar = Control<QCalendarWidget>(m_page, "MonthCalendar1");
    calendar->setSelectedDate(start);
    // Not loaded on the start week, so finding it later shows the new days were read.
    QVERIFY(!item(QStringLiteral("there")));

    TPlannerView *view = Control<TPlannerView>(m_page, "Planner");
    if (button.isEmpty()) {
        // Key sequences go to the grid only once the window is active and the grid has focus, so
        // the test waits for activation first.
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        view->setFocus();
        QTest::keySequence(view, key);
    } else {
        QTest::mouseClick(Control<QAbstractButton>(m_page, button), Qt::LeftButton);
    }

    QCOMPARE(m_page->DBDaySource->day(), expected);
    QCOMPARE(view->dayAt(0), expected);
    QCOMPARE(calendar->selectedDate(), expected);
    // From 30 March, moving 7 days lands in April, and the calendar's page must turn to it.
    QCOMPARE(calendar->monthShown(), expected.month());
    QVERIFY(item(QStringLiteral("there")));
    QVERIFY(presenter.messages.isEmpty());
}

void TestPlannerPage::weekRangeLabel()
{
    const struct
    {
        QDate first;
        const char *text;
    } cases[] = {
        {QDate(2027, 3, 1), "1–7 marca 2027"},
        {QDate(2027, 3, 29), "29 marca – 4 kwietnia 2027"},
        {QDate(2027, 12, 29), "29 grudnia 2027 – 4 stycznia 2028"},
    };
    // The seven days start on the selected date, not its Monday. 29 December 2027 is a Wednesday,
    // and 29 December + 6 days = 4 January. One month gives "1–7", two months name both, and two
    // years name both years.
    for (const auto &c : cases) {
        Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(c.first);
        // fromUtf8 because the expected texts contain dashes and Polish letters.
        QCOMPARE(Control<QLabel>(m_page, "WeekRangeLabel")->text(), QString::fromUtf8(c.text));
    }
}

void TestPlannerPage::occurrenceAsksThisOrAll_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("seriesSubject");
    QTest::addColumn<QString>("exceptions");
    QTest::addColumn<int>("rows");

    // Yes stores this occurrence apart: an exception date for 8 March 10:00 plus a second row. No
    // rewrites the series. Cancel stores nothing.
    QTest::newRow("this one") << int(QMessageBox::Yes) << "Narada"
                              << "20270308T100000" << 2;
    QTest::newRow("all") << int(QMessageBox::No) << "Narada zmieniona"
                         << "" << 1;
    QTest::newRow("cancelled") << int(QMessageBox::Cancel) << "Narada"
                               << "" << 1;
}

// A weekly meeting's second occurrence opened: the question, then the dialog for that one or for
// the whole series (or neither).
void TestPlannerPage::occurrenceAsksThisOrAll()
{
    QFETCH(int, answer);
    QFETCH(QString, seriesSubject);
    QFETCH(QString, exceptions);
    QFETCH(int, rows);
    RecordingPresenter presenter;
    // Queued before the double-click, so the question finds its answer waiting.
    presenter.answers.enqueue(QMessageBox::StandardButton(answer));
    // The series starts 1 March 10:00 weekly, so the week from 8 March shows its second occurrence
    // in column 0.
    addRow(QStringLiteral("{SERIES}"), at(3, 1, 10), at(3, 1, 11), QStringLiteral("Narada"));
    QSqlQuery rule(m_db);
    QVERIFY(rule.exec(QStringLiteral("INSERT INTO PLAN_RECURRENCE (KEY, RRULE) VALUES ('{SERIES}', 'FREQ=WEEKLY')")));
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 8));
    TPlannerView *view = Control<TPlannerView>(m_page, "Planner");
    view->ensureRowVisible(20);
    TPlannerItem *occurrence = item(QStringLiteral("{SERIES}"));
    QVERIFY(occurrence && occurrence->isOccurrence());

    DialogAnswer dialogAnswer;
    // Armed only when a dialog is to come: an answer left armed would answer the next test's dialog.
    if (answer != QMessageBox::Cancel)
        dialogAnswer.arm([](TEventDialog *dialog) { save(dialog, QStringLiteral("Narada zmieniona")); });
    doubleClick(view->viewport(), view->itemRect(occurrence, 0).center());
    // Whichever answer was given, no dialog stays open.
    QVERIFY(!openDialog());

    QCOMPARE(presenter.messages.size(), 1);
    // The one message was a question offering a choice.
    QVERIFY(presenter.messages.first().choice());
    QCOMPARE(presenter.messages.first().text,
             QStringLiteral("Wydarzenie „Narada” powtarza się. Zmienić tylko wystąpienie z dnia 8 marca 2027 "
                            "czy całą serię?"));
    QCOMPARE(dialogAnswer.seen, answer != QMessageBox::Cancel);
    QCOMPARE(row(QStringLiteral("{SERIES}")).value("SUBJECT").toString(), seriesSubject);
    // The series keeps its first start in every case.
    QCOMPARE(row(QStringLiteral("{SERIES}")).value("STARTTIME").toDateTime(), at(3, 1, 10));
    QVERIFY(rule.exec(QStringLiteral("SELECT EXDATE FROM PLAN_RECURRENCE WHERE KEY = '{SERIES}'")) && rule.next());
    QCOMPARE(rule.value(0).toString(), exceptions);
    QCOMPARE(rowCount(), rows);
    // The week shows the occurrence with the subject it was given, whichever way it was stored.
    QCOMPARE(m_page->DBDaySource->items().size(), size_t(1));
    QCOMPARE(m_page->DBDaySource->items().front()->Subject,
             answer == QMessageBox::Cancel ? QStringLiteral("Narada") : QStringLiteral("Narada zmieniona"));
}

// A new event made weekly on Mondays and Wednesdays, four times, in the dialog: the rule is stored
// and the following week shows its occurrences.
void TestPlannerPage::weeklyMeetingFromTheDialog()
{
    RecordingPresenter presenter;
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 1));
    TPlannerView *view = Control<TPlannerView>(m_page, "Planner");
    view->ensureRowVisible(20);
    DialogAnswer answer;
    answer.arm([](TEventDialog *dialog) {
        auto *box = Control<QGroupBox>(dialog, "grpbxRecurrence");
        QVERIFY(box->isEnabled());
        Control<QComboBox>(box, "cmbFrequency")->setCurrentIndex(2); // "Co tydzień"
        // Column 0 below is 1 March, a Monday, so the weekday box for Monday comes already
        // checked.
        QVERIFY(Control<QCheckBox>(box, "chkMonday")->isChecked()); // the weekday of the event
        Control<QCheckBox>(box, "chkWednesday")->setChecked(true);
        Control<QComboBox>(box, "cmbEnding")->setCurrentIndex(2); // a number of times
        Control<QSpinBox>(box, "spnCount")->setValue(4);
        save(dialog, QStringLiteral("Narada"));
    });
    // Column 0, row 20 is Monday 1 March at 10:00.
    doubleClick(view->viewport(), view->cellRect(0, 20).center());
    QVERIFY(answer.seen);
    QVERIFY(presenter.messages.isEmpty());
    QCOMPARE(rowCount(), 1);
    QSqlQuery rule(m_db);
    QVERIFY(rule.exec(QStringLiteral("SELECT RRULE FROM PLAN_RECURRENCE")) && rule.next());
    QCOMPARE(rule.value(0).toString(), QStringLiteral("FREQ=WEEKLY;COUNT=4;BYDAY=MO,WE"));

    // The week 1–7 March holds the Monday and Wednesday, and the next week the other two. That
    // makes four, so the third week is empty.
    QCOMPARE(m_page->DBDaySource->items().size(), size_t(2));
    Control<QAbstractButton>(m_page, "NextWeekButton")->click();
    QCOMPARE(m_page->DBDaySource->items().size(), size_t(2));
    Control<QAbstractButton>(m_page, "NextWeekButton")->click();
    QVERIFY(m_page->DBDaySource->items().empty());
}

KOMPENDO_TEST_MAIN(TestPlannerPage)
#include "tst_plannerpage.moc"
