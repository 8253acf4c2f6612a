// The planner page's iCalendar commands as the user runs them: the buttons, the import dialog,
// the progress dialog with "Anuluj", and the published calendar kept up to date after changes.
#include "CalendarFixture.h"
#include "Controls.h"
#include "DataSet.h"
#include "Database.h"
#include "KompendoApplication.h"
#include "PlannerKeys.h"
#include "PublishedCalendar.h"
#include "Recorders.h"
#include "planner/CalendarCommands.h"
#include "planner/CalendarImportDialog.h"
#include "planner/ItemSource.h"
#include "planner/PlannerModule.h"
#include "planner/PlannerPage.h"
#include "planner/WaitList.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <ctime>

// Each test slot gets a new fixture and presenter from init, while only the slots that call
// makePage get a page. cleanup tears down whatever was made, so a slot without a page leaves
// m_page null and resetting it does nothing.
class TestPlannerCalendar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonsBesideTheHtmlExport();
    void exportThroughTheButton();
    void importShowsEventsAndTasks();
    void importDialogSaysTheWindow();
    void refusedFileSaysWhy();
    void progressWithCancelOnALongImport();
    void publishedCalendarFollowsChanges();
    void publishedCalendarFailureSaidOnce();
    void weekToASpreadsheet();

private:
    // An empty publishedFile writes an ini with no [published_calendar] section, so the page
    // starts without a published calendar.
    void makePage(const QString &publishedFile = {});

    std::unique_ptr<CalendarFixture> m_f;
    // Records the message boxes shown and answers the file dialogs from the queues the tests fill.
    // A path has to be enqueued before the click that opens the dialog.
    std::unique_ptr<RecordingPresenter> m_presenter;
    // Stays null in importDialogSaysTheWindow, which builds its dialog on its own.
    std::unique_ptr<PlannerPage> m_page;
};

void TestPlannerCalendar::init()
{
    m_f = std::make_unique<CalendarFixture>();
    m_presenter = std::make_unique<RecordingPresenter>();
}

void TestPlannerCalendar::cleanup()
{
    // The order is the reverse of creation: the page goes before the presenter that answers its
    // dialogs and before the fixture whose folder it was pointed at.
    m_page.reset();
    m_presenter.reset();
    // Cleared so that a later slot which never calls makePage does not keep a program path into
    // this test's folder.
    SetProgramPathForTesting(QString());
    m_f.reset();
}

// The page as the main window makes it, with Pilotex.ini beside a program in the test's folder.
void TestPlannerCalendar::makePage(const QString &publishedFile)
{
    QFile ini(m_f->path(QStringLiteral("Pilotex.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // For example, makePage("/x/plan.ics") writes the two lines "[published_calendar]" and
    // "file=/x/plan.ics".
    if (!publishedFile.isEmpty())
        ini.write("[published_calendar]\nfile=" + publishedFile.toUtf8() + "\n");
    ini.close();
    // This is set after the ini is written and before the page is made. A published path of
    // "${APP_DIR}udostepniony/plan.ics" then ends up in the fixture's folder, because the program
    // named here lies there.
    SetProgramPathForTesting(m_f->path(QStringLiteral("Pilotex")));
    m_page = std::make_unique<PlannerPage>();
    // A fixed size gives the position comparisons in buttonsBesideTheHtmlExport and
    // weekToASpreadsheet a known layout to work in.
    m_page->resize(1200, 760);
    m_page->CreateAlarmHandler();
    m_page->CreatePlannerModule();
    // 1 March 2027 is a Monday, so the week shown runs from 01.03 to 07.03. The events the tests
    // add and the file name weekToASpreadsheet expects both fall in that week.
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 1));
    // isVisible() is true only once the widget and all its ancestors are shown, and the visibility
    // checks below depend on this call.
    m_page->show();
}

void TestPlannerCalendar::buttonsBesideTheHtmlExport()
{
    makePage();
    QCOMPARE(Control<QPushButton>(m_page, "ExportICalendarButton")->text(), QStringLiteral("Eksportuj do iCalendar"));
    QCOMPARE(Control<QToolButton>(m_page, "ImportICalendarButton")->text(), QStringLiteral("Importuj z iCalendar"));
    // Side by side on the row under "Eksportuj do HTML".
    QCOMPARE(Control<QPushButton>(m_page, "ExportICalendarButton")->y(),
             Control<QToolButton>(m_page, "ImportICalendarButton")->y());
    // A larger y is lower in the window, so the two calendar buttons sit below AdvGlassButton4.
    QVERIFY(Control<QPushButton>(m_page, "ExportICalendarButton")->y()
            > Control<QPushButton>(m_page, "AdvGlassButton4")->y());
    QVERIFY(Control<QPushButton>(m_page, "ExportICalendarButton")->x()
            < Control<QToolButton>(m_page, "ImportICalendarButton")->x());
    QVERIFY(Control<QToolButton>(m_page, "ImportICalendarButton")->isVisible());
}

void TestPlannerCalendar::exportThroughTheButton()
{
    makePage();
    // One event, inside the selected week. The export's summary and the parsed file must both
    // count exactly one.
    m_f->addEvent(QStringLiteral("{11111111-2222-3333-4444-555555555555}"), QDateTime(QDate(2027, 3, 1), QTime(9, 0)),
                  QDateTime(QDate(2027, 3, 1), QTime(10, 0)), QStringLiteral("Narada"));
    // A name typed without its extension gets it.
    m_presenter->savePathsToChoose.enqueue(m_f->path(QStringLiteral("terminarz")));
    // The file is checked right after click(), so the export has to be finished by the time
    // click() returns.
    Control<QPushButton>(m_page, "ExportICalendarButton")->click();
    const QString file = m_f->path(QStringLiteral("terminarz.ics"));
    QVERIFY(QFile::exists(file));
    QCOMPARE(m_presenter->messages.size(), 1);
    QCOMPARE(m_presenter->messages.first().icon, QMessageBox::Information);
    QVERIFY2(m_presenter->messages.first().text.contains(QStringLiteral("wydarzenia: 1")),
             qPrintable(m_presenter->messages.first().text));
    // The Python script parses the file independently of the program. It returns an object whose
    // "events" array has one entry per VEVENT.
    QCOMPARE(ReadWithPython(QStringLiteral("read_icalendar.py"), file).value("events").toArray().size(), 1);

    // Cancelling the save dialog writes nothing and says nothing.
    m_presenter->messages.clear();
    // The first click used up the only queued path, so this click meets a save dialog with nothing
    // chosen.
    Control<QPushButton>(m_page, "ExportICalendarButton")->click();
    QVERIFY(m_presenter->messages.isEmpty());
}

void TestPlannerCalendar::importShowsEventsAndTasks()
{
    makePage();
    // The data is one VEVENT on 2 March 2027 at 08:00 UTC and one VTODO without dates. The event
    // falls inside the whole-year window passed below.
    m_f->writeFile(QStringLiteral("google.ics"),
                   Ics({"BEGIN:VEVENT", "UID:g1@google.com", "DTSTAMP:20270101T000000Z", "DTSTART:20270302T080000Z",
                        "DTEND:20270302T090000Z", "SUMMARY:Z Kalendarza Google", "END:VEVENT", "BEGIN:VTODO",
                        "UID:t1@google.com", "SUMMARY:Zadanie z telefonu", "END:VTODO"}));
    // The count is taken first because the wait list need not be empty, and the import must add
    // exactly one task.
    const int tasksBefore = Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskCount();
    // This calls the command directly, bypassing the dialog, with a recurrence window from 1
    // January to 31 December 2027.
    QVERIFY(m_page->calendarCommands()->ImportCalendar(m_f->path(QStringLiteral("google.ics")),
                                                       {QDate(2027, 1, 1), QDate(2027, 12, 31)}));
    QCOMPARE(m_presenter->texts().size(), 1);
    QVERIFY2(m_presenter->texts().first().contains(QStringLiteral("nowe wydarzenia: 1")),
             qPrintable(m_presenter->texts().first()));
    bool shown = false;
    // The loop ORs over every item, so a match anywhere in the day source counts.
    for (const auto &item : m_page->DBDaySource->items())
        shown = shown || item->Subject == QLatin1String("Z Kalendarza Google");
    QVERIFY(shown);
    // The new task is expected at the end of the list, hence the check on the last index.
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskCount(), tasksBefore + 1);
    QCOMPARE(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")
                 ->taskText(Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskCount() - 1),
             QStringLiteral("Zadanie z telefonu"));
    // The import's own connection is gone again.
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("plannerImport")));
}

void TestPlannerCalendar::importDialogSaysTheWindow()
{
    // No page is needed here. The presenter from init still answers the dialog's file chooser.
    CalendarImportDialog dialog;
    const RecurrenceWindow standard = RecurrenceWindow::standard();
    QCOMPARE(Control<QDateEdit>(&dialog, "RecurrenceFromEdit")->date(), standard.from);
    QCOMPARE(Control<QDateEdit>(&dialog, "RecurrenceToEdit")->date(), standard.to);
    // Import stays disabled until a file has been chosen.
    QVERIFY(!Control<QPushButton>(&dialog, "ImportCalendarButton")->isEnabled());
    // The path is never opened. Only the dialog's own state is checked.
    m_presenter->filesToChoose.enqueue(QStringLiteral("/tmp/kalendarz.ics"));
    Control<QPushButton>(&dialog, "ChooseCalendarFileButton")->click();
    QCOMPARE(dialog.filePath(), QStringLiteral("/tmp/kalendarz.ics"));
    QVERIFY(Control<QPushButton>(&dialog, "ImportCalendarButton")->isEnabled());
    // An end one day before the start leaves an empty window, for example from 2027-01-01 to
    // 2026-12-31, and import is disabled again.
    Control<QDateEdit>(&dialog, "RecurrenceToEdit")->setDate(standard.from.addDays(-1));
    QVERIFY(!Control<QPushButton>(&dialog, "ImportCalendarButton")->isEnabled());
}

void TestPlannerCalendar::refusedFileSaysWhy()
{
    makePage();
    // The file stops inside an event, with no END lines at all.
    m_f->writeFile(QStringLiteral("zly.ics"), "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Urwany");
    // A refused file makes the import return false and show exactly one Critical message.
    QVERIFY(!m_page->calendarCommands()->ImportCalendar(m_f->path(QStringLiteral("zly.ics")),
                                                        RecurrenceWindow::standard()));
    QCOMPARE(m_presenter->messages.size(), 1);
    QCOMPARE(m_presenter->messages.first().icon, QMessageBox::Critical);
    QVERIFY2(m_presenter->messages.first().text.contains(QStringLiteral("niepełny")),
             qPrintable(m_presenter->messages.first().text));
}

// A file that takes a while shows the progress dialog; its "Anuluj" stops the import, and the
// planner stays as it was.
void TestPlannerCalendar::progressWithCancelOnALongImport()
{
    makePage();
    // Events are appended until the data reaches 30 * 1024 * 1024 = 31,457,280 bytes. Each event
    // gets its own UID (long-0, long-1, …), and all of them start on 1 March 2027 at 09:00 UTC and
    // last one hour.
    QByteArray data = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n";
    for (int i = 0; data.size() < 30 * 1024 * 1024; ++i)
        data += QStringLiteral("BEGIN:VEVENT\r\nUID:long-%1@test\r\nDTSTART:20270301T090000Z\r\nDURATION:PT1H\r\n"
                               "SUMMARY:Wydarzenie %1 z długim opisem, żeby plik był duży\r\nEND:VEVENT\r\n")
                    .arg(i)
                    .toUtf8();
    // The file is closed properly, so the cancel is the only thing that can stop the import.
    data += "END:VCALENDAR\r\n";
    m_f->writeFile(QStringLiteral("duzy.ics"), data);
    // Frees the roughly 30 MiB copy before the import reads the file.
    data.clear();
    QString label;
    QString cancelText;
    // The timer fires every 50 ms, but only while the import lets the event loop run, since
    // ImportCalendar is called synchronously below.
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<QProgressDialog *>(widget);
            // The empty-label guard makes the lambda act only on the first visible progress
            // dialog. Later ticks do nothing.
            if (progress && progress->isVisible() && label.isEmpty()) {
                label = progress->labelText();
                // The cancel button is read as the first QPushButton child of the dialog.
                cancelText = progress->findChild<QPushButton *>()->text();
                // cancel() sets the dialog's wasCanceled flag, which the import has to notice and
                // stop on.
                progress->cancel();
            }
        }
    });
    watcher.start(50);
    QVERIFY(!m_page->calendarCommands()->ImportCalendar(m_f->path(QStringLiteral("duzy.ics")),
                                                        RecurrenceWindow::standard()));
    QVERIFY2(label.contains(QStringLiteral("duzy.ics")), qPrintable(label));
    QCOMPARE(cancelText, QStringLiteral("Anuluj"));
    // The single text must be the cancellation notice, with no error box next to it.
    QCOMPARE(m_presenter->texts(), QStringList{QStringLiteral("Import przerwano. Terminarz pozostał bez zmian.")});
    // After the cancel, not a single event may remain stored.
    QCOMPARE(m_f->eventCount(), 0);
}

void TestPlannerCalendar::publishedCalendarFollowsChanges()
{
    // This is where ${APP_DIR} in the ini below must resolve to.
    const QString published = m_f->path(QStringLiteral("udostepniony/plan.ics"));
    // The test creates the folder itself. Only the file inside it is left to the page.
    QVERIFY(QDir().mkpath(m_f->path(QStringLiteral("udostepniony"))));
    makePage(QStringLiteral("${APP_DIR}udostepniony/plan.ics"));
    // The commands hold a published calendar once the ini names a file.
    QVERIFY(m_page->calendarCommands()->publishedCalendar());
    // Written once at start.
    QTRY_VERIFY(QFile::exists(published));
    // Zero events, because this test added none before the page was made.
    QCOMPARE(ReadWithPython(QStringLiteral("read_icalendar.py"), published).value("events").toArray().size(), 0);

    // The item only becomes a saved change after its subject is set and Update() is called.
    TPlannerItem *item = m_page->DBDaySource->insertItem(QDateTime(QDate(2027, 3, 2), QTime(10, 0)),
                                                         QDateTime(QDate(2027, 3, 2), QTime(11, 0)));
    item->Subject = QStringLiteral("Nowe spotkanie");
    item->Update();
    // The poll lets the republish finish after Update() has returned.
    QTRY_COMPARE(ReadWithPython(QStringLiteral("read_icalendar.py"), published).value("events").toArray().size(), 1);
    QCOMPARE(ReadWithPython(QStringLiteral("read_icalendar.py"), published)
                 .value("events")
                 .toArray()
                 .at(0)
                 .toObject()
                 .value("summary")
                 .toString(),
             QStringLiteral("Nowe spotkanie"));
    m_page->AddTask(QStringLiteral("Zadanie do opublikowania"));
    QTRY_COMPARE(ReadWithPython(QStringLiteral("read_icalendar.py"), published).value("todos").toArray().size(),
                 Control<TPlannerWaitList>(m_page, "PlannerWaitList1")->taskCount());
    m_page->DBDaySource->deleteItem(item);
    QTRY_COMPARE(ReadWithPython(QStringLiteral("read_icalendar.py"), published).value("events").toArray().size(), 0);
    // A run with no failure shows no message at all.
    QVERIFY(m_presenter->messages.isEmpty());
}

// A shared folder that is away is said once, not at every change.
void TestPlannerCalendar::publishedCalendarFailureSaidOnce()
{
    // The folder does not exist, so the first write fails.
    makePage(QStringLiteral("/nie/ma/takiego/folderu/plan.ics"));
    QTRY_COMPARE(m_presenter->messages.size(), 1);
    QCOMPARE(m_presenter->messages.first().icon, QMessageBox::Warning);
    QVERIFY2(m_presenter->messages.first().text.contains(QStringLiteral("/nie/ma/takiego/folderu/plan.ics")),
             qPrintable(m_presenter->messages.first().text));
    m_page->AddTask(QStringLiteral("Zmiana"));
    // publishNow() reports the failure as false, yet after a second failed attempt the message
    // count stays at one.
    QVERIFY(!m_page->calendarCommands()->publishedCalendar()->publishNow());
    QCOMPARE(m_presenter->messages.size(), 1);
}

// The seven days shown, in the order of their starts, with dates and times as dates.
void TestPlannerCalendar::weekToASpreadsheet()
{
    // Both events are stored before makePage, so the page loads them when it is made. The later
    // one is added first, so sorting by start can be checked. Its text "a\rb" is expected back as
    // "a\nb", and its 15-minute time as the number 15 in the last column.
    m_f->addEvent(QStringLiteral("{22222222-2222-3333-4444-555555555555}"), QDateTime(QDate(2027, 3, 3), QTime(14, 0)),
                  QDateTime(QDate(2027, 3, 3), QTime(15, 0)), QStringLiteral("Później"), QStringLiteral("a\rb"), 1,
                  QStringLiteral("Uwaga"), QTime(0, 15));
    m_f->addEvent(QStringLiteral("{11111111-2222-3333-4444-555555555555}"), QDateTime(QDate(2027, 3, 1), QTime(9, 0)),
                  QDateTime(QDate(2027, 3, 1), QTime(10, 0)), QStringLiteral("Wcześniej"));
    makePage();
    // The button shares AdvGlassButton4's row.
    QVERIFY(Control<QToolButton>(m_page, "WeekSheetButton")->isVisible());
    QCOMPARE(Control<QToolButton>(m_page, "WeekSheetButton")->y(),
             Control<QPushButton>(m_page, "AdvGlassButton4")->y());
    const QString file = m_f->path(QStringLiteral("tydzien.ods"));
    m_presenter->savePathsToChoose.enqueue(file);
    // Only the action named ExportOdsAction is triggered. Other actions in the menu are left
    // alone.
    for (QAction *action : Control<QToolButton>(m_page, "WeekSheetButton")->menu()->actions()) {
        if (action->objectName() == QLatin1String("ExportOdsAction"))
            action->trigger();
    }
    // The suggested name carries the displayed week, Monday 01.03.2027 to Sunday 07.03.2027.
    QVERIFY2(m_presenter->saveDialogStartPaths.value(0).endsWith(QStringLiteral("Terminarz 01.03.2027–07.03.2027.ods")),
             qPrintable(m_presenter->saveDialogStartPaths.value(0)));
    // The reader returns an array of sheets, and the export writes its rows to the first one.
    const QJsonObject sheet = RunPythonReader(QStringLiteral("read_spreadsheet.py"), file).array().at(0).toObject();
    const QJsonArray rows = sheet.value("rows").toArray();
    // Three rows: a header plus the two events.
    QCOMPARE(rows.size(), 3);
    // Row 1 is the 1 March event even though it was added second. Column 3 holds the subject.
    QCOMPARE(rows.at(1).toArray().at(3).toArray(), QJsonArray({"string", "Wcześniej"}));
    // The day, the start and the end come back as typed date cells.
    QCOMPARE(rows.at(2).toArray(),
             QJsonArray({QJsonArray{"date", "2027-03-03"}, QJsonArray{"date", "2027-03-03T14:00:00"},
                         QJsonArray{"date", "2027-03-03T15:00:00"}, QJsonArray{"string", "Później"},
                         QJsonArray{"string", "a\nb"}, QJsonArray{"float", 15}}));
}

int main(int argc, char *argv[])
{
    // TZ is set before the application is created, and tzset() makes the C library reread it.
    // Local times such as 09:00 on 1 March 2027 then convert the same way on any machine.
    qputenv("TZ", "Europe/Warsaw");
    tzset();
    KompendoApplication app(argc, argv);
    // A fixed 96 DPI keeps widget geometry the same across displays, which the position checks
    // rely on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPlannerCalendar test;
    // Records this source's location for Qt Test's test-data lookup.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plannercalendar.moc"
