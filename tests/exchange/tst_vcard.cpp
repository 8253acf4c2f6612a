// The register's contacts in vCard: what we write read by an independent reader (Debian's
// python3-vobject, validating), contractors back into an empty register, cards from phones,
// matching by name and town, and files that must be refused.
#include "CalendarFixture.h"
#include "ContactsExchange.h"
#include "KompendoApplication.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QRandomGenerator>

namespace {

// Holds one register database opened under a connection name, plus a temporary directory for
// files. The exchange functions are given the same name, so they work on this register. Members
// are initialised in the order they are declared, which is why databases and name come before db:
// its initialiser uses both of them.
struct RegisterFixture
{
    // The default name is "pilot". roundTripThroughAnotherReader gives its second fixture another
    // name so that the two registers it uses are told apart.
    explicit RegisterFixture(const QString &connection = QStringLiteral("pilot")) : name(connection) {}

    TestDatabases databases;
    QString name;
    QSqlDatabase db = databases.open(DbKind::Register, name);
    QTemporaryDir files;

    QString path(const QString &file) const { return files.filePath(file); }

    // Binds the values by position, in list order, then runs the statement. A failed QVERIFY2
    // inside a helper returns only from the helper; the test records the failure and keeps
    // running.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(db);
        QVERIFY2(query.prepare(sql), qPrintable(query.lastError().text()));
        for (const QVariant &value : values)
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

    // Takes exactly thirteen values, in the column order of the statement from NAZWA to EMAIL. An
    // invalid QVariant is bound as NULL.
    void addContractor(const QVariantList &values)
    {
        exec(
            QStringLiteral("INSERT INTO klienci (NAZWA, ULICA, KOD, MIEJSCOWOSC, NIP, REGON, BANK, NRRACH, TEL1, TEL2, "
                           "FAX, STRONA, EMAIL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
    }

    // The contractors' rows, without the key the register gives them.
    QList<QVariantMap> contractors()
    {
        QList<QVariantMap> all;
        // The rows of two registers are compared as lists, so their order must come from the
        // content and not from the order of insertion.
        QSqlQuery query(QStringLiteral("SELECT * FROM klienci ORDER BY NAZWA, MIEJSCOWOSC"), db);
        while (query.next()) {
            QVariantMap row;
            for (int i = 0; i < query.record().count(); ++i) {
                // Field names are upper-cased before the check and before insertion, so maps from
                // two registers share keys whatever case the driver reports.
                if (query.record().fieldName(i).toUpper() != QLatin1String("ROW_ID"))
                    row.insert(query.record().fieldName(i).toUpper(), query.value(i));
            }
            all << row;
        }
        return all;
    }

    // The QFile closes and flushes when it goes out of scope, before any import reads the file.
    void writeFile(const QString &file, const QByteArray &data) const
    {
        QFile out(path(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(data);
    }

    // Plans first and then imports with that same plan, unchanged, so each card gets the action
    // the planner chose for it.
    RegisterContacts::Result import(const QString &file)
    {
        const QList<RegisterContacts::Planned> planned = PlanContactsImport(name, path(file));
        return ImportPlannedContacts(name, path(file), planned);
    }
};

QByteArray card(const QStringList &lines, const QByteArray &version = "3.0")
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + lines.join(QStringLiteral("\r\n")).toUtf8()
        + "\r\nEND:VCARD\r\n";
}

// The name holds a semicolon, a comma and a backslash, all of which vCard text values must escape,
// so the round trip checks escaping as well as non-ASCII letters.
const QString LongName = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe „Żółw i Spółka”; Łódzkie Zakłady, "
                                        "oddział \\ Pabianice — spółka z ograniczoną odpowiedzialnością");

} // namespace

// QtTest runs these slots in the order they are declared, and feeds each slot ending in _data into
// the slot of the same name.
class TestVCard : public QObject
{
    Q_OBJECT
private slots:
    void roundTripThroughAnotherReader();
    void cardsFromPhonesAndAddressBooks_data();
    void cardsFromPhonesAndAddressBooks();
    void sameNameAndTownIsAnUpdate();
    void badFiles_data();
    void badFiles();
    void refusedStoreLeavesNothing();
};

void TestVCard::roundTripThroughAnotherReader()
{
    RegisterFixture source;
    source.addContractor({LongName, "ul. Piotrkowska 120, II piętro", "90-006", "Łódź", "725-000-11-22", "470000000",
                          "Bank Pekao S.A.", "12 1240 0000 1111 2222 3333 4444", "+48 42 600 10 20", "+48 600 700 800",
                          "42 600 10 21", "https://zolw.example.pl", "biuro@zolw.example.pl"});
    source.addContractor({"Apteka Pod Orłem", "Rynek 1", "00-001", "Warszawa", QVariant(), QVariant(), QVariant(),
                          QVariant(), "22 111 22 33", QVariant(), QVariant(), QVariant(), QVariant()});
    // The person is built from a pracownicy row and an akta row that share ID 1 and NAZWISKOIMIE.
    // Between them they give the title, telephone and e-mail.
    source.exec(QStringLiteral("INSERT INTO pracownicy (ID, NAZWISKOIMIE, STANOWISKO) VALUES (1, ?, ?)"),
                {QStringLiteral("Wróblewska Żaneta Maria"), QStringLiteral("Specjalistka ds. kadr")});
    source.exec(QStringLiteral("INSERT INTO akta (ID, NAZWISKOIMIE, TELEFON, EMAIL) VALUES (1, ?, ?, ?)"),
                {QStringLiteral("Wróblewska Żaneta Maria"), QStringLiteral("+48 601 202 303"),
                 QStringLiteral("z.wroblewska@firma.example.pl")});

    const QString file = source.path(QStringLiteral("kontakty.vcf"));
    // Three cards are expected: the two contractors and the one person.
    QCOMPARE(ExportContactsFile(source.name, file), 3);
    // The script prints the cards as a JSON array. Structured properties come back as arrays, with
    // their TYPE parameters in a nested array.
    const QJsonArray cards = RunPythonReader(QStringLiteral("read_vcard.py"), file).array();
    QCOMPARE(cards.size(), 3);
    const QJsonObject company = cards.at(1).toObject();
    QCOMPARE(company.value("version").toString(), QStringLiteral("3.0"));
    QCOMPARE(company.value("fn").toString(), LongName);
    QCOMPARE(company.value("org").toArray().at(0).toString(), LongName);
    // In the reader's layout the address is street, town, postal code and then types; the register
    // columns ULICA, MIEJSCOWOSC and KOD land there.
    QCOMPARE(company.value("adr").toArray(),
             QJsonArray({"ul. Piotrkowska 120, II piętro", "Łódź", "90-006", QJsonArray{"WORK"}}));
    QCOMPARE(company.value("tel").toArray().size(), 3);
    // The third number is the FAX column, typed both WORK and FAX. TEL1 and TEL2 come before it.
    QCOMPARE(company.value("tel").toArray().at(2).toArray(), QJsonArray({"42 600 10 21", QJsonArray{"WORK", "FAX"}}));
    QCOMPARE(company.value("email").toString(), QStringLiteral("biuro@zolw.example.pl"));
    QCOMPARE(company.value("url").toString(), QStringLiteral("https://zolw.example.pl"));
    // Checked with contains because NOTE may carry more than the account number.
    QVERIFY(company.value("note").toString().contains(QStringLiteral("Nr rachunku: 12 1240 0000 1111 2222 3333 4444")));
    QCOMPARE(company.value("categories").toArray(), QJsonArray({"Kontrahenci"}));
    const QJsonObject person = cards.at(2).toObject();
    // NAZWISKOIMIE holds the surname first. FN puts the given names first, and N separates the
    // surname from the remaining given names.
    QCOMPARE(person.value("fn").toString(), QStringLiteral("Żaneta Maria Wróblewska"));
    QCOMPARE(person.value("n").toArray(), QJsonArray({"Wróblewska", "Żaneta Maria"}));
    QCOMPARE(person.value("title").toString(), QStringLiteral("Specjalistka ds. kadr"));
    QCOMPARE(person.value("email").toString(), QStringLiteral("z.wroblewska@firma.example.pl"));
    QCOMPARE(person.value("categories").toArray(), QJsonArray({"Pracownicy"}));

    RegisterFixture target(QStringLiteral("emptyRegister"));
    // The file is copied into the target's own directory, so the import reads a path belonging to
    // that fixture.
    QVERIFY(QFile::copy(file, target.path(QStringLiteral("kontakty.vcf"))));
    const QList<RegisterContacts::Planned> planned
        = PlanContactsImport(target.name, target.path(QStringLiteral("kontakty.vcf")));
    QCOMPARE(planned.size(), 3);
    // The person's card is planned as Skip with this reason, so only the two contractors are
    // added.
    QCOMPARE(planned.at(2).action, RegisterContacts::Planned::Action::Skip);
    QCOMPARE(planned.at(2).reason, QStringLiteral("wizytówka pracownika, nie kontrahenta"));
    const RegisterContacts::Result result
        = ImportPlannedContacts(target.name, target.path(QStringLiteral("kontakty.vcf")), planned);
    QCOMPARE(result.added, 2);
    // The rows must be equal column by column, keys aside, so none of the thirteen contractor
    // columns is lost on the way out and back.
    QCOMPARE(target.contractors(), source.contractors());
}

void TestVCard::cardsFromPhonesAndAddressBooks_data()
{
    QTest::addColumn<QByteArray>("data");
    // Each expected map lists only the columns it checks. In the second row a line starting with a
    // space continues the line before it: "00-9" and " 01" must join to "00-901". The "\," must
    // become a plain comma, and the extended address is put before the street with ", ".
    QTest::addColumn<QVariantMap>("expected");

    // Android writes vCard 2.1 with quoted-printable UTF-8 and bare types.
    QTest::newRow("Android 2.1") << card(
        {"N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C5=81=C3=B3dzka;Anna;;;",
         "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Anna =C5=81=C3=B3dzka",
         "ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Hurtownia =C5=BBak", "TEL;CELL:+48 600 100 200",
         "TEL;WORK;FAX:22 111 22 33", "EMAIL;HOME:anna@example.pl", "ADR;HOME:;;ul. Domowa 1;Zgierz;;95-100;Polska",
         "ADR;WORK;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;ul. D=C5=82uga 5;"
         "=C5=81=C3=B3d=C5=BA;;90-001;Polska"},
        "2.1") << QVariantMap{{"NAZWA", "Hurtownia Żak"},  {"MIEJSCOWOSC", "Łódź"},     {"ULICA", "ul. Długa 5"},
                              {"KOD", "90-001"},           {"TEL1", "+48 600 100 200"}, {"FAX", "22 111 22 33"},
                              {"EMAIL", "anna@example.pl"}};
    // Thunderbird 3.0, folded, escaped, with a person and no company: the name is the contractor.
    QTest::newRow("Thunderbird 3.0") << card(
        {"FN:Jan Nowak", "N:Nowak;Jan;;;", "TEL;TYPE=work:+48 22 555 00 11",
         "EMAIL;TYPE=internet:jan.nowak@example.com", "URL:https://nowak.exam", " ple.com",
         "ADR;TYPE=work:;Budynek B;Al. Jerozolimskie 1\\, lok. 2;Warszawa;;00-9", " 01;Polska"})
                                     << QVariantMap{{"NAZWA", "Jan Nowak"},
                                                    {"MIEJSCOWOSC", "Warszawa"},
                                                    {"ULICA", "Budynek B, Al. Jerozolimskie 1, lok. 2"},
                                                    {"KOD", "00-901"},
                                                    {"STRONA", "https://nowak.example.com"},
                                                    {"TEL1", "+48 22 555 00 11"}};
    // A vCard 4.0 telephone given as a URI value is expected to be kept whole, tel: prefix
    // included. The address ends with an empty country.
    QTest::newRow("vCard 4.0")
        << card({"FN:Biuro Rachunkowe Suma", "ORG:Biuro Rachunkowe Suma",
                 "TEL;VALUE=uri;TYPE=work:tel:+48-12-345-67-89", "ADR;TYPE=work:;;Floriańska 3;Kraków;;31-019;"},
                "4.0")
        << QVariantMap{{"NAZWA", "Biuro Rachunkowe Suma"}, {"MIEJSCOWOSC", "Kraków"}, {"TEL1", "tel:+48-12-345-67-89"}};
}

void TestVCard::cardsFromPhonesAndAddressBooks()
{
    QFETCH(QByteArray, data);
    QFETCH(QVariantMap, expected);
    RegisterFixture f;
    f.writeFile(QStringLiteral("telefon.vcf"), data);
    QCOMPARE(f.import(QStringLiteral("telefon.vcf")).added, 1);
    // value(0) gives an empty map when no row exists, so the comparisons below then fail instead
    // of indexing out of range.
    const QVariantMap row = f.contractors().value(0);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(row.value(it.key()).toString(), it.value().toString());
}

// A card with the name and the town of a contractor (whatever their letter case) is offered as
// an update of that contractor: what the card says replaces, what it leaves out stays.
void TestVCard::sameNameAndTownIsAnUpdate()
{
    RegisterFixture f;
    f.addContractor({"Apteka Pod Orłem", "Rynek 1", "00-001", "Warszawa", "111-222-33-44", QVariant(), QVariant(),
                     QVariant(), "22 111 22 33", QVariant(), QVariant(), QVariant(), QVariant()});
    f.writeFile(
        QStringLiteral("apteki.vcf"),
        card({"FN:APTEKA POD ORŁEM", "ORG:APTEKA POD ORŁEM", "ADR;TYPE=WORK:;;Rynek 2;warszawa;;00-002;",
              "EMAIL:apteka@example.pl", "TEL;TYPE=WORK:+22 111-22-33", "TEL;TYPE=CELL:600 700 800"})
            + card({"FN:Apteka Pod Orłem", "ORG:Apteka Pod Orłem", "ADR;TYPE=WORK:;;Główna 5;Kraków;;30-001;"}));
    // The first card differs from the stored contractor only in letter case, of the name and of
    // the town, so it plans as Update. The second has the same name in another town, so it plans
    // as Add.
    const QList<RegisterContacts::Planned> planned = PlanContactsImport(f.name, f.path(QStringLiteral("apteki.vcf")));
    QCOMPARE(planned.at(0).action, RegisterContacts::Planned::Action::Update);
    QCOMPARE(planned.at(1).action, RegisterContacts::Planned::Action::Add);
    const RegisterContacts::Result result
        = ImportPlannedContacts(f.name, f.path(QStringLiteral("apteki.vcf")), planned);
    QCOMPARE(result.updated, 1);
    QCOMPARE(result.added, 1);
    const QList<QVariantMap> rows = f.contractors();
    QCOMPARE(rows.size(), 2);
    // Which row sorts first depends on how "warszawa" and "Kraków" and the name's case collate, so
    // the updated row is picked by its town.
    const QVariantMap warsaw = rows.at(0).value("MIEJSCOWOSC") == "warszawa" ? rows.at(0) : rows.at(1);
    QCOMPARE(warsaw.value("ULICA").toString(), QStringLiteral("Rynek 2"));
    QCOMPARE(warsaw.value("EMAIL").toString(), QStringLiteral("apteka@example.pl"));
    // The card has no NIP, so the stored value is expected to stay.
    QCOMPARE(warsaw.value("NIP").toString(), QStringLiteral("111-222-33-44"));
    // A number the register has stays where it is; a new one takes the free place.
    QCOMPARE(warsaw.value("TEL1").toString(), QStringLiteral("22 111 22 33"));
    // The card's work number "+22 111-22-33" is expected to match the stored "22 111 22 33"
    // despite the different punctuation. Only the mobile number is new, so it takes the empty
    // TEL2.
    QCOMPARE(warsaw.value("TEL2").toString(), QStringLiteral("600 700 800"));
}

void TestVCard::badFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    // The message column is a fragment that must appear after the common prefix that badFiles
    // checks.
    QTest::addColumn<QString>("message");

    QByteArray binary(2048, '\0');
    for (char &byte : binary)
        byte = char(QRandomGenerator::global()->bounded(256));
    // Byte 10 is forced to zero so the file holds a NUL byte whatever the random generator gives.
    binary[10] = '\0';
    QTest::newRow("binary") << binary << "plik binarny";
    const QByteArray two = card({"FN:Pierwsza"}) + card({"FN:Druga", "TEL:1"});
    QTest::newRow("truncated") << two.left(two.lastIndexOf("END:VCARD"))
                               << "plik jest niepełny: wizytówka zaczęta w wierszu 5";
    QTest::newRow("calendar, not cards") << QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n")
                                         << "zamiast „BEGIN:VCARD” wiersz 1 zawiera „BEGIN:VCALENDAR”";
    QTest::newRow("not UTF-8") << card({"FN:Kowalski ???"}).replace("???", "\xb3\xf3\xbf")
                               << "wiersz 3 nie jest zapisany w UTF-8";
    QTest::newRow("no cards") << QByteArray("\r\n") << "nie zawiera żadnej wizytówki";
}

void TestVCard::badFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    RegisterFixture f;
    f.writeFile(QStringLiteral("zle.vcf"), data);
    // Planning alone must throw. If PlanContactsImport returns, QFAIL ends the test.
    try {
        PlanContactsImport(f.name, f.path(QStringLiteral("zle.vcf")));
        QFAIL("the file was read");
    } catch (const ExchangeError &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("Nie zaimportowano niczego z pliku")),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
}

// A value longer than its column skips that card only, saying why; a store the database refuses
// halfway leaves none of the cards.
void TestVCard::refusedStoreLeavesNothing()
{
    RegisterFixture f;
    f.writeFile(QStringLiteral("karty.vcf"),
                card({"FN:Pierwsza firma", "ORG:Pierwsza firma"})
                    + card({"FN:Za długi kod", "ADR:;;Ulica;Miasto;;" + QString(30, '1')})
                    + card({"FN:Odrzucona firma", "ORG:Odrzucona firma"}));
    const QList<RegisterContacts::Planned> planned = PlanContactsImport(f.name, f.path(QStringLiteral("karty.vcf")));
    QCOMPARE(planned.at(1).action, RegisterContacts::Planned::Action::Skip);
    QCOMPARE(planned.at(1).reason, QStringLiteral("pole KOD ma 30 znaków, a rejestr mieści najwyżej 20"));
    // The constraint is added after planning, so the plan is accepted and the refusal comes at the
    // third card's store, after the first card was already written.
    f.exec(QStringLiteral("ALTER TABLE klienci ADD CONSTRAINT CK_ODRZUCONA CHECK (NAZWA <> 'Odrzucona firma')"));
    try {
        ImportPlannedContacts(f.name, f.path(QStringLiteral("karty.vcf")), planned);
        QFAIL("the store was not refused");
    } catch (const ExchangeError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("CK_ODRZUCONA")), qPrintable(error.message()));
    }
    // No rows remain, so the first card's insert must have been undone along with the refused one.
    QCOMPARE(f.contractors().size(), 0);
}

KOMPENDO_TEST_MAIN(TestVCard)

#include "tst_vcard.moc"
