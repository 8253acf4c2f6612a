/*
 * Checks the event-editing dialog end to end against a planner fixture holding a table, a view of
 * one week and an alarm handler. Each test fills a row or selects cells in the view, reloads so
 * the view has an item for it, and hands that item to runDialog, which drives the modal dialog
 * from queued callbacks. The checks then read the stored row, the item and the messages captured
 * by RecordingPresenter. The day and time-slot values used in the tests follow one mapping: view
 * column 0 is 2027-03-01, and cell row 20 starts at 10:00.
 */
#include "Controls.h"
#include "PlannerFixture.h"
#include "Recorders.h"
#include "TestMain.h"
#include "planner/EventDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Message texts the dialog shows on a rejected save; validationOnSave's rows expect them in this
// order when both apply.
const QString SubjectEmpty = QStringLiteral("Przedmiot nie może być pusty");
const QString TimesReversed
    = QStringLiteral("Moment rozpoczęcia wydarzenia nie może następować po momencie jego zakończeniu");

// Result of one runDialog call: what ShowModal returned, and whether Save left the dialog open.
struct Outcome
{
    // Stays Cancelled unless ShowModal reports a save.
    TEventDialog::Result result = TEventDialog::Result::Cancelled;
    // Set only by the check queued after the Save click, when the dialog is still visible.
    bool stayedOpenOnSave = false;
};

// Shows the dialog modally; `act` fills it in. Save is clicked; a dialog that refuses to close (or
// whose store failed, which the general error display reports) is then cancelled.
Outcome runDialog(TPlannerItem *item, TEventDialog::Mode mode, TPlannerAlarmHandler *handler,
                  const std::function<void(TEventDialog *)> &act, bool save = true)
{
    // Created on the heap: the dialog has WA_DeleteOnClose, so it may free itself when it closes.
    auto *dialog = new TEventDialog;
    dialog->SetMode(mode);
    dialog->SetItem(item);
    dialog->SetAlarmHandler(handler);
    // Shared so the queued callbacks can still fill in the outcome after this frame hands out its
    // copy.
    auto outcome = std::make_shared<Outcome>();
    // Becomes null once the dialog deletes itself, so the callbacks never touch a freed dialog.
    QPointer<TEventDialog> open(dialog);
    // Queued with the dialog as context, so it first runs inside the event loop that ShowModal
    // starts.
    QTimer::singleShot(0, dialog, [open, act, save, outcome] {
        act(open);
        if (!save) {
            Control<QPushButton>(open, "btnCancel")->click();
            return;
        }
        // Runs after the save even when the save throws out of the click.
        QTimer::singleShot(0, open, [open, outcome] {
            if (open && open->isVisible()) {
                // Cancelling here ends ShowModal; otherwise a rejected save would leave the test
                // waiting forever.
                outcome->stayedOpenOnSave = true;
                Control<QPushButton>(open, "btnCancel")->click();
            }
        });
        Control<QPushButton>(open, "btnSave")->click();
    });
    // Blocks until Save or Cancel closes the dialog.
    outcome->result = dialog->ShowModal();
    return *outcome;
}

} // namespace

// Each slot is one test; a slot ending in _data supplies the rows for the slot of the same name.
class TestEventDialog : public QObject
{
    Q_OBJECT
private slots:
    void controlsCarryTheirCaptionsAndHints();
    void validationOnSave_data();
    void validationOnSave();
    void editShowsTheEventAndSaveWritesItBack();
    void newModeStartsFromTheSelectedCells();
    void alarmMessageFallsBackToTheSubject_data();
    void alarmMessageFallsBackToTheSubject();
    void zeroLeadTimeIsShownAndStoredAsHalfAnHour();
    void clearedAlarmStillStoresMessageAndLeadTime();
    void eventPastMidnightEndsOnThePickedDay();
    void wholeDaySwitchStoresMidnightToMidnight();
    void cancelNeverChangesTheEvent();
    void failedSaveLeavesTheEventAsItWas_data();
    void failedSaveLeavesTheEventAsItWas();
    void textFieldsTakeTheLengthOfTheirColumns();
    void refusesToOpenWithoutEventHandlerOrKnownMode_data();
    void refusesToOpenWithoutEventHandlerOrKnownMode();
};

// Checks the visible captions, tooltips and the delete-on-close attribute of a freshly built
// dialog.
void TestEventDialog::controlsCarryTheirCaptionsAndHints()
{
    TEventDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edycja wydarzenia"));
    QCOMPARE(Control<QLineEdit>(&dialog, "edtSubject")->toolTip(), QStringLiteral("Przedmiot wydarzenia"));
    QCOMPARE(Control<QDateEdit>(&dialog, "dtpkrDtWyd")->toolTip(), QStringLiteral("Data wydarzenia"));
    QCOMPARE(Control<QTimeEdit>(&dialog, "dtpkrDtWydTimeStart")->toolTip(),
             QStringLiteral("Czas rozpoczęcia wydarzenia"));
    QCOMPARE(Control<QTimeEdit>(&dialog, "dtpkrDtWydTimeEnd")->toolTip(),
             QStringLiteral("Czas zakończenia wydarzenia"));
    QCOMPARE(Control<QPlainTextEdit>(&dialog, "mmoNotatka")->toolTip(), QStringLiteral("Notatka dotycząca wydarzenia"));
    QCOMPARE(Control<QCheckBox>(&dialog, "chkAlarm")->text(), QStringLiteral("Aktywny"));
    QCOMPARE(Control<QCheckBox>(&dialog, "chkAlarm")->toolTip(), QStringLiteral("Alarm jest aktywny"));
    QCOMPARE(Control<QTimeEdit>(&dialog, "dtpkrTimeBeforeEvent")->toolTip(),
             QStringLiteral("Ile czasu przed wydarzeniem alarm ma zostać wywołany"));
    QCOMPARE(Control<QLineEdit>(&dialog, "edtAlarmMessage")->toolTip(), QStringLiteral("Treść komunikatu alarmu"));
    QCOMPARE(Control<QPushButton>(&dialog, "btnSave")->text(), QStringLiteral("&Zapisz"));
    QCOMPARE(Control<QPushButton>(&dialog, "btnSave")->toolTip(), QStringLiteral("Zapisz dane zdarzenia"));
    QCOMPARE(Control<QPushButton>(&dialog, "btnCancel")->text(), QStringLiteral("&Anuluj"));
    QCOMPARE(Control<QPushButton>(&dialog, "btnCancel")->toolTip(), QStringLiteral("Zamknij formularz bez zapisu"));
    QVERIFY(dialog.testAttribute(Qt::WA_DeleteOnClose));
    // Without this, closing a stack object would delete it a second time.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack here
}

// Covers the subject and time rules: blank or control-character subjects count as empty, while a
// subject with a word is kept as typed, blanks included. Equal start and end times pass, and only
// a start after the end is refused.
void TestEventDialog::validationOnSave_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("three blanks") << QStringLiteral("   ") << QTime(10, 0) << QTime(11, 0) << QStringList{SubjectEmpty};
    QTest::newRow("control characters") << QStringLiteral("\t\x01 ") << QTime(10, 0) << QTime(11, 0)
                                        << QStringList{SubjectEmpty};
    QTest::newRow("blanks around a word")
        << QStringLiteral("  Zebranie  ") << QTime(10, 0) << QTime(11, 0) << QStringList{};
    QTest::newRow("equal times") << QStringLiteral("Zebranie") << QTime(10, 0) << QTime(10, 0) << QStringList{};
    QTest::newRow("reversed times") << QStringLiteral("Zebranie") << QTime(10, 30) << QTime(10, 0)
                                    << QStringList{TimesReversed};
    // A null subject with reversed times yields both messages, subject first.
    QTest::newRow("both") << QString() << QTime(10, 30) << QTime(10, 0) << QStringList{SubjectEmpty, TimesReversed};
}

void TestEventDialog::validationOnSave()
{
    QFETCH(QString, subject);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(QStringList, messages);
    RecordingPresenter presenter;
    // The presenter is created before the fixture so it is in place to capture every message the
    // dialog shows.
    PlannerFixture f;
    // Starts as 2027-03-03 09:00 to 10:00; only the time controls change, so a saved row keeps
    // that date.
    f.addRow(QStringLiteral("v"), at(3, 3, 9), at(3, 3, 10), QStringLiteral("Stare"));
    f.source.reload();

    const Outcome outcome = runDialog(f.item("v"), TEventDialog::Mode::Edit, &f.handler, [&](TEventDialog *d) {
        Control<QLineEdit>(d, "edtSubject")->setText(subject);
        Control<QTimeEdit>(d, "dtpkrDtWydTimeStart")->setTime(start);
        Control<QTimeEdit>(d, "dtpkrDtWydTimeEnd")->setTime(end);
    });

    QCOMPARE(presenter.texts(), messages);
    for (const MessageRequest &message : presenter.messages)
        QCOMPARE(message.title, QStringLiteral("Błąd"));
    const QVariantMap row = f.row(QStringLiteral("v"));
    // A valid row must be stored as typed; an invalid one must leave both the row and the item
    // untouched.
    if (messages.isEmpty()) {
        QCOMPARE(outcome.result, TEventDialog::Result::Saved);
        QCOMPARE(row.value("SUBJECT").toString(), subject);
        QCOMPARE(row.value("STARTTIME").toDateTime(), QDateTime(QDate(2027, 3, 3), start));
        QCOMPARE(row.value("ENDTIME").toDateTime(), QDateTime(QDate(2027, 3, 3), end));
    } else {
        QVERIFY(outcome.stayedOpenOnSave);
        QCOMPARE(outcome.result, TEventDialog::Result::Cancelled);
        QCOMPARE(row.value("SUBJECT").toString(), QStringLiteral("Stare"));
        QCOMPARE(f.item("v")->Subject, QStringLiteral("Stare"));
    }
}

// Checks that Edit mode loads every column into its control and that Save writes the changed
// values back into the row and the item.
void TestEventDialog::editShowsTheEventAndSaveWritesItBack()
{
    RecordingPresenter presenter;
    PlannerFixture f;
    // By the checks below, the values fill key, start, end, subject, notes, alarm flag, alarm
    // message and lead time.
    f.exec(QStringLiteral("INSERT INTO \"PLAN\" VALUES ('e', ?, ?, 'Przegląd', ?, 1, 'Zabierz dokumenty', ?)"),
           {at(3, 2, 9), at(3, 2, 10, 30), QStringLiteral("Sala 2\rPiętro 1"),
            QDateTime(QDate(1899, 12, 30), QTime(1, 15))});
    f.source.reload();
    TPlannerItem *item = f.item("e");

    runDialog(item, TEventDialog::Mode::Edit, &f.handler, [&](TEventDialog *d) {
        QCOMPARE(Control<QLineEdit>(d, "edtSubject")->text(), QStringLiteral("Przegląd"));
        QCOMPARE(Control<QDateEdit>(d, "dtpkrDtWyd")->date(), QDate(2027, 3, 2));
        QCOMPARE(Control<QTimeEdit>(d, "dtpkrDtWydTimeStart")->time(), QTime(9, 0));
        QCOMPARE(Control<QTimeEdit>(d, "dtpkrDtWydTimeEnd")->time(), QTime(10, 30));
        // Converted from the stored \r to \n for the memo.
        QCOMPARE(Control<QPlainTextEdit>(d, "mmoNotatka")->toPlainText(), QStringLiteral("Sala 2\nPiętro 1"));
        QVERIFY(Control<QCheckBox>(d, "chkAlarm")->isChecked());
        QCOMPARE(Control<QLineEdit>(d, "edtAlarmMessage")->text(), QStringLiteral("Zabierz dokumenty"));
        QCOMPARE(Control<QTimeEdit>(d, "dtpkrTimeBeforeEvent")->time(), QTime(1, 15));
        Control<QDateEdit>(d, "dtpkrDtWyd")->setDate(QDate(2027, 3, 4));
        Control<QTimeEdit>(d, "dtpkrDtWydTimeStart")->setTime(QTime(13, 0));
        Control<QTimeEdit>(d, "dtpkrDtWydTimeEnd")->setTime(QTime(14, 30));
        Control<QPlainTextEdit>(d, "mmoNotatka")->setPlainText(QStringLiteral("Sala 3\nPiętro 2"));
        Control<QTimeEdit>(d, "dtpkrTimeBeforeEvent")->setTime(QTime(0, 10));
    });

    QVERIFY(presenter.messages.isEmpty());
    const QVariantMap row = f.row(QStringLiteral("e"));
    QCOMPARE(row.value("STARTTIME").toDateTime(), at(3, 4, 13));
    QCOMPARE(row.value("ENDTIME").toDateTime(), at(3, 4, 14, 30));
    // Saved back with \r, while item->Notes holds one entry per line.
    QCOMPARE(row.value("NOTES").toString(), QStringLiteral("Sala 3\rPiętro 2"));
    QCOMPARE(row.value("ALARM_F_AKTYWNY").toInt(), 1);
    QCOMPARE(row.value("ALARM_MESSAGE").toString(), QStringLiteral("Zabierz dokumenty"));
    QCOMPARE(row.value("ALARM_TIME_BEFORE").toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 10)));
    // A save wires the item's alarm to the handler given to the dialog, with message notification.
    QCOMPARE(item->Alarm.Handler, &f.handler);
    QCOMPARE(item->Alarm.NotifyType, TNotifyType::Message);
    QCOMPARE(item->Notes, (QStringList{"Sala 3", "Piętro 2"}));
    // The event moved to another day of the week shown: the view draws it there.
    QVERIFY(f.view.itemRect(item, 1).isEmpty());
    QVERIFY(!f.view.itemRect(item, 3).isEmpty());
}

// Checks that a new event starts with the date and times of the selection and with blank or
// default values in every other control.
void TestEventDialog::newModeStartsFromTheSelectedCells()
{
    RecordingPresenter presenter;
    PlannerFixture f;
    // Column 4 is 2027-03-05; rows 28 to 30 are three half-hour slots, 14:00 to 15:30, since the
    // last row is included.
    f.view.selectCells(4, 28, 30);
    TPlannerItem *item = f.view.createItemAtSelection();
    runDialog(
        item, TEventDialog::Mode::New, &f.handler,
        [&](TEventDialog *d) {
            QCOMPARE(Control<QDateEdit>(d, "dtpkrDtWyd")->date(), QDate(2027, 3, 5));
            QCOMPARE(Control<QTimeEdit>(d, "dtpkrDtWydTimeStart")->time(), QTime(14, 0));
            QCOMPARE(Control<QTimeEdit>(d, "dtpkrDtWydTimeEnd")->time(), QTime(15, 30));
            QCOMPARE(Control<QLineEdit>(d, "edtSubject")->text(), QString());
            QCOMPARE(Control<QPlainTextEdit>(d, "mmoNotatka")->toPlainText(), QString());
            QVERIFY(!Control<QCheckBox>(d, "chkAlarm")->isChecked());
            // A new event defaults to a half-hour alarm lead time.
            QCOMPARE(Control<QTimeEdit>(d, "dtpkrTimeBeforeEvent")->time(), QTime(0, 30));
            QCOMPARE(Control<QLineEdit>(d, "edtAlarmMessage")->text(), QString());
        },
        false);
}

// An alarm with no message text takes the subject, untrimmed; a message of its own is stored
// trimmed.
void TestEventDialog::alarmMessageFallsBackToTheSubject_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << QString() << QStringLiteral(" Wizyta ");
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral(" Wizyta ");
    QTest::newRow("own text, trimmed") << QStringLiteral("  Wyjdź wcześniej ") << QStringLiteral("Wyjdź wcześniej");
}

void TestEventDialog::alarmMessageFallsBackToTheSubject()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    PlannerFixture f;
    // One slot in column 0: 2027-03-01, 10:00 to 10:30.
    f.view.selectCells(0, 20, 20);
    TPlannerItem *item = f.view.createItemAtSelection();
    runDialog(item, TEventDialog::Mode::New, &f.handler, [&](TEventDialog *d) {
        Control<QLineEdit>(d, "edtSubject")->setText(QStringLiteral(" Wizyta "));
        Control<QCheckBox>(d, "chkAlarm")->setChecked(true);
        Control<QLineEdit>(d, "edtAlarmMessage")->setText(typed);
    });
    // The view assigns the new item's key, which also keys the stored row.
    QCOMPARE(f.row(item->Key).value("ALARM_MESSAGE").toString(), stored);
    QCOMPARE(f.row(item->Key).value("ALARM_F_AKTYWNY").toInt(), 1);
}

// Checks that a stored lead time of zero is shown as 00:30 and saved back that way, even though it
// is never edited.
void TestEventDialog::zeroLeadTimeIsShownAndStoredAsHalfAnHour()
{
    PlannerFixture f;
    // Names only some columns, so the rest take their database defaults.
    f.exec(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, ALARM_TIME_BEFORE) "
                          "VALUES ('z', ?, ?, 'Telefon', ?)"),
           {at(3, 1, 12), at(3, 1, 13), QDateTime(QDate(1899, 12, 30), QTime(0, 0))});
    f.source.reload();
    QTime shown;
    runDialog(f.item("z"), TEventDialog::Mode::Edit, &f.handler,
              [&](TEventDialog *d) { shown = Control<QTimeEdit>(d, "dtpkrTimeBeforeEvent")->time(); });
    QCOMPARE(shown, QTime(0, 30));
    QCOMPARE(f.row(QStringLiteral("z")).value("ALARM_TIME_BEFORE").toDateTime(),
             QDateTime(QDate(1899, 12, 30), QTime(0, 30)));
}

// Checks that with the alarm box left unchecked, the message and lead time are still saved and the
// handler is still attached.
void TestEventDialog::clearedAlarmStillStoresMessageAndLeadTime()
{
    PlannerFixture f;
    f.view.selectCells(1, 18, 19);
    TPlannerItem *item = f.view.createItemAtSelection();
    runDialog(item, TEventDialog::Mode::New, &f.handler, [&](TEventDialog *d) {
        Control<QLineEdit>(d, "edtSubject")->setText(QStringLiteral("Bank"));
        Control<QLineEdit>(d, "edtAlarmMessage")->setText(QStringLiteral("Weź wyciągi"));
        Control<QTimeEdit>(d, "dtpkrTimeBeforeEvent")->setTime(QTime(2, 0));
    });
    const QVariantMap row = f.row(item->Key);
    // The flag stays 0 because chkAlarm is never checked.
    QCOMPARE(row.value("ALARM_F_AKTYWNY").toInt(), 0);
    QCOMPARE(row.value("ALARM_MESSAGE").toString(), QStringLiteral("Weź wyciągi"));
    QCOMPARE(row.value("ALARM_TIME_BEFORE").toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(2, 0)));
    QCOMPARE(item->Alarm.Handler, &f.handler);
    QVERIFY(!item->Alarm.Active);
}

// A timed event has one date control, so 23:00 to 01:00 becomes 01:00 on the start day, before its
// start.
void TestEventDialog::eventPastMidnightEndsOnThePickedDay()
{
    RecordingPresenter presenter;
    PlannerFixture f;
    f.addRow(QStringLiteral("night"), at(3, 2, 23), at(3, 3, 1), QStringLiteral("Inwentaryzacja"));
    f.source.reload();
    // Saving with no edits is refused, and the stored end on the next day stays.
    Outcome outcome = runDialog(f.item("night"), TEventDialog::Mode::Edit, &f.handler, [](TEventDialog *) {});
    QVERIFY(outcome.stayedOpenOnSave);
    QCOMPARE(presenter.texts(), QStringList{TimesReversed});
    QCOMPARE(f.row(QStringLiteral("night")).value("ENDTIME").toDateTime(), at(3, 3, 1));

    outcome = runDialog(f.item("night"), TEventDialog::Mode::Edit, &f.handler,
                        [](TEventDialog *d) { Control<QTimeEdit>(d, "dtpkrDtWydTimeEnd")->setTime(QTime(23, 30)); });
    QCOMPARE(outcome.result, TEventDialog::Result::Saved);
    QCOMPARE(f.row(QStringLiteral("night")).value("ENDTIME").toDateTime(), at(3, 2, 23, 30));
}

// Checks that whole-day events are stored from midnight to midnight, and that reopening and
// unchecking the box turns the event back into a one-hour slot.
void TestEventDialog::wholeDaySwitchStoresMidnightToMidnight()
{
    RecordingPresenter presenter;
    PlannerFixture f;
    // Column 1 is 2027-03-02, rows 20 to 21 are 10:00 to 11:00.
    f.view.selectCells(1, 20, 21);
    TPlannerItem *item = f.view.createItemAtSelection();
    runDialog(item, TEventDialog::Mode::New, &f.handler, [&](TEventDialog *d) {
        auto *wholeDays = Control<QCheckBox>(d, "chkCalyDzien");
        QCOMPARE(wholeDays->text(), QStringLiteral("&Cały dzień"));
        QCOMPARE(wholeDays->accessibleName(), QStringLiteral("Cały dzień"));
        QVERIFY(!wholeDays->isChecked());
        // The end-date control appears only for whole-day events.
        QVERIFY(!Control<QDateEdit>(d, "dtpkrDtWydEnd")->isVisible());
        Control<QLineEdit>(d, "edtSubject")->setText(QStringLiteral("Targi"));
        wholeDays->setChecked(true);
        QVERIFY(!Control<QTimeEdit>(d, "dtpkrDtWydTimeStart")->isEnabled());
        QVERIFY(!Control<QTimeEdit>(d, "dtpkrDtWydTimeEnd")->isEnabled());
        // Checking the box starts the end date on the start date.
        QCOMPARE(Control<QDateEdit>(d, "dtpkrDtWydEnd")->date(), QDate(2027, 3, 2));
        Control<QDateEdit>(d, "dtpkrDtWydEnd")->setDate(QDate(2027, 3, 4));
    });
    QVERIFY(presenter.messages.isEmpty());
    // The last day shown is the last day of the event: stored up to the midnight after it.
    QCOMPARE(f.row(item->Key).value("STARTTIME").toDateTime(), at(3, 2, 0));
    // The end date chosen, 2027-03-04, plus one day, at midnight.
    QCOMPARE(f.row(item->Key).value("ENDTIME").toDateTime(), at(3, 5, 0));

    // Reopened from the view under the same key, it is recognised as a whole-day event.
    runDialog(f.item(item->Key), TEventDialog::Mode::Edit, &f.handler, [&](TEventDialog *d) {
        auto *wholeDays = Control<QCheckBox>(d, "chkCalyDzien");
        QVERIFY(wholeDays->isChecked());
        QCOMPARE(Control<QDateEdit>(d, "dtpkrDtWyd")->date(), QDate(2027, 3, 2));
        // Shown one day before the stored midnight end.
        QCOMPARE(Control<QDateEdit>(d, "dtpkrDtWydEnd")->date(), QDate(2027, 3, 4));
        QVERIFY(!Control<QTimeEdit>(d, "dtpkrDtWydTimeStart")->isEnabled());
        // Unchecked, it becomes an hour of its first day.
        wholeDays->setChecked(false);
        QVERIFY(Control<QTimeEdit>(d, "dtpkrDtWydTimeStart")->isEnabled());
        QCOMPARE(Control<QTimeEdit>(d, "dtpkrDtWydTimeStart")->time(), QTime(8, 0));
        QCOMPARE(Control<QTimeEdit>(d, "dtpkrDtWydTimeEnd")->time(), QTime(9, 0));
    });
    QCOMPARE(f.row(item->Key).value("STARTTIME").toDateTime(), at(3, 2, 8));
    QCOMPARE(f.row(item->Key).value("ENDTIME").toDateTime(), at(3, 2, 9));
    // Neither save raised a message.
    QVERIFY(presenter.messages.isEmpty());
}

// Checks that cancelling by button and closing the window both leave the item and the stored row
// unchanged.
void TestEventDialog::cancelNeverChangesTheEvent()
{
    PlannerFixture f;
    f.addRow(QStringLiteral("c"), at(3, 6, 8), at(3, 6, 9), QStringLiteral("Bez zmian"));
    f.source.reload();
    TPlannerItem *item = f.item("c");
    const QVariantMap before = f.row(QStringLiteral("c"));
    // Leaves through btnCancel after editing the subject and alarm.
    const Outcome cancelled = runDialog(
        item, TEventDialog::Mode::Edit, &f.handler,
        [](TEventDialog *d) {
            Control<QLineEdit>(d, "edtSubject")->setText(QStringLiteral("Zmienione"));
            Control<QCheckBox>(d, "chkAlarm")->setChecked(true);
        },
        false);
    QCOMPARE(cancelled.result, TEventDialog::Result::Cancelled);

    // Closing the window by its close button or Escape is a cancel too.
    auto *dialog = new TEventDialog;
    dialog->SetMode(TEventDialog::Mode::Edit);
    dialog->SetItem(item);
    dialog->SetAlarmHandler(&f.handler);
    QTimer::singleShot(0, dialog, [dialog] {
        Control<QLineEdit>(dialog, "edtSubject")->setText(QStringLiteral("Zmienione"));
        dialog->close();
    });
    QCOMPARE(dialog->ShowModal(), TEventDialog::Result::Cancelled);

    QCOMPARE(item->Subject, QStringLiteral("Bez zmian"));
    QVERIFY(!item->Alarm.Active);
    // No handler was attached, which shows that cancelling never wired up the alarm.
    QCOMPARE(item->Alarm.Handler, nullptr);
    // The whole row, every column, must equal the snapshot taken before either dialog.
    QCOMPARE(f.row(QStringLiteral("c")), before);
}

// Each data tag names a way the fixture makes the store of row f fail.
void TestEventDialog::failedSaveLeavesTheEventAsItWas_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("row deleted behind the view's back") << QStringLiteral("deleted");
    QTest::newRow("value the database refuses") << QStringLiteral("refused");
}

// Checks that a failed store reports one error and leaves the item, the table state and the row as
// they were.
void TestEventDialog::failedSaveLeavesTheEventAsItWas()
{
    QFETCH(QString, how);
    RecordingPresenter presenter;
    PlannerFixture f;
    f.addRow(QStringLiteral("f"), at(3, 2, 10), at(3, 2, 11), QStringLiteral("Przed"));
    f.source.reload();
    TPlannerItem *item = f.item("f");
    // Set up after reload, so the item already exists when the store is made to fail.
    f.makeStoreFail(how, QStringLiteral("f"));

    // Saved once (the error keeps the dialog open), then cancelled.
    const Outcome outcome = runDialog(item, TEventDialog::Mode::Edit, &f.handler, [](TEventDialog *d) {
        Control<QLineEdit>(d, "edtSubject")->setText(QStringLiteral("Po"));
        Control<QDateEdit>(d, "dtpkrDtWyd")->setDate(QDate(2027, 3, 5));
        Control<QCheckBox>(d, "chkAlarm")->setChecked(true);
        Control<QPlainTextEdit>(d, "mmoNotatka")->setPlainText(QStringLiteral("Nowa notatka"));
    });
    QVERIFY(outcome.stayedOpenOnSave);
    QCOMPARE(outcome.result, TEventDialog::Result::Cancelled);
    // Exactly one message, carrying the failure text the fixture gives for this case.
    QCOMPARE(presenter.messages.size(), 1);
    QVERIFY2(presenter.messages.front().text.contains(PlannerFixture::failureText(how)),
             qPrintable(presenter.messages.front().text));
    QCOMPARE(item->Subject, QStringLiteral("Przed"));
    QCOMPARE(item->Start, at(3, 2, 10));
    QCOMPARE(item->End, at(3, 2, 11));
    QVERIFY(item->Notes.isEmpty());
    QVERIFY(!item->Alarm.Active);
    QCOMPARE(item->Alarm.Handler, nullptr);
    // No edit or insert stays pending on the table after the failure.
    QCOMPARE(f.dm.tblPlan->state(), DataSetState::Browse);
    // A refused value leaves the old row; a deleted row stays gone.
    if (how == QLatin1String("refused"))
        QCOMPARE(f.row(QStringLiteral("f")).value("SUBJECT").toString(), QStringLiteral("Przed"));
    else
        QCOMPARE(f.rowCount(), 0);
}

// Checks that both text fields limit input to 1024 characters, so 1500 pasted characters are cut
// to 1024 and stored that way.
void TestEventDialog::textFieldsTakeTheLengthOfTheirColumns()
{
    PlannerFixture f;
    f.view.selectCells(2, 20, 20);
    TPlannerItem *item = f.view.createItemAtSelection();
    const QString pasted(1500, QLatin1Char('x'));
    runDialog(item, TEventDialog::Mode::New, &f.handler, [&](TEventDialog *d) {
        QCOMPARE(Control<QLineEdit>(d, "edtSubject")->maxLength(), 1024);
        QCOMPARE(Control<QLineEdit>(d, "edtAlarmMessage")->maxLength(), 1024);
        Control<QLineEdit>(d, "edtSubject")->insert(pasted);
        Control<QLineEdit>(d, "edtAlarmMessage")->insert(pasted);
    });
    const QVariantMap row = f.row(item->Key);
    QCOMPARE(row.value("SUBJECT").toString(), QString(1024, QLatin1Char('x')));
    QCOMPARE(row.value("ALARM_MESSAGE").toString(), QString(1024, QLatin1Char('x')));
}

// Checks, in order, a missing item, then a missing handler, then an unknown mode.
void TestEventDialog::refusesToOpenWithoutEventHandlerOrKnownMode_data()
{
    QTest::addColumn<bool>("withItem");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no event") << false << true << 1 << QStringLiteral("Nie wybrano pozycji terminarza.");
    // Mode 7 and the missing handler are outranked by the missing item.
    QTest::newRow("no event, no handler") << false << false << 7 << QStringLiteral("Nie wybrano pozycji terminarza.");
    QTest::newRow("no handler") << true << false << 0 << QStringLiteral("Nie zadano uchwytu komunikatów alarmów.");
    // Mode 2 is refused as unknown even with an item and a handler present.
    QTest::newRow("mode 2") << true << true << 2 << QStringLiteral("Nieznany tryb formularza wydarzeń.");
}

void TestEventDialog::refusesToOpenWithoutEventHandlerOrKnownMode()
{
    QFETCH(bool, withItem);
    QFETCH(bool, withHandler);
    QFETCH(int, mode);
    QFETCH(QString, message);
    TPlannerItem item(nullptr);
    TPlannerAlarmHandler handler;
    // A QPointer, so the deferred deletion after the failed ShowModal can be observed.
    QPointer<TEventDialog> dialog = new TEventDialog;
    dialog->SetMode(static_cast<TEventDialog::Mode>(mode)); // a number, as a mode cast from one
    dialog->SetItem(withItem ? &item : nullptr);
    dialog->SetAlarmHandler(withHandler ? &handler : nullptr);
    QString thrown;
    try {
        dialog->ShowModal();
    } catch (const std::exception &error) {
        thrown = QString::fromUtf8(error.what());
    }
    QCOMPARE(thrown, message);
    QVERIFY(dialog && !dialog->isVisible());
    // Runs the pending deleteLater, since no event loop is running here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog); // freed without having been shown
}

KOMPENDO_TEST_MAIN(TestEventDialog)
#include "tst_eventdialog.moc"
