/*
 * Drives the three register pages, bound to a fixture's lists, through their buttons, grids,
 * search box and notes memo, with editors opened modally through TRegisterWindows. Controls are
 * found by object name with Control<T>. clickOpening arms WhenModal before each click so that the
 * modal editor is handled from inside its own event loop and then closed. Tests check both what
 * the grids show and what reached the tables, and the column widths kept in QSettings, which run
 * in test mode and are cleared before every test.
 */
#include "Controls.h"
#include "Recorders.h"
#include "RegisterFixture.h"
#include "TestMain.h"
#include "register/ContractorsPage.h"
#include "register/EmployeesPage.h"
#include "register/PersonnelFileWindow.h"
#include "register/PersonnelFilesPage.h"
#include "register/RegisterEditors.h"
#include "register/RegisterWindows.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>

// The three register pages bound to a register database, with the editor windows over a
// stand-in main window.
class TestRegisterPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyListCommandsDoNothing();
    void editCommandsOnEmptyListsOpenTheirEditor();
    void newEmployeeTakesTodayAndTheNextKey();
    void newDetailRowsBelongToTheCurrentEmployee();
    void notesAreStoredWhenAnotherEmployeeIsChosen();
    void vacationThroughThePage();
    void searchBox();
    void longSearchTextFindsNothingAndKeepsTheListOpen();
    void cancelAfterAddLeavesTheListAsItWas_data();
    void cancelAfterAddLeavesTheListAsItWas();
    void contractorColumnWidthsAreKeptPerUser();
    void newPersonnelFileWithTheDateOfBirthOnly();

private:
    void bind();
    // Clicks a button that opens an editor modally and runs `act` on the editor.
    static bool clickOpening(QPushButton *button, std::function<void(TRegisterEditor *)> act);
    static void pressOk(TRegisterEditor *editor) { QTest::mouseClick(editor->okButton(), Qt::LeftButton); }
    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<RegisterFixture> f;
    std::unique_ptr<QWidget> m_main;
    ContractorsPage *m_contractors = nullptr;
    EmployeesPage *m_employees = nullptr;
    PersonnelFilesPage *m_files = nullptr;
};

void TestRegisterPages::initTestCase()
{
    // Test mode points QStandardPaths at test locations, and the names set here decide where
    // QSettings stores data, so widths saved by these tests stay away from real settings.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KompendoTest"));
    QCoreApplication::setApplicationName(QStringLiteral("register_pages"));
}

void TestRegisterPages::init()
{
    // Clearing settings before each test stops widths saved by one test from changing the defaults
    // another expects.
    QSettings().clear();
    f = std::make_unique<RegisterFixture>();
    m_main = std::make_unique<QWidget>();
    // The pages are children of m_main, so resetting m_main in cleanup deletes them; the raw
    // pointers are only valid until then.
    m_contractors = new ContractorsPage(m_main.get());
    m_employees = new EmployeesPage(m_main.get());
    m_files = new PersonnelFilesPage(m_main.get());
}

void TestRegisterPages::bind()
{
    // The lists must be open before the pages are bound, and bind runs only after each test has
    // seeded its rows.
    f->lists->OpenLists();
    // The windows object is also parented to m_main and shared by all three pages.
    auto *windows = new TRegisterWindows(f->lists.get(), m_main.get());
    m_contractors->Bind(f->lists.get(), windows);
    m_employees->Bind(f->lists.get(), windows);
    m_files->Bind(f->lists.get(), windows);
}

void TestRegisterPages::cleanup()
{
    // The widgets are deleted before the fixture that owns the lists they were bound to.
    m_main.reset();
    f.reset();
}

bool TestRegisterPages::clickOpening(QPushButton *button, std::function<void(TRegisterEditor *)> act)
{
    bool opened = false;
    // Registers the handler for the next modal dialog before the click; the click then blocks
    // until act closes the dialog, and opened records that a dialog appeared at all.
    WhenModal([&](QDialog *dialog) {
        opened = true;
        // qobject_cast yields null if the dialog is not a TRegisterEditor, and act then receives
        // null.
        act(qobject_cast<TRegisterEditor *>(dialog));
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents(); // a timer left over when nothing opened must not outlive the test
    return opened;
}

void TestRegisterPages::emptyListCommandsDoNothing()
{
    f->addEmployee(QStringLiteral("Bez wpisów"));
    bind();
    // The presenter records messages instead of showing them, so the empty check below sees any
    // that would have appeared.
    RecordingPresenter presenter;
    for (QPushButton *remove :
         {Control<QPushButton>(m_contractors, "AdvGlowButton3"), Control<QPushButton>(m_employees, "AdvGlowButton10"),
          Control<QPushButton>(m_employees, "AdvGlowButton13"), Control<QPushButton>(m_employees, "AdvGlowButton21"),
          Control<QPushButton>(m_files, "AdvGlowButton17")})
        click(remove);
    // The button must not open an editor while the employee has no latenesses; false from
    // clickOpening means no modal dialog came up.
    QVERIFY(!clickOpening(Control<QPushButton>(m_employees, "AdvGlowButton9"), [](TRegisterEditor *) {}));
    QVERIFY(presenter.messages.isEmpty());
    // The employee survives all the button presses, so none of them removed the master row.
    QCOMPARE(f->count(QStringLiteral("pracownicy")), 1);
}

void TestRegisterPages::editCommandsOnEmptyListsOpenTheirEditor()
{
    bind();
    // On an empty contractor list the button opens an editor that starts a new row, which Ok
    // stores and the grid then shows.
    QVERIFY(clickOpening(Control<QPushButton>(m_contractors, "AdvGlowButton2"), [](TRegisterEditor *editor) {
        TypeText(editor->findChild<QLineEdit *>(QStringLiteral("edtNAZWA")), QStringLiteral("Pierwszy kontrahent"));
        pressOk(editor);
    }));
    QCOMPARE(f->count(QStringLiteral("klienci"), QStringLiteral("NAZWA = 'Pierwszy kontrahent'")), 1);
    QCOMPARE(Control<QTableView>(m_contractors, "DBAdvGrid1")->model()->rowCount(), 1);

    QVERIFY(clickOpening(Control<QPushButton>(m_files, "AdvGlowButton16"), [](TRegisterEditor *editor) {
        TypeText(editor->findChild<QLineEdit *>(QStringLiteral("edtNAZWISKOIMIE")), QStringLiteral("Nowak Anna"));
        pressOk(editor);
    }));
    // ID > 0 checks that the personnel file got a generated key.
    QCOMPARE(f->count(QStringLiteral("akta"), QStringLiteral("NAZWISKOIMIE = 'Nowak Anna' and ID > 0")), 1);

    QVERIFY(clickOpening(Control<QPushButton>(m_employees, "AdvGlowButton12"),
                         [](TRegisterEditor *editor) { editor->cancelButton()->click(); }));
    QCOMPARE(f->count(QStringLiteral("l4")), 0);
}

void TestRegisterPages::newEmployeeTakesTodayAndTheNextKey()
{
    bind();
    // The generator is read before the click, because gen_id with step 0 returns the current
    // value; the new employee must take that value plus 1.
    const qint64 next
        = f->scalar(QStringLiteral("select gen_id(GEN_PRACOWNICY_ID, 0) from rdb$database")).toLongLong() + 1;
    QVERIFY(clickOpening(Control<QPushButton>(m_employees, "AdvGlowButton4"), [](TRegisterEditor *editor) {
        QCOMPARE(editor->windowTitle(), QStringLiteral("Pracownicy"));
        QCOMPARE(editor->findChild<QDateEdit *>(QStringLiteral("dtDATAZAT"))->date(), QDate::currentDate());
        TypeText(editor->findChild<QLineEdit *>(QStringLiteral("edtNAZWISKOIMIE")), QStringLiteral("Wiśniewski Adam"));
        pressOk(editor);
    }));
    // DATAKONCAUMOWY is also stored as today, although the editor check only looked at DATAZAT.
    QCOMPARE(f->count(QStringLiteral("pracownicy"), QStringLiteral("ID = ? and DATAZAT = ? and DATAKONCAUMOWY = ?"),
                      {next, QDate::currentDate(), QDate::currentDate()}),
             1);
}

void TestRegisterPages::newDetailRowsBelongToTheCurrentEmployee()
{
    f->addEmployee(QStringLiteral("Adamski"));
    const int second = f->addEmployee(QStringLiteral("Borowski"));
    bind();
    // Selecting a grid row moves qpracownik, which the next line confirms, so the new detail rows
    // belong to Borowski.
    Control<QTableView>(m_employees, "DBAdvGrid2")->selectRow(1);
    QCOMPARE(f->lists->qpracownik->value(QStringLiteral("ID")).toInt(), second);
    QVERIFY(clickOpening(Control<QPushButton>(m_employees, "AdvGlowButton8"), [](TRegisterEditor *editor) {
        TypeText(editor->findChild<QLineEdit *>(QStringLiteral("edtOPIS")), QStringLiteral("korek"));
        pressOk(editor);
    }));
    QVERIFY(clickOpening(Control<QPushButton>(m_employees, "AdvGlowButton11"), [](TRegisterEditor *editor) {
        TypeText(editor->findChild<QLineEdit *>(QStringLiteral("edtILEDNI")), QStringLiteral("14"));
        pressOk(editor);
    }));
    // The lateness was given no date, yet it is stored with today's.
    QCOMPARE(f->count(QStringLiteral("spoznienia"), QStringLiteral("IDPRAC = ? and DATA = ? and OPIS = 'korek'"),
                      {second, QDate::currentDate()}),
             1);
    // "Ilość dni" is what was typed, whatever the dates say.
    QCOMPARE(f->count(QStringLiteral("l4"), QStringLiteral("ID = ? and ILEDNI = 14 and DATAROZ = DATAZAK"), {second}),
             1);
    QCOMPARE(Control<QTableView>(m_employees, "DBAdvGrid3")->model()->rowCount(), 1);
    QCOMPARE(Control<QTableView>(m_employees, "DBAdvGrid4")->model()->rowCount(), 1);
    // The button now opens the stored lateness, with its text, and cancel leaves it as it was.
    QVERIFY(clickOpening(Control<QPushButton>(m_employees, "AdvGlowButton9"), [](TRegisterEditor *editor) {
        QCOMPARE(editor->findChild<QLineEdit *>(QStringLiteral("edtOPIS"))->text(), QStringLiteral("korek"));
        editor->cancelButton()->click();
    }));
    // Back on Adamski, the lateness grid is empty because it follows the current employee.
    Control<QTableView>(m_employees, "DBAdvGrid2")->selectRow(0);
    QCOMPARE(Control<QTableView>(m_employees, "DBAdvGrid3")->model()->rowCount(), 0);
}

void TestRegisterPages::notesAreStoredWhenAnotherEmployeeIsChosen()
{
    const int first = f->addEmployee(QStringLiteral("Adamski"));
    f->addEmployee(QStringLiteral("Borowski"));
    bind();
    Control<QPlainTextEdit>(m_employees, "DBMemo1")->setFocus();
    // The memo edits the current employee's NOTATKI; choosing another row must store it without
    // any Ok.
    TypeText(Control<QPlainTextEdit>(m_employees, "DBMemo1"), QStringLiteral("Prosi o urlop w sierpniu"));
    Control<QTableView>(m_employees, "DBAdvGrid2")->selectRow(1);
    QCOMPARE(QString::fromUtf8(
                 f->scalar(QStringLiteral("select NOTATKI from pracownicy where ID = ?"), {first}).toByteArray()),
             QStringLiteral("Prosi o urlop w sierpniu"));
    // After the move the memo shows Borowski's notes, which are empty.
    QVERIFY(Control<QPlainTextEdit>(m_employees, "DBMemo1")->toPlainText().isEmpty());
}

void TestRegisterPages::vacationThroughThePage()
{
    // The employee starts with 10 days left.
    const int id = f->addEmployee(QStringLiteral("Adamski"), 10);
    bind();
    RecordingPresenter presenter;
    QVERIFY(clickOpening(Control<QPushButton>(m_employees, "AdvGlowButton19"), [](TRegisterEditor *editor) {
        QCOMPARE(editor->windowTitle(), QStringLiteral("Urlopy"));
        editor->findChild<QDateEdit *>(QStringLiteral("dtDOK"))->setDate(QDate::currentDate().addDays(2));
        pressOk(editor);
    }));
    // 10 days left minus the 3 the page counted for a span ending two days after today gives the 7
    // in the message, in the grid's fifth column and in the table.
    QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Pozostało 7 dni urlopu")});
    QCOMPARE(f->count(QStringLiteral("urlopy"), QStringLiteral("ID = ?"), {id}), 1);
    QCOMPARE(Control<QTableView>(m_employees, "DBAdvGrid2")->model()->index(0, 4).data().toString(),
             QStringLiteral("7"));
    // Deleting the vacation removes its row but does not give the days back: URLOPUZAOST stays 7.
    click(Control<QPushButton>(m_employees, "AdvGlowButton21"));
    QCOMPARE(f->count(QStringLiteral("urlopy")), 0);
    QCOMPARE(f->scalar(QStringLiteral("select URLOPUZAOST from pracownicy")).toInt(), 7);
}

void TestRegisterPages::searchBox()
{
    for (const char *name : {"Firma ABC", "Kabel sp. j.", "Łódź Trans"})
        f->sql(QStringLiteral("insert into klienci (NAZWA) values (?)"), {QString::fromUtf8(name)});
    // A contractor with no name, shown only while the search box is empty.
    f->sql(QStringLiteral("insert into klienci (ULICA) values ('bez nazwy')"));
    bind();
    QAbstractItemModel *grid = Control<QTableView>(m_contractors, "DBAdvGrid1")->model();
    QCOMPARE(grid->rowCount(), 4);
    // Each change to the box refills the list: "ab" matches "Firma ABC" and "Kabel sp. j.", and
    // the added "c" leaves only "Firma ABC".
    TypeText(Control<QLineEdit>(m_contractors, "Edit1"), QStringLiteral("ab"));
    QCOMPARE(grid->rowCount(), 2);
    TypeText(Control<QLineEdit>(m_contractors, "Edit1"), QStringLiteral("c"));
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->index(0, 0).data().toString(), QStringLiteral("Firma ABC"));
    Control<QLineEdit>(m_contractors, "Edit1")->selectAll();
    // Emptying the box shows all four rows again, the unnamed one included.
    QTest::keyClick(Control<QLineEdit>(m_contractors, "Edit1"), Qt::Key_Backspace);
    QCOMPARE(grid->rowCount(), 4);
}

void TestRegisterPages::longSearchTextFindsNothingAndKeepsTheListOpen()
{
    f->sql(QStringLiteral("insert into klienci (NAZWA) values ('Firma ABC')"));
    bind();
    RecordingPresenter presenter;
    // setText truncates to the box's maxLength, so the text that reaches the search is at most
    // LongestSearchText characters; it finds nothing and the list stays open.
    Control<QLineEdit>(m_contractors, "Edit1")->setText(QString(2000, QLatin1Char('x')));
    QVERIFY(f->lists->qklienci->isActive());
    QCOMPARE(Control<QTableView>(m_contractors, "DBAdvGrid1")->model()->rowCount(), 0);
    QVERIFY(clickOpening(Control<QPushButton>(m_contractors, "AdvGlowButton1"), [](TRegisterEditor *editor) {
        TypeText(editor->findChild<QLineEdit *>(QStringLiteral("edtNAZWA")), QStringLiteral("Nowa"));
        pressOk(editor);
    }));
    // Adding a contractor after that search raises no message, and the new row is stored.
    QVERIFY2(presenter.messages.isEmpty(), qPrintable(presenter.texts().join(QLatin1Char('\n'))));
    QCOMPARE(f->count(QStringLiteral("klienci")), 2);
    // The box takes no more than the statement can; a refill that fails keeps the rows shown.
    QCOMPARE(Control<QLineEdit>(m_contractors, "Edit1")->maxLength(), TRegisterLists::LongestSearchText);
    Control<QLineEdit>(m_contractors, "Edit1")->clear();
    QCOMPARE(f->lists->qklienci->recordCount(), 2);
    // Calling SearchContractors directly with text over the limit throws DbError, and the list
    // keeps the rows it showed before, still active.
    QVERIFY_THROWS_EXCEPTION(
        DbError, f->lists->SearchContractors(QString(TRegisterLists::LongestSearchText + 10, QLatin1Char('x'))));
    QVERIFY(f->lists->qklienci->isActive());
    QCOMPARE(Column(f->lists->qklienci, QStringLiteral("NAZWA")),
             QStringList({QStringLiteral("Firma ABC"), QStringLiteral("Nowa")}));
    // After the failed refill the box still searches normally.
    TypeText(Control<QLineEdit>(m_contractors, "Edit1"), QStringLiteral("abc"));
    QCOMPARE(Column(f->lists->qklienci, QStringLiteral("NAZWA")), QStringList{QStringLiteral("Firma ABC")});
}

void TestRegisterPages::cancelAfterAddLeavesTheListAsItWas_data()
{
    QTest::addColumn<QString>("list");
    for (const char *list : {"contractors", "employees", "files", "latenesses", "sick leaves", "vacations"})
        QTest::newRow(list) << QString::fromLatin1(list);
}

// "Dodaj" then "Anuluj", with the first, a middle and the last of four rows current, with and
// without a value typed in between: the rows, their order and the current row are as before,
// in the list and in its grid, and nothing is written.
void TestRegisterPages::cancelAfterAddLeavesTheListAsItWas()
{
    QFETCH(QString, list);
    const QStringList names
        = {QStringLiteral("Adamski"), QStringLiteral("Borowski"), QStringLiteral("Cieślak"), QStringLiteral("Dudek")};
    // Zieliński sorts after the other four names, so he is the last employee row and owner of
    // every detail row.
    const int employee = f->addEmployee(QStringLiteral("Zieliński"));
    struct Case
    {
        const char *table;
        QString field;
        TDataSet *list;
        QTableView *grid;
        QPushButton *add;
    };
    TRegisterLists &l = *f->lists;
    const QHash<QString, Case> cases = {
        {QStringLiteral("contractors"),
         {"klienci", QStringLiteral("NAZWA"), l.qklienci, Control<QTableView>(m_contractors, "DBAdvGrid1"),
          Control<QPushButton>(m_contractors, "AdvGlowButton1")}},
        {QStringLiteral("employees"),
         {"pracownicy", QStringLiteral("NAZWISKOIMIE"), l.qpracownik, Control<QTableView>(m_employees, "DBAdvGrid2"),
          Control<QPushButton>(m_employees, "AdvGlowButton4")}},
        {QStringLiteral("files"),
         {"akta", QStringLiteral("NAZWISKOIMIE"), l.qakta, Control<QTableView>(m_files, "DBAdvGrid6"),
          Control<QPushButton>(m_files, "AdvGlowButton15")}},
        {QStringLiteral("latenesses"),
         {"spoznienia", QStringLiteral("OPIS"), l.qspoznien, Control<QTableView>(m_employees, "DBAdvGrid3"),
          Control<QPushButton>(m_employees, "AdvGlowButton8")}},
        {QStringLiteral("sick leaves"),
         {"l4", QStringLiteral("ILEDNI"), l.ql4, Control<QTableView>(m_employees, "DBAdvGrid4"),
          Control<QPushButton>(m_employees, "AdvGlowButton11")}},
        {QStringLiteral("vacations"),
         {"urlopy", QStringLiteral("OD"), l.qurlopy, Control<QTableView>(m_employees, "DBAdvGrid5"),
          Control<QPushButton>(m_employees, "AdvGlowButton19")}},
    };
    // The row name chosen by the data function picks the table, column, dataset, grid and add
    // button.
    const Case c = cases.value(list);
    for (int i = 0; i < names.size(); ++i) {
        // Distinct dates, 1 to 4 January, give the detail rows a fixed order.
        const QDate day(2024, 1, 1 + i);
        if (list == QLatin1String("contractors"))
            f->sql(QStringLiteral("insert into klienci (NAZWA) values (?)"), {names.at(i)});
        else if (list == QLatin1String("employees"))
            f->addEmployee(names.at(i));
        else if (list == QLatin1String("files"))
            f->addFile(names.at(i));
        else if (list == QLatin1String("latenesses"))
            f->sql(QStringLiteral("insert into spoznienia (IDPRAC, DATA, OPIS) values (?, ?, ?)"),
                   {employee, day, names.at(i)});
        else if (list == QLatin1String("sick leaves"))
            f->sql(QStringLiteral("insert into l4 (ID, DATAROZ, ILEDNI) values (?, ?, ?)"), {employee, day, i + 1});
        else
            f->sql(QStringLiteral("insert into urlopy (ID, OD, DOK) values (?, ?, ?)"), {employee, day, day});
    }
    bind();
    RecordingPresenter presenter;
    // Selecting the last employee row makes Zieliński current, which the next line checks by ID.
    Control<QTableView>(m_employees, "DBAdvGrid2")
        ->selectRow(l.qpracownik->recordCount() - 1); // Zieliński, who has the detail rows
    QCOMPARE(l.qpracownik->value(QStringLiteral("ID")).toInt(), employee);
    const QStringList before = Column(c.list, c.field);
    // The employee list holds five names because Zieliński is listed with the four others.
    QCOMPARE(before.size(), list == QLatin1String("employees") ? 5 : 4);
    const int rowsInTable = f->count(QLatin1String(c.table));

    // The first, the second and the last row are tried, each with and without a value typed.
    for (const int row : {0, 1, int(before.size()) - 1}) {
        for (const bool typed : {false, true}) {
            const QString step = QStringLiteral("row %1, %2").arg(row).arg(typed ? "typed" : "untouched");
            c.grid->selectRow(row);
            QCOMPARE(c.list->currentRow(), row);
            QVERIFY2(clickOpening(c.add,
                                  [typed](TRegisterEditor *editor) {
                                      if (typed) {
                                          // The typed case types into the first field whose name
                                          // starts with "edt", or sets a date when the editor has
                                          // no such field.
                                          const QList<QLineEdit *> texts = editor->findChildren<QLineEdit *>(
                                              QRegularExpression(QStringLiteral("^edt")));
                                          if (!texts.isEmpty())
                                              TypeText(texts.first(), QStringLiteral("7"));
                                          else
                                              editor->findChild<QDateEdit *>()->setDate(QDate(2030, 5, 5));
                                      }
                                      editor->cancelButton()->click();
                                  }),
                     qPrintable(step));
            // After the cancel the column values, current row, grid selection, Browse state, grid
            // row count and table count must all equal what was there before the add.
            QVERIFY2(Column(c.list, c.field) == before,
                     qPrintable(step + QStringLiteral(": ") + Column(c.list, c.field).join(QLatin1Char(','))));
            QVERIFY2(c.list->currentRow() == row, qPrintable(step));
            QVERIFY2(c.grid->currentIndex().row() == row, qPrintable(step));
            QVERIFY2(c.list->state() == DataSetState::Browse, qPrintable(step));
            QCOMPARE(c.grid->model()->rowCount(), int(before.size()));
            QCOMPARE(f->count(QLatin1String(c.table)), rowsInTable);
        }
    }
    // None of the twelve add-and-cancel rounds may produce a message.
    QVERIFY2(presenter.messages.isEmpty(), qPrintable(presenter.texts().join(QLatin1Char('\n'))));
}

void TestRegisterPages::contractorColumnWidthsAreKeptPerUser()
{
    bind();
    QTableView *grid = Control<QTableView>(m_contractors, "DBAdvGrid1");
    // With cleared settings the grid starts at widths 200 and 100.
    QCOMPARE(grid->columnWidth(0), 200);
    QCOMPARE(grid->columnWidth(1), 100);
    grid->horizontalHeader()->resizeSection(0, 333);
    // A search reads the list again, and the resized width must survive that refill.
    TypeText(Control<QLineEdit>(m_contractors, "Edit1"), QStringLiteral("x")); // the list is read again
    QCOMPARE(grid->columnWidth(0), 333);

    // A second page bound without windows reads the saved widths back, the resized first column
    // and the untouched second, from the settings key checked at the end.
    ContractorsPage again(m_main.get());
    again.Bind(f->lists.get(), nullptr);
    QCOMPARE(Control<QTableView>(&again, "DBAdvGrid1")->columnWidth(0), 333);
    QCOMPARE(Control<QTableView>(&again, "DBAdvGrid1")->columnWidth(1), 100);
    QVERIFY(QSettings().contains(QStringLiteral("gridklienci/pilot/ColumnWidths")));
}

void TestRegisterPages::newPersonnelFileWithTheDateOfBirthOnly()
{
    bind();
    // Ok on a new personnel file with nothing typed stores a row whose DATAURODZ is the date the
    // editor started with, today.
    QVERIFY(clickOpening(Control<QPushButton>(m_files, "AdvGlowButton15"), [](TRegisterEditor *editor) {
        QCOMPARE(editor->windowTitle(), QStringLiteral("Akta osobowe"));
        QCOMPARE(editor->findChild<QDateEdit *>(QStringLiteral("dtDATAURODZ"))->date(), QDate::currentDate());
        pressOk(editor);
    }));
    QCOMPARE(f->count(QStringLiteral("akta"), QStringLiteral("DATAURODZ = ?"), {QDate::currentDate()}), 1);
    QCOMPARE(Control<QTableView>(m_files, "DBAdvGrid6")->model()->rowCount(), 1);
}

KOMPENDO_TEST_MAIN(TestRegisterPages)
#include "tst_registerpages.moc"
