// The register lists on an embedded register database of 1,000 employees with their details,
// against their floor, the bare statements with QSqlQuery on the same connection:
// - opening the eleven lists (a new TRegisterLists and OpenLists(), as at start-up) against the
//   same eleven statements prepared, run and read to the end;
// - moving the employee list from its first to its last row one row at a time, the detail lists
//   following each step, against the detail statements prepared once and run again for each
//   employee's key, read to the end; and against the same statements prepared for each run,
//   which is what reading fresh rows at every move takes through Qt's driver (see BareDetails).
// Asserts nothing about speed; ends with status 1 when ours and the floor read different rows.
// With --profile-moving it only moves through the employees ten times with the lists, for
// perf record.
#include "../PairedRuns.h"
#include "Database.h"
#include "TestDatabases.h"
#include "register/RegisterLists.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include <array>
#include <cstdio>

namespace {

constexpr int kEmployees = 1000;
constexpr int kContractors = 1000;
constexpr int kSecretaryDocuments = 200;
const QString kConnection = QStringLiteral("pilot");

const QStringList kSurnames
    = {"Nowak",       "Kowalski",  "Wiśniewska", "Wójcik",    "Kowalczyk",  "Kamińska",  "Lewandowski",
       "Zieliński",   "Szymańska", "Woźniak",    "Dąbrowski", "Kozłowska",  "Jankowski", "Mazur",
       "Kwiatkowska", "Krawczyk",  "Żak",        "Łukasik",   "Ślusarczyk", "Grabowska"};
const QStringList kFirstNames = {"Anna",  "Piotr",  "Małgorzata", "Krzysztof", "Agnieszka", "Tomasz",  "Łucja",
                                 "Paweł", "Żaneta", "Michał",     "Ewa",       "Grzegorz",  "Jolanta", "Łukasz"};
const QStringList kPositions
    = {"Księgowa",        "Specjalista ds. kadr i płac", "Magazynier", "Kierowca", "Handlowiec", "Sekretarka",
       "Kierownik działu"};

// One prepared INSERT run once for each row.
class Inserter
{
public:
    Inserter(const QSqlDatabase &db, const QString &sql) : m_query(db)
    {
        if (!m_query.prepare(sql))
            throw DbError(m_query.lastError());
    }
    void row(const QVariantList &values)
    {
        for (const QVariant &value : values)
            m_query.addBindValue(value);
        ExecOrThrow(m_query);
    }

private:
    QSqlQuery m_query;
};

QString personName(int i)
{
    return kSurnames.at(i % kSurnames.size()) + QLatin1Char(' ') + kFirstNames.at((i / 3) % kFirstNames.size())
        + QLatin1Char(' ') + QString::number(i);
}

QString documentPath(const QString &kind, int owner, int n)
{
    return QStringLiteral("/home/biuro/Dokumenty/%1/pracownik %2/pismo nr %3 z załącznikami.pdf")
        .arg(kind)
        .arg(owner)
        .arg(n);
}

// Employees, personnel files and contractors with the detail rows a small company keeps:
// latenesses, sick leaves, vacations, employment periods, children and the documents of the
// three kinds (the boss's documents per employee, the secretary's for everyone, the
// accountant's per personnel file).
void fill(QSqlDatabase db)
{
    const QDate base(2015, 1, 5);
    db.transaction();
    Inserter employee(db,
                      QStringLiteral("INSERT INTO pracownicy (ID, NAZWISKOIMIE, DATAZAT, DATAKONCAUMOWY, URLOP, "
                                     "URLOPUZAOST, STANOWISKO, NOTATKI) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    Inserter lateness(db, QStringLiteral("INSERT INTO spoznienia (IDPRAC, DATA, OPIS) VALUES (?, ?, ?)"));
    Inserter sickLeave(db, QStringLiteral("INSERT INTO l4 (ID, DATAROZ, DATAZAK, ILEDNI) VALUES (?, ?, ?, ?)"));
    Inserter vacation(db, QStringLiteral("INSERT INTO urlopy (ID, OD, DOK) VALUES (?, ?, ?)"));
    Inserter file(db,
                  QStringLiteral("INSERT INTO akta (ID, NAZWISKOIMIE, NAZWISKOROD, IMIONARODZ, DATAURODZ, "
                                 "MIEJSCEURODZ, OBYWATELSTWO, PESEL, TELEFON, WYKSZTAUCENIE, ZAWOD, KURSY) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    Inserter period(db,
                    QStringLiteral("INSERT INTO zatrudnienie (ID, PRACODAWCA, STANOWISKO, OD, DOZAT) "
                                   "VALUES (?, ?, ?, ?, ?)"));
    Inserter child(db, QStringLiteral("INSERT INTO dzieci (ID, IMIE, DATAURODZ) VALUES (?, ?, ?)"));
    Inserter document(db, QStringLiteral("INSERT INTO mydoc (ID, NAZWA, SCIEZKA, TYP) VALUES (?, ?, ?, ?)"));
    Inserter contractor(db,
                        QStringLiteral("INSERT INTO klienci (NAZWA, ULICA, KOD, MIEJSCOWOSC, NIP, TEL1, EMAIL) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"));

    for (int id = 1; id <= kEmployees; ++id) {
        const QDate hired = base.addDays(id * 3);
        employee.row({id, personName(id), hired, id % 4 == 0 ? QVariant(hired.addYears(5)) : QVariant(), 26, id % 27,
                      kPositions.at(id % kPositions.size()),
                      id % 3 == 0 ? QVariant(QStringLiteral("Uwagi przełożonego o pracowniku numer %1: sumienny, "
                                                            "punktualny, zna obsługę wózka widłowego.")
                                                 .arg(id))
                                  : QVariant()});
        for (int n = 0; n < id % 7; ++n)
            lateness.row({id, hired.addDays(40 + n * 17), QStringLiteral("Spóźnienie %1 min, korki").arg(5 + n * 5)});
        for (int n = 0; n < id % 4; ++n)
            sickLeave.row({id, hired.addDays(90 + n * 60), hired.addDays(96 + n * 60), 7});
        for (int n = 0; n <= id % 5; ++n)
            vacation.row({id, hired.addDays(150 + n * 45), hired.addDays(160 + n * 45)});
        for (int n = 0; n < id % 3; ++n)
            document.row({id, documentPath(QStringLiteral("szef"), id, n), documentPath(QStringLiteral("szef"), id, n),
                          QStringLiteral("szef")});

        file.row({id, personName(id), kSurnames.at(id % kSurnames.size()),
                  kFirstNames.at((id / 3) % kFirstNames.size()), QDate(1960 + id % 40, 1 + id % 12, 1 + id % 28),
                  QStringLiteral("Łódź"), QStringLiteral("polskie"),
                  QStringLiteral("%1").arg(80010100000LL + id, 11, 10, QLatin1Char('0')),
                  QStringLiteral("+48 600 %1").arg(id, 6, 10, QLatin1Char('0')), QStringLiteral("średnie"),
                  QStringLiteral("technik ekonomista"),
                  id % 2 ? QVariant(QStringLiteral("Kurs BHP, kurs obsługi programu kadrowego")) : QVariant()});
        for (int n = 0; n <= id % 4; ++n)
            period.row({id, QStringLiteral("Przedsiębiorstwo Handlowe „Żuraw” nr %1").arg(n),
                        kPositions.at((id + n) % kPositions.size()), base.addYears(-10 + 2 * n),
                        base.addYears(-8 + 2 * n)});
        for (int n = 0; n < id % 3; ++n)
            child.row({id, kFirstNames.at((id + n) % kFirstNames.size()), QDate(2005 + n, 1 + id % 12, 1 + id % 28)});
        for (int n = 0; n < id % 2 + 1; ++n)
            document.row({id, documentPath(QStringLiteral("ks"), id, n), documentPath(QStringLiteral("ks"), id, n),
                          QStringLiteral("ks")});
    }
    for (int n = 0; n < kSecretaryDocuments; ++n)
        document.row({QVariant(), documentPath(QStringLiteral("sek"), 0, n), documentPath(QStringLiteral("sek"), 0, n),
                      QStringLiteral("sek")});
    for (int n = 1; n <= kContractors; ++n)
        contractor.row({QStringLiteral("Zakład Usługowy „%1” sp. z o.o.").arg(personName(n)),
                        QStringLiteral("ul. Świętokrzyska %1").arg(n % 120 + 1),
                        QStringLiteral("00-%1").arg(n % 1000, 3, 10, QLatin1Char('0')), QStringLiteral("Kraków"),
                        QStringLiteral("%1").arg(5260000000LL + n), QStringLiteral("+48 12 555 %1").arg(n % 1000),
                        QStringLiteral("biuro%1@example.pl").arg(n)});
    if (!db.commit())
        throw DbError(db.lastError());
}

// Runs a prepared statement and reads every value of every row into cells; the rows read.
int readAll(QSqlQuery &query, QList<QVariant> &cells)
{
    ExecOrThrow(query);
    const int width = query.record().count();
    int rows = 0;
    while (query.next()) {
        for (int i = 0; i < width; ++i)
            cells.append(query.value(i));
        ++rows;
    }
    if (query.lastError().isValid())
        throw DbError(query.lastError());
    return rows;
}

// Prepares, runs and reads one statement; the first value of its first row (the key of a master list).
QVariant readBare(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QList<QVariant> &cells)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    const qsizetype start = cells.size();
    readAll(query, cells);
    return cells.size() > start ? cells.at(start) : QVariant();
}

// The eleven statements the lists run when they are opened, with the details bound to the first
// employee and the first personnel file.
void openBare(const QSqlDatabase &db)
{
    QList<QVariant> cells;
    readBare(db, QStringLiteral("select * from klienci order by nazwa"), {}, cells);
    const QVariant employee = readBare(db, QStringLiteral("select * from pracownicy order by nazwiskoimie"), {}, cells);
    readBare(db, QStringLiteral("select * from spoznienia WHERE IDPRAC = ? order by data"), {employee}, cells);
    readBare(db, QStringLiteral("select * from l4 WHERE ID = ? order by dataroz"), {employee}, cells);
    const QVariant file = readBare(db, QStringLiteral("select * from akta order by nazwiskoimie"), {}, cells);
    readBare(db, QStringLiteral("select * from dzieci WHERE ID = ? order by imie"), {file}, cells);
    readBare(db, QStringLiteral("select * from zatrudnienie WHERE ID = ? order by od"), {file}, cells);
    readBare(db, QStringLiteral("select * from urlopy WHERE ID = ?"), {employee}, cells);
    readBare(db, QStringLiteral("select * from mydoc where (typ=?) AND ID = ?"), {QStringLiteral("szef"), employee},
             cells);
    readBare(db, QStringLiteral("select * from mydoc where typ=?"), {QStringLiteral("sek")}, cells);
    readBare(db, QStringLiteral("select * from mydoc where (typ=?) AND ID = ?"), {QStringLiteral("ks"), file}, cells);
}

// The employees' details as the list follows its master, for every employee's key in turn.
// Prepared once, a statement runs again on its first transaction: Qt's Firebird driver ends a
// query's transaction only when the query is prepared again or destroyed, so those runs never see
// rows stored after the first one. Reading fresh rows at each move, as the lists do, takes a
// statement prepared for each run. Returns the detail rows read.
class BareDetails
{
public:
    BareDetails(const QSqlDatabase &db, bool preparedOnce) : m_db(db), m_preparedOnce(preparedOnce)
    {
        for (size_t i = 0; i < m_queries.size(); ++i)
            prepare(i);
    }
    int readFor(const QList<QVariant> &employees)
    {
        int rows = 0;
        QList<QVariant> cells;
        for (const QVariant &employee : employees) {
            cells.clear();
            for (size_t i = 0; i < m_queries.size(); ++i) {
                if (!m_preparedOnce)
                    prepare(i);
                if (i == m_queries.size() - 1)
                    m_queries[i].addBindValue(QStringLiteral("szef"));
                m_queries[i].addBindValue(employee);
                rows += readAll(m_queries[i], cells);
            }
        }
        return rows;
    }

private:
    void prepare(size_t i)
    {
        static const QString texts[] = {QStringLiteral("select * from spoznienia WHERE IDPRAC = ? order by data"),
                                        QStringLiteral("select * from l4 WHERE ID = ? order by dataroz"),
                                        QStringLiteral("select * from urlopy WHERE ID = ?"),
                                        QStringLiteral("select * from mydoc where (typ=?) AND ID = ?")};
        m_queries[i] = QSqlQuery(m_db);
        m_queries[i].setForwardOnly(true);
        if (!m_queries[i].prepare(texts[i]))
            throw DbError(m_queries[i].lastError());
    }

    QSqlDatabase m_db;
    bool m_preparedOnce;
    std::array<QSqlQuery, 4> m_queries;
};

int detailRows(const TRegisterLists &lists)
{
    return lists.qspoznien->recordCount() + lists.ql4->recordCount() + lists.qurlopy->recordCount()
        + lists.qmydoc->recordCount();
}

// From the first employee to the last one, as the Down key moves a grid; the detail rows read.
int moveThrough(TRegisterLists &lists)
{
    lists.qpracownik->first();
    int rows = detailRows(lists);
    for (int i = 1; i < lists.qpracownik->recordCount(); ++i) {
        lists.qpracownik->next();
        rows += detailRows(lists);
    }
    return rows;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        TestDatabases databases(DbMode::Embedded, DbWrites::AsDelivered);
        const QSqlDatabase db = databases.open(DbKind::Register, kConnection);
        const double fillMs = timedMs([&] { fill(db); });
        std::printf("filled %d employees with their details in %.1f s\n", kEmployees, fillMs / 1000);

        if (app.arguments().contains(QStringLiteral("--profile-moving"))) {
            TRegisterLists lists(kConnection);
            lists.OpenLists();
            for (int i = 0; i < 10; ++i)
                moveThrough(lists);
            return 0;
        }
        comparePaired(
            QStringLiteral("opening the eleven register lists (1,000 employees)"), 15,
            [] {
                TRegisterLists lists(kConnection);
                lists.OpenLists();
            },
            [&] { openBare(db); });

        TRegisterLists lists(kConnection);
        lists.OpenLists();
        QList<QVariant> employees;
        for (int row = 0; row < lists.qpracownik->recordCount(); ++row)
            employees.append(lists.qpracownik->valueAt(row, QStringLiteral("ID")));
        BareDetails bare(db, true);
        BareDetails barePreparing(db, false);
        const int oursRows = moveThrough(lists);
        const int floorRows = bare.readFor(employees);
        const int preparingRows = barePreparing.readFor(employees);
        std::printf("%lld employees, %d detail rows read on the way (floor: %d, %d)\n", qlonglong(employees.size()),
                    oursRows, floorRows, preparingRows);
        if (employees.size() != kEmployees || oursRows != floorRows || oursRows != preparingRows) {
            std::printf("ours and the floor read different rows\n");
            return 1;
        }
        lists.qpracownik->setCurrentRow(kEmployees - 1); // every run then moves 1,000 times, from the first on
        comparePaired(
            QStringLiteral("moving through 1,000 employees, details following"), 7, [&] { moveThrough(lists); },
            [&] { bare.readFor(employees); });
        comparePaired(
            QStringLiteral("the same moving, floor preparing its statements at each move (fresh rows as ours)"), 7,
            [&] { moveThrough(lists); }, [&] { barePreparing.readFor(employees); });
    } catch (const DbError &error) {
        std::printf("Database error: %s\n", qPrintable(error.message()));
        return 1;
    } catch (const std::exception &error) {
        std::printf("Failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
