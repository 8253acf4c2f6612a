/*
 * Drives the personnel file window over a fresh register database and checks what it stores. Each
 * test gets a new RegisterFixture and new employment, children and file windows in init. Cleanup
 * deletes the file window first, then the two sub-list windows, then the fixture whose lists they
 * use. Tests arrange rows with SQL before OpenLists, then show the window, switch pages, click
 * buttons and type into fields, and finally count rows in the tables. Editors that open modally
 * are filled by addThroughEditor, which queues the typing before the click that opens them.
 */
#include "Recorders.h"
#include "RegisterFixture.h"
#include "TestMain.h"
#include "register/PersonnelFileWindow.h"
#include "register/RegisterEditors.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

class TestPersonnelFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void subListsOfANewFileAreLinkedToIt();
    void rowsStartedByEditOnEmptySubListsAreLinked_data();
    void rowsStartedByEditOnEmptySubListsAreLinked();
    void eachFieldKeepsItsOwnValue();
    void olderDatabaseLeavesTheNewFieldsDisabled();
    void deletingAPeriodKeepsTheOthers();

private:
    QPushButton *button(const char *name) const { return m_akta->findChild<QPushButton *>(QLatin1String(name)); }
    // Clicks a sub-list button whose editor opens modally, and fills the editor's text field.
    void addThroughEditor(const char *buttonName, const char *field, const QString &text);

    // Recreated for each test in init and released in cleanup, after the windows that use its
    // lists.
    std::unique_ptr<RegisterFixture> f;
    TZatrudnienie *m_employment = nullptr;
    TDzieci *m_children = nullptr;
    Takta *m_akta = nullptr;
};

void TestPersonnelFiles::init()
{
    f = std::make_unique<RegisterFixture>();
    m_employment = new TZatrudnienie(f->lists.get(), nullptr);
    m_children = new TDzieci(f->lists.get(), nullptr);
    // The file window is given the other two windows, so they are made first.
    m_akta = new Takta(f->lists.get(), m_employment, m_children, nullptr);
}

void TestPersonnelFiles::cleanup()
{
    // The file window goes first because it refers to the other two, and the fixture goes last
    // because all three use its lists.
    delete m_akta;
    delete m_children;
    delete m_employment;
    f.reset();
}

void TestPersonnelFiles::addThroughEditor(const char *buttonName, const char *field, const QString &text)
{
    bool edited = false;
    // The handler is queued before the click because the click does not return until the modal
    // editor closes; the zero timer then fires inside the editor's event loop.
    WhenModal([&](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edt") + QLatin1String(field));
        // A failing check here only leaves the lambda with edited still false, so the check after
        // the click reports it.
        QVERIFY(edit);
        TypeText(edit, text);
        QTest::mouseClick(static_cast<TRegisterEditor *>(dialog)->okButton(), Qt::LeftButton);
        edited = true;
    });
    QTest::mouseClick(button(buttonName), Qt::LeftButton);
    QVERIFY(edited);
}

void TestPersonnelFiles::subListsOfANewFileAreLinkedToIt()
{
    const int other = f->addFile(QStringLiteral("Adamska Ewa"));
    // A child of another file, so the children list has one row before a file is chosen, and the
    // new file must show none of it.
    f->sql(QStringLiteral("insert into dzieci (ID, IMIE) values (?, 'Cudze')"), {other});
    f->lists->OpenLists();
    TRegisterLists &l = *f->lists;
    QCOMPARE(l.qdzieci->recordCount(), 1);

    l.qakta->append();
    l.qakta->setValue(QStringLiteral("DATAURODZ"), QDate::currentDate());
    const QVariant file = l.qakta->value(QStringLiteral("ID"));
    m_akta->show();
    // Showing the new file limits the children list to that file's rows, so the other file's child
    // disappears.
    QCOMPARE(l.qdzieci->recordCount(), 0);
    m_akta->pages()->setCurrentIndex(1);
    addThroughEditor("btnDodajZatr", "PRACODAWCA", QStringLiteral("Huta Łaziska"));
    m_akta->pages()->setCurrentIndex(4);
    addThroughEditor("btnDodajDzieci", "IMIE", QStringLiteral("Zosia"));
    addThroughEditor("btnDodajDzieci", "IMIE", QStringLiteral("Antek"));
    QCOMPARE(m_akta->childrenGrid()->model()->rowCount(), 2);
    QTest::mouseClick(m_akta->okButton(), Qt::LeftButton);

    QVERIFY(!m_akta->isVisible());
    QCOMPARE(f->count(QStringLiteral("akta"), QStringLiteral("ID = ? and DATAURODZ = ?"), {file, QDate::currentDate()}),
             1);
    // Only the employer was typed, yet both dates are expected to be today.
    QCOMPARE(f->count(QStringLiteral("zatrudnienie"),
                      QStringLiteral("ID = ? and PRACODAWCA = ? and OD = ? and DOZAT = ?"),
                      {file, QStringLiteral("Huta Łaziska"), QDate::currentDate(), QDate::currentDate()}),
             1);
    QCOMPARE(f->count(QStringLiteral("dzieci"), QStringLiteral("ID = ?"), {file}), 2);
    // The list is expected to read back Antek before Zosia, not in the order they were added.
    QCOMPARE(Column(l.qdzieci, QStringLiteral("IMIE")),
             QStringList({QStringLiteral("Antek"), QStringLiteral("Zosia")}));

    m_akta->show(); // hidden, not destroyed: the page in front stays
    QCOMPARE(m_akta->pages()->currentIndex(), 4);
}

void TestPersonnelFiles::rowsStartedByEditOnEmptySubListsAreLinked_data()
{
    QTest::addColumn<bool>("emptyFileList");
    QTest::newRow("new file") << false;
    // With no file rows at all, editing the sub-lists must itself leave a file row for them to
    // link to.
    QTest::newRow("empty list of files") << true;
}

// "Edytuj " on an empty employment or children list starts the row by the first key typed in
// its editor; the row must still belong to the file shown.
void TestPersonnelFiles::rowsStartedByEditOnEmptySubListsAreLinked()
{
    QFETCH(bool, emptyFileList);
    if (!emptyFileList)
        f->addFile(QStringLiteral("Adamska Ewa"));
    f->lists->OpenLists();
    TRegisterLists &l = *f->lists;
    if (!emptyFileList) {
        l.qakta->append();
        l.qakta->setValue(QStringLiteral("DATAURODZ"), QDate::currentDate());
    }
    m_akta->show();
    m_akta->pages()->setCurrentIndex(1);
    addThroughEditor("btnEdytujZatr", "PRACODAWCA", QStringLiteral("Huta Łaziska"));
    m_akta->pages()->setCurrentIndex(4);
    addThroughEditor("btnEdytujDzieci", "IMIE", QStringLiteral("Zosia"));
    // Read after the edits because, with an empty list of files, the file row only comes into
    // being during them.
    const QVariant file = l.qakta->value(QStringLiteral("ID"));
    QVERIFY(file.isValid());
    QTest::mouseClick(m_akta->okButton(), Qt::LeftButton);

    QCOMPARE(f->count(QStringLiteral("akta"), QStringLiteral("ID = ?"), {file}), 1);
    QCOMPARE(f->count(QStringLiteral("zatrudnienie"), QStringLiteral("ID = ? and PRACODAWCA = ?"),
                      {file, QStringLiteral("Huta Łaziska")}),
             1);
    QCOMPARE(f->count(QStringLiteral("dzieci"), QStringLiteral("ID = ? and IMIE = 'Zosia'"), {file}), 1);
    // No sub-list row may be left without a file.
    QCOMPARE(f->count(QStringLiteral("zatrudnienie"), QStringLiteral("ID is null")), 0);
    QCOMPARE(f->count(QStringLiteral("dzieci"), QStringLiteral("ID is null")), 0);
    QCOMPARE(Column(l.qdzieci, QStringLiteral("IMIE")), QStringList{QStringLiteral("Zosia")});
}

// The place the identity card was issued in and the issuing authority, and the military
// specialty and booklet numbers, are four values: typing one never changes another. The place of
// birth is asked once.
void TestPersonnelFiles::eachFieldKeepsItsOwnValue()
{
    const int file = f->addFile(QStringLiteral("Nowak Jan"));
    f->lists->OpenLists();
    m_akta->show();
    const QList<QPair<QString, QString>> typed
        = {{QStringLiteral("DOWWYDPRZEZ"), QStringLiteral("Prezydent m. Poznania")},
           {QStringLiteral("DOWWYDW"), QStringLiteral("Poznań")},
           {QStringLiteral("NRKSWOJ"), QStringLiteral("WKU-12345")},
           {QStringLiteral("NRSPECWOJ"), QStringLiteral("0000100")},
           {QStringLiteral("MIEJSCEURODZ"), QStringLiteral("Gniezno")}};
    for (const auto &[column, text] : typed) {
        // Exactly one field per column: a second field bound to the same column could overwrite
        // another value, and the place of birth must appear only once.
        const QList<QLineEdit *> fields = m_akta->findChildren<QLineEdit *>(QStringLiteral("edt") + column);
        QCOMPARE(fields.size(), 1);
        QVERIFY(fields.first()->isEnabled());
        TypeText(fields.first(), text);
    }
    // The note stays hidden while every column exists.
    QVERIFY(m_akta->missingColumnsNote()->isHidden());
    QTest::mouseClick(m_akta->okButton(), Qt::LeftButton);
    for (const auto &[column, text] : typed)
        QCOMPARE(f->scalar(QStringLiteral("select %1 from akta where ID = ?").arg(column), {file}).toString(), text);
}

// On a register database made before those columns existed the window still works: their two
// fields are disabled and the window names the upgrade step; the rest is stored as ever.
void TestPersonnelFiles::olderDatabaseLeavesTheNewFieldsDisabled()
{
    // Dropping these two columns makes the table look like one from an older database.
    f->sql(QStringLiteral("alter table akta drop DOWWYDW"));
    f->sql(QStringLiteral("alter table akta drop NRSPECWOJ"));
    const int file = f->addFile(QStringLiteral("Nowak Jan"));
    f->lists->OpenLists();
    RecordingPresenter presenter;
    m_akta->show();
    for (const char *column : {"DOWWYDW", "NRSPECWOJ"})
        QVERIFY(!m_akta->findChild<QLineEdit *>(QStringLiteral("edt") + QLatin1String(column))->isEnabled());
    QVERIFY(m_akta->missingColumnsNote()->isVisible());
    const QString note = m_akta->missingColumnsNote()->text();
    QVERIFY2(note.contains(QStringLiteral("„Dowód wydany w” i „Numer specjalności wojskowej”"))
                 && note.contains(Takta::DatabaseUpgradeScript),
             qPrintable(note));
    TypeText(m_akta->findChild<QLineEdit *>(QStringLiteral("edtDOWWYDPRZEZ")), QStringLiteral("Prezydent m. Łodzi"));
    QTest::mouseClick(m_akta->okButton(), Qt::LeftButton);
    QCOMPARE(f->scalar(QStringLiteral("select DOWWYDPRZEZ from akta where ID = ?"), {file}).toString(),
             QStringLiteral("Prezydent m. Łodzi"));
    // Nothing is expected to have been presented while the window was shown and saved.
    QCOMPARE(presenter.texts(), QStringList{});
}

void TestPersonnelFiles::deletingAPeriodKeepsTheOthers()
{
    const int file = f->addFile(QStringLiteral("Nowak Jan"));
    // Three employment periods of one file, in the order of their start dates.
    for (const QDate &start : {QDate(2001, 1, 1), QDate(2005, 1, 1), QDate(2010, 1, 1)})
        f->sql(QStringLiteral("insert into zatrudnienie (ID, OD) values (?, ?)"), {file, start});
    f->lists->OpenLists();
    m_akta->show();
    // Row 1 is expected to be the 2005 period, the one the checks below find gone.
    f->lists->qzatr->setCurrentRow(1);
    QTest::mouseClick(button("btnUsunZatr"), Qt::LeftButton);
    QCOMPARE(f->count(QStringLiteral("zatrudnienie")), 2);
    QCOMPARE(f->count(QStringLiteral("zatrudnienie"), QStringLiteral("OD = '2005-01-01'")), 0);
    // Deleting a period leaves the file itself in place.
    QCOMPARE(f->count(QStringLiteral("akta")), 1);
    // The list is emptied directly so that the delete button is then tried with no rows.
    f->lists->qzatr->remove();
    f->lists->qzatr->remove();
    QTest::mouseClick(button("btnUsunZatr"), Qt::LeftButton); // empty list: nothing
    QCOMPARE(f->count(QStringLiteral("zatrudnienie")), 0);
}

KOMPENDO_TEST_MAIN(TestPersonnelFiles)
#include "tst_personnelfiles.moc"
