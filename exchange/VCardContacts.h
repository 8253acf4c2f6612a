#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One card of the register's address book as vCard says it.
struct Contact
{
    enum class Kind { Contractor, Employee };
    Kind kind = Kind::Contractor;
    QString uid;
    QString name; // FN: the company, or the person's first names and surname
    QString familyName; // N
    QString givenNames;
    QString organisation; // ORG
    QString title; // TITLE: the position held
    QString street; // ADR, at work
    QString postalCode;
    QString town;
    QStringList phones; // TEL, voice
    QString fax;
    QString email;
    QString url;
    // The contractor's registration and bank details, kept as the register holds them.
    QString taxNumber; // NIP
    QString statisticalNumber; // REGON
    QString bank;
    QString account;
    int sourceLine = 0; // where a file held the card (its BEGIN:VCARD)
};

// The contacts as vCard 3.0 (RFC 2426), which phones, Thunderbird and Evolution read: one card a
// contact, lines folded at 75 octets, CR LF line ends, UTF-8.
QByteArray WriteVCards(const QList<Contact> &contacts);

// The cards of a vCard file (2.1, 3.0 or 4.0, as phones and address books write them). Throws
// ExchangeError, saying what and where, for a file that cannot be read as a whole.
QList<Contact> ReadVCards(const QByteArray &data);
