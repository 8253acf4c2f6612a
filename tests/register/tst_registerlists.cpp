/*
 * Exercises TRegisterLists through its dataset API alone, without widgets: sort order,
 * master–detail filtering, keys taken from generators, what happens to pending inserts and edits
 * when the master moves, cancel, delete, refused posts and the contractor search. Each test seeds
 * tables with SQL through the fixture and only then calls OpenLists. It then compares what the
 * datasets hold, via recordCount, Column and field values, with counts queried straight from the
 * tables.
 */
#include "RegisterFixture.h"
#include "TestMain.h"

#include <QDate>
#include <QSqlError>

class TestRegisterLists : public QObject
{
    Q_OBJECT
private slots:
    // A new fixture for every test, so each one starts from empty tables and closed lists.
    void init() { f = std::make_unique<RegisterFixture>(); }
    void cleanup() { f.reset(); }

    void listsAreOrderedAndFollowTheirMaster();
    void secretaryDocumentsFollowNobody();
    void newEmployeeShowsNoDetails();
    void storedEmployeesTakeConsecutiveKeys();
    void newPersonnelFileTakesItsKeyWhenStarted();
    void untouchedNewRowIsDroppedOnMove();
    void pendingChangeIsStoredWhenTheMasterMoves();
    void discardRestoresTheValuesRead();
    void editingAnEmptyListStartsANewRow();
    void deleteRemovesOnlyThatRow();
    void rejectedStoreKeepsTheRowPending();
    void contractorSearch_data();
    void contractorSearch();

private:
    std::unique_ptr<RegisterFixture> f;
};

void TestRegisterLists::listsAreOrderedAndFollowTheirMaster()
{
    const int zajac = f->addEmployee(QStringLiteral("Zając Anna"));
    const int lis = f->addEmployee(QStringLiteral("Łukasik Piotr"));
    const int adam = f->addEmployee(QStringLiteral("Adamski Jan"));
    // The two latenesses are inserted in reverse date order, so the expected "pierwsze", "drugie"
    // order can only come from the list sorting them by date.
    for (const auto &[day, text] : {std::pair{QDate(2024, 5, 9), "drugie"}, {QDate(2024, 5, 2), "pierwsze"}})
        f->sql(QStringLiteral("insert into spoznienia (IDPRAC, DATA, OPIS) values (?, ?, ?)"),
               {adam, day, QString::fromUtf8(text)});
    // A lateness for another employee, which must stay hidden while adam is current.
    f->sql(QStringLiteral("insert into spoznienia (IDPRAC, DATA, OPIS) values (?, ?, 'cudze')"),
           {zajac, QDate(2024, 1, 1)});
    f->sql(QStringLiteral("insert into l4 (ID, DATAROZ, ILEDNI) values (?, ?, 3)"), {adam, QDate(2024, 3, 1)});
    f->sql(QStringLiteral("insert into urlopy (ID, OD, DOK) values (?, ?, ?)"),
           {adam, QDate(2024, 7, 1), QDate(2024, 7, 5)});
    // Of adam's two documents only the one with TYP 'szef' appears in qmydoc; the 'ks' row is
    // filtered out.
    f->sql(QStringLiteral("insert into mydoc (ID, NAZWA, TYP) values (?, '/dok/umowa.odt', 'szef')"), {adam});
    f->sql(QStringLiteral("insert into mydoc (ID, NAZWA, TYP) values (?, '/dok/obca.odt', 'ks')"), {adam});
    const int file = f->addFile(QStringLiteral("Nowak Ewa"));
    // Two children inserted as Ola then Ala come back as Ala, Ola, so qdzieci is sorted by name.
    f->sql(QStringLiteral("insert into dzieci (ID, IMIE) values (?, 'Ola')"), {file});
    f->sql(QStringLiteral("insert into dzieci (ID, IMIE) values (?, 'Ala')"), {file});
    f->lists->OpenLists();
    TRegisterLists &l = *f->lists;

    // The Polish collation puts Ł between L and M.
    QCOMPARE(
        Column(l.qpracownik, QStringLiteral("NAZWISKOIMIE")),
        QStringList({QStringLiteral("Adamski Jan"), QStringLiteral("Łukasik Piotr"), QStringLiteral("Zając Anna")}));
    QCOMPARE(Column(l.qspoznien, QStringLiteral("OPIS")),
             QStringList({QStringLiteral("pierwsze"), QStringLiteral("drugie")}));
    QCOMPARE(l.ql4->recordCount(), 1);
    QCOMPARE(l.qurlopy->recordCount(), 1);
    QCOMPARE(Column(l.qmydoc, QStringLiteral("NAZWA")), QStringList({QStringLiteral("/dok/umowa.odt")}));
    QCOMPARE(Column(l.qdzieci, QStringLiteral("IMIE")), QStringList({QStringLiteral("Ala"), QStringLiteral("Ola")}));
    // The lateness list does not expose a ROW_ID column, in any letter case.
    QVERIFY(!l.qspoznien->fieldNames().contains(QStringLiteral("ROW_ID"), Qt::CaseInsensitive));

    // lis has no detail rows, so every detail list is empty while he is current.
    QVERIFY(l.qpracownik->locate(QStringLiteral("ID"), lis));
    for (TDataSet *detail : {l.qspoznien, l.ql4, l.qurlopy, l.qmydoc})
        QCOMPARE(detail->recordCount(), 0);
    QVERIFY(l.qpracownik->locate(QStringLiteral("ID"), zajac));
    QCOMPARE(Column(l.qspoznien, QStringLiteral("OPIS")), QStringList({QStringLiteral("cudze")}));
    // Back on adam, both latenesses return and the detail cursor starts on the first.
    QVERIFY(l.qpracownik->locate(QStringLiteral("ID"), adam));
    QCOMPARE(l.qspoznien->recordCount(), 2);
    QCOMPARE(l.qspoznien->currentRow(), 0);
}

void TestRegisterLists::secretaryDocumentsFollowNobody()
{
    const int first = f->addEmployee(QStringLiteral("A"));
    f->addEmployee(QStringLiteral("B"));
    f->addFile(QStringLiteral("C"));
    f->sql(QStringLiteral("insert into mydoc (NAZWA, TYP) values ('/sek/1.odt', 'sek')"));
    f->sql(QStringLiteral("insert into mydoc (ID, NAZWA, TYP) values (?, '/sek/2.odt', 'sek')"), {first});
    f->lists->OpenLists();
    TRegisterLists &l = *f->lists;
    // Both 'sek' documents are listed, with and without an ID, and the count stays 2 after the
    // employee moves and a personnel file is appended.
    QCOMPARE(l.qmydoc2->recordCount(), 2);
    l.qpracownik->setCurrentRow(1);
    l.qakta->append();
    QCOMPARE(l.qmydoc2->recordCount(), 2);
}

void TestRegisterLists::newEmployeeShowsNoDetails()
{
    const int id = f->addEmployee(QStringLiteral("A"));
    f->sql(QStringLiteral("insert into spoznienia (IDPRAC, OPIS) values (?, 'x')"), {id});
    f->lists->OpenLists();
    TRegisterLists &l = *f->lists;
    QCOMPARE(l.qspoznien->recordCount(), 1);
    // A new, unposted employee has no key, so its detail lists are empty; cancel brings back the
    // first employee's lateness.
    l.qpracownik->append();
    QCOMPARE(l.qspoznien->recordCount(), 0);
    l.qpracownik->cancel();
    QCOMPARE(l.qspoznien->recordCount(), 1);
}

void TestRegisterLists::storedEmployeesTakeConsecutiveKeys()
{
    f->lists->OpenLists();
    TDataSet *employees = f->lists->qpracownik;
    QList<int> keys;
    for (const QString &name : {QStringLiteral("Pierwszy"), QStringLiteral("Drugi")}) {
        employees->append();
        // The key is empty until post, which then takes the next generator value.
        QVERIFY(!employees->value(QStringLiteral("ID")).isValid());
        employees->setValue(QStringLiteral("NAZWISKOIMIE"), name);
        employees->post();
        keys << employees->value(QStringLiteral("ID")).toInt();
    }
    QCOMPARE(keys.at(1), keys.at(0) + 1);
    QCOMPARE(f->scalar(QStringLiteral("select NAZWISKOIMIE from pracownicy where ID = ?"), {keys.at(1)}).toString(),
             QStringLiteral("Drugi"));
    // gen_id with a step of 0 reads the generator without advancing it, so it still equals the
    // second stored key.
    QCOMPARE(f->scalar(QStringLiteral("select gen_id(GEN_PRACOWNICY_ID, 0) from rdb$database")).toInt(), keys.at(1));
}

void TestRegisterLists::newPersonnelFileTakesItsKeyWhenStarted()
{
    f->lists->OpenLists();
    TRegisterLists &l = *f->lists;
    // Unlike employees, a personnel file takes its key at append: the generator already stands at
    // that value before post.
    l.qakta->append();
    const QVariant key = l.qakta->value(QStringLiteral("ID"));
    QVERIFY(key.isValid());
    QCOMPARE(f->scalar(QStringLiteral("select gen_id(GEN_AKTA_ID, 0) from rdb$database")), key);
    l.qakta->post();
    QCOMPARE(f->count(QStringLiteral("akta"), QStringLiteral("ID = ?"), {key}), 1);
}

void TestRegisterLists::untouchedNewRowIsDroppedOnMove()
{
    f->addEmployee(QStringLiteral("A"));
    f->addEmployee(QStringLiteral("B"));
    f->lists->OpenLists();
    TRegisterLists &l = *f->lists;
    // The new lateness has only its link to the employee; moving the master drops it rather than
    // storing it.
    l.qspoznien->append(); // only the link is filled
    l.qpracownik->setCurrentRow(1);
    QCOMPARE(f->count(QStringLiteral("spoznienia")), 0);

    // An untouched new employee is dropped in the same way when another row is chosen, leaving 2
    // records and 2 table rows.
    l.qpracownik->append();
    l.qpracownik->setCurrentRow(0);
    QCOMPARE(l.qpracownik->recordCount(), 2);
    QCOMPARE(f->count(QStringLiteral("pracownicy")), 2);
}

void TestRegisterLists::pendingChangeIsStoredWhenTheMasterMoves()
{
    const int a = f->addEmployee(QStringLiteral("A"));
    f->addEmployee(QStringLiteral("B"));
    f->lists->OpenLists();
    TRegisterLists &l = *f->lists;
    // Both a new detail row and an edit to the master are pending when the master moves, and both
    // must reach the table.
    l.qspoznien->append();
    l.qspoznien->setValue(QStringLiteral("OPIS"), QStringLiteral("korek"));
    l.qpracownik->setValue(QStringLiteral("NOTATKI"), QStringLiteral("notatka\ndruga linia"));
    l.qpracownik->setCurrentRow(1);
    QCOMPARE(f->count(QStringLiteral("spoznienia"), QStringLiteral("IDPRAC = ? and OPIS = 'korek'"), {a}), 1);
    // NOTATKI comes back from scalar as bytes, so it is decoded as UTF-8 before comparing; the
    // newline must survive the round trip.
    QCOMPARE(
        QString::fromUtf8(f->scalar(QStringLiteral("select NOTATKI from pracownicy where ID = ?"), {a}).toByteArray()),
        QStringLiteral("notatka\ndruga linia"));
}

void TestRegisterLists::discardRestoresTheValuesRead()
{
    f->sql(QStringLiteral("insert into klienci (NAZWA, KOD) values ('Alfa', '00-001')"));
    f->lists->OpenLists();
    TDataSet *contractors = f->lists->qklienci;
    // Cancel after edit puts back both changed values, including the KOD that was emptied.
    contractors->edit();
    contractors->setValue(QStringLiteral("NAZWA"), QStringLiteral("Beta"));
    contractors->setValue(QStringLiteral("KOD"), QString());
    contractors->cancel();
    QCOMPARE(contractors->value(QStringLiteral("NAZWA")).toString(), QStringLiteral("Alfa"));
    QCOMPARE(contractors->value(QStringLiteral("KOD")).toString(), QStringLiteral("00-001"));
    // Cancel after append removes the new row, so one record and one table row remain.
    contractors->append();
    contractors->setValue(QStringLiteral("NAZWA"), QStringLiteral("Gamma"));
    contractors->cancel();
    QCOMPARE(contractors->recordCount(), 1);
    QCOMPARE(f->count(QStringLiteral("klienci")), 1);
    QCOMPARE(f->scalar(QStringLiteral("select NAZWA from klienci")).toString(), QStringLiteral("Alfa"));
}

void TestRegisterLists::editingAnEmptyListStartsANewRow()
{
    f->lists->OpenLists();
    TDataSet *contractors = f->lists->qklienci;
    // edit on a list with no rows switches to Insert instead of failing, and the row it starts can
    // be posted.
    contractors->edit();
    QCOMPARE(contractors->state(), DataSetState::Insert);
    contractors->setValue(QStringLiteral("NAZWA"), QStringLiteral("Nowa"));
    contractors->post();
    QCOMPARE(f->count(QStringLiteral("klienci"), QStringLiteral("NAZWA = 'Nowa'")), 1);
}

void TestRegisterLists::deleteRemovesOnlyThatRow()
{
    const int a = f->addEmployee(QStringLiteral("A"));
    f->addEmployee(QStringLiteral("B"));
    for (int i = 0; i < 2; ++i)
        f->sql(QStringLiteral("insert into l4 (ID, ILEDNI) values (?, ?)"), {a, i + 1});
    f->lists->OpenLists();
    TRegisterLists &l = *f->lists;
    // remove deletes only the current l4 row of employee A; the other stays, in the table and in
    // the list.
    l.ql4->remove();
    QCOMPARE(f->count(QStringLiteral("l4"), QStringLiteral("ID = ?"), {a}), 1);
    QCOMPARE(l.ql4->recordCount(), 1);
    // Removing employee A leaves the l4 row in the table; B becomes current and has no sick leave,
    // so the list is empty.
    l.qpracownik->remove();
    QCOMPARE(f->count(QStringLiteral("pracownicy")), 1);
    QCOMPARE(f->count(QStringLiteral("l4")), 1); // kept in the table, shown nowhere
    QCOMPARE(l.ql4->recordCount(), 0);
}

void TestRegisterLists::rejectedStoreKeepsTheRowPending()
{
    f->lists->OpenLists();
    TDataSet *employees = f->lists->qpracownik;
    employees->append();
    // 300 characters is longer than the column holds, so the post must fail.
    employees->setValue(QStringLiteral("NAZWISKOIMIE"), QString(300, QLatin1Char('x')));
    try {
        employees->post();
        QFAIL("a name longer than the column was stored");
    } catch (const DbError &error) {
        QVERIFY(!error.message().isEmpty());
    }
    // The refused row is still in Insert and can be corrected and posted without appending again.
    QCOMPARE(employees->state(), DataSetState::Insert);
    employees->setValue(QStringLiteral("NAZWISKOIMIE"), QStringLiteral("Krótkie"));
    employees->post();
    QCOMPARE(f->count(QStringLiteral("pracownicy")), 1);
}

void TestRegisterLists::contractorSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // named is listed in the order the search is expected to return rows, which differs from the
    // insertion order in the test.
    const QStringList named
        = {QStringLiteral("50% rabatu"),      QStringLiteral("abc sp. z o.o."), QStringLiteral("Firma ABC"),
           QStringLiteral("Łódzka Łączność"), QStringLiteral("O'Brien"),        QStringLiteral("X_Y")};
    // Lower-case "abc" matches "abc sp. z o.o." and "Firma ABC", so the search ignores case and
    // matches anywhere in the name.
    QTest::newRow("lower case finds any case anywhere") << "abc" << QStringList{named.at(1), named.at(2)};
    QTest::newRow("polish letters") << QStringLiteral("łącz") << QStringList{named.at(3)};
    QTest::newRow("quote") << "'b" << QStringList{named.at(4)};
    // "5%r" is not a literal substring of "50% rabatu", so this match shows that % acts as a
    // wildcard.
    QTest::newRow("percent keeps its meaning") << "5%r" << QStringList{named.at(0)};
    QTest::newRow("underscore keeps its meaning") << "x_" << QStringList{named.at(5)};
    QTest::newRow("nothing") << "zzz" << QStringList{};
    // A 300-character text returns an empty list rather than an exception.
    QTest::newRow("long text finds nothing") << QString(300, QLatin1Char('a')) << QStringList{};
    // The empty search returns every contractor, the one without a name coming first as an empty
    // string.
    QTest::newRow("emptied shows every contractor") << "" << (QStringList{QString()} + named);
}

void TestRegisterLists::contractorSearch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    for (const char *name : {"Firma ABC", "abc sp. z o.o.", "Łódzka Łączność", "O'Brien", "50% rabatu", "X_Y"})
        f->sql(QStringLiteral("insert into klienci (NAZWA) values (?)"), {QString::fromUtf8(name)});
    // A contractor with no NAZWA, which only the emptied search may show.
    f->sql(QStringLiteral("insert into klienci (ULICA) values ('bez nazwy')"));
    f->lists->OpenLists();
    f->lists->SearchContractors(QStringLiteral("firma")); // a search first, so emptying is tested
    f->lists->SearchContractors(text);
    QCOMPARE(Column(f->lists->qklienci, QStringLiteral("NAZWA")), found);
}

KOMPENDO_TEST_MAIN(TestRegisterLists)
#include "tst_registerlists.moc"
