// The register pages' exchange as the user runs it: "Wymiana danych" with the contacts to vCard
// and the contractors from it (through the dialog that shows each card), and every register
// list to a spreadsheet from its context menu. The register lies on the Firebird server
// (RegisterFixture: DbMode::Server), so the test takes its turn with the other server tests.
#include "../register/RegisterFixture.h"
#include "CalendarFixture.h"
#include "ContactsCommands.h"
#include "ContractorImportDialog.h"
#include "ContractorsPage.h"
#include "Controls.h"
#include "EmployeesPage.h"
#include "PersonnelFilesPage.h"
#include "Recorders.h"
#include "RegisterWindows.h"
#include "TestMain.h"

#include <QAction>
#include <QJsonArray>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Searches every QMenu below owner at any depth, since findChildren is recursive by default, and
// returns the first action with the given objectName. It returns nullptr when there is none, and
// the negative checks use that.
QAction *action(QWidget *owner, const QString &name)
{
    for (QMenu *menu : owner->findChildren<QMenu *>()) {
        for (QAction *candidate : menu->actions()) {
            if (candidate->objectName() == name)
                return candidate;
        }
    }
    return nullptr;
}

} // namespace

// Each test builds a parent widget holding the three register pages. Every slot calls bind()
// first, so the lists are open and the pages are bound before anything is clicked.
class TestRegisterExchange : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void exchangeMenus();
    void contactsToVCard();
    void contractorsFromVCardThroughTheDialog();
    void everyListToASpreadsheet();

private:
    void bind();

    std::unique_ptr<RegisterFixture> f;
    std::unique_ptr<RecordingPresenter> m_presenter;
    // This widget owns the three pages and the register windows. Resetting it deletes them, so the
    // raw page pointers below are valid only between init and cleanup.
    std::unique_ptr<QWidget> m_main;
    // The folder is made with the test object and shared by all its slots. Each slot writes files
    // under names of its own.
    QTemporaryDir m_files;
    ContractorsPage *m_contractors = nullptr;
    EmployeesPage *m_employees = nullptr;
    PersonnelFilesPage *m_personnelFiles = nullptr;
};

void TestRegisterExchange::initTestCase()
{
    // Test mode sends QStandardPaths to test locations. Together with the organisation and
    // application names, it gives QSettings a store of its own, which init clears.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KompendoTest"));
    QCoreApplication::setApplicationName(QStringLiteral("register_exchange"));
}

void TestRegisterExchange::init()
{
    // Cleared so that nothing one slot stored in the settings carries over into the next.
    QSettings().clear();
    f = std::make_unique<RegisterFixture>();
    m_presenter = std::make_unique<RecordingPresenter>();
    m_main = std::make_unique<QWidget>();
    m_contractors = new ContractorsPage(m_main.get());
    m_employees = new EmployeesPage(m_main.get());
    m_personnelFiles = new PersonnelFilesPage(m_main.get());
    // The vCard export yields two cards: one for this contractor and one for the employee added
    // next.
    f->sql(QStringLiteral("insert into klienci (NAZWA, MIEJSCOWOSC, TEL1) values (?, ?, ?)"),
           {QStringLiteral("Apteka Pod Orłem"), QStringLiteral("Warszawa"), QStringLiteral("22 111 22 33")});
    // The new employee's id becomes IDPRAC for the lateness row below.
    const int employee = f->addEmployee(QStringLiteral("Kowalski Jan"));
    // One lateness entry on 1 March 2027, which everyListToASpreadsheet exports from the employees
    // page.
    f->sql(QStringLiteral("insert into spoznienia (IDPRAC, DATA, OPIS) values (?, ?, ?)"),
           {employee, QDate(2027, 3, 1), QStringLiteral("Korek na moście")});
}

void TestRegisterExchange::bind()
{
    // The lists are opened before the windows and pages are bound to them.
    f->lists->OpenLists();
    // Parented to m_main, so the windows are deleted together with the pages.
    auto *windows = new TRegisterWindows(f->lists.get(), m_main.get());
    m_contractors->Bind(f->lists.get(), windows);
    m_employees->Bind(f->lists.get(), windows);
    m_personnelFiles->Bind(f->lists.get(), windows);
}

void TestRegisterExchange::cleanup()
{
    // m_main goes first, deleting the pages before the fixture they were bound to.
    m_main.reset();
    m_presenter.reset();
    f.reset();
}

void TestRegisterExchange::exchangeMenus()
{
    bind();
    QCOMPARE(Control<QToolButton>(m_contractors, "ExchangeButton")->text(), QStringLiteral("Wymiana danych"));
    QVERIFY(action(Control<QToolButton>(m_contractors, "ExchangeButton"), QStringLiteral("ExportVCardAction")));
    QVERIFY(action(Control<QToolButton>(m_contractors, "ExchangeButton"), QStringLiteral("ImportVCardAction")));
    QVERIFY(action(Control<QToolButton>(m_contractors, "ExchangeButton"), QStringLiteral("ExportOdsAction")));
    // Cards come in as contractors only.
    QVERIFY(action(Control<QToolButton>(m_employees, "ExchangeButton"), QStringLiteral("ExportVCardAction")));
    // The employees page exports cards but offers no card import.
    QVERIFY(!action(Control<QToolButton>(m_employees, "ExchangeButton"), QStringLiteral("ImportVCardAction")));
}

void TestRegisterExchange::contactsToVCard()
{
    bind();
    // The name is given without an extension. The export adds ".vcf", which gives the file read
    // below.
    m_presenter->savePathsToChoose.enqueue(m_files.filePath(QStringLiteral("do telefonu")));
    action(Control<QToolButton>(m_contractors, "ExchangeButton"), QStringLiteral("ExportVCardAction"))->trigger();
    const QString file = m_files.filePath(QStringLiteral("do telefonu.vcf"));
    const QJsonArray cards = RunPythonReader(QStringLiteral("read_vcard.py"), file).array();
    // The contractor comes first, then the employee. The employee is stored surname first, but the
    // card's FN gives the first name first.
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards.at(0).toObject().value("fn").toString(), QStringLiteral("Apteka Pod Orłem"));
    QCOMPARE(cards.at(1).toObject().value("fn").toString(), QStringLiteral("Jan Kowalski"));
    QCOMPARE(m_presenter->messages.size(), 1);
    QVERIFY(m_presenter->messages.first().text.contains(QStringLiteral("wizytówki: 2")));
}

// The dialog shows what each card would do; a card left unticked is not imported; the list on
// the page shows the result at once.
void TestRegisterExchange::contractorsFromVCardThroughTheDialog()
{
    bind();
    const QString file = m_files.filePath(QStringLiteral("z telefonu.vcf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The first card matches the existing contractor by name and by the city in its ADR. The other
    // two are new.
    out.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Apteka Pod Orłem\r\nORG:Apteka Pod Orłem\r\n"
              "ADR;TYPE=WORK:;;Rynek 2;Warszawa;;00-002;\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Hurtownia Żak\r\nORG:Hurtownia Żak\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Niechciana\r\nORG:Niechciana\r\nEND:VCARD\r\n");
    out.close();
    m_presenter->filesToChoose.enqueue(file);
    QStringList shown;
    // The handler runs on the modal dialog. It collects each row's column-4 text, unticks the
    // third card's column-0 box and presses import.
    WhenModal([&](QDialog *dialog) {
        auto *cards = qobject_cast<ContractorImportDialog *>(dialog);
        // Any other modal dialog is left untouched.
        if (!cards)
            return;
        for (int row = 0; row < Control<QTableWidget>(cards, "CardList")->rowCount(); ++row)
            shown << Control<QTableWidget>(cards, "CardList")->item(row, 4)->text();
        Control<QTableWidget>(cards, "CardList")->item(2, 0)->setCheckState(Qt::Unchecked);
        Control<QPushButton>(cards, "ImportCardsButton")->click();
    });
    // The count is taken before the import, to show that the list on the page refreshes by itself.
    const int before = f->lists->qklienci->recordCount();
    action(Control<QToolButton>(m_contractors, "ExchangeButton"), QStringLiteral("ImportVCardAction"))->trigger();
    QCOMPARE(shown,
             QStringList({"uzupełni kontrahenta o tej nazwie i miejscowości", "nowy kontrahent", "nowy kontrahent"}));
    // Two rows: the existing contractor plus the one new card left ticked. The unticked card is
    // not stored.
    QCOMPARE(f->count(QStringLiteral("klienci")), 2);
    // The matched contractor gains the street from its card, instead of being duplicated.
    QCOMPARE(
        f->scalar(QStringLiteral("select ULICA from klienci where NAZWA = ?"), {QStringLiteral("Apteka Pod Orłem")})
            .toString(),
        QStringLiteral("Rynek 2"));
    // The bound list grows by exactly the one new contractor.
    QCOMPARE(f->lists->qklienci->recordCount(), before + 1);
    QCOMPARE(m_presenter->texts().size(), 1);
    QVERIFY2(m_presenter->texts().first().contains(QStringLiteral("nowi kontrahenci: 1, uzupełnieni: 1")),
             qPrintable(m_presenter->texts().first()));
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("registerImport")));
}

// Every list of the register has the two commands in its context menu, for what it shows; a
// detail list's file is named after its employee.
void TestRegisterExchange::everyListToASpreadsheet()
{
    bind();
    m_main->resize(1000, 700);
    m_main->show();
    const QList<QTableView *> lists = m_main->findChildren<QTableView *>();
    // The three pages hold at least seven table views between them, and every one must carry the
    // export menu.
    QVERIFY(lists.size() >= 7);
    for (QTableView *list : lists)
        QVERIFY2(list->findChild<QMenu *>(QStringLiteral("TableExportMenu")), qPrintable(list->objectName()));

    m_presenter->savePathsToChoose.enqueue(m_files.filePath(QStringLiteral("spoznienia.csv")));
    // The lateness list on the employees page exports only what it shows. Its suggested file name
    // carries the employee it belongs to.
    action(Control<QTableView>(m_employees, "DBAdvGrid3"), QStringLiteral("ExportCsvAction"))->trigger();
    QVERIFY2(m_presenter->saveDialogStartPaths.value(0).endsWith(QStringLiteral("/Spóźnienia – Kowalski Jan.csv")),
             qPrintable(m_presenter->saveDialogStartPaths.value(0)));
    const QJsonArray rows
        = RunPythonReader(QStringLiteral("read_spreadsheet.py"), m_files.filePath(QStringLiteral("spoznienia.csv")))
              .array();
    // CSV cells come back as plain strings, with the date in dd.MM.yyyy form.
    QCOMPARE(rows, QJsonArray({QJsonArray{"Data", "Opis"}, QJsonArray{"01.03.2027", "Korek na moście"}}));

    m_presenter->savePathsToChoose.enqueue(m_files.filePath(QStringLiteral("kontrahenci.ods")));
    // The contractors' spreadsheet is reached through the exchange button rather than the context
    // menu.
    action(Control<QToolButton>(m_contractors, "ExchangeButton"), QStringLiteral("ExportOdsAction"))->trigger();
    const QJsonArray sheet
        = RunPythonReader(QStringLiteral("read_spreadsheet.py"), m_files.filePath(QStringLiteral("kontrahenci.ods")))
              .array()
              .at(0)
              .toObject()
              .value("rows")
              .toArray();
    // A header plus the single contractor stored in init.
    QCOMPARE(sheet.size(), 2);
    QCOMPARE(sheet.at(0).toArray().at(0).toArray(), QJsonArray({"string", "Nazwa firmy"}));
    QCOMPARE(sheet.at(1).toArray().at(0).toArray(), QJsonArray({"string", "Apteka Pod Orłem"}));
}

KOMPENDO_TEST_MAIN(TestRegisterExchange)

#include "tst_registerexchange.moc"
