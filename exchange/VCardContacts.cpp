// GLib's headers come before Qt's: Qt defines "signals" as a word of its own.
#include <libebook-contacts/libebook-contacts.h>

#include "VCardContacts.h"

#include "ExchangeError.h"

#include <QStringDecoder>

#include <memory>

namespace {

// The RFC 2426 line limit in octets, not characters; continuation lines get one less because of
// their leading space.
constexpr int MaxLineOctets = 75;

// Deleter that releases the card's GObject reference when a VCardPtr goes away.
struct VCardFree
{
    void operator()(EVCard *card) const { g_object_unref(card); }
};
using VCardPtr = std::unique_ptr<EVCard, VCardFree>;

struct GFree
{
    // Frees the string that e_vcard_to_string allocates.
    void operator()(gchar *text) const { g_free(text); }
};

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// ---- Writing -------------------------------------------------------------------------------

void append(EVCard *card, const char *name, const QStringList &values, const QStringList &types = {})
{
    // Each type becomes a TYPE parameter, and each entry in values becomes its own component of a
    // structured value. For example, N receives five values that the library separates with
    // semicolons.
    EVCardAttribute *attribute = e_vcard_attribute_new(nullptr, name);
    for (const QString &type : types)
        e_vcard_attribute_add_param_with_value(attribute, e_vcard_attribute_param_new(EVC_TYPE),
                                               utf8(type).constData());
    for (const QString &value : values)
        e_vcard_attribute_add_value(attribute, utf8(value).constData());
    e_vcard_append_attribute(card, attribute);
}

void appendIfAny(EVCard *card, const char *name, const QString &value, const QStringList &types = {})
{
    // Blank or whitespace-only values add no attribute at all.
    if (!value.trimmed().isEmpty())
        append(card, name, {value}, types);
}

// The library folds at 75 characters; RFC 2426 says 75 octets, which Polish letters (two
// octets in UTF-8) exceed. The lines are unfolded and folded again between characters.
QByteArray foldedAt75Octets(const QByteArray &text)
{
    QByteArray unfolded = text;
    // Removes the library's own folds first, so that each logical line is whole before it is
    // measured in octets.
    unfolded.replace("\r\n ", "").replace("\r\n\t", "");
    QByteArray folded;
    // Reserves room for the extra fold bytes: about three bytes per line of roughly 75 octets,
    // which this 1-in-60 estimate covers.
    folded.reserve(unfolded.size() + unfolded.size() / 60);
    for (const QByteArray &line : unfolded.split('\n')) {
        // Lines are split on LF and their CR is dropped; empty lines are left out of the result.
        QByteArray rest = line.endsWith('\r') ? line.chopped(1) : line;
        if (rest.isEmpty())
            continue;
        int limit = MaxLineOctets;
        while (rest.size() > limit) {
            int cut = limit;
            // Never between the octets of one character.
            while (cut > 0 && (uchar(rest.at(cut)) & 0xC0) == 0x80)
                --cut;
            folded += rest.left(cut) + "\r\n ";
            rest = rest.mid(cut);
            limit = MaxLineOctets - 1; // the leading space counts
        }
        folded += rest + "\r\n";
    }
    return folded;
}

QByteArray cardText(const Contact &contact)
{
    VCardPtr card(e_vcard_new());
    EVCard *c = card.get();
    appendIfAny(c, EVC_UID, contact.uid);
    append(c, EVC_FN, {contact.name});
    // N has five components: family name, given names, additional names, prefix and suffix. Only
    // the first two are filled.
    append(c, EVC_N, {contact.familyName, contact.givenNames, QString(), QString(), QString()});
    appendIfAny(c, EVC_ORG, contact.organisation);
    appendIfAny(c, EVC_TITLE, contact.title);
    if (!(contact.street + contact.postalCode + contact.town).trimmed().isEmpty())
        append(c, EVC_ADR,
               {QString(), QString(), contact.street, contact.town, QString(), contact.postalCode, QString()},
               {QStringLiteral("WORK")});
    for (const QString &phone : contact.phones)
        appendIfAny(c, EVC_TEL, phone, {QStringLiteral("WORK"), QStringLiteral("VOICE")});
    appendIfAny(c, EVC_TEL, contact.fax, {QStringLiteral("WORK"), QStringLiteral("FAX")});
    appendIfAny(c, EVC_EMAIL, contact.email, {QStringLiteral("INTERNET"), QStringLiteral("WORK")});
    appendIfAny(c, EVC_URL, contact.url);
    QStringList note;
    const QList<std::pair<QString, QString>> details{{QStringLiteral("NIP"), contact.taxNumber},
                                                     {QStringLiteral("REGON"), contact.statisticalNumber},
                                                     {QStringLiteral("Bank"), contact.bank},
                                                     {QStringLiteral("Nr rachunku"), contact.account}};
    for (const auto &[label, value] : details) {
        if (!value.trimmed().isEmpty())
            note << label + QStringLiteral(": ") + value;
    }
    // The NOTE is only for people reading the card; readCard restores these details from the
    // X-KOMPENDO attributes and ignores NOTE.
    appendIfAny(c, EVC_NOTE, note.join(QLatin1Char('\n')));
    append(c, EVC_CATEGORIES,
           {contact.kind == Contact::Kind::Employee ? QStringLiteral("Pracownicy") : QStringLiteral("Kontrahenci")});
    // The register's own values, for an exact way back into it.
    append(c, "X-KOMPENDO-KIND",
           {contact.kind == Contact::Kind::Employee ? QStringLiteral("pracownik") : QStringLiteral("kontrahent")});
    appendIfAny(c, "X-KOMPENDO-NIP", contact.taxNumber);
    appendIfAny(c, "X-KOMPENDO-REGON", contact.statisticalNumber);
    appendIfAny(c, "X-KOMPENDO-BANK", contact.bank);
    appendIfAny(c, "X-KOMPENDO-NRRACH", contact.account);
    // The card is written as vCard 3.0 and then folded again by octets.
    std::unique_ptr<gchar, GFree> text(e_vcard_to_string(c, EVC_FORMAT_VCARD_30));
    return foldedAt75Octets(QByteArray(text.get()));
}

// ---- Reading -------------------------------------------------------------------------------

[[noreturn]] void fail(const QString &message)
{
    throw ExchangeError(message);
}

// Collects what the library says about a card while it reads it, instead of printing it.
class LibraryWarnings
{
public:
    LibraryWarnings()
    {
        // Takes the warnings and critical messages of the libebook-contacts log domain for as long
        // as this object lives; the destructor gives them back to the previous handling.
        m_handler = g_log_set_handler("libebook-contacts", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                                      &LibraryWarnings::collect, this);
    }
    ~LibraryWarnings() { g_log_remove_handler("libebook-contacts", m_handler); }
    LibraryWarnings(const LibraryWarnings &) = delete;
    LibraryWarnings &operator=(const LibraryWarnings &) = delete;

    // Returns what was collected since the last call and clears it, so that each card's messages
    // are read on their own.
    QStringList take() { return std::exchange(m_messages, {}); }

private:
    static void collect(const gchar *, GLogLevelFlags, const gchar *message, gpointer self)
    {
        static_cast<LibraryWarnings *>(self)->m_messages << QString::fromUtf8(message).trimmed();
    }
    guint m_handler = 0;
    QStringList m_messages;
};

struct CardText
{
    QByteArray text;
    int line = 0;
};

// The cards of the file, each handed to the library on its own: it reads one card at a time.
QList<CardText> splitCards(const QByteArray &data)
{
    // A zero byte means the file is binary, and the check fails before anything else is read.
    if (data.contains('\0'))
        fail(QStringLiteral("to nie jest plik vCard, tylko plik binarny (zawiera bajty zerowe)."));
    QList<CardText> cards;
    CardText current;
    bool inside = false;
    int number = 0;
    for (QByteArray line : data.split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        // Each line is decoded only to find invalid UTF-8; the decoded text itself is thrown away.
        QStringDecoder decoder(QStringDecoder::Utf8);
        (void)QString(decoder(line));
        if (decoder.hasError())
            fail(QStringLiteral("wiersz %1 nie jest zapisany w UTF-8. Zapisz plik ponownie w kodowaniu UTF-8.")
                     .arg(number));
        // A byte-order mark is stripped only from the first line. It is valid UTF-8, so it passes
        // the check above.
        if (number == 1 && line.startsWith("\xEF\xBB\xBF"))
            line = line.mid(3);
        // The comparison is made on the trimmed, upper-cased line, so "begin:vcard" also opens a
        // card.
        const QByteArray plain = line.trimmed().toUpper();
        if (plain == "BEGIN:VCARD") {
            if (inside)
                fail(QStringLiteral("wizytówka zaczęta w wierszu %1 nie ma zakończenia (END:VCARD) przed następną, "
                                    "w wierszu %2.")
                         .arg(current.line)
                         .arg(number));
            inside = true;
            current = {QByteArray(), number};
        } else if (!inside) {
            // Outside a card only blank lines are allowed, which includes the empty piece after a
            // final newline.
            if (!plain.isEmpty())
                fail(QStringLiteral("to nie jest plik vCard: zamiast „BEGIN:VCARD” wiersz %1 zawiera „%2”.")
                         .arg(number)
                         .arg(QString::fromUtf8(line.trimmed().left(60))));
            continue;
        }
        // Every line inside a card, folded continuation lines included, is stored with CR LF for
        // the library.
        current.text += line + "\r\n";
        if (plain == "END:VCARD") {
            inside = false;
            cards << current;
        }
    }
    if (inside)
        fail(QStringLiteral("plik jest niepełny: wizytówka zaczęta w wierszu %1 nie ma zakończenia (END:VCARD).")
                 .arg(current.line));
    if (cards.isEmpty())
        fail(QStringLiteral("plik nie zawiera żadnej wizytówki (BEGIN:VCARD)."));
    return cards;
}

QString text(const gchar *value)
{
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

QStringList valuesOf(EVCardAttribute *attribute)
{
    QStringList values;
    for (GList *v = e_vcard_attribute_get_values(attribute); v; v = v->next)
        values << text(static_cast<const gchar *>(v->data));
    return values;
}

bool hasType(EVCardAttribute *attribute, const char *type)
{
    return e_vcard_attribute_has_type(attribute, type);
}

// The address a company card means: the one at work when there are several.
void readAddress(EVCard *card, Contact &contact)
{
    EVCardAttribute *chosen = nullptr;
    for (GList *a = e_vcard_get_attributes(card); a; a = a->next) {
        auto *attribute = static_cast<EVCardAttribute *>(a->data);
        if (qstrcmp(e_vcard_attribute_get_name(attribute), EVC_ADR) != 0)
            continue;
        // The first ADR is chosen unless a later one is WORK and the current choice is not. HOME
        // then WORK picks WORK; two WORK addresses pick the first.
        if (!chosen || (hasType(attribute, "WORK") && !hasType(chosen, "WORK")))
            chosen = attribute;
    }
    if (!chosen)
        return;
    const QStringList parts = valuesOf(chosen);
    QStringList street;
    // Example: an extended address "lok. 5" and a street "Polna 3" give "lok. 5, Polna 3".
    for (int i : {1, 2}) { // the extended address, then the street
        if (!parts.value(i).isEmpty())
            street << parts.value(i);
    }
    contact.street = street.join(QStringLiteral(", "));
    contact.town = parts.value(3);
    contact.postalCode = parts.value(5);
}

Contact readCard(EVCard *card, int line)
{
    Contact contact;
    contact.sourceLine = line;
    for (GList *a = e_vcard_get_attributes(card); a; a = a->next) {
        auto *attribute = static_cast<EVCardAttribute *>(a->data);
        // Names are upper-cased so that lower-case names, such as those some vCard 2.1 writers
        // use, match the EVC_ constants.
        const QByteArray name = QByteArray(e_vcard_attribute_get_name(attribute)).toUpper();
        const QStringList values = valuesOf(attribute);
        const QString first = values.value(0);
        if (name == EVC_UID)
            contact.uid = first;
        else if (name == EVC_FN)
            contact.name = first;
        else if (name == EVC_N) {
            contact.familyName = values.value(0);
            contact.givenNames = values.value(1);
        } else if (name == EVC_ORG && contact.organisation.isEmpty())
            contact.organisation = first;
        else if (name == EVC_TITLE)
            contact.title = first;
        else if (name == EVC_TEL && !first.isEmpty()) {
            if (hasType(attribute, "FAX")) {
                if (contact.fax.isEmpty())
                    contact.fax = first;
            } else {
                contact.phones << first;
            }
        } else if (name == EVC_EMAIL && contact.email.isEmpty())
            contact.email = first;
        else if (name == EVC_URL && contact.url.isEmpty())
            contact.url = first;
        else if (name == "X-KOMPENDO-KIND")
            contact.kind = first == QLatin1String("pracownik") ? Contact::Kind::Employee : Contact::Kind::Contractor;
        else if (name == "X-KOMPENDO-NIP")
            contact.taxNumber = first;
        else if (name == "X-KOMPENDO-REGON")
            contact.statisticalNumber = first;
        else if (name == "X-KOMPENDO-BANK")
            contact.bank = first;
        else if (name == "X-KOMPENDO-NRRACH")
            contact.account = first;
    }
    readAddress(card, contact);
    // When there is no FN, the name is the given names followed by the family name.
    if (contact.name.isEmpty())
        contact.name = QStringList{contact.givenNames, contact.familyName}.join(QLatin1Char(' ')).trimmed();
    return contact;
}

} // namespace

QByteArray WriteVCards(const QList<Contact> &contacts)
{
    QByteArray all;
    // The cards are written one after another with nothing between them; each ends with CR LF from
    // the folding.
    for (const Contact &contact : contacts)
        all += cardText(contact);
    return all;
}

QList<Contact> ReadVCards(const QByteArray &data)
{
    QList<Contact> contacts;
    // The handler must be installed before any card is parsed and must live across the whole loop.
    LibraryWarnings warnings;
    for (const CardText &card : splitCards(data)) {
        VCardPtr parsed(e_vcard_new_from_string(card.text.constData()));
        const QStringList said = warnings.take();
        // Any warning from the library counts as a failure, even when it still returned a card.
        // The error gives the line where that card's BEGIN:VCARD stands.
        if (!parsed || !said.isEmpty())
            fail(QStringLiteral("wizytówki z wiersza %1 nie da się odczytać (biblioteka libebook-contacts: „%2”).")
                     .arg(card.line)
                     .arg(said.join(QStringLiteral("; "))));
        contacts << readCard(parsed.get(), card.line);
    }
    return contacts;
}
