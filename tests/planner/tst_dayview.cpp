/*
 * Tests the planner's week view against its table: which events a seven-day window reads, where
 * their boxes, lanes and whole-day bars are drawn, and how drags, keys, double clicks and context
 * menus select, create, move, resize and delete events. Each test builds a PlannerFixture, puts
 * rows in with addRow or exec, calls reload or setDay so the source reads them, and only then
 * measures the view or sends input to its viewport. Results are checked both in the stored table
 * row and in the item in memory. RecordingPresenter collects user messages, which must stay empty
 * unless a store is made to fail on purpose. Times come from at(month, day, hour[, minute]); the
 * default week's column 0 is 1 March, and each column has 48 half-hour rows.
 */
#include "MouseInput.h"
#include "PlannerFixture.h"
#include "Recorders.h"
#include "TestMain.h"
#include "planner/EventFailure.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// A press and release at one point. The view treats this as a click, selecting the event or cell
// under it.
void click(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// Returns the sorted keys of the items the source holds, so a window is compared as a set whatever
// order the rows were read in.
QStringList keysOf(const TDBDaySource &source)
{
    QStringList keys;
    for (const auto &item : source.items())
        keys.append(item->Key);
    keys.sort();
    return keys;
}

} // namespace

class TestDayView : public QObject
{
    Q_OBJECT
private slots:
    void showsTheSevenDaysFromTheFirstDay();
    void multiDayEventIsShownInEveryDayItCovers();
    void headersArePolishWithTheLocaleSeparator();
    void startsScrolledToWorkingTime();
    void alarmColumnsMapBothWays_data();
    void alarmColumnsMapBothWays();
    void notesSplitAtAnyLineBreakAndJoinWithCr_data();
    void notesSplitAtAnyLineBreakAndJoinWithCr();
    void insertKeyStoresAnEmptyEventOverTheSelection();
    void deleteKeyAndDeleteGlyphRemoveTheRow();
    void movingRewritesStartAndEnd();
    void aDragIsShownWhileTheMouseMovesAndStoredOnceOnRelease();
    void resizingRewritesTheDraggedEdge();
    void overlappingEventsStandSideBySide();
    void keyboardMovesAndExtendsTheSelection();
    void arrowsSelectEventsSoThatEnterOpensAndDeleteRemovesThem();
    void headersShortenToWhatFits_data();
    void headersShortenToWhatFits();
    void doubleClicksReportEventOrSelection();
    void contextMenusOpenOnEventAndGrid();
    void everyEventInNarrowLanesHasADeleteGlyph();
    void insertWithAnEventSelectedActsOnTheEventsCells();
    void failedMoveLeavesTheEventWhereItWas_data();
    void failedMoveLeavesTheEventWhereItWas();
    void failedStoreThrowsAndLeavesTheListUsable_data();
    void failedStoreThrowsAndLeavesTheListUsable();
    void ctrlArrowsMoveAndResizeTheSelectedEvent_data();
    void ctrlArrowsMoveAndResizeTheSelectedEvent();
    void failedKeyboardMoveIsReportedAndTheEventStays_data();
    void failedKeyboardMoveIsReportedAndTheEventStays();
    void tabGoesThroughTheEventsAndLeavesTheView();
    void wholeDayEventsLieInTheBandOverTheHours();
    void wholeDayEventsPastTheBandAreCountedAndListed();
};

namespace {

// Shared data for the three failure tests. As the row names say, one kind has the row deleted
// behind the view's back and the other has the database refuse the value. makeStoreFail and
// failureText turn each name into the failure and its expected text.
void failureKinds()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("row deleted behind the view's back") << QStringLiteral("deleted");
    QTest::newRow("value the database refuses") << QStringLiteral("refused");
}

} // namespace

void TestDayView::showsTheSevenDaysFromTheFirstDay()
{
    // The fixture is built on another date first, so setDay below must read the March window
    // itself.
    PlannerFixture f(QDate(2027, 1, 1));
    // A row is read when it overlaps Monday 00:00 to the next Monday 00:00. A ends at 01:00 Monday
    // and is in; B starts exactly at the window's end and is out; D ends before the window starts.
    f.addRow(QStringLiteral("A-before-midnight"), at(2, 28, 23), at(3, 1, 1));
    f.addRow(QStringLiteral("B-day-after"), at(3, 8, 0), at(3, 8, 1));
    f.addRow(QStringLiteral("C-last-night"), at(3, 7, 23), at(3, 8, 2));
    f.addRow(QStringLiteral("D-ended-before"), at(2, 28, 20), at(2, 28, 22));
    f.addRow(QStringLiteral("E-inside"), at(3, 4, 10), at(3, 4, 11));
    f.source.setDay(QDate(2027, 3, 1));

    QCOMPARE(keysOf(f.source), (QStringList{"A-before-midnight", "C-last-night", "E-inside"}));
    QCOMPARE(f.view.dayAt(0), QDate(2027, 3, 1));
    QCOMPARE(f.view.dayAt(6), QDate(2027, 3, 7));
    // A is drawn in Monday's column and C in Sunday's, for the parts of them inside the week.
    QVERIFY(!f.view.itemRect(f.item("A-before-midnight"), 0).isEmpty());
    QVERIFY(!f.view.itemRect(f.item("C-last-night"), 6).isEmpty());

    // Another week: the window is read again.
    f.source.setDay(QDate(2027, 3, 8));
    // In the following week C is read again, since it still overlaps by its last two hours, and B
    // now lies at the window's start.
    QCOMPARE(keysOf(f.source), (QStringList{"B-day-after", "C-last-night"}));
}

void TestDayView::multiDayEventIsShownInEveryDayItCovers()
{
    PlannerFixture f;
    f.addRow(QStringLiteral("long"), at(3, 2, 10), at(3, 5, 12), QStringLiteral("Targi"));
    f.addRow(QStringLiteral("to-midnight"), at(3, 6, 22), at(3, 7, 0));
    f.source.reload();
    TPlannerItem *item = f.item(QStringLiteral("long"));
    QVERIFY(item);
    // The event runs from Tuesday 10:00 to Friday 12:00, so columns 1 to 4 are drawn, and Monday,
    // Saturday and Sunday are not.
    const QList<bool> expected{false, true, true, true, true, false, false};
    for (int day = 0; day < 7; ++day)
        QVERIFY2(f.view.itemRect(item, day).isEmpty() != expected.at(day), qPrintable(QString::number(day)));
    // A whole middle day is covered from top to bottom.
    QCOMPARE(f.view.itemRect(item, 2).height(), 48 * f.view.rowHeight() - 2);
    // An event ending at midnight does not spill into the next day.
    QVERIFY(!f.view.itemRect(f.item("to-midnight"), 5).isEmpty());
    QVERIFY(f.view.itemRect(f.item("to-midnight"), 6).isEmpty());
}

void TestDayView::headersArePolishWithTheLocaleSeparator()
{
    // The header is a static function of the date alone, so no view is needed. The leading space
    // is part of the expected text.
    QCOMPARE(TPlannerView::dayHeaderText(QDate(2027, 3, 1)), QStringLiteral(" poniedziałek 01.mar.2027"));
    QCOMPARE(TPlannerView::dayHeaderText(QDate(2027, 10, 6)), QStringLiteral(" środa 06.paź.2027"));
}

void TestDayView::startsScrolledToWorkingTime()
{
    PlannerFixture f;
    // A new view scrolls so that WorkStartRow is the top row; the scroll value is that row times
    // rowHeight.
    QCOMPARE(f.view.verticalScrollBar()->value(), TPlannerView::WorkStartRow * f.view.rowHeight());
    QCOMPARE(f.view.title(), QStringLiteral("Terminarz Velno"));
}

void TestDayView::alarmColumnsMapBothWays_data()
{
    // Only a stored 1 counts as an active alarm, so 0, 2 and NULL are all inactive. Writing the
    // row back stores 1 or 0, never NULL and never the original 2.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("written");
    QTest::newRow("1 is active") << QVariant(1) << true << 1;
    QTest::newRow("0 is not") << QVariant(0) << false << 0;
    QTest::newRow("2 is not") << QVariant(2) << false << 0;
    QTest::newRow("NULL is not") << QVariant() << false << 0;
}

void TestDayView::alarmColumnsMapBothWays()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, active);
    QFETCH(int, written);
    PlannerFixture f;
    // exec rather than addRow sets the alarm columns directly, NULL included. ALARM_TIME_BEFORE
    // holds the lead time in the time part of a date-time.
    f.exec(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, ALARM_F_AKTYWNY, ALARM_MESSAGE, "
                          "ALARM_TIME_BEFORE) VALUES ('k', ?, ?, 'Spotkanie', ?, 'Wyjdź', ?)"),
           {at(3, 2, 10), at(3, 2, 11), stored, QDateTime(QDate(1899, 12, 30), QTime(0, 45))});
    f.source.reload();
    TPlannerItem *item = f.item(QStringLiteral("k"));
    QVERIFY(item);
    QCOMPARE(item->Alarm.Active, active);
    QCOMPARE(item->Alarm.Message, QStringLiteral("Wyjdź"));
    QCOMPARE(item->Alarm.TimeBefore, QTime(0, 45));

    // Only the subject changes, yet Update rewrites the alarm columns from the item, which is why
    // a stored 2 comes back as 0.
    item->Subject = QStringLiteral("Spotkanie zarządu");
    item->Update();
    const QVariantMap row = f.row(QStringLiteral("k"));
    QCOMPARE(row.value("ALARM_F_AKTYWNY").toInt(), written);
    QVERIFY(!row.value("ALARM_F_AKTYWNY").isNull());
    QCOMPARE(row.value("SUBJECT").toString(), QStringLiteral("Spotkanie zarządu"));
    // The lead time round-trips with the same date part it was read with.
    QCOMPARE(row.value("ALARM_TIME_BEFORE").toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 45)));
}

void TestDayView::notesSplitAtAnyLineBreakAndJoinWithCr_data()
{
    QTest::addColumn<QString>("stored");
    // All three line-break forms must split into the same two lines. CR LF must not leave an empty
    // line between them.
    QTest::newRow("CR") << QStringLiteral("Pierwsza\rDruga");
    QTest::newRow("LF") << QStringLiteral("Pierwsza\nDruga");
    QTest::newRow("CR LF") << QStringLiteral("Pierwsza\r\nDruga");
}

void TestDayView::notesSplitAtAnyLineBreakAndJoinWithCr()
{
    QFETCH(QString, stored);
    PlannerFixture f;
    f.exec(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, NOTES) VALUES ('n', ?, ?, ?)"),
           {at(3, 3, 9), at(3, 3, 10), stored});
    f.source.reload();
    TPlannerItem *item = f.item(QStringLiteral("n"));
    QCOMPARE(item->Notes, (QStringList{"Pierwsza", "Druga"}));
    item->Update();
    // Writing joins with a single CR whatever form was read, and reading that back gives the same
    // two lines.
    QCOMPARE(f.row(QStringLiteral("n")).value("NOTES").toString(), QStringLiteral("Pierwsza\rDruga"));
    f.source.reload();
    QCOMPARE(f.item(QStringLiteral("n"))->Notes, (QStringList{"Pierwsza", "Druga"}));
}

void TestDayView::insertKeyStoresAnEmptyEventOverTheSelection()
{
    RecordingPresenter presenter;
    PlannerFixture f;
    // Row 20 is 10:00. It is scrolled into the viewport before its cells are measured and dragged
    // over.
    f.view.ensureRowVisible(20);
    // Select Wednesday 10:00-11:00 by dragging over two cells.
    drag(f.viewport(), f.view.cellRect(2, 20).center(), f.view.cellRect(2, 21).center());
    QTest::keyClick(&f.view, Qt::Key_Insert);

    QCOMPARE(f.rowCount(), 1);
    QCOMPARE(int(f.source.items().size()), 1);
    TPlannerItem *item = f.source.items().front().get();
    // The new key is a braced, uppercase GUID made by the view, so only its form can be checked.
    QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                .match(item->Key)
                .hasMatch());
    const QVariantMap row = f.row(item->Key);
    // Column 2 is Wednesday, 3 March. Rows 20 and 21 cover 10:00 to 11:00, since the end is the
    // bottom of the last selected cell.
    QCOMPARE(row.value("STARTTIME").toDateTime(), at(3, 3, 10));
    QCOMPARE(row.value("ENDTIME").toDateTime(), at(3, 3, 11));
    QCOMPARE(row.value("SUBJECT").toString(), QString());
    QCOMPARE(row.value("ALARM_F_AKTYWNY").toInt(), 0);
    // The created item becomes the selected one, and no dialog is left open for it.
    QCOMPARE(f.view.selectedItem(), item);
    QVERIFY(presenter.messages.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestDayView::deleteKeyAndDeleteGlyphRemoveTheRow()
{
    RecordingPresenter presenter;
    PlannerFixture f;
    f.addRow(QStringLiteral("by-key"), at(3, 1, 10), at(3, 1, 11), QStringLiteral("Klawisz"));
    f.addRow(QStringLiteral("by-glyph"), at(3, 2, 10), at(3, 2, 11), QStringLiteral("Przycisk"));
    f.source.reload();

    // A click on the box selects it, and Delete then removes both the table row and the item in
    // memory.
    click(f.viewport(), f.view.itemRect(f.item("by-key"), 0).center());
    QCOMPARE(f.view.selectedItem(), f.item("by-key"));
    QTest::keyClick(&f.view, Qt::Key_Delete);
    QVERIFY(f.row(QStringLiteral("by-key")).isEmpty());
    QVERIFY(!f.item("by-key"));

    // The glyph lies inside the Tuesday box. A click on it deletes the event without selecting it
    // first.
    const QRect glyph = f.view.deleteGlyphRect(f.item("by-glyph"), 1);
    QVERIFY(!glyph.isEmpty());
    click(f.viewport(), glyph.center());
    QVERIFY(f.row(QStringLiteral("by-glyph")).isEmpty());
    QCOMPARE(f.rowCount(), 0);
    QVERIFY(f.source.items().empty());
    QVERIFY(presenter.messages.isEmpty());
}

void TestDayView::movingRewritesStartAndEnd()
{
    PlannerFixture f;
    f.addRow(QStringLiteral("m"), at(3, 2, 10), at(3, 2, 11), QStringLiteral("Przesuń"));
    f.source.reload();
    f.view.ensureRowVisible(20);
    // Grab the event in its first cell and drop it one day later and an hour lower.
    drag(f.viewport(), f.view.cellRect(1, 20).center(), f.view.cellRect(2, 22).center());
    QVariantMap row = f.row(QStringLiteral("m"));
    // One column right is one day and two rows down is one hour, so Tuesday 10:00 becomes
    // Wednesday 11:00. The length and subject are kept.
    QCOMPARE(row.value("STARTTIME").toDateTime(), at(3, 3, 11));
    QCOMPARE(row.value("ENDTIME").toDateTime(), at(3, 3, 12));
    QCOMPARE(row.value("SUBJECT").toString(), QStringLiteral("Przesuń"));

    // Small jitter rounds to whole half hours: a quarter of a row is no move at all.
    const QPoint from = f.view.cellRect(2, 22).center();
    // A quarter of a row is less than half a row and rounds to no move, so the start is unchanged.
    drag(f.viewport(), from, from + QPoint(0, f.view.rowHeight() / 4));
    row = f.row(QStringLiteral("m"));
    QCOMPARE(row.value("STARTTIME").toDateTime(), at(3, 3, 11));
}

void TestDayView::aDragIsShownWhileTheMouseMovesAndStoredOnceOnRelease()
{
    PlannerFixture f;
    f.addRow(QStringLiteral("p"), at(3, 2, 10), at(3, 2, 11), QStringLiteral("Podgląd"));
    f.source.reload();
    f.view.ensureRowVisible(20);
    TPlannerItem *item = f.item("p");
    // Counts stores: a preview must emit none.
    QSignalSpy stores(&f.source, &TDBDaySource::itemChanged);
    // Presses in the event's first cell on Tuesday, then moves through Wednesday's rows 21 and 22
    // with the button held, without releasing.
    const auto press = [&] {
        sendMouse(f.viewport(), QEvent::MouseButtonPress, f.view.cellRect(1, 20).center(), Qt::LeftButton,
                  Qt::LeftButton);
        for (const int row : {21, 22})
            sendMouse(f.viewport(), QEvent::MouseMove, f.view.cellRect(2, row).center(), Qt::NoButton, Qt::LeftButton);
    };

    // While the mouse moves the view shows the event a day later; the event and its row stay.
    press();
    QVERIFY(!f.view.itemRect(item, 2).isEmpty());
    QVERIFY(f.view.itemRect(item, 1).isEmpty());
    QCOMPARE(item->Start, at(3, 2, 10));
    QCOMPARE(f.row(QStringLiteral("p")).value("STARTTIME").toDateTime(), at(3, 2, 10));
    QCOMPARE(stores.count(), 0);

    // Escape drops the preview: the event is shown where it is stored.
    QTest::keyClick(&f.view, Qt::Key_Escape);
    // The release that follows Escape must not store the preview that was dropped.
    sendMouse(f.viewport(), QEvent::MouseButtonRelease, f.view.cellRect(2, 22).center(), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!f.view.itemRect(item, 1).isEmpty());
    QCOMPARE(stores.count(), 0);

    // Released, the event is stored once, where it was shown.
    press();
    sendMouse(f.viewport(), QEvent::MouseButtonRelease, f.view.cellRect(2, 22).center(), Qt::LeftButton, Qt::NoButton);
    // Only the release stores, and it stores once, even though two moves were seen.
    QCOMPARE(stores.count(), 1);
    QCOMPARE(item->Start, at(3, 3, 11));
    QCOMPARE(f.row(QStringLiteral("p")).value("STARTTIME").toDateTime(), at(3, 3, 11));
    QVERIFY(!f.view.itemRect(item, 2).isEmpty());
}

void TestDayView::resizingRewritesTheDraggedEdge()
{
    PlannerFixture f;
    f.addRow(QStringLiteral("r"), at(3, 2, 10), at(3, 2, 11));
    f.source.reload();
    f.view.ensureRowVisible(20);
    // One pixel above the box bottom grabs the end edge. Dropping three pixels into row 24 snaps
    // to its top, 12:00.
    QRect box = f.view.itemRect(f.item("r"), 1);
    drag(f.viewport(), QPoint(box.center().x(), box.bottom() - 1),
         QPoint(box.center().x(), f.view.cellRect(1, 24).top() + 3));
    QCOMPARE(f.row(QStringLiteral("r")).value("ENDTIME").toDateTime(), at(3, 2, 12));
    QCOMPARE(f.row(QStringLiteral("r")).value("STARTTIME").toDateTime(), at(3, 2, 10));

    box = f.view.itemRect(f.item("r"), 1);
    // One pixel under the top grabs the start edge. Two pixels above row 19's top round to the
    // nearest boundary, 09:30.
    drag(f.viewport(), QPoint(box.center().x(), box.top() + 1),
         QPoint(box.center().x(), f.view.cellRect(1, 19).top() - 2));
    QCOMPARE(f.row(QStringLiteral("r")).value("STARTTIME").toDateTime(), at(3, 2, 9, 30));
    QCOMPARE(f.row(QStringLiteral("r")).value("ENDTIME").toDateTime(), at(3, 2, 12));

    // The end cannot pass the start: it stops half an hour after it.
    box = f.view.itemRect(f.item("r"), 1);
    drag(f.viewport(), QPoint(box.center().x(), box.bottom() - 1),
         QPoint(box.center().x(), f.view.cellRect(1, 10).top()));
    // Dropped at row 10 (05:00), far above the 09:30 start, the end is clamped to 10:00.
    QCOMPARE(f.row(QStringLiteral("r")).value("ENDTIME").toDateTime(), at(3, 2, 10));
}

void TestDayView::overlappingEventsStandSideBySide()
{
    PlannerFixture f;
    // a and b overlap, and b and c overlap, but a ends as c begins. So the three events need only
    // two lanes.
    f.addRow(QStringLiteral("a"), at(3, 4, 10), at(3, 4, 11));
    f.addRow(QStringLiteral("b"), at(3, 4, 10, 30), at(3, 4, 12));
    f.addRow(QStringLiteral("c"), at(3, 4, 11), at(3, 4, 11, 30));
    f.addRow(QStringLiteral("alone"), at(3, 4, 14), at(3, 4, 15));
    f.source.reload();
    const QRect a = f.view.itemRect(f.item("a"), 3);
    const QRect b = f.view.itemRect(f.item("b"), 3);
    const QRect c = f.view.itemRect(f.item("c"), 3);
    const QRect alone = f.view.itemRect(f.item("alone"), 3);
    QVERIFY(!a.intersects(b));
    QVERIFY(!b.intersects(c));
    QVERIFY(!a.intersects(c));
    QCOMPARE(c.left(), a.left()); // c takes the lane a has left
    // alone has no neighbour and takes the whole column, which is wider than about two of the
    // lanes a, b and c share.
    QVERIFY(alone.width() > 2 * a.width() - 4);
}

void TestDayView::keyboardMovesAndExtendsTheSelection()
{
    PlannerFixture f;
    // Selects Monday row 16, 08:00. A plain Down moves the single cell to row 17; each Shift+Down
    // then extends toRow while fromRow stays.
    f.view.selectCells(0, 16, 16);
    QTest::keyClick(&f.view, Qt::Key_Down);
    QTest::keyClick(&f.view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&f.view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(f.view.selection().fromRow, 17);
    QCOMPARE(f.view.selection().toRow, 19);
    QTest::keyClick(&f.view, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(f.view.selection().toRow, 18);
    // Rows 17 to 18 cover 08:30 to 09:30, the end being the bottom of the last selected row.
    QCOMPARE(f.view.selectionStart(), at(3, 1, 8, 30));
    QCOMPARE(f.view.selectionEnd(), at(3, 1, 9, 30));
    QTest::keyClick(&f.view, Qt::Key_Right);
    QCOMPARE(f.view.selection().day, 1);
    // Two Lefts from column 1 stop at column 0, so the selection never leaves the days shown.
    QTest::keyClick(&f.view, Qt::Key_Left);
    QTest::keyClick(&f.view, Qt::Key_Left);
    QCOMPARE(f.view.selection().day, 0);
    // End goes to the last row, 23:30, whose end is the next day's midnight, and scrolls the view
    // to the bottom.
    QTest::keyClick(&f.view, Qt::Key_End);
    QCOMPARE(f.view.selection().fromRow, 47);
    QCOMPARE(f.view.selectionEnd(), QDate(2027, 3, 2).startOfDay());
    QVERIFY(f.view.verticalScrollBar()->value() == f.view.verticalScrollBar()->maximum());
}

// Arrows move the cell and select the event drawn over it; Left and Right go through events side
// by side before they leave the day; Up and Down leave an event at its edge.
void TestDayView::arrowsSelectEventsSoThatEnterOpensAndDeleteRemovesThem()
{
    PlannerFixture f;
    f.addRow(QStringLiteral("long"), at(3, 2, 10), at(3, 2, 11, 30), QStringLiteral("Szkolenie"));
    f.addRow(QStringLiteral("beside"), at(3, 2, 10, 30), at(3, 2, 11), QStringLiteral("Telefon"));
    f.addRow(QStringLiteral("next day"), at(3, 3, 10), at(3, 3, 10, 30));
    f.source.reload();
    QSignalSpy opened(&f.view, &TPlannerView::itemDblClick);
    QSignalSpy created(&f.view, &TPlannerView::plannerDblClick);
    f.view.selectCells(1, 19, 19); // Tuesday 9:30, free
    QTest::keyClick(&f.view, Qt::Key_Down);
    QCOMPARE(f.view.selectedItem(), f.item("long"));
    // Return on a selected event reports it through itemDblClick, never through plannerDblClick.
    QTest::keyClick(&f.view, Qt::Key_Return);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).at(0).value<TPlannerItem *>(), f.item("long"));
    QCOMPARE(created.size(), 0);

    QTest::keyClick(&f.view, Qt::Key_Down); // from the event's last cell (11:00) out of it
    QCOMPARE(f.view.selectedItem(), nullptr);
    QCOMPARE(f.view.selectionStart(), at(3, 2, 11, 30));
    QTest::keyClick(&f.view, Qt::Key_Up);
    QCOMPARE(f.view.selectedItem(), f.item("long"));
    QTest::keyClick(&f.view, Qt::Key_Up); // and out at its top
    QCOMPARE(f.view.selectedItem(), nullptr);
    QCOMPARE(f.view.selectionStart(), at(3, 2, 9, 30));

    QTest::keyClick(&f.view, Qt::Key_Down); // back onto the event
    QCOMPARE(f.view.selectedItem(), f.item("long"));
    QTest::keyClick(&f.view, Qt::Key_Right); // to the one beside it
    QCOMPARE(f.view.selectedItem(), f.item("beside"));
    QTest::keyClick(&f.view, Qt::Key_Right); // out of the day, at the same time: Wednesday 10:30 is free
    QCOMPARE(f.view.selection().day, 2);
    QCOMPARE(f.view.selectedItem(), nullptr);
    QTest::keyClick(&f.view, Qt::Key_Left); // back from the right: the rightmost of the pair
    QCOMPARE(f.view.selectedItem(), f.item("beside"));
    QTest::keyClick(&f.view, Qt::Key_Left);
    QCOMPARE(f.view.selectedItem(), f.item("long"));
    // With no event selected, Wednesday 10:30 (row 21) is free. Up reaches row 20, where the
    // next-day event lies.
    f.view.selectItem(nullptr);
    f.view.selectCells(2, 21, 21);
    QTest::keyClick(&f.view, Qt::Key_Up);
    QCOMPARE(f.view.selectedItem(), f.item("next day"));
    QTest::keyClick(&f.view, Qt::Key_Left); // Tuesday 10:00: only the long one is drawn there
    QCOMPARE(f.view.selectedItem(), f.item("long"));

    // Delete acts on the selected event, and the other two rows stay.
    QTest::keyClick(&f.view, Qt::Key_Delete);
    QCOMPARE(f.rowCount(), 2);
    QVERIFY(f.row(QStringLiteral("long")).isEmpty());
    QTest::keyClick(&f.view, Qt::Key_Return); // no event under the cells any more: a new one
    QCOMPARE(created.size(), 1);
    QCOMPARE(opened.size(), 1);
}

void TestDayView::headersShortenToWhatFits_data()
{
    QTest::addColumn<QString>("shown");
    // The five forms from widest to narrowest. Each row names the text that a room of exactly its
    // size should yield.
    QTest::newRow("wide") << QStringLiteral("poniedziałek 21.gru.2026");
    QTest::newRow("two lines") << QStringLiteral("poniedziałek\n21.gru.2026");
    QTest::newRow("compact") << QStringLiteral("pon 21.12");
    QTest::newRow("compact, two lines") << QStringLiteral("pon\n21.12");
    QTest::newRow("narrowest") << QStringLiteral("21.12");
}

// Each form is chosen exactly when the room holds it and not the longer one before it.
void TestDayView::headersShortenToWhatFits()
{
    QFETCH(QString, shown);
    const QFontMetrics metrics(QApplication::font());
    const QDate monday(2026, 12, 21);
    // The room is exactly what the expected text needs in the application font, line breaks
    // included.
    const QSize room = metrics.size(0, shown);
    QCOMPARE(TPlannerView::fittedDayHeader(monday, metrics, room), shown);
    // One pixel less width must give another form. Only the narrowest has nothing shorter to fall
    // back to.
    const QString narrower = TPlannerView::fittedDayHeader(monday, metrics, room - QSize(1, 0));
    QVERIFY2(narrower != shown || shown == QLatin1String("21.12"), qPrintable(narrower));
}

void TestDayView::doubleClicksReportEventOrSelection()
{
    PlannerFixture f;
    f.addRow(QStringLiteral("d"), at(3, 5, 9), at(3, 5, 10));
    f.source.reload();
    QSignalSpy onItem(&f.view, &TPlannerView::itemDblClick);
    QSignalSpy onGrid(&f.view, &TPlannerView::plannerDblClick);

    // Column 4 is Friday. A click followed by a double-click event and a release on the box makes
    // one real double click.
    const QPoint inItem = f.view.itemRect(f.item("d"), 4).center();
    click(f.viewport(), inItem);
    sendMouse(f.viewport(), QEvent::MouseButtonDblClick, inItem, Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.viewport(), QEvent::MouseButtonRelease, inItem, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(onItem.count(), 1);
    QCOMPARE(onItem.at(0).at(0).value<TPlannerItem *>(), f.item("d"));
    QCOMPARE(onGrid.count(), 0);

    // A double click inside a selection of several cells keeps the whole selection.
    f.view.ensureRowVisible(26);
    // Selects Tuesday rows 24 to 26, 12:00 to 13:30.
    drag(f.viewport(), f.view.cellRect(1, 24).center(), f.view.cellRect(1, 26).center());
    const QPoint inSelection = f.view.cellRect(1, 25).center();
    // The single click inside the selection must not shrink it to one cell before the double click
    // arrives.
    click(f.viewport(), inSelection);
    sendMouse(f.viewport(), QEvent::MouseButtonDblClick, inSelection, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(onGrid.count(), 1);
    QCOMPARE(f.view.selectionStart(), at(3, 2, 12));
    QCOMPARE(f.view.selectionEnd(), at(3, 2, 13, 30));
    QCOMPARE(f.rowCount(), 1); // the view itself creates nothing on a double click
}

void TestDayView::contextMenusOpenOnEventAndGrid()
{
    PlannerFixture f;
    // The view is given both menus, and it opens the one that matches what lies under the pointer.
    QMenu itemMenu, gridMenu;
    itemMenu.addAction(QStringLiteral("&Edytuj"));
    gridMenu.addAction(QStringLiteral("&Dodaj pozycję"));
    f.view.setItemMenu(&itemMenu);
    f.view.setGridMenu(&gridMenu);
    f.addRow(QStringLiteral("p"), at(3, 6, 10), at(3, 6, 11));
    f.source.reload();

    const QPoint inItem = f.view.itemRect(f.item("p"), 5).center();
    // A mouse context event over the box opens the item menu and records the event as popupItem.
    QContextMenuEvent onItem(QContextMenuEvent::Mouse, inItem, f.viewport()->mapToGlobal(inItem));
    QApplication::sendEvent(f.viewport(), &onItem);
    QVERIFY(itemMenu.isVisible());
    QCOMPARE(f.view.popupItem(), f.item("p"));
    itemMenu.hide();

    // Column 2, row 30 is Wednesday 15:00. Opening the grid menu also moves the selection to that
    // cell.
    const QPoint empty = f.view.cellRect(2, 30).center();
    QContextMenuEvent onGrid(QContextMenuEvent::Mouse, empty, f.viewport()->mapToGlobal(empty));
    QApplication::sendEvent(f.viewport(), &onGrid);
    QVERIFY(gridMenu.isVisible());
    QCOMPARE(f.view.selectionStart(), at(3, 3, 15));
    gridMenu.hide();
}

void TestDayView::everyEventInNarrowLanesHasADeleteGlyph()
{
    RecordingPresenter presenter;
    PlannerFixture f;
    f.view.resize(800, 700); // lanes of about 15 pixels
    const int count = 7;
    // Seven events share Wednesday 10:00-11:00, so the column is split into seven lanes.
    for (int i = 0; i < count; ++i)
        f.addRow(QStringLiteral("n%1").arg(i), at(3, 3, 10), at(3, 3, 11), QStringLiteral("Narada %1").arg(i));
    f.source.reload();
    f.view.ensureRowVisible(20);
    for (int i = 0; i < count; ++i) {
        const QString key = QStringLiteral("n%1").arg(i);
        const QRect box = f.view.itemRect(f.item(key), 2);
        const QRect glyph = f.view.deleteGlyphRect(f.item(key), 2);
        QVERIFY2(!glyph.isEmpty(), qPrintable(key));
        QVERIFY(box.contains(glyph));
        // The box can still be grabbed beside its glyph.
        QVERIFY(glyph.height() < box.height());
    }
    for (int i = 0; i < count; ++i) {
        const QString key = QStringLiteral("n%1").arg(i);
        // The glyph rect is fetched again for each click, because each delete can change the lanes
        // of the events left.
        click(f.viewport(), f.view.deleteGlyphRect(f.item(key), 2).center());
        QVERIFY2(f.row(key).isEmpty(), qPrintable(key));
    }
    QCOMPARE(f.rowCount(), 0);
    QVERIFY(presenter.messages.isEmpty());
}

void TestDayView::insertWithAnEventSelectedActsOnTheEventsCells()
{
    PlannerFixture f;
    f.addRow(QStringLiteral("sel"), at(3, 4, 13), at(3, 4, 14), QStringLiteral("Wybrane"));
    f.source.reload();
    // An old cell selection elsewhere, then the event is clicked: Insert works where the user looks.
    f.view.selectCells(0, 16, 16);
    f.view.ensureRowVisible(27);
    click(f.viewport(), f.view.itemRect(f.item("sel"), 3).center());
    QCOMPARE(f.view.selectedItem(), f.item("sel"));
    // Insert with an event selected creates a new event over that event's times, not over the old
    // Monday cells, and selects the new event.
    QTest::keyClick(&f.view, Qt::Key_Insert);
    QCOMPARE(f.rowCount(), 2);
    TPlannerItem *added = f.view.selectedItem();
    QVERIFY(added && added->Key != QLatin1String("sel"));
    QCOMPARE(added->Start, at(3, 4, 13));
    QCOMPARE(added->End, at(3, 4, 14));

    // After the event was moved by the mouse, Insert follows it too.
    f.view.ensureRowVisible(30);
    // The event is grabbed by its middle and dropped in Saturday's column.
    drag(f.viewport(), f.view.itemRect(f.item("sel"), 3).center(), f.view.cellRect(5, 30).center());
    QCOMPARE(f.item("sel")->Start.date(), QDate(2027, 3, 6));
    QTest::keyClick(&f.view, Qt::Key_Insert);
    QCOMPARE(f.rowCount(), 3);
    // The next Insert uses the moved event's start, so the selection followed the drag.
    QCOMPARE(f.view.selectedItem()->Start, f.item("sel")->Start);
}

void TestDayView::failedMoveLeavesTheEventWhereItWas_data()
{
    failureKinds();
}

void TestDayView::failedMoveLeavesTheEventWhereItWas()
{
    QFETCH(QString, how);
    RecordingPresenter presenter;
    PlannerFixture f;
    f.addRow(QStringLiteral("m"), at(3, 2, 10), at(3, 2, 11), QStringLiteral("Przesuń"));
    f.addRow(QStringLiteral("other"), at(3, 1, 10), at(3, 1, 11), QStringLiteral("Inne"));
    f.source.reload();
    f.view.ensureRowVisible(20);
    // Set after reload, so the rows are read normally and only the next store of m fails.
    f.makeStoreFail(how, QStringLiteral("m"));

    // Dragging from Tuesday to Friday in the same row tries to store m, which fails.
    drag(f.viewport(), f.view.cellRect(1, 20).center(), f.view.cellRect(4, 20).center());
    QCOMPARE(presenter.messages.size(), 1);
    // The failure reaches the user as exactly one message containing the text for its kind.
    QVERIFY2(presenter.messages.front().text.contains(PlannerFixture::failureText(how)),
             qPrintable(presenter.messages.front().text));
    TPlannerItem *item = f.item("m");
    QCOMPARE(item->Start, at(3, 2, 10));
    QCOMPARE(item->End, at(3, 2, 11));
    // The box stays in Tuesday's column, with no preview left on Friday.
    QVERIFY(!f.view.itemRect(item, 1).isEmpty());
    QVERIFY(f.view.itemRect(item, 4).isEmpty());
    // With the deleted kind the table row is gone, though the item stays in memory. With the
    // refused kind the row keeps its old time.
    if (how == QLatin1String("deleted"))
        QVERIFY(f.row(QStringLiteral("m")).isEmpty());
    else
        QCOMPARE(f.row(QStringLiteral("m")).value("STARTTIME").toDateTime(), at(3, 2, 10));

    // Nothing is left half-written: the next move is stored.
    drag(f.viewport(), f.view.cellRect(0, 20).center(), f.view.cellRect(0, 22).center());
    // Monday's event moves from 10:00 to 11:00, and no second message appears.
    QCOMPARE(f.row(QStringLiteral("other")).value("STARTTIME").toDateTime(), at(3, 1, 11));
    QCOMPARE(presenter.messages.size(), 1);
}

void TestDayView::failedStoreThrowsAndLeavesTheListUsable_data()
{
    failureKinds();
}

void TestDayView::failedStoreThrowsAndLeavesTheListUsable()
{
    QFETCH(QString, how);
    PlannerFixture f;
    f.addRow(QStringLiteral("s"), at(3, 2, 10), at(3, 2, 11), QStringLiteral("Zapis"));
    f.addRow(QStringLiteral("other"), at(3, 1, 10), at(3, 1, 11), QStringLiteral("Inne"));
    f.source.reload();
    f.makeStoreFail(how, QStringLiteral("s"));
    TPlannerItem *item = f.item("s");
    item->Start = at(3, 5, 10);
    item->End = at(3, 5, 11);
    QString thrown;
    try {
        // Called directly, a failed store throws to the caller instead of showing a message.
        f.source.updateItem(item);
    } catch (...) {
        // Turns whatever was thrown into text for the check below.
        thrown = EventFailureText(std::current_exception());
    }
    QVERIFY2(thrown.contains(PlannerFixture::failureText(how)), qPrintable(thrown));
    // The table is back in Browse state, so no half-done edit is pending for the next store.
    QCOMPARE(f.dm.tblPlan->state(), DataSetState::Browse);
    // Only the deleted kind has lost a row.
    QCOMPARE(f.rowCount(), how == QLatin1String("deleted") ? 1 : 2);

    TPlannerItem *other = f.item("other");
    other->Subject = QStringLiteral("Inne, zmienione");
    // Storing another item afterwards works and does not bring back the deleted row.
    other->Update();
    QCOMPARE(f.row(QStringLiteral("other")).value("SUBJECT").toString(), QStringLiteral("Inne, zmienione"));
    QCOMPARE(f.rowCount(), how == QLatin1String("deleted") ? 1 : 2);
}

void TestDayView::ctrlArrowsMoveAndResizeTheSelectedEvent_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QDateTime>("newStart");
    QTest::addColumn<QDateTime>("newEnd");
    // Each row starts from Tuesday 10:00-11:00 unless it names its own times. A step is one row
    // (half an hour) or one day.
    const QDateTime from = at(3, 2, 10), to = at(3, 2, 11);
    QTest::newRow("Ctrl+Down: a row later")
        << from << to << int(Qt::Key_Down) << false << at(3, 2, 10, 30) << at(3, 2, 11, 30);
    QTest::newRow("Ctrl+Up: a row earlier")
        << from << to << int(Qt::Key_Up) << false << at(3, 2, 9, 30) << at(3, 2, 10, 30);
    QTest::newRow("Ctrl+Right: a day later")
        << from << to << int(Qt::Key_Right) << false << at(3, 3, 10) << at(3, 3, 11);
    QTest::newRow("Ctrl+Left: a day earlier")
        << from << to << int(Qt::Key_Left) << false << at(3, 1, 10) << at(3, 1, 11);
    QTest::newRow("Shift+Ctrl+Down: ends a row later")
        << from << to << int(Qt::Key_Down) << true << from << at(3, 2, 11, 30);
    QTest::newRow("Shift+Ctrl+Up: ends a row earlier")
        << from << to << int(Qt::Key_Up) << true << from << at(3, 2, 10, 30);
    // Shrinking an event that is already half an hour long does nothing: one row is the shortest.
    QTest::newRow("Shift+Ctrl+Up: one row is the shortest")
        << from << at(3, 2, 10, 30) << int(Qt::Key_Up) << true << from << at(3, 2, 10, 30);
    // Moving 23:30-24:00 down one row carries the whole event into Wednesday.
    QTest::newRow("Ctrl+Down over midnight")
        << at(3, 2, 23, 30) << at(3, 3, 0) << int(Qt::Key_Down) << false << at(3, 3, 0) << at(3, 3, 0, 30);
    // Monday cannot move left and Sunday cannot move right; the event stays and nothing is stored.
    QTest::newRow("Ctrl+Left stays in the days shown")
        << at(3, 1, 10) << at(3, 1, 11) << int(Qt::Key_Left) << false << at(3, 1, 10) << at(3, 1, 11);
    QTest::newRow("Ctrl+Right stays in the days shown")
        << at(3, 7, 10) << at(3, 7, 11) << int(Qt::Key_Right) << false << at(3, 7, 10) << at(3, 7, 11);
}

// Each step is stored at once, read back from the table; the event stays selected and in sight.
void TestDayView::ctrlArrowsMoveAndResizeTheSelectedEvent()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(QDateTime, newStart);
    QFETCH(QDateTime, newEnd);
    RecordingPresenter presenter;
    PlannerFixture f;
    f.addRow(QStringLiteral("k"), start, end, QStringLiteral("Klawiatura"));
    f.source.reload();
    TPlannerItem *item = f.item("k");
    // start.date().day() - 1 is the column, because the week begins on the 1st. The event's cell
    // is selected first, then the event itself.
    f.view.selectCells(start.date().day() - 1, 0, 0);
    f.view.selectItem(item);
    QSignalSpy stores(&f.source, &TDBDaySource::itemChanged);
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    QTest::keyClick(&f.view, Qt::Key(key), modifiers);

    // A step that changes nothing emits no store.
    QCOMPARE(stores.size(), newStart == start && newEnd == end ? 0 : 1);
    const QVariantMap row = f.row(QStringLiteral("k"));
    QCOMPARE(row.value("STARTTIME").toDateTime(), newStart);
    QCOMPARE(row.value("ENDTIME").toDateTime(), newEnd);
    QCOMPARE(row.value("SUBJECT").toString(), QStringLiteral("Klawiatura"));
    QCOMPARE(f.view.selectedItem(), item);
    QCOMPARE(item->Start, newStart);
    // The cell selection follows the event to the column of its new start.
    const int day = int(f.view.dayAt(0).daysTo(newStart.date()));
    QCOMPARE(f.view.selection().day, day);
    const QRect box = f.view.itemRect(item, day);
    QVERIFY(!box.isEmpty());
    QVERIFY2(f.viewport()->rect().contains(box.topLeft()), "the event is scrolled into view");
    QVERIFY(presenter.messages.isEmpty());
}

void TestDayView::failedKeyboardMoveIsReportedAndTheEventStays_data()
{
    failureKinds();
}

void TestDayView::failedKeyboardMoveIsReportedAndTheEventStays()
{
    QFETCH(QString, how);
    RecordingPresenter presenter;
    PlannerFixture f;
    f.addRow(QStringLiteral("m"), at(3, 3, 10), at(3, 3, 11), QStringLiteral("Przesuń"));
    f.source.reload();
    // The event is selected directly, with no cell clicked.
    f.view.selectItem(f.item("m"));
    f.makeStoreFail(how, QStringLiteral("m"));
    QTest::keyClick(&f.view, Qt::Key_Right, Qt::ControlModifier);

    QCOMPARE(presenter.messages.size(), 1);
    QVERIFY2(presenter.messages.front().text.contains(PlannerFixture::failureText(how)),
             qPrintable(presenter.messages.front().text));
    // A failed step leaves nothing to undo.
    QCOMPARE(f.view.undoSteps(), 0);
    QCOMPARE(f.item("m")->Start, at(3, 3, 10));
    QCOMPARE(f.view.selectedItem(), f.item("m"));
    // The event still draws in Wednesday's column, column 2.
    QVERIFY(!f.view.itemRect(f.item("m"), 2).isEmpty());
    if (how == QLatin1String("deleted"))
        QVERIFY(f.row(QStringLiteral("m")).isEmpty());
    else
        QCOMPARE(f.row(QStringLiteral("m")).value("STARTTIME").toDateTime(), at(3, 3, 10));
}

// Reading order: day by day, by start; after the last event (before the first) Tab leaves the view
// for the next (previous) widget, so the keyboard is never caught in the grid.
void TestDayView::wholeDayEventsLieInTheBandOverTheHours()
{
    PlannerFixture f;
    // The header height without whole-day events. The band adds to it only while such events
    // exist.
    const int withoutBand = f.view.headerHeight();
    QCOMPARE(f.view.bandHeight(), 0);
    // Midnight Tuesday to midnight Friday counts as whole days, so the event goes to the band and
    // covers Tuesday to Thursday.
    f.addRow(QStringLiteral("trip"), at(3, 2, 0), at(3, 5, 0), QStringLiteral("Delegacja"));
    f.addRow(QStringLiteral("mon-9"), at(3, 1, 9), at(3, 1, 10));
    f.addRow(QStringLiteral("tue-14"), at(3, 2, 14), at(3, 2, 15));
    f.source.reload();
    TPlannerItem *trip = f.item(QStringLiteral("trip"));
    QVERIFY(f.view.bandHeight() > 0);
    QCOMPARE(f.view.headerHeight(), withoutBand + f.view.bandHeight());

    // One bar over Tuesday to Thursday, above the hours and not in them.
    const QRect bar = f.view.itemRect(trip, 1);
    QVERIFY(!bar.isEmpty());
    // The same rect comes back from any of its days, because it is one bar across columns 1 to 3.
    QCOMPARE(f.view.itemRect(trip, 3), bar);
    QVERIFY(f.view.itemRect(trip, 0).isEmpty());
    QVERIFY(f.view.itemRect(trip, 4).isEmpty());
    QVERIFY(bar.top() >= f.view.headerHeight() - f.view.bandHeight() && bar.bottom() < f.view.headerHeight());
    QVERIFY(bar.left() < f.view.cellRect(1, 0).center().x() && bar.right() > f.view.cellRect(3, 0).center().x());
    // The whole-day event is absent from the hourly layout.
    QCOMPARE(f.view.weekLayout().find(trip, 1), nullptr);
    QVERIFY(!f.view.deleteGlyphRect(trip, 2).isEmpty());

    // A double click on the bar opens it.
    QSignalSpy opened(&f.view, &TPlannerView::itemDblClick);
    // The click point is in the bar's middle day, Wednesday.
    const QPoint inBar(f.view.cellRect(2, 0).center().x(), bar.center().y());
    click(f.viewport(), inBar);
    QCOMPARE(f.view.selectedItem(), trip);
    sendMouse(f.viewport(), QEvent::MouseButtonDblClick, inBar, Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.viewport(), QEvent::MouseButtonRelease, inBar, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).value<TPlannerItem *>(), trip);
    // Dragging the bar does not move it.
    drag(f.viewport(), inBar, f.view.cellRect(5, 20).center());
    QCOMPARE(f.row(QStringLiteral("trip")).value("STARTTIME").toDateTime(), at(3, 2, 0));

    // Tab reaches it before Tuesday's hours.
    f.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.view));
    f.view.setFocus();
    f.view.selectItem(f.item(QStringLiteral("mon-9")));
    QTest::keyClick(&f.view, Qt::Key_Tab);
    // From Monday 09:00, Tab reaches the bar, which starts Tuesday at 00:00, before Tuesday's
    // 14:00 event.
    QCOMPARE(f.view.selectedItem(), trip);
    QTest::keyClick(&f.view, Qt::Key_Tab);
    QCOMPARE(f.view.selectedItem(), f.item(QStringLiteral("tue-14")));

    // Delete removes it, and the band goes with the last of them.
    f.view.selectItem(f.item(QStringLiteral("trip")));
    QTest::keyClick(&f.view, Qt::Key_Delete);
    QCOMPARE(f.rowCount(), 2);
    // With the last whole-day event gone, the band and its share of the header go too.
    QCOMPARE(f.view.bandHeight(), 0);
    QCOMPARE(f.view.headerHeight(), withoutBand);
}

void TestDayView::wholeDayEventsPastTheBandAreCountedAndListed()
{
    PlannerFixture f;
    // Four whole-day events on Monday alone, more than the band shows.
    const QStringList subjects{"Urlop", "Delegacja", "Szkolenie", "Audyt"};
    for (const QString &subject : subjects)
        f.addRow(subject, at(3, 1, 0), at(3, 2, 0), subject);
    f.source.reload();
    // The band is capped at MaxRows rows.
    QCOMPARE(f.view.allDayLayout().rows(), AllDayLayout::MaxRows);
    // Two bars shown; the other two are behind Monday's "+2", which lists them.
    std::vector<TPlannerItem *> hidden = f.view.allDayLayout().hiddenItems(0);
    QCOMPARE(int(hidden.size()), 2);
    const QRect more = f.view.itemRect(hidden.front(), 0);
    QCOMPARE(f.view.itemRect(hidden.back(), 0), more);
    QHelpEvent help(QEvent::ToolTip, more.center(), f.viewport()->mapToGlobal(more.center()));
    QApplication::sendEvent(f.viewport(), &help);
    // Retries while events are processed, since the tooltip may show only after the help event
    // returns.
    QTRY_VERIFY(QToolTip::isVisible());
    for (const TPlannerItem *item : hidden)
        QVERIFY2(QToolTip::text().contains(item->Subject), qPrintable(QToolTip::text()));
}

void TestDayView::tabGoesThroughTheEventsAndLeavesTheView()
{
    // Declared before f so it is destroyed after f. The view is a member of the fixture but goes
    // into this window's layout, so it must be gone before the window deletes its children.
    QWidget window;
    PlannerFixture f;
    f.addRow(QStringLiteral("mon-10"), at(3, 1, 10), at(3, 1, 11));
    f.addRow(QStringLiteral("mon-9"), at(3, 1, 9), at(3, 1, 9, 30));
    f.addRow(QStringLiteral("thu-8"), at(3, 4, 8), at(3, 4, 9));
    f.addRow(QStringLiteral("tue-14"), at(3, 2, 14), at(3, 2, 15));
    f.addRow(QStringLiteral("sun-early"), at(3, 7, 6), at(3, 7, 7));
    f.source.reload();
    // Line edits before and after the view give Tab a place to go when it leaves the grid.
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(&f.view);
    auto *after = new QLineEdit(&window);
    layout->addWidget(after);
    window.resize(1100, 760);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    f.view.setFocus();
    f.view.selectCells(0, 16, 16); // Monday 8:00

    // Day by day, then by start, so Monday's 09:00 comes before its 10:00 even though it was added
    // second.
    const QStringList order{"mon-9", "mon-10", "tue-14", "thu-8", "sun-early"};
    for (const QString &key : order) {
        QTest::keyClick(&f.view, Qt::Key_Tab);
        QVERIFY(f.view.hasFocus());
        QCOMPARE(f.view.selectedItem(), f.item(key));
    }
    QTest::keyClick(&f.view, Qt::Key_Tab);
    // After the last event, Tab leaves the view for the next widget.
    QVERIFY(after->hasFocus());

    f.view.setFocus();
    // Goes backward from sun-early, which is still selected, so the first Backtab reaches thu-8
    // and the last reaches mon-9.
    for (auto key = order.crbegin() + 1; key != order.crend(); ++key) {
        QTest::keyClick(&f.view, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(f.view.selectedItem(), f.item(*key));
    }
    QTest::keyClick(&f.view, Qt::Key_Backtab, Qt::ShiftModifier);
    // One more Backtab from the first event leaves for the widget before the view.
    QVERIFY(before->hasFocus());

    // Without an event selected Tab goes on from the selected cell.
    f.view.setFocus();
    f.view.selectItem(nullptr);
    f.view.selectCells(1, 20, 20); // Tuesday 10:00
    QTest::keyClick(&f.view, Qt::Key_Tab);
    QCOMPARE(f.view.selectedItem(), f.item("tue-14"));
    f.view.selectItem(nullptr);
    // Backtab without a selected event goes back from the cells and finds Monday's last event.
    QTest::keyClick(&f.view, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(f.view.selectedItem(), f.item("mon-10"));
}

KOMPENDO_TEST_MAIN(TestDayView)
#include "tst_dayview.moc"
