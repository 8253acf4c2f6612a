/*
 * Builds the Xapian document for one source file and reads its values back as strings. The
 * document holds its values, the positioned postings of its name and text words, and the stored
 * start of its text. Name words come first with a higher weight, then a gap of positions, then the
 * text words.
 */
#include "IndexSchema.h"

#include "TextExtraction.h"

namespace {

// Words of the name count as often as this many words of the text.
constexpr Xapian::termcount NameWeight = 4;
// Positions between the name and the text, so that no phrase runs from one into the other.
constexpr Xapian::termpos NameTextGap = 100;

// Gives each word the next position after the one passed in and returns the last position used, or
// the one passed in when there are no words. The folded form and every base form of a word share
// that position.
Xapian::termpos addWords(Xapian::Document &document, QStringView text, Xapian::termpos position,
                         Xapian::termcount weight, WordTerms &terms)
{
    ForEachWord(text, [&](QStringView word, qsizetype) {
        const WordTerms::Terms &wordTerms = terms.of(word);
        ++position;
        document.add_posting(wordTerms.folded, position, weight);
        for (const std::string &form : wordTerms.baseForms)
            document.add_posting(IndexSchema::BaseFormPrefix + form, position, weight);
    });
    return position;
}

void setValue(Xapian::Document &document, IndexSchema::Slot slot, const QString &value)
{
    document.add_value(slot, value.toStdString());
}

} // namespace

std::string IndexSchema::uniqueTerm(const QByteArray &key)
{
    return UniquePrefix + key.toStdString();
}

Xapian::Document IndexSchema::build(const SourceDocument &source, const QString &stamp, const ExtractedText &text,
                                    WordTerms &terms)
{
    Xapian::Document document;
    const QByteArray key = source.key();
    document.add_boolean_term(uniqueTerm(key));
    document.add_value(KeySlot, key.toStdString());
    setValue(document, NameSlot, source.name);
    setValue(document, CategorySlot, source.category);
    setValue(document, PathSlot, source.storedPath);
    document.add_value(KindSlot, source.kind == DocumentKind::Catalogue ? "K" : "M");
    setValue(document, StampSlot, stamp);
    setValue(document, FailureSlot, text.failure);

    const Xapian::termpos end = addWords(document, source.name, 0, NameWeight, terms);
    // Example: a two-word name ends at 2, so the text's first word sits at 2 + 100 + 1 = 103,
    // which this slot records. With an empty name it is 101.
    document.add_value(TextStartSlot, Xapian::sortable_serialise(end + NameTextGap + 1));
    addWords(document, text.text, end + NameTextGap, 1, terms);
    document.set_data(QStringView(text.text).left(StoredCharacters).toUtf8().toStdString());
    return document;
}

QString IndexSchema::value(const Xapian::Document &document, Slot slot)
{
    // A slot the document lacks gives an empty string.
    const std::string value = document.get_value(slot);
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}
