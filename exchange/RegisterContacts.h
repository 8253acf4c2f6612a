#pragma once

#include "VCardContacts.h"

#include <QString>

// The register database as an address book: its contractors and employees as contacts, and
// contractors taken from cards. Works on a named Qt SQL connection to the register database;
// throws DbError when the database refuses.
class RegisterContacts
{
public:
    explicit RegisterContacts(QString connectionName);

    // The contractors, then the employees, each by name. An employee takes the telephone, fax
    // and e-mail of the personnel file of the same name, which holds them.
    QList<Contact> read() const;

    // What importing a card would do.
    struct Planned
    {
        enum class Action { Add, Update, Skip };
        Contact card;
        Action action = Action::Add;
        qint64 rowId = 0; // the contractor updated
        QString reason; // why a card is skipped
    };
    // A card with the name and the town of a contractor updates that contractor (its empty
    // values leave the contractor's as they are, its telephones fill the free places after the
    // contractor's own); another card adds a contractor. Employees'
    // cards, cards without a name and cards with a value longer than its column are skipped.
    QList<Planned> plan(const QList<Contact> &cards) const;

    struct Result
    {
        int added = 0;
        int updated = 0;
    };
    // Stores the cards planned to be added or updated, in one transaction: on a failure nothing
    // is stored.
    Result apply(const QList<Planned> &planned) const;

private:
    QString m_connectionName;
};
