// The day view as assistive technology sees it: days, events named by time and subject, and an
// event opened through its accessible action.
#include "PlannerFixture.h"
#include "TestMain.h"
#include "planner/DayViewAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>

// Each test builds its own PlannerFixture on the week of 1 March 2027, a Monday, so that the
// view's child 0 is Monday and child 6 is Sunday.
class TestDayViewAccessible : public QObject
{
    Q_OBJECT

private slots:
    // The factory must be installed before any interface is queried; otherwise the view gets Qt's
    // generic widget interface and has no day or event children.
    void initTestCase() { QAccessible::installFactory(DayViewAccessibleFactory); }

    // A weekly meeting's occurrences share their key; each day's node is the occurrence of that
    // day, described as the tooltip describes it. The tooltip shows a subject that looks like
    // markup as typed.
    void occurrencesDescribedAndTooltip()
    {
        PlannerFixture f(QDate(2027, 3, 1));
        // The series tables are attached before the rows are added and reloaded, because the test
        // expects reload to expand the rule inserted below into separate occurrences.
        f.source.setSeriesDataSets(f.dm.tblSeries, f.dm.tblSeriesEvent, f.dm.tblSeriesRule);
        f.addRow(QStringLiteral("{W}"), QDateTime(QDate(2027, 3, 1), QTime(10, 0)),
                 QDateTime(QDate(2027, 3, 1), QTime(11, 0)), QStringLiteral("<b>Narada</b>"));
        // DAILY with COUNT=3 gives occurrences on 1, 2 and 3 March, which is why the loop covers
        // children 0 to 2 and Thursday is checked as empty.
        f.exec(QStringLiteral("INSERT INTO PLAN_RECURRENCE (KEY, RRULE) VALUES ('{W}', 'FREQ=DAILY;COUNT=3')"));
        f.source.reload();
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(&f.view);
        for (int day = 0; day < 3; ++day) {
            QAccessibleInterface *event = view->child(day)->child(0);
            QVERIFY(event && event->isValid());
            // The accessible name gives the time span and then the subject exactly as stored, with
            // the markup left unescaped.
            QCOMPARE(event->text(QAccessible::Name), QStringLiteral("10:00–11:00 <b>Narada</b>"));
            // The day of the month is day + 1, so 1 to 3 for children 0 to 2. QVERIFY2 prints the
            // actual description if the check fails.
            QVERIFY2(
                event->text(QAccessible::Description)
                    .contains(QStringLiteral(
                                  "%1 marca 2027, 10:00–11:00\n<b>Narada</b>\nBez alarmu\nWydarzenie powtarzające się")
                                  .arg(day + 1)),
                qPrintable(event->text(QAccessible::Description)));
        }
        // Thursday, child 3, falls past COUNT=3 and so has no event node.
        QCOMPARE(view->child(3)->childCount(), 0);

        // The view is scrolled before the item rect is taken, so the point sent with the help
        // event lies where the item is drawn.
        f.view.ensureRowVisible(20);
        // The first item in the source is the Monday occurrence, and column 0 is Monday.
        const QPoint pos = f.view.itemRect(f.source.items().front().get(), 0).center();
        QHelpEvent help(QEvent::ToolTip, pos, f.viewport()->mapToGlobal(pos));
        // The help event goes straight to the viewport, as a hover would, with both local and
        // global positions.
        QApplication::sendEvent(f.viewport(), &help);
        // QTRY_VERIFY is used because the tooltip may appear only after the event loop runs.
        QTRY_VERIFY(QToolTip::isVisible());
        // Unlike the accessible name, the tooltip escapes the subject, so the markup is shown as
        // text.
        QVERIFY2(QToolTip::text().contains(QStringLiteral("&lt;b&gt;Narada&lt;/b&gt;")), qPrintable(QToolTip::text()));
        QVERIFY(QToolTip::text().contains(QStringLiteral("Wydarzenie powtarzające się")));
    }

    void daysAndEventsAreNamedAsShown()
    {
        PlannerFixture f(QDate(2027, 3, 1));
        f.addRow(QStringLiteral("{A}"), QDateTime(QDate(2027, 3, 2), QTime(10, 0)),
                 QDateTime(QDate(2027, 3, 2), QTime(11, 30)), QStringLiteral("Szkolenie BHP"));
        // {B} is added after {A} but starts earlier, and it has no subject. Its name is therefore
        // only the time span, and the order check below cannot pass by insertion order alone.
        f.addRow(QStringLiteral("{B}"), QDateTime(QDate(2027, 3, 2), QTime(8, 0)),
                 QDateTime(QDate(2027, 3, 2), QTime(9, 0)), QString());
        f.source.reload();

        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(&f.view);
        QVERIFY(view);
        QCOMPARE(view->childCount(), 7);
        QAccessibleInterface *tuesday = view->child(1);
        // Each day is exposed as a list whose items are that day's events.
        QCOMPARE(tuesday->role(), QAccessible::List);
        // Only the weekday and date prefix is fixed here; the rest of the name is not checked.
        QVERIFY2(tuesday->text(QAccessible::Name).startsWith(QLatin1String("wtorek 02")),
                 qPrintable(tuesday->text(QAccessible::Name)));
        QCOMPARE(view->child(0)->childCount(), 0);
        QCOMPARE(tuesday->childCount(), 2);
        // In the day's order: the earlier event first.
        QCOMPARE(tuesday->child(0)->text(QAccessible::Name), QStringLiteral("08:00–09:00"));
        QCOMPARE(tuesday->child(1)->text(QAccessible::Name), QStringLiteral("10:00–11:30 Szkolenie BHP"));
        // indexOfChild and parent must agree with child(), or navigation would lose its place in
        // the tree.
        QCOMPARE(tuesday->indexOfChild(tuesday->child(1)), 1);
        QCOMPARE(tuesday->child(1)->parent(), tuesday);
        // The same node each time it is asked for, placed where the event is drawn.
        QCOMPARE(tuesday->child(1), tuesday->child(1));
        // The item is found by key because the test does not rely on the order of items().
        TPlannerItem *training = nullptr;
        for (const auto &item : f.source.items())
            if (item->Key == QLatin1String("{A}"))
                training = item.get();
        QVERIFY(training);
        const QRect box = f.view.itemRect(training, 1);
        // Only the size is compared, because rect() is in screen coordinates while itemRect is in
        // view coordinates.
        QCOMPARE(tuesday->child(1)->rect().size(), box.size());
    }

    // A whole-day event is an event of each of its days, before the day's hours, placed on its bar.
    void wholeDayEventsComeFirstInTheirDays()
    {
        PlannerFixture f(QDate(2027, 3, 1));
        // Midnight 2 March to midnight 4 March makes the trip a whole-day event on Tuesday and
        // Wednesday.
        f.addRow(QStringLiteral("{T}"), QDateTime(QDate(2027, 3, 2), QTime(0, 0)),
                 QDateTime(QDate(2027, 3, 4), QTime(0, 0)), QStringLiteral("Delegacja"));
        f.addRow(QStringLiteral("{E}"), QDateTime(QDate(2027, 3, 3), QTime(8, 0)),
                 QDateTime(QDate(2027, 3, 3), QTime(9, 0)), QStringLiteral("Narada"));
        f.source.reload();
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(&f.view);
        QCOMPARE(view->child(1)->childCount(), 1);
        QAccessibleInterface *wednesday = view->child(2);
        QCOMPARE(wednesday->childCount(), 2);
        // The trip comes first even though Narada starts at 08:00.
        QAccessibleInterface *trip = wednesday->child(0);
        QVERIFY(trip->isValid());
        // Only the subject at the end of the name is checked; the whole-day prefix is left open.
        QVERIFY2(trip->text(QAccessible::Name).endsWith(QLatin1String(" Delegacja")),
                 qPrintable(trip->text(QAccessible::Name)));
        QCOMPARE(wednesday->child(1)->text(QAccessible::Name), QStringLiteral("08:00–09:00 Narada"));
        // rect() is global, so it is moved into viewport coordinates before being compared with
        // the header height.
        const QRect bar = trip->rect().translated(-f.viewport()->mapToGlobal(QPoint()));
        QVERIFY(bar.bottom() < f.view.headerHeight());
    }

    void pressOpensTheEventAndWeekSwitchDropsOldNodes()
    {
        PlannerFixture f(QDate(2027, 3, 1));
        f.addRow(QStringLiteral("{A}"), QDateTime(QDate(2027, 3, 3), QTime(12, 0)),
                 QDateTime(QDate(2027, 3, 3), QTime(13, 0)), QStringLiteral("Rozmowa"));
        f.source.reload();
        // The spy is created before the action is triggered so that it catches the emission.
        QSignalSpy opened(&f.view, &TPlannerView::itemDblClick);
        QAccessibleInterface *event = QAccessible::queryAccessibleInterface(&f.view)->child(2)->child(0);
        QAccessibleActionInterface *actions = event->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        // wait allows the signal to arrive through the event loop; the count check then makes sure
        // exactly one open happened.
        QVERIFY(opened.wait(2000));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).value<TPlannerItem *>()->Subject, QStringLiteral("Rozmowa"));
        QCOMPARE(f.view.selectedItem()->Subject, QStringLiteral("Rozmowa"));
        // Pressing the event also selects it, and the node's state reports this.
        QVERIFY(event->state().selected);

        f.source.setDay(QDate(2027, 3, 8));
        // After the week switch the node kept from before is invalid rather than left pointing at
        // the old event.
        QVERIFY(!event->isValid());
        QCOMPARE(QAccessible::queryAccessibleInterface(&f.view)->child(2)->childCount(), 0);
    }

    // The keyboard's moves are offered as actions with their keys, and stored as the keys store them.
    void moveActionsStoreAsTheKeysDo()
    {
        PlannerFixture f(QDate(2027, 3, 1));
        f.addRow(QStringLiteral("{M}"), QDateTime(QDate(2027, 3, 3), QTime(12, 0)),
                 QDateTime(QDate(2027, 3, 3), QTime(13, 0)), QStringLiteral("Dostawa"));
        f.source.reload();
        QAccessibleActionInterface *actions
            = QAccessible::queryAccessibleInterface(&f.view)->child(2)->child(0)->actionInterface();
        const QString later = QStringLiteral("Przesuń o dzień później");
        const QString longer = QStringLiteral("Wydłuż o pół godziny");
        QVERIFY(actions->actionNames().contains(later));
        // Each move action is offered with the shortcut that performs the same move from the
        // keyboard.
        QCOMPARE(actions->keyBindingsForAction(later), QStringList{QStringLiteral("Ctrl+Right")});
        QCOMPARE(actions->keyBindingsForAction(longer), QStringList{QStringLiteral("Ctrl+Shift+Down")});
        actions->doAction(later);
        // QTRY_COMPARE waits until the stored start has moved one day, from 3 to 4 March at 12:00.
        QTRY_COMPARE(f.row(QStringLiteral("{M}")).value("STARTTIME").toDateTime(),
                     QDateTime(QDate(2027, 3, 4), QTime(12, 0)));
        // The event now sits on Thursday, child 3, so its action interface is queried again from
        // that day.
        actions = QAccessible::queryAccessibleInterface(&f.view)->child(3)->child(0)->actionInterface();
        actions->doAction(longer);
        // The stored end of 13:00 on 4 March, extended by half an hour, becomes 13:30.
        QTRY_COMPARE(f.row(QStringLiteral("{M}")).value("ENDTIME").toDateTime(),
                     QDateTime(QDate(2027, 3, 4), QTime(13, 30)));
        // Each accessible action adds one undo step, the same as its key would.
        QCOMPARE(f.view.undoSteps(), 2);
    }
};

// The macro provides main for this test class.
KOMPENDO_TEST_MAIN(TestDayViewAccessible)
#include "tst_dayviewaccessible.moc"
