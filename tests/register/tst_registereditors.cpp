/*
 * Drives the register editor dialogs with real key presses and clicks against a fresh
 * RegisterFixture, then checks both the dataset state and what reached the tables. Each test opens
 * the fixture's lists, either appends a row itself or lets the editor start one, shows the editor,
 * types through the private helpers, and leaves with Ok, Cancel, Escape or the close box. Fields
 * are found by the object name "edt" followed by the column name, so an editor control named any
 * other way is invisible to these tests. Store failures are read back from RecordingPresenter's
 * recorded messages instead of a visible box.
 */
#include "Recorders.h"
#include "RegisterFixture.h"
#include "TestMain.h"
#include "register/RegisterEditors.h"

#include <QApplication>

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

class TestRegisterEditors : public QObject
{
    Q_OBJECT
private slots:
    // A new fixture for every test, dropped again in cleanup, so no rows, dataset state or pending
    // inserts carry over from one test to the next.
    void init() { f = std::make_unique<RegisterFixture>(); }
    void cleanup() { f.reset(); }

    void okStoresWhatWasTyped();
    void cancelDropsANewRowAndRestoresAnEditedOne();
    void typingInAnEmptyListStartsARowThatOkStores();
    void rejectedStoreKeepsTheEditorOpenWithTheRowPending();
    void escapeAndCloseBoxMeanCancel_data();
    void escapeAndCloseBoxMeanCancel();
    void showingStartsInTheFirstFieldWithTheButtonsLast();
    void dateFieldsAreFilledAndEmptiedFromTheKeyboard();
    void closingReturnsToTheWindowThatOpened();

private:
    // Returns null when the editor has no QLineEdit named "edt" plus the column; type checks for
    // that, but callers that dereference the result directly assume the field exists.
    static QLineEdit *field(QWidget *editor, const char *column)
    {
        return editor->findChild<QLineEdit *>(QStringLiteral("edt") + QLatin1String(column));
    }
    static void type(QWidget *editor, const char *column, const QString &text)
    {
        // A missing field fails the test here, but QVERIFY only returns from this helper, so the
        // calling test keeps running after the failure is recorded.
        QLineEdit *edit = field(editor, column);
        QVERIFY(edit);
        // Selecting everything first makes the typed text replace the old value instead of being
        // added to it.
        edit->selectAll();
        // Typing an empty string would leave the selection untouched, so Delete is pressed to
        // empty the field the way a user would.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        TypeText(edit, text);
    }
    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<RegisterFixture> f;
};

void TestRegisterEditors::okStoresWhatWasTyped()
{
    f->lists->OpenLists();
    // The row is appended before show, so the editor opens on a new row instead of starting one
    // itself.
    TListakontakt editor(f->lists.get(), nullptr);
    f->lists->qklienci->append();
    editor.show();
    // The name holds Polish letters, and the count below binds it as a parameter, so a mangled
    // encoding would make the count 0.
    type(&editor, "NAZWA", QStringLiteral("Żółw sp. z o.o."));
    type(&editor, "KOD", QStringLiteral("00-950"));
    // The editor limits KOD to 20 characters; "00-950" fits well within that.
    QCOMPARE(field(&editor, "KOD")->maxLength(), 20);
    click(editor.okButton());
    QVERIFY(!editor.isVisible());
    // Browse after Ok means the insert was posted, not just left pending while the window closed.
    QCOMPARE(f->lists->qklienci->state(), DataSetState::Browse);
    QCOMPARE(f->count(QStringLiteral("klienci"), QStringLiteral("NAZWA = ? and KOD = '00-950'"),
                      {QStringLiteral("Żółw sp. z o.o.")}),
             1);
}

void TestRegisterEditors::cancelDropsANewRowAndRestoresAnEditedOne()
{
    // The employee starts with URLOPUZAOST 7, which the second half must get back after a cancel.
    const int id = f->addEmployee(QStringLiteral("Kowalski Jan"), 7);
    f->lists->OpenLists();
    TPracownicy editor(f->lists.get(), nullptr);

    // First pass: a new row is cancelled. The table keeps its one row and the dataset drops the
    // appended row, so recordCount is back to 1.
    f->lists->qpracownik->append();
    editor.show();
    type(&editor, "NAZWISKOIMIE", QStringLiteral("Nowy"));
    click(editor.cancelButton());
    QCOMPARE(f->count(QStringLiteral("pracownicy")), 1);
    QCOMPARE(f->lists->qpracownik->recordCount(), 1);

    // Second pass: the editor opens on the existing employee, the name is changed and URLOPUZAOST
    // emptied, and Cancel must put back both the shown text and the dataset value, with nothing
    // written to the table.
    editor.show();
    type(&editor, "NAZWISKOIMIE", QStringLiteral("Zmieniony"));
    type(&editor, "URLOPUZAOST", QString());
    click(editor.cancelButton());
    QCOMPARE(field(&editor, "NAZWISKOIMIE")->text(), QStringLiteral("Kowalski Jan"));
    QCOMPARE(f->lists->qpracownik->value(QStringLiteral("URLOPUZAOST")).toInt(), 7);
    QCOMPARE(f->scalar(QStringLiteral("select NAZWISKOIMIE from pracownicy where ID = ?"), {id}).toString(),
             QStringLiteral("Kowalski Jan"));
}

void TestRegisterEditors::typingInAnEmptyListStartsARowThatOkStores()
{
    const int id = f->addEmployee(QStringLiteral("Kowalski Jan"));
    f->lists->OpenLists();
    // No append here: the l4 list starts empty and typing into ILEDNI must put it into Insert on
    // its own.
    Tl4 editor(f->lists.get(), nullptr);
    editor.show();
    type(&editor, "ILEDNI", QStringLiteral("12"));
    QCOMPARE(f->lists->ql4->state(), DataSetState::Insert);
    auto *start = editor.findChild<QDateEdit *>(QStringLiteral("dtDATAROZ"));
    start->setDate(QDate(2024, 2, 1));
    QCOMPARE(start->text(), QStringLiteral("01.02.2024")); // not Qt's Polish "1.02.2024"
    click(editor.okButton());
    // The count also requires ID = id, so the row the editor started is linked to the current
    // employee.
    QCOMPARE(f->count(QStringLiteral("l4"), QStringLiteral("ID = ? and ILEDNI = 12 and DATAROZ = '2024-02-01'"), {id}),
             1);
}

void TestRegisterEditors::rejectedStoreKeepsTheEditorOpenWithTheRowPending()
{
    // The check constraint makes the database refuse a NAZWA of 'odrzucona', which forces a
    // failing post through the editor's Ok.
    f->sql(QStringLiteral("alter table klienci add constraint CK_KLIENCI_TEST check (NAZWA <> 'odrzucona')"));
    f->lists->OpenLists();
    // The presenter exists before Ok is clicked so that the error message is recorded rather than
    // shown.
    RecordingPresenter presenter;
    TListakontakt editor(f->lists.get(), nullptr);
    f->lists->qklienci->append();
    editor.show();
    type(&editor, "NAZWA", QStringLiteral("odrzucona"));
    click(editor.okButton());
    // One message titled "Błąd" whose text names the constraint; the editor stays open in Insert
    // with the refused text still typed.
    QCOMPARE(presenter.messages.size(), 1);
    QCOMPARE(presenter.messages.at(0).title, QStringLiteral("Błąd"));
    QVERIFY2(presenter.messages.at(0).text.contains(QStringLiteral("CK_KLIENCI_TEST")),
             qPrintable(presenter.messages.at(0).text));
    QVERIFY(editor.isVisible());
    QCOMPARE(f->lists->qklienci->state(), DataSetState::Insert);
    QCOMPARE(field(&editor, "NAZWA")->text(), QStringLiteral("odrzucona"));

    type(&editor, "NAZWA", QStringLiteral("przyjęta"));
    click(editor.okButton());
    QVERIFY(!editor.isVisible());
    // Exactly one stored row proves the refused attempt left nothing in the table.
    QCOMPARE(f->count(QStringLiteral("klienci")), 1);
}

void TestRegisterEditors::escapeAndCloseBoxMeanCancel_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<bool>("escape");
    // There is no lateness row with the close box, because that editor has no close box; the check
    // on window flags in the test itself enforces that.
    QTest::newRow("sick leave, Escape") << true << true;
    QTest::newRow("sick leave, close box") << true << false;
    QTest::newRow("lateness, Escape") << false << true;
}

// A new row typed into and left with Escape or the close box is gone, nothing stored and nothing
// left pending for the next move; an edited row gets its values back.
void TestRegisterEditors::escapeAndCloseBoxMeanCancel()
{
    QFETCH(bool, closeBox);
    QFETCH(bool, escape);
    f->addEmployee(QStringLiteral("A"));
    f->addEmployee(QStringLiteral("B"));
    f->lists->OpenLists();
    std::unique_ptr<TRegisterEditor> editor;
    TDataSet *list = nullptr;
    const char *column = nullptr;
    if (closeBox) {
        editor = std::make_unique<Tl4>(f->lists.get(), nullptr);
        list = f->lists->ql4;
        column = "ILEDNI";
    } else {
        editor = std::make_unique<Tspoznienia>(f->lists.get(), nullptr);
        list = f->lists->qspoznien;
        column = "OPIS";
    }
    // closeBox both picks the editor and states whether it has a title-bar close button, so the
    // two must match.
    QCOMPARE(bool(editor->windowFlags() & Qt::WindowCloseButtonHint), closeBox);
    const auto leave = [&] {
        if (escape)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : editor.get(), Qt::Key_Escape);
        else
            editor->close();
    };
    list->append();
    editor->show();
    QApplication::setActiveWindow(editor.get());
    type(editor.get(), column, QStringLiteral("3"));
    leave();
    QVERIFY(!editor->isVisible());
    QCOMPARE(list->state(), DataSetState::Browse);
    QCOMPARE(list->recordCount(), 0);
    // Moving the employee away and back would store any detail row still pending, so the table
    // count of 0 afterwards proves the cancel left none.
    f->lists->qpracownik->setCurrentRow(1);
    f->lists->qpracownik->setCurrentRow(0);
    const QString table = closeBox ? QStringLiteral("l4") : QStringLiteral("spoznienia");
    QCOMPARE(f->count(table), 0);

    list->append();
    // The link to the employee lives in ID for l4 and in IDPRAC for spoznienia.
    list->setValue(closeBox ? QStringLiteral("ID") : QStringLiteral("IDPRAC"),
                   f->lists->qpracownik->value(QStringLiteral("ID")));
    type(editor.get(), column, QStringLiteral("5"));
    // The row is posted with 5, so the later 7 is an edit of a stored row, and leaving must bring
    // back 5 in the field and keep the single row with 5 in the table.
    list->post();
    editor->show();
    type(editor.get(), column, QStringLiteral("7"));
    leave();
    QCOMPARE(field(editor.get(), column)->text(), QStringLiteral("5"));
    QCOMPARE(f->count(table, QStringLiteral("%1 = '5'").arg(QLatin1String(column))), 1);
}

// Each showing of a reused editor puts the focus in its first field, whatever had it before; Tab
// goes through the fields in their order and ends on the buttons; Enter means "Ok".
void TestRegisterEditors::showingStartsInTheFirstFieldWithTheButtonsLast()
{
    f->lists->OpenLists();
    TListakontakt editor(f->lists.get(), nullptr);
    // Two showings of the same editor, so the second starts after focus was left on Cancel by the
    // first.
    for (int showing = 0; showing < 2; ++showing) {
        f->lists->qklienci->append();
        editor.show();
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QCOMPARE(QApplication::focusWidget(), field(&editor, "NAZWA"));
        QStringList order;
        // Walks the Tab chain, recording each widget's name, until focus comes back to NAZWA; the
        // cap of 20 stops a chain that never returns to NAZWA from looping forever.
        for (QWidget *at = QApplication::focusWidget(); order.size() < 20; at = QApplication::focusWidget()) {
            order << at->objectName();
            QTest::keyClick(at, Qt::Key_Tab);
            if (QApplication::focusWidget() == field(&editor, "NAZWA"))
                break;
        }
        QCOMPARE(order,
                 QStringList({"edtNAZWA", "edtULICA", "edtKOD", "edtMIEJSCOWOSC", "edtNIP", "edtREGON", "edtBANK",
                              "edtNRRACH", "edtTEL1", "edtTEL2", "edtFAX", "edtSTRONA", "edtEMAIL"})
                     + (editor.okButton()->x() < editor.cancelButton()->x() ? QStringList({"btnOk", "btnAnuluj"})
                                                                            : QStringList({"btnAnuluj", "btnOk"})));
        editor.cancelButton()->setFocus(); // where the next showing must not begin
        // The first showing types a stray key onto the focused button and the second types
        // nothing, so Escape is tried both after input and without it.
        TypeText(QApplication::focusWidget(), showing == 0 ? QStringLiteral("x") : QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!editor.isVisible());
    }
    f->lists->qklienci->append();
    editor.show();
    QApplication::setActiveWindow(&editor);
    TypeText(QApplication::focusWidget(), QStringLiteral("Firma Testowa"));
    // Return from the name field must act as Ok: the window closes and exactly one row named
    // "Firma Testowa" is stored.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!editor.isVisible());
    QCOMPARE(f->count(QStringLiteral("klienci")), 1);
    QCOMPARE(f->count(QStringLiteral("klienci"), QStringLiteral("NAZWA = 'Firma Testowa'")), 1);
}

// An empty date starts from today at an arrow or a digit, and Delete empties it again, so that an
// optional date can be stored without one from the keyboard.
void TestRegisterEditors::dateFieldsAreFilledAndEmptiedFromTheKeyboard()
{
    const int id = f->addEmployee(QStringLiteral("Kowalski Jan"));
    f->lists->OpenLists();
    Tl4 editor(f->lists.get(), nullptr);
    editor.show();
    type(&editor, "ILEDNI", QStringLiteral("3"));
    auto *start = editor.findChild<QDateEdit *>(QStringLiteral("dtDATAROZ"));
    auto *end = editor.findChild<QDateEdit *>(QStringLiteral("dtDATAZAK"));
    // Up on an empty date starts it at today, and the dataset value changes at once, not only when
    // the editor is confirmed.
    QTest::keyClick(start, Qt::Key_Up);
    QCOMPARE(start->date(), QDate::currentDate());
    QCOMPARE(f->lists->ql4->value(QStringLiteral("DATAROZ")).toDate(), QDate::currentDate());
    // Typing "02" into the empty end date gives day 2 of the current month.
    QTest::keyClicks(end, QStringLiteral("02"));
    QCOMPARE(end->date().month(), QDate::currentDate().month());
    QCOMPARE(end->date().day(), 2);
    // Delete empties the start date again: the shown text is blank and the dataset value is null.
    QTest::keyClick(start, Qt::Key_Delete);
    QCOMPARE(start->text().trimmed(), QString());
    QVERIFY(f->lists->ql4->value(QStringLiteral("DATAROZ")).isNull());
    click(editor.okButton());
    // DATAROZ is stored as null while DATAZAK keeps its date.
    QCOMPARE(f->count(QStringLiteral("l4"), QStringLiteral("ID = ? and DATAROZ is null and DATAZAK is not null"), {id}), 1);
}

// The editor's parent is the main window, but the window the user came from gets the keyboard back.
void TestRegisterEditors::closingReturnsToTheWindowThatOpened()
{
    f->lists->OpenLists();
    QWidget mainWindow;
    // The editor's parent is mainWindow, while opener is a separate window with two fields, so
    // focus returning to the first field cannot be mistaken for a default focus.
    TListakontakt editor(f->lists.get(), &mainWindow);
    QWidget opener;
    auto *openerField = new QLineEdit(&opener);
    new QLineEdit(&opener);
    mainWindow.show();
    opener.show();
    QApplication::setActiveWindow(&opener);
    QVERIFY(QTest::qWaitForWindowActive(&opener));
    openerField->setFocus();
    f->lists->qklienci->append();
    editor.show();
    QApplication::setActiveWindow(&editor);
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!editor.isVisible());
    // Window activation arrives asynchronously from the window system, so the active window is
    // polled with QTRY instead of read once.
    QTRY_COMPARE(QApplication::activeWindow(), &opener);
    QCOMPARE(QApplication::focusWidget(), openerField);
}

KOMPENDO_TEST_MAIN(TestRegisterEditors)
#include "tst_registereditors.moc"
