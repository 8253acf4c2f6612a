// Ctrl+Z in the day view on a real planner database: a deleted event comes back under its key with
// every column, moves and resizes (by the mouse and the keyboard) go back to their times, a step
// that meets another user's change is reported and dropped, and the steps kept.
#include "MouseInput.h"
#include "PlannerFixture.h"
#include "Recorders.h"
#include "TestMain.h"

namespace {

// Press and release at the same point with no move between them, so the view takes it as a click
// and not a drag. The release reports no button still held.
void click(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// The key goes to the view itself, which handles Ctrl+Z. Each press takes back at most one step.
void undoKey(PlannerFixture &f)
{
    QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
}

// Reads the times from the stored row rather than from the view's item, so every check made with
// it is on what reached the table.
QPair<QDateTime, QDateTime> storedTimes(PlannerFixture &f, const QString &key)
{
    const QVariantMap row = f.row(key);
    return {row.value("STARTTIME").toDateTime(), row.value("ENDTIME").toDateTime()};
}

} // namespace

class TestPlannerUndo : public QObject
{
    Q_OBJECT
private slots:
    void deletedEventComesBackWithItsKeyAndAlarm_data();
    void deletedEventComesBackWithItsKeyAndAlarm();
    void movesAndResizesGoBackOneByOne();
    void stepThatMeetsAnotherUsersChangeIsReportedAndDropped_data();
    void stepThatMeetsAnotherUsersChangeIsReportedAndDropped();
    void keepsTheLatestFiftyStepsOfTheDaysShown();
};

void TestPlannerUndo::deletedEventComesBackWithItsKeyAndAlarm_data()
{
    QTest::addColumn<bool>("byGlyph");
    QTest::newRow("Delete key") << false;
    QTest::newRow("delete button of the box") << true;
}

void TestPlannerUndo::deletedEventComesBackWithItsKeyAndAlarm()
{
    QFETCH(bool, byGlyph);
    RecordingPresenter presenter;
    PlannerFixture f;
    const QString key = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000DE1E}");
    // The row is written by SQL rather than by addRow so that it also carries the alarm and notes
    // columns. The notes hold a carriage return, and the alarm's lead time of fifteen minutes sits
    // in the time part of a date-time value.
    f.exec(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, "
                          "ALARM_MESSAGE, ALARM_TIME_BEFORE) VALUES (?, ?, ?, 'Przegląd', ?, 1, 'Za kwadrans', ?)"),
           {key, at(3, 3, 10), at(3, 3, 11, 30), QStringLiteral("Sala 2\rRzutnik"),
            QDateTime(QDate(1899, 12, 30), QTime(0, 15))});
    f.addRow(QStringLiteral("other"), at(3, 4, 9), at(3, 4, 10), QStringLiteral("Inne"));
    f.source.reload();
    // Taken before the delete and compared whole after the undo, so the key and every column must
    // come back exactly as they were.
    const QVariantMap stored = f.row(key);
    f.view.ensureRowVisible(20);
    if (byGlyph) {
        // With byGlyph the centre of the delete glyph drawn on the event's box is clicked;
        // otherwise the event is selected and Delete is pressed.
        click(f.viewport(), f.view.deleteGlyphRect(f.item(key), 2).center());
    } else {
        f.view.selectItem(f.item(key));
        QTest::keyClick(&f.view, Qt::Key_Delete);
    }
    // Both the row and the view's item must be gone before the undo, or a delete that never
    // happened would pass as an undo.
    QVERIFY(f.row(key).isEmpty());
    QVERIFY(!f.item(key));

    undoKey(f);
    QCOMPARE(f.row(key), stored);
    // Two rows: the event is restored once, and the other row is untouched.
    QCOMPARE(f.rowCount(), 2);
    TPlannerItem *back = f.item(key);
    QVERIFY(back);
    QCOMPARE(f.view.selectedItem(), back);
    QVERIFY(back->Alarm.Active);
    QCOMPARE(back->Alarm.Message, QStringLiteral("Za kwadrans"));
    // The notes come back split at the carriage return into two lines.
    QCOMPARE(back->Notes, (QStringList{"Sala 2", "Rzutnik"}));
    QVERIFY(!f.view.itemRect(back, 2).isEmpty());
    // Undoing the delete uses up its step, leaving none.
    QCOMPARE(f.view.undoSteps(), 0);
    // Shown again, it is an event like any other: it can be moved.
    QTest::keyClick(&f.view, Qt::Key_Down, Qt::ControlModifier);
    // Ctrl+Down moves the event half an hour, so 10:00–11:30 becomes 10:30–12:00 in the table.
    QCOMPARE(storedTimes(f, key), qMakePair(at(3, 3, 10, 30), at(3, 3, 12)));
    QVERIFY(presenter.messages.isEmpty());
}

// The latest step first, each one stored: two keyboard steps, a drag, and a resize by the mouse.
void TestPlannerUndo::movesAndResizesGoBackOneByOne()
{
    RecordingPresenter presenter;
    PlannerFixture f;
    const QString key = QStringLiteral("u");
    f.addRow(key, at(3, 2, 10), at(3, 2, 11), QStringLiteral("Cofnij"));
    f.source.reload();
    f.view.ensureRowVisible(20);
    // Column 1, row 20 holds the event's start (Tue 10:00) and column 2, row 22 is Wed 11:00. The
    // drag shifts the event a day and an hour and keeps its length, each row being half an hour.
    drag(f.viewport(), f.view.cellRect(1, 20).center(), f.view.cellRect(2, 22).center()); // Wed 11-12
    QRect box = f.view.itemRect(f.item(key), 2);
    // Grabbing one pixel above the box's bottom edge resizes it rather than moving it. Dropping 3
    // pixels into row 25 sets the end to 12:30.
    drag(f.viewport(), QPoint(box.center().x(), box.bottom() - 1),
         QPoint(box.center().x(), f.view.cellRect(2, 25).top() + 3)); // Wed 11-12:30
    f.view.selectItem(f.item(key));
    QTest::keyClick(&f.view, Qt::Key_Right, Qt::ControlModifier); // Thu 11-12:30
    QTest::keyClick(&f.view, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier); // Thu 11-13
    QCOMPARE(storedTimes(f, key), qMakePair(at(3, 4, 11), at(3, 4, 13)));
    // One step each for the drag, the resize and the two keys.
    QCOMPARE(f.view.undoSteps(), 4);

    // The states expected after each Ctrl+Z: the latest step is undone first, and the original
    // times come last.
    const QList<QPair<QDateTime, QDateTime>> back{{at(3, 4, 11), at(3, 4, 12, 30)},
                                                  {at(3, 3, 11), at(3, 3, 12, 30)},
                                                  {at(3, 3, 11), at(3, 3, 12)},
                                                  {at(3, 2, 10), at(3, 2, 11)}};
    for (const auto &times : back) {
        undoKey(f);
        QCOMPARE(storedTimes(f, key), times);
        QCOMPARE(f.item(key)->Start, times.first);
        QCOMPARE(f.view.selectedItem(), f.item(key));
        // The selected day column follows the event: its date counted in days from the view's
        // first day, dayAt(0).
        QCOMPARE(f.view.selection().day, int(f.view.dayAt(0).daysTo(times.first.date())));
    }
    QCOMPARE(f.view.undoSteps(), 0);
    undoKey(f); // nothing left: nothing happens
    QCOMPARE(storedTimes(f, key), back.last());
    // No step in the whole run was reported as failing.
    QVERIFY(presenter.messages.isEmpty());
}

void TestPlannerUndo::stepThatMeetsAnotherUsersChangeIsReportedAndDropped_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("readAgain");
    QTest::addColumn<QString>("told");
    QTest::newRow("changed, shown after the days were read again")
        << QStringLiteral("changed") << true << QStringLiteral("zmienił w międzyczasie inny użytkownik");
    QTest::newRow("changed, not read yet")
        << QStringLiteral("changed") << false << QStringLiteral("zmienił w międzyczasie inny użytkownik");
    QTest::newRow("deleted, gone from the view")
        << QStringLiteral("deleted") << true << QStringLiteral("nie ma już w terminarzu");
    QTest::newRow("deleted, not read yet")
        << QStringLiteral("deleted") << false << QStringLiteral("nie ma już w terminarzu");
}

// The other user's change stays in the table; the step goes, the one before it still works.
void TestPlannerUndo::stepThatMeetsAnotherUsersChangeIsReportedAndDropped()
{
    QFETCH(QString, change);
    QFETCH(bool, readAgain);
    QFETCH(QString, told);
    RecordingPresenter presenter;
    PlannerFixture f;
    f.addRow(QStringLiteral("mine"), at(3, 2, 10), at(3, 2, 11), QStringLiteral("Moje"));
    f.addRow(QStringLiteral("theirs"), at(3, 3, 10), at(3, 3, 11), QStringLiteral("Wspólne"));
    f.source.reload();
    f.view.selectItem(f.item("mine"));
    // Each event is moved once by Ctrl+Down, giving two steps; the one on "theirs" is the latest.
    QTest::keyClick(&f.view, Qt::Key_Down, Qt::ControlModifier);
    f.view.selectItem(f.item("theirs"));
    QTest::keyClick(&f.view, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(f.view.undoSteps(), 2);
    // The change goes straight into the table, as another user's would, without the view knowing.
    if (change == QLatin1String("changed"))
        f.exec(QStringLiteral("UPDATE \"PLAN\" SET STARTTIME = ?, ENDTIME = ? WHERE KEY = 'theirs'"),
               {at(3, 5, 8), at(3, 5, 9)});
    else
        f.exec(QStringLiteral("DELETE FROM \"PLAN\" WHERE KEY = 'theirs'"));
    // With readAgain the source reads the days again first; without it the view still holds the
    // old item. Both paths must end the same way.
    if (readAgain)
        f.source.refresh();

    undoKey(f);
    QCOMPARE(presenter.messages.size(), 1);
    // The message must hold the words for its case, changed or deleted; the whole text is printed
    // if it does not.
    QVERIFY2(presenter.messages.front().text.contains(told), qPrintable(presenter.messages.front().text));
    if (change == QLatin1String("changed"))
        QCOMPARE(storedTimes(f, QStringLiteral("theirs")), qMakePair(at(3, 5, 8), at(3, 5, 9)));
    else
        QVERIFY(f.row(QStringLiteral("theirs")).isEmpty());
    // The failed step is dropped, not kept for another try, so one step is left.
    QCOMPARE(f.view.undoSteps(), 1);

    undoKey(f);
    // Undoing the "mine" step adds no message and restores its original times.
    QCOMPARE(presenter.messages.size(), 1);
    QCOMPARE(storedTimes(f, QStringLiteral("mine")), qMakePair(at(3, 2, 10), at(3, 2, 11)));
}

// At least the latest twenty steps: fifty are kept. Other days shown make the steps go, since
// their events are no longer there to take them back.
void TestPlannerUndo::keepsTheLatestFiftyStepsOfTheDaysShown()
{
    PlannerFixture f;
    f.addRow(QStringLiteral("many"), at(3, 1, 0), at(3, 1, 0, 30));
    f.source.reload();
    f.view.selectItem(f.item("many"));
    // Five more half-hour steps than the limit, so the oldest five must fall off.
    const int steps = PlannerUndo::Limit + 5;
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(&f.view, Qt::Key_Down, Qt::ControlModifier);
    // Each Ctrl+Down adds half an hour, so the start lies (Limit + 5) × 30 minutes after 00:00.
    QCOMPARE(storedTimes(f, QStringLiteral("many")).first, at(3, 1, 0).addSecs(steps * 30 * 60));
    QCOMPARE(f.view.undoSteps(), PlannerUndo::Limit);
    // Ctrl+Z is pressed once per step taken, but only Limit steps can be undone. The start stops 5
    // × 30 = 150 minutes after midnight, at 02:30, and the extra presses do nothing.
    for (int i = 0; i < steps; ++i)
        undoKey(f);
    QCOMPARE(storedTimes(f, QStringLiteral("many")).first, at(3, 1, 0).addSecs(5 * 30 * 60));

    QTest::keyClick(&f.view, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(f.view.undoSteps(), 1);
    // Showing another day drops the step taken on the day shown before.
    f.source.setDay(QDate(2027, 3, 8));
    QCOMPARE(f.view.undoSteps(), 0);
}

KOMPENDO_TEST_MAIN(TestPlannerUndo)
#include "tst_plannerundo.moc"
