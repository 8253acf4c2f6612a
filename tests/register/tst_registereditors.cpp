#include "Recorders.h"
#include "RegisterFixture.h"
#include "TestMain.h"
#include "register/RegisterEditors.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

class TestRegisterEditors : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<RegisterFixture>(); }
    void cleanup() { f.reset(); }

    void okStoresWhatWasTyped();
    void cancelDropsANewRowAndRestoresAnEditedOne();
    void typingInAnEmptyListStartsARowThatOkStores();
    void rejectedStoreKeepsTheEditorOpenWithTheRowPending();
    void closeBoxNeitherStoresNorDiscards();
    void windowsWithoutCloseBoxIgnoreEscape();

private:
    static QLineEdit *field(QWidget *editor, const char *column)
    {
        return editor->findChild<QLineEdit *>(QStringLiteral("edt") + QLatin1String(column));
    }
    static void type(QWidget *editor, const char *column, const QString &text)
    {
        QLineEdit *edit = field(editor, column);
        QVERIFY(edit);
        edit->selectAll();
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
    TListakontakt editor(f->lists.get(), nullptr);
    f->lists->qklienci->append();
    editor.show();
    type(&editor, "NAZWA", QStringLiteral("Żółw sp. z o.o."));
    type(&editor, "KOD", QStringLiteral("00-950"));
    QCOMPARE(field(&editor, "KOD")->maxLength(), 20);
    click(editor.okButton());
    QVERIFY(!editor.isVisible());
    QCOMPARE(f->lists->qklienci->state(), DataSetState::Browse);
    QCOMPARE(f->count(QStringLiteral("klienci"), QStringLiteral("NAZWA = ? and KOD = '00-950'"),
                      {QStringLiteral("Żółw sp. z o.o.")}),
             1);
}

void TestRegisterEditors::cancelDropsANewRowAndRestoresAnEditedOne()
{
    const int id = f->addEmployee(QStringLiteral("Kowalski Jan"), 7);
    f->lists->OpenLists();
    TPracownicy editor(f->lists.get(), nullptr);

    f->lists->qpracownik->append();
    editor.show();
    type(&editor, "NAZWISKOIMIE", QStringLiteral("Nowy"));
    click(editor.cancelButton());
    QCOMPARE(f->count(QStringLiteral("pracownicy")), 1);
    QCOMPARE(f->lists->qpracownik->recordCount(), 1);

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
    Tl4 editor(f->lists.get(), nullptr);
    editor.show();
    type(&editor, "ILEDNI", QStringLiteral("12"));
    QCOMPARE(f->lists->ql4->state(), DataSetState::Insert);
    auto *start = editor.findChild<QDateEdit *>(QStringLiteral("dtDATAROZ"));
    start->setDate(QDate(2024, 2, 1));
    QCOMPARE(start->text(), QStringLiteral("01.02.2024")); // not Qt's Polish "1.02.2024"
    click(editor.okButton());
    QCOMPARE(f->count(QStringLiteral("l4"), QStringLiteral("ID = ? and ILEDNI = 12 and DATAROZ = '2024-02-01'"), {id}),
             1);
}

void TestRegisterEditors::rejectedStoreKeepsTheEditorOpenWithTheRowPending()
{
    f->sql(QStringLiteral("alter table klienci add constraint CK_KLIENCI_TEST check (NAZWA <> 'odrzucona')"));
    f->lists->OpenLists();
    RecordingPresenter presenter;
    TListakontakt editor(f->lists.get(), nullptr);
    f->lists->qklienci->append();
    editor.show();
    type(&editor, "NAZWA", QStringLiteral("odrzucona"));
    click(editor.okButton());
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
    QCOMPARE(f->count(QStringLiteral("klienci")), 1);
}

void TestRegisterEditors::closeBoxNeitherStoresNorDiscards()
{
    f->addEmployee(QStringLiteral("A"));
    f->addEmployee(QStringLiteral("B"));
    f->lists->OpenLists();
    Tl4 editor(f->lists.get(), nullptr);
    f->lists->ql4->append();
    editor.show();
    QCOMPARE(editor.pos(), editor.screen()->availableGeometry().topLeft());
    type(&editor, "ILEDNI", QStringLiteral("3"));
    editor.close();
    QVERIFY(!editor.isVisible());
    QCOMPARE(f->lists->ql4->state(), DataSetState::Insert);
    QCOMPARE(f->count(QStringLiteral("l4")), 0);
    f->lists->qpracownik->setCurrentRow(1); // the pending row goes with the move
    QCOMPARE(f->count(QStringLiteral("l4"), QStringLiteral("ILEDNI = 3")), 1);
}

void TestRegisterEditors::windowsWithoutCloseBoxIgnoreEscape()
{
    f->lists->OpenLists();
    Tspoznienia editor(f->lists.get(), nullptr);
    QVERIFY(!(editor.windowFlags() & Qt::WindowCloseButtonHint));
    editor.show();
    QTest::keyClick(&editor, Qt::Key_Escape);
    QVERIFY(editor.isVisible());
    editor.close();
    QVERIFY(editor.isVisible());
}

KOMPENDO_TEST_MAIN(TestRegisterEditors)
#include "tst_registereditors.moc"
