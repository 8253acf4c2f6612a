#pragma once

// How documents are laid out in the Xapian index; shared by the update and the search only.

#include "PolishWords.h"
#include "SourceDocuments.h"

#include <xapian.h>

#include <string>

struct ExtractedText;

namespace IndexSchema {

// Raised whenever what the index holds, or how it is written, changes: an index of another
// version is built anew.
inline constexpr char Version[] = "3";
inline const std::string VersionKey = "kompendo-version";

// Value slots of every document.
enum Slot : Xapian::valueno {
    KeySlot,
    NameSlot,
    CategorySlot,
    PathSlot,
    KindSlot,
    StampSlot,
    FailureSlot,
    TextStartSlot, // the position of the text's first word (the name's words come before it)
};

// The unique term of a document: "Q" and its key.
inline const std::string UniquePrefix = "Q";
// Base forms of words: "Z" and the folded base form, at the word's position. A word's own
// folded form is a term without a prefix, at its position, so phrases match either.
inline const std::string BaseFormPrefix = "Z";
// The index's synonyms: a folded word that had diacritics, and the base-form terms ("Z" and the
// folded base form) of the word, so that a word typed without diacritics finds every form.

// The text kept with a document for its snippet: its beginning, up to this many characters.
inline constexpr qsizetype StoredCharacters = 256 * 1024;

std::string uniqueTerm(const QByteArray &key);

// The document as the index keeps it: the values, the words of its name (weighed more) and of
// its text with their positions, and the beginning of its text.
Xapian::Document build(const SourceDocument &source, const QString &stamp, const ExtractedText &text, WordTerms &terms);

QString value(const Xapian::Document &document, Slot slot);

} // namespace IndexSchema
