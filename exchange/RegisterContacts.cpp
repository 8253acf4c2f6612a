/*
 * Maps the register's klienci, akta and pracownicy tables to Contact cards and back. read() turns
 * contractors and employees into cards, and joins each employee to the personnel file with the
 * same case-folded name to get the telephone, fax and e-mail. plan() decides for each card,
 * without writing anything, whether it adds a contractor, updates the one with the same name and
 * town, or is skipped with a reason. apply() then carries out that list inside one Transaction.
 * ContractorColumns is the one mapping from klienci columns to card values, shared by the length
 * checks in plan and by both the INSERT and the UPDATE in apply, so all three use the same columns
 * in the same order.
 */
#include "RegisterContacts.h"

#include "ColumnLengths.h"
#include "Database.h"
#include "PlannerKeys.h"
#include "Transaction.h"

#include <QHash>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Runs a statement that has no bound values and returns the query before its first row. It is
// forward-only because every caller walks the rows once. A failing statement throws through
// ExecOrThrow.
QSqlQuery run(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    ExecOrThrow(query, statement);
    return query;
}

// Returns a column value as text without surrounding whitespace, so register values are compared
// and stored without stray spaces.
QString text(const QSqlQuery &query, int column)
{
    return query.value(column).toString().trimmed();
}

// Builds a key that matches names regardless of spacing and letter case: "  KOWALSKA   Anna" and
// "kowalska anna" give the same key.
QString nameKey(const QString &name)
{
    return name.simplified().toCaseFolded();
}

// The columns of klienci and what a card says for each.
struct Column
{
    const char *name;
    QString (*of)(const Contact &);
};

// NAZWA takes the organisation, or the card's name when there is none. Only the first two
// telephones have columns, so further ones go nowhere. contractorName reads entry 0, so NAZWA must
// stay first.
const Column ContractorColumns[] = {
    {"NAZWA", [](const Contact &c) { return c.organisation.isEmpty() ? c.name : c.organisation; }},
    {"ULICA", [](const Contact &c) { return c.street; }},
    {"KOD", [](const Contact &c) { return c.postalCode; }},
    {"MIEJSCOWOSC", [](const Contact &c) { return c.town; }},
    {"NIP", [](const Contact &c) { return c.taxNumber; }},
    {"REGON", [](const Contact &c) { return c.statisticalNumber; }},
    {"BANK", [](const Contact &c) { return c.bank; }},
    {"NRRACH", [](const Contact &c) { return c.account; }},
    {"TEL1", [](const Contact &c) { return c.phones.value(0); }},
    {"TEL2", [](const Contact &c) { return c.phones.value(1); }},
    {"FAX", [](const Contact &c) { return c.fax; }},
    {"STRONA", [](const Contact &c) { return c.url; }},
    {"EMAIL", [](const Contact &c) { return c.email; }},
};

// The digits of a telephone number: "+48 22 111-22-33" and "+4822 1112233" are one number.
QString digitsOf(const QString &phone)
{
    QString digits;
    for (const QChar c : phone) {
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

// The card with the contractor's telephones first and the card's other numbers after them, so
// that an update adds a number the register lacks and drops none it has.
Contact withKnownPhones(const QSqlDatabase &db, qint64 rowId, Contact card)
{
    QSqlQuery known(db);
    if (!known.prepare(QStringLiteral("SELECT TEL1, TEL2 FROM klienci WHERE ROW_ID = ?")))
        throw DbError(known.lastError());
    known.addBindValue(rowId);
    ExecOrThrow(known);
    QStringList phones;
    // A ROW_ID that matches no row leaves only the card's own numbers.
    if (known.next()) {
        for (int column : {0, 1}) {
            if (!text(known, column).isEmpty())
                phones << text(known, column);
        }
    }
    // Example: the register holds TEL1 "+48 22 111-22-33" and no TEL2, and the card has "+4822
    // 1112233" and "600 100 200". The result is ["+48 22 111-22-33", "600 100 200"], so TEL1 keeps
    // its spelling and TEL2 gets the new number.
    for (const QString &phone : std::as_const(card.phones)) {
        const bool listed = std::any_of(phones.cbegin(), phones.cend(),
                                        [&](const QString &held) { return digitsOf(held) == digitsOf(phone); });
        if (!listed)
            phones << phone;
    }
    card.phones = phones;
    return card;
}

// Returns the value that would go into NAZWA, trimmed; plan uses it both for the empty-name check
// and for matching.
QString contractorName(const Contact &card)
{
    return ContractorColumns[0].of(card).trimmed();
}

} // namespace

RegisterContacts::RegisterContacts(QString connectionName) : m_connectionName(std::move(connectionName)) {}

QList<Contact> RegisterContacts::read() const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    QList<Contact> contacts;
    QSqlQuery contractors = run(db,
                                QStringLiteral("SELECT ROW_ID, NAZWA, ULICA, KOD, MIEJSCOWOSC, NIP, REGON, BANK, "
                                               "NRRACH, TEL1, TEL2, FAX, STRONA, EMAIL FROM klienci ORDER BY NAZWA"));
    while (contractors.next()) {
        Contact c;
        // The UID is built only from the table name and the row's ROW_ID. The prefix keeps a
        // contractor and an employee with equal ids apart.
        c.uid = NameBasedGuid(QStringLiteral("klienci\n") + contractors.value(0).toString());
        // A contractor card carries the company name as its name, organisation and family name
        // alike.
        c.name = c.organisation = c.familyName = text(contractors, 1);
        c.street = text(contractors, 2);
        c.postalCode = text(contractors, 3);
        c.town = text(contractors, 4);
        c.taxNumber = text(contractors, 5);
        c.statisticalNumber = text(contractors, 6);
        c.bank = text(contractors, 7);
        c.account = text(contractors, 8);
        for (int phone : {9, 10}) {
            if (!text(contractors, phone).isEmpty())
                c.phones << text(contractors, phone);
        }
        c.fax = text(contractors, 11);
        c.url = text(contractors, 12);
        c.email = text(contractors, 13);
        contacts << c;
    }

    struct Reachable
    {
        QString phone, fax, email;
    };
    // Holds the personnel files by name key. When two files share a name, the later row read
    // replaces the earlier one.
    QHash<QString, Reachable> files;
    QSqlQuery personnelFiles = run(db, QStringLiteral("SELECT NAZWISKOIMIE, TELEFON, FAX, EMAIL FROM akta"));
    while (personnelFiles.next())
        files.insert(nameKey(text(personnelFiles, 0)),
                     {text(personnelFiles, 1), text(personnelFiles, 2), text(personnelFiles, 3)});

    QSqlQuery employees
        = run(db, QStringLiteral("SELECT ID, NAZWISKOIMIE, STANOWISKO FROM pracownicy ORDER BY NAZWISKOIMIE"));
    while (employees.next()) {
        Contact c;
        c.kind = Contact::Kind::Employee;
        c.uid = NameBasedGuid(QStringLiteral("pracownicy\n") + employees.value(0).toString());
        // The register writes the surname first: "Kowalska Anna Maria".
        const QString surnameFirst = text(employees, 1).simplified();
        // "Kowalska Anna Maria" gives familyName "Kowalska", givenNames "Anna Maria" and name
        // "Anna Maria Kowalska". A single word leaves givenNames empty, and trimming removes the
        // joining space from name.
        c.familyName = surnameFirst.section(QLatin1Char(' '), 0, 0);
        c.givenNames = surnameFirst.section(QLatin1Char(' '), 1);
        c.name = QStringList{c.givenNames, c.familyName}.join(QLatin1Char(' ')).trimmed();
        c.title = text(employees, 2);
        // When no personnel file matches, the default Reachable is empty, so the card has no
        // phone, fax or e-mail.
        const Reachable reach = files.value(nameKey(surnameFirst));
        if (!reach.phone.isEmpty())
            c.phones << reach.phone;
        c.fax = reach.fax;
        c.email = reach.email;
        contacts << c;
    }
    return contacts;
}

QList<RegisterContacts::Planned> RegisterContacts::plan(const QList<Contact> &cards) const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    // Rows are scanned by ROW_ID and only the first row per key is kept, so duplicate
    // name-and-town pairs match the lowest ROW_ID.
    QHash<QString, qint64> byNameAndTown;
    QSqlQuery contractors = run(db, QStringLiteral("SELECT ROW_ID, NAZWA, MIEJSCOWOSC FROM klienci ORDER BY ROW_ID"));
    while (contractors.next()) {
        const QString key = nameKey(text(contractors, 1)) + QLatin1Char('\n') + nameKey(text(contractors, 2));
        if (!byNameAndTown.contains(key))
            byNameAndTown.insert(key, contractors.value(0).toLongLong());
    }
    // Maximum lengths of the text columns by name. A column that is absent here gets 0 and is not
    // checked.
    const QHash<QString, int> lengths = TextColumnLengths(db, QStringLiteral("KLIENCI"));

    QList<Planned> planned;
    for (const Contact &card : cards) {
        Planned entry;
        entry.card = card;
        if (card.kind == Contact::Kind::Employee) {
            entry.action = Planned::Action::Skip;
            entry.reason = QStringLiteral("wizytówka pracownika, nie kontrahenta");
        } else if (contractorName(card).isEmpty()) {
            entry.action = Planned::Action::Skip;
            entry.reason = QStringLiteral("wizytówka bez nazwy");
        }
        // The check stops at the first skip, so the reason names the first column that is too
        // long. For example, NIP at 15 characters against 13 gives "pole NIP ma 15 znaków, a
        // rejestr mieści najwyżej 13". A card skipped as an employee or nameless keeps that
        // earlier reason.
        for (const Column &column : ContractorColumns) {
            const int length = lengths.value(QString::fromLatin1(column.name));
            const QString value = column.of(card).trimmed();
            if (entry.action != Planned::Action::Skip && length > 0 && value.size() > length) {
                entry.action = Planned::Action::Skip;
                entry.reason = QStringLiteral("pole %1 ma %L2 znaków, a rejestr mieści najwyżej %L3")
                                   .arg(QString::fromLatin1(column.name))
                                   .arg(value.size())
                                   .arg(length);
            }
        }
        // A card that passes stays Add unless its name and town key a contractor. Because the town
        // is part of the key, the same company in another town is added as a new contractor.
        if (entry.action != Planned::Action::Skip) {
            const qint64 row
                = byNameAndTown.value(nameKey(contractorName(card)) + QLatin1Char('\n') + nameKey(card.town), 0);
            if (row) {
                entry.action = Planned::Action::Update;
                entry.rowId = row;
            }
        }
        planned << entry;
    }
    return planned;
}

RegisterContacts::Result RegisterContacts::apply(const QList<Planned> &planned) const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    Result result;
    // The transaction is opened before any statement. If anything below throws, the Transaction
    // destructor rolls back, so a failure on the tenth card also undoes the first nine.
    Transaction transaction(db);
    {
        QStringList names;
        QStringList marks;
        for (const Column &column : ContractorColumns) {
            names << QString::fromLatin1(column.name);
            marks << QStringLiteral("?");
        }
        QSqlQuery insert(db);
        // One INSERT lists every ContractorColumns column in order. It is prepared once and
        // executed again for each card to add.
        if (!insert.prepare(QStringLiteral("INSERT INTO klienci (%1) VALUES (%2)")
                                .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
            throw DbError(insert.lastError());
        for (const Planned &entry : planned) {
            if (entry.action == Planned::Action::Add) {
                for (const Column &column : ContractorColumns) {
                    const QString value = column.of(entry.card).trimmed();
                    // An empty value is bound as NULL rather than as an empty string.
                    insert.addBindValue(value.isEmpty() ? QVariant() : QVariant(value));
                }
                ExecOrThrow(insert);
                ++result.added;
            } else if (entry.action == Planned::Action::Update) {
                // Only what the card says: a value it leaves out stays as the register has it.
                const Contact card = withKnownPhones(db, entry.rowId, entry.card);
                QStringList set;
                QVariantList values;
                for (const Column &column : ContractorColumns) {
                    const QString value = column.of(card).trimmed();
                    if (!value.isEmpty()) {
                        set << QString::fromLatin1(column.name) + QStringLiteral(" = ?");
                        values << value;
                    }
                }
                // Columns whose value is empty are left out of SET, so the statement differs from
                // card to card and is prepared each time.
                QSqlQuery update(db);
                if (!update.prepare(
                        QStringLiteral("UPDATE klienci SET %1 WHERE ROW_ID = ?").arg(set.join(QStringLiteral(", ")))))
                    throw DbError(update.lastError());
                for (const QVariant &value : values)
                    update.addBindValue(value);
                // The ROW_ID is bound last, after all the SET values, to fill the WHERE
                // placeholder.
                update.addBindValue(entry.rowId);
                ExecOrThrow(update);
                ++result.updated;
            }
        }
    }
    // Reached only when every statement succeeded; the queries of the block above are already
    // destroyed by then.
    transaction.commit();
    return result;
}
