// The week read again after another user changed "PLAN": events keep their objects where their
// rows did not change, and an event someone works on keeps its values.
#include "PlannerFixture.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QtTest>

// Each slot builds its own PlannerFixture, so rows, objects and spies never carry over between the
// two tests.
class TestLiveWeek : public QObject
{
    Q_OBJECT

private slots:
    void unchangedEventsStayAsTheyAre()
    {
        PlannerFixture f;
        f.addRow(QStringLiteral("{A}"), at(3, 1, 9), at(3, 1, 10), QStringLiteral("A"));
        // Gives A an active alarm in its row, so the item loaded for A starts with Alarm.Active
        // true, as checked below.
        f.exec(QStringLiteral("UPDATE \"PLAN\" SET ALARM_F_AKTYWNY = 1, ALARM_TIME_BEFORE = '1899-12-30 00:30' "
                              "WHERE KEY = '{A}'"));
        f.addRow(QStringLiteral("{B}"), at(3, 2, 9), at(3, 2, 10), QStringLiteral("B"));
        f.addRow(QStringLiteral("{C}"), at(3, 3, 9), at(3, 3, 10), QStringLiteral("C"));
        f.addRow(QStringLiteral("{D}"), at(3, 4, 9), at(3, 4, 10), QStringLiteral("D"));
        // The objects taken after this full read are the ones refresh must keep.
        f.source.reload();
        TPlannerItem *a = f.item(QStringLiteral("{A}"));
        TPlannerItem *b = f.item(QStringLiteral("{B}"));
        TPlannerItem *c = f.item(QStringLiteral("{C}"));
        QVERIFY(a && b && c && a->Alarm.Active);
        // The row still holds the alarm as active. If refresh kept the object but reread unchanged
        // rows into it, this would flip back to true.
        a->Alarm.Active = false; // its alarm went off here
        // The selection on B can only survive if B's object survives.
        f.view.selectItem(b);
        // Both spies start after setup, so they count only what refresh sends: zero resets means
        // no whole reload, and one removal is D.
        QSignalSpy reset(&f.source, &TDBDaySource::itemsReset);
        QSignalSpy removed(&f.source, &TDBDaySource::itemAboutToBeRemoved);

        // One row changed (C), one deleted (D) and one inserted (E), while A and B stay as they
        // were.
        f.exec(QStringLiteral("UPDATE \"PLAN\" SET SUBJECT = 'C (kolega)' WHERE KEY = '{C}'"));
        f.exec(QStringLiteral("DELETE FROM \"PLAN\" WHERE KEY = '{D}'"));
        f.addRow(QStringLiteral("{E}"), at(3, 5, 9), at(3, 5, 10), QStringLiteral("E"));
        f.source.refresh();

        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(f.item(QStringLiteral("{A}")), a);
        QVERIFY(!a->Alarm.Active);
        QCOMPARE(f.item(QStringLiteral("{B}")), b);
        QCOMPARE(f.view.selectedItem(), b);
        // C keeps its object although its row changed; the new subject is written into that same
        // object.
        QCOMPARE(f.item(QStringLiteral("{C}")), c);
        QCOMPARE(c->Subject, QStringLiteral("C (kolega)"));
        QVERIFY(!f.item(QStringLiteral("{D}")));
        QVERIFY(f.item(QStringLiteral("{E}")));
    }

    void heldEventKeepsItsValuesUntilReleased()
    {
        PlannerFixture f;
        f.addRow(QStringLiteral("{B}"), at(3, 2, 9), at(3, 2, 10), QStringLiteral("B"));
        f.addRow(QStringLiteral("{C}"), at(3, 3, 9), at(3, 3, 10), QStringLiteral("C"));
        f.source.reload();
        TPlannerItem *b = f.item(QStringLiteral("{B}"));
        TPlannerItem *c = f.item(QStringLiteral("{C}"));
        // Counts across both refreshes: two after the first, three after B changes again.
        QSignalSpy found(&f.source, &TDBDaySource::otherVersionFound);
        // Held through unique_ptr, so reset() releases each hold at a chosen point.
        auto holdB = std::make_unique<TEventHold>(&f.source, b);
        auto holdC = std::make_unique<TEventHold>(&f.source, c);

        f.exec(QStringLiteral("UPDATE \"PLAN\" SET SUBJECT = 'B (kolega)' WHERE KEY = '{B}'"));
        f.exec(QStringLiteral("DELETE FROM \"PLAN\" WHERE KEY = '{C}'"));
        f.source.refresh();
        QCOMPARE(found.count(), 2);
        // While held, B keeps its old subject, and the deleted C stays listed.
        QCOMPARE(b->Subject, QStringLiteral("B"));
        QCOMPARE(f.item(QStringLiteral("{C}")), c);
        QCOMPARE(f.source.otherVersion(b), OtherVersion::Changed);
        QCOMPARE(f.source.otherVersion(c), OtherVersion::Deleted);

        // Storing the held event meets the other user's change; nothing is written.
        b->Subject = QStringLiteral("B wpisane");
        // The store is refused while the row differs from what the item was read from, and the row
        // keeps the other user's subject.
        QVERIFY_THROWS_EXCEPTION(EventConflictError, b->Update());
        b->Subject = QStringLiteral("B"); // as the event dialog puts it back
        QCOMPARE(f.row(QStringLiteral("{B}")).value(QStringLiteral("SUBJECT")).toString(),
                 QStringLiteral("B (kolega)"));

        f.exec(QStringLiteral("UPDATE \"PLAN\" SET SUBJECT = 'B (kolega 2)' WHERE KEY = '{B}'"));
        f.source.refresh();
        // A second change to a held row reports again, so the count goes from 2 to 3.
        QCOMPARE(found.count(), 3);
        // Taking the other version loads the latest row into the same object.
        f.source.takeOtherVersion(b);
        QCOMPARE(f.item(QStringLiteral("{B}")), b);
        QCOMPARE(b->Subject, QStringLiteral("B (kolega 2)"));

        QSignalSpy removed(&f.source, &TDBDaySource::itemAboutToBeRemoved);
        // Releasing C lets its deletion take place: one removal, then no item.
        holdC.reset();
        QCOMPARE(removed.count(), 1);
        QVERIFY(!f.item(QStringLiteral("{C}")));
        // B's other version was already taken, so releasing its hold keeps the object.
        holdB.reset();
        QCOMPARE(f.item(QStringLiteral("{B}")), b);
    }
};

KOMPENDO_TEST_MAIN(TestLiveWeek)
#include "tst_liveweek.moc"
