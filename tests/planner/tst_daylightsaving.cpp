// The planner on the two nights the clocks change in Poland (TZ=Europe/Warsaw): on Sunday
// 28 March 2027 the clock jumps from 02:00 to 03:00, on Sunday 31 October 2027 from 03:00 back
// to 02:00. Every row, move and stored time must follow the clock printed beside the rows.
#include "Controls.h"
#include "MouseInput.h"
#include "PlannerFixture.h"
#include "Recorders.h"
#include "planner/EventDialog.h"

#include "KompendoApplication.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include <ctime>

namespace {

// The Mondays of the two weeks: the Sunday in question is the seventh day shown.
const QDate SpringWeek(2027, 3, 22);
// Monday of the autumn week; sundayOf adds Sunday's six days to either Monday to get the night the
// clocks change.
const QDate AutumnWeek(2027, 10, 25);
// The value serves both as a day offset from Monday and as the view's column index: Monday is
// column 0, Saturday is column 5 (Sunday - 1) and Sunday is column 6.
constexpr int Sunday = 6;

// Builds a local date-time, and main makes local time Warsaw's. A clock time inside the spring gap
// gives an invalid QDateTime, as zoneIsWarsaw checks, so every expected time here is one that
// exists, with gap times already moved to 03:00.
QDateTime clock(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute));
}

// Sends the four events Qt delivers for a real double click: a press and release, then the
// double-click event and a second release. The first press also selects the cell that the double
// click then acts on.
void doubleClick(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    sendMouse(widget, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

QDate sundayOf(const QDate &week)
{
    return week.addDays(Sunday);
}

} // namespace

class TestDaylightSaving : public QObject
{
    Q_OBJECT
private slots:
    void zoneIsWarsaw();
    void eventsAreDrawnInTheRowsOfTheirClockTimes_data();
    void eventsAreDrawnInTheRowsOfTheirClockTimes();
    void cellsCreateEventsAtTheirClockTimes_data();
    void cellsCreateEventsAtTheirClockTimes();
    void movesAndResizesAcrossTheChangedHour_data();
    void movesAndResizesAcrossTheChangedHour();
    void dialogTimeInTheGapIsStoredAsTheFirstValidTime();
    void storedTimeInTheGapIsReadAsTheFirstValidTime();
};

// Guards the other tests. An offset of one hour in winter, two in summer, and no 02:30 on the
// spring Sunday show that main's TZ took effect; without it the other rows would pass or fail for
// the wrong zone.
void TestDaylightSaving::zoneIsWarsaw()
{
    QCOMPARE(clock(QDate(2027, 1, 10), 12).offsetFromUtc(), 3600);
    QCOMPARE(clock(QDate(2027, 7, 10), 12).offsetFromUtc(), 7200);
    QVERIFY(!clock(sundayOf(SpringWeek), 2, 30).isValid());
}

void TestDaylightSaving::eventsAreDrawnInTheRowsOfTheirClockTimes_data()
{
    QTest::addColumn<QDate>("week");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("rows");
    const QDate spring = sundayOf(SpringWeek);
    const QDate autumn = sundayOf(AutumnWeek);
    // Rows are half hours counted by the printed clock from midnight, so 10:00 is row 20 and lasts
    // two rows to 11:00.
    QTest::newRow("spring 10:00") << SpringWeek << clock(spring, 10) << clock(spring, 11) << 20 << 2;
    // On the spring night 01:00-04:00 lasts two real hours but covers six rows, 2 to 7, including
    // the printed 02:00 and 02:30 rows that never happen: the height follows the clock, not
    // elapsed time.
    QTest::newRow("spring 01:00-04:00") << SpringWeek << clock(spring, 1) << clock(spring, 4) << 2 << 6;
    // 23:30 is row 47, the last. The end is the next day's start, so the box stops at the bottom
    // of Sunday.
    QTest::newRow("spring 23:30-24:00") << SpringWeek << clock(spring, 23, 30) << spring.addDays(1).startOfDay() << 47
                                        << 1;
    QTest::newRow("autumn 10:00") << AutumnWeek << clock(autumn, 10) << clock(autumn, 11) << 20 << 2;
    // The repeated hour adds no rows, so 23:00 on the autumn Sunday is still row 46, and it
    // reaches midnight in two rows.
    QTest::newRow("autumn 23:00-24:00") << AutumnWeek << clock(autumn, 23) << autumn.addDays(1).startOfDay() << 46 << 2;
    // 01:00-04:00 lasts four real hours that night, yet it is drawn over the same six rows as on
    // any other night.
    QTest::newRow("autumn 01:00-04:00") << AutumnWeek << clock(autumn, 1) << clock(autumn, 4) << 2 << 6;
}

void TestDaylightSaving::eventsAreDrawnInTheRowsOfTheirClockTimes()
{
    QFETCH(QDate, week);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, firstRow);
    QFETCH(int, rows);
    // The fixture shows the week from the given Monday, and reload reads the new row into the
    // source before any geometry is asked for.
    PlannerFixture f(week);
    f.addRow(QStringLiteral("e"), start, end, QStringLiteral("Zdarzenie"));
    f.source.reload();
    f.view.ensureRowVisible(firstRow);
    const QRect box = f.view.itemRect(f.item("e"), Sunday);
    // Boxes are inset one pixel at the top and one at the bottom. For six rows the height is 6 ×
    // rowHeight − 2.
    QCOMPARE(box.top(), f.view.cellRect(Sunday, firstRow).top() + 1);
    QCOMPARE(box.height(), rows * f.view.rowHeight() - 2);
    // Saturday's column must stay empty, so no time near midnight or in the changed hour is
    // shifted onto the day before.
    QVERIFY(f.view.itemRect(f.item("e"), Sunday - 1).isEmpty());
}

void TestDaylightSaving::cellsCreateEventsAtTheirClockTimes_data()
{
    QTest::addColumn<QDate>("week");
    QTest::addColumn<bool>("byInsert");
    QTest::addColumn<int>("row");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    const QDate spring = sundayOf(SpringWeek);
    const QDate autumn = sundayOf(AutumnWeek);
    // Each case runs twice: once by double click, once by clicking the cell and pressing Insert.
    // Both paths must reach the same stored times.
    for (const bool byInsert : {false, true}) {
        const char *how = byInsert ? "Insert" : "double click";
        // A new event fills the one row clicked, so it lasts half an hour: row 20 gives
        // 10:00-10:30.
        QTest::addRow("spring 10:00, %s", how)
            << SpringWeek << byInsert << 20 << clock(spring, 10) << clock(spring, 10, 30);
        // Row 47's half hour ends at midnight, stored as the next day's start of day.
        QTest::addRow("spring 23:30, %s", how)
            << SpringWeek << byInsert << 47 << clock(spring, 23, 30) << spring.addDays(1).startOfDay();
        // The row printed 02:00 does not exist that night: the event starts when the clock goes on.
        QTest::addRow("spring 02:00, %s", how)
            << SpringWeek << byInsert << 4 << clock(spring, 3) << clock(spring, 3, 30);
        // After the repeated hour rows are still counted by the clock, so autumn 10:00 is row 20,
        // as on any day.
        QTest::addRow("autumn 10:00, %s", how)
            << AutumnWeek << byInsert << 20 << clock(autumn, 10) << clock(autumn, 10, 30);
        QTest::addRow("autumn 23:00, %s", how)
            << AutumnWeek << byInsert << 46 << clock(autumn, 23) << clock(autumn, 23, 30);
    }
}

void TestDaylightSaving::cellsCreateEventsAtTheirClockTimes()
{
    QFETCH(QDate, week);
    QFETCH(bool, byInsert);
    QFETCH(int, row);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    RecordingPresenter presenter;
    PlannerFixture f(week);
    // As the planner page does on a double click on the grid.
    QObject::connect(&f.view, &TPlannerView::plannerDblClick, &f.view, [&f] { f.view.createItemAtSelection(); });
    f.view.ensureRowVisible(row);
    const QPoint cell = f.view.cellRect(Sunday, row).center();
    if (byInsert) {
        // The press and release select the one cell, and Insert then creates over that selection
        // without going through plannerDblClick.
        sendMouse(f.viewport(), QEvent::MouseButtonPress, cell, Qt::LeftButton, Qt::LeftButton);
        sendMouse(f.viewport(), QEvent::MouseButtonRelease, cell, Qt::LeftButton, Qt::NoButton);
        QTest::keyClick(&f.view, Qt::Key_Insert);
    } else {
        doubleClick(f.viewport(), cell);
    }
    // The view generates the key, so it is read from the only item rather than known in advance.
    QCOMPARE(f.rowCount(), 1);
    const QString key = f.source.items().front()->Key;
    const QVariantMap stored = f.row(key);
    QCOMPARE(stored.value("STARTTIME").toDateTime(), start);
    QCOMPARE(stored.value("ENDTIME").toDateTime(), end);
    // No message may appear: a time in the gap must be moved forward, not refused.
    QVERIFY(presenter.messages.isEmpty());
}

void TestDaylightSaving::movesAndResizesAcrossTheChangedHour_data()
{
    QTest::addColumn<QDate>("week");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    const QDate spring = sundayOf(SpringWeek);
    const QDate autumn = sundayOf(AutumnWeek);
    // The event lies at 01:00-01:30 on the Sunday; the gesture ends in the row given.
    QTest::newRow("spring move down to 04:00") << SpringWeek << "move" << 8 << clock(spring, 4) << clock(spring, 4, 30);
    // Row 5 is printed 02:30, which does not exist that night. The dropped event starts at 03:00,
    // the first valid time, and keeps its half hour.
    QTest::newRow("spring move into the gap") << SpringWeek << "move" << 5 << clock(spring, 3) << clock(spring, 3, 30);
    // The end edge is dropped just below row 10's top, the 05:00 boundary. With the start kept at
    // 01:00 the stored event lasts three real hours on the spring night.
    QTest::newRow("spring end to 05:00") << SpringWeek << "end" << 10 << clock(spring, 1) << clock(spring, 5);
    QTest::newRow("autumn move down to 04:00") << AutumnWeek << "move" << 8 << clock(autumn, 4) << clock(autumn, 4, 30);
    // The same gesture in autumn stores 01:00-05:00, five real hours, since the rows count clock
    // time.
    QTest::newRow("autumn end to 05:00") << AutumnWeek << "end" << 10 << clock(autumn, 1) << clock(autumn, 5);
    // Dropped in Saturday's column at row 6: an ordinary night, so 03:00 there is a plain clock
    // time one day earlier.
    QTest::newRow("autumn move to Saturday 03:00")
        << AutumnWeek << "saturday" << 6 << clock(autumn.addDays(-1), 3) << clock(autumn.addDays(-1), 3, 30);
}

void TestDaylightSaving::movesAndResizesAcrossTheChangedHour()
{
    QFETCH(QDate, week);
    QFETCH(QString, gesture);
    QFETCH(int, toRow);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    RecordingPresenter presenter;
    PlannerFixture f(week);
    const QDate sunday = sundayOf(week);
    f.addRow(QStringLiteral("m"), clock(sunday, 1), clock(sunday, 1, 30), QStringLiteral("Przesuń"));
    f.source.reload();
    // The view opens scrolled to working time. Scrolling to the top brings row 2 (01:00) into the
    // viewport so the drag can grab the box.
    f.view.verticalScrollBar()->setValue(0);
    const QRect box = f.view.itemRect(f.item("m"), Sunday);
    QVERIFY(!box.isEmpty());
    if (gesture == QLatin1String("end")) {
        // Grabbing one pixel above the box bottom takes the end edge rather than the body.
        // Dropping two pixels below toRow's top snaps the end to that row's top boundary.
        drag(f.viewport(), QPoint(box.center().x(), box.bottom() - 1),
             QPoint(box.center().x(), f.view.cellRect(Sunday, toRow).top() + 2));
    } else {
        // Grabbed in its only row, so that row goes to toRow.
        const int day = gesture == QLatin1String("saturday") ? Sunday - 1 : Sunday;
        drag(f.viewport(), box.center(), f.view.cellRect(day, toRow).center());
    }
    const QVariantMap stored = f.row(QStringLiteral("m"));
    QCOMPARE(stored.value("STARTTIME").toDateTime(), start);
    QCOMPARE(stored.value("ENDTIME").toDateTime(), end);
    QVERIFY(presenter.messages.isEmpty());
}

void TestDaylightSaving::dialogTimeInTheGapIsStoredAsTheFirstValidTime()
{
    RecordingPresenter presenter;
    PlannerFixture f(SpringWeek);
    const QDate spring = sundayOf(SpringWeek);
    f.addRow(QStringLiteral("d"), clock(spring, 9), clock(spring, 10), QStringLiteral("Dyżur"));
    f.source.reload();
    TPlannerItem *item = f.item("d");
    // The dialog edits the stored item, and the fixture's alarm handler is attached before it is
    // shown.
    auto *dialog = new TEventDialog;
    dialog->SetMode(TEventDialog::Mode::Edit);
    dialog->SetItem(item);
    dialog->SetAlarmHandler(&f.handler);
    // ShowModal blocks in its own event loop, so the edits are queued to run once that loop
    // starts. If Save leaves the dialog open, Cancel closes it, so the test fails on the result
    // instead of hanging.
    QTimer::singleShot(0, dialog, [dialog] {
        // 02:15 lies in the spring gap. It must be stored as 03:00, the first valid time, not as
        // 03:15 and not as NULL.
        Control<QTimeEdit>(dialog, "dtpkrDtWydTimeStart")->setTime(QTime(2, 15));
        Control<QTimeEdit>(dialog, "dtpkrDtWydTimeEnd")->setTime(QTime(4, 0));
        Control<QPushButton>(dialog, "btnSave")->click();
        if (dialog->isVisible())
            Control<QPushButton>(dialog, "btnCancel")->click();
    });
    QCOMPARE(dialog->ShowModal(), TEventDialog::Result::Saved);
    const QVariantMap stored = f.row(QStringLiteral("d"));
    // The NULL check comes first, so a gap time that was written as NULL fails here with a clear
    // cause.
    QVERIFY(!stored.value("STARTTIME").isNull());
    QCOMPARE(stored.value("STARTTIME").toDateTime(), clock(spring, 3));
    QCOMPARE(stored.value("ENDTIME").toDateTime(), clock(spring, 4));
    // The item in memory carries the same resolved start as the table row.
    QCOMPARE(item->Start, clock(spring, 3));
    // The week's window still finds it.
    f.source.reload();
    QVERIFY(f.item("d"));
    QVERIFY(presenter.messages.isEmpty());
}

void TestDaylightSaving::storedTimeInTheGapIsReadAsTheFirstValidTime()
{
    PlannerFixture f(SpringWeek);
    const QDate spring = sundayOf(SpringWeek);
    // Written by another program as clock text; 02:30 does not exist that night.
    f.exec(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT) "
                          "VALUES ('gap', '2027-03-28 02:30:00', '2027-03-28 05:00:00', 'Nocna zmiana')"));
    f.source.reload();
    TPlannerItem *item = f.item("gap");
    QVERIFY(item);
    // Reading the clock text resolves 02:30 to 03:00.
    QCOMPARE(item->Start, clock(spring, 3));
    // Monday's column stays empty, so the gap time is not read onto another day of the week.
    QVERIFY(f.view.itemRect(item, 0).isEmpty());
    f.view.ensureRowVisible(6);
    // 03:00 is row 6, and the box starts one pixel below that cell's top.
    QCOMPARE(f.view.itemRect(item, Sunday).top(), f.view.cellRect(Sunday, 6).top() + 1);

    // Storing it again writes the valid time, never NULL.
    item->Subject = QStringLiteral("Nocna zmiana, poprawiona");
    // Changing only the subject and storing rewrites the times from the item.
    item->Update();
    const QVariantMap stored = f.row(QStringLiteral("gap"));
    QCOMPARE(stored.value("STARTTIME").toDateTime(), clock(spring, 3));
    // 05:00 was a valid time, so it comes back unchanged.
    QCOMPARE(stored.value("ENDTIME").toDateTime(), clock(spring, 5));
}

// The zone is set before anything reads the clock, so every local time of the run is Warsaw's.
int main(int argc, char *argv[])
{
    // qputenv alone changes only the environment. tzset makes the C time functions reread TZ, so
    // they use Warsaw from here on.
    qputenv("TZ", "Europe/Warsaw");
    tzset();
    KompendoApplication app(argc, argv);
    // Fixed 96 DPI keeps fonts the same in pixels on every machine, so the pixel sizes the tests
    // compare do not depend on the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDaylightSaving test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_daylightsaving.moc"
