/*
 * Parses what the user typed into words and quoted phrases, turns each word into the index terms
 * it may stand for, and runs an AND of them against a Xapian database. Each match becomes a
 * ContentHit with an HTML snippet. xapianQuery also collects every word's forms, so SnippetMaker
 * can look up the positions of exactly those terms in each found document. ContentSearch keeps the
 * database open between searches and reopens it before each one; close() drops it, so the next
 * find opens the folder again. Xapian errors become ContentSearchError, and a changed or
 * unreadable index is retried once.
 */
#include "ContentSearch.h"

#include "IndexSchema.h"
#include "PolishWords.h"

#include <QFile>

#include <algorithm>

namespace {

// Length of the fallback passage taken from the start of the text when the counted range of words
// holds no word at all.
constexpr qsizetype SnippetCharacters = 200;

bool isOpeningQuote(QChar c)
{
    // U+201C is accepted here and also in isClosingQuote, so it can both open and close a phrase.
    return c == QLatin1Char('"') || c == QChar(0x201E) || c == QChar(0x201C);
}

bool isClosingQuote(QChar c)
{
    // Any closing kind ends a phrase, whatever kind opened it, so a phrase opened with „ may be
    // closed with a straight quote.
    return c == QLatin1Char('"') || c == QChar(0x201D) || c == QChar(0x201C);
}

QStringList wordsOf(QStringView text)
{
    QStringList words;
    // The position ForEachWord passes is not needed here; only the words, in their order.
    ForEachWord(text, [&](QStringView word, qsizetype) { words.append(word.toString()); });
    return words;
}

// The forms a typed word is found in: the word folded, and each of its base forms, both as a
// word of the text and as the base form of one.
struct WordForms
{
    // Terms without duplicates, in the order formsOf added them; the first one is always the
    // folded word.
    std::vector<std::string> terms;

    // One term for weighing; inside a phrase Xapian takes an OR of terms only.
    Xapian::Query query(bool inPhrase) const
    {
        if (terms.size() == 1)
            return Xapian::Query(terms.front());
        // Example: a word with folded form f and no base forms has the terms f and
        // BaseFormPrefix+f. Alone it becomes SYNONYM(f, prefixed f), weighed as one term; inside a
        // phrase it becomes OR(f, prefixed f).
        return Xapian::Query(inPhrase ? Xapian::Query::OP_OR : Xapian::Query::OP_SYNONYM, terms.begin(), terms.end());
    }
};

WordForms formsOf(const QString &word, WordTerms &wordTerms, const Xapian::Database &database)
{
    WordForms forms;
    // Keeps only the first occurrence, so a base form equal to the folded word adds nothing new.
    auto add = [&forms](const std::string &term) {
        if (std::find(forms.terms.begin(), forms.terms.end(), term) == forms.terms.end())
            forms.terms.push_back(term);
    };
    const WordTerms::Terms &terms = wordTerms.of(word);
    add(terms.folded);
    // A word unknown to the dictionary may still be the base form of words of the text.
    add(IndexSchema::BaseFormPrefix + terms.folded);
    // Each base form is looked for both as a word written so and as the recorded base form of a
    // word.
    for (const std::string &form : terms.baseForms) {
        add(form);
        add(IndexSchema::BaseFormPrefix + form);
    }
    // Typed without diacritics, a word is unknown to the dictionary; the index knows what the
    // words of its texts folded so stand for.
    if (terms.baseForms.empty()) {
        // Each synonym stored under the folded word is added as it is. Cutting
        // BaseFormPrefix.size() characters from its front gives the bare form, which is added too.
        for (auto synonym = database.synonyms_begin(terms.folded); synonym != database.synonyms_end(terms.folded);
             ++synonym) {
            add(*synonym);
            add((*synonym).substr(IndexSchema::BaseFormPrefix.size()));
        }
    }
    return forms;
}

// A passage of a found document's text with the found words marked. The index knows at which
// positions the words' forms stand, so the text is only counted through, word by word, up to
// the passage.
class SnippetMaker
{
public:
    // All words' terms go into one flat list: marking a word needs only where a term stands, not
    // which typed word it came from.
    SnippetMaker(const Xapian::Database &database, const QList<WordForms> &forms) : m_database(database)
    {
        for (const WordForms &word : forms)
            for (const std::string &term : word.terms)
                m_terms.push_back(term);
    }

    // Builds the passage in three steps: the positions of all terms in the document, then the
    // densest window of found words, then a walk over the text that records the words of that
    // window and wraps each found one in <b>.
    QString make(Xapian::docid id, const Xapian::Document &document)
    {
        const std::string data = document.get_data();
        const QString text = QString::fromUtf8(data.data(), qsizetype(data.size()));
        // The slot holds the position at which the text's words begin; when it is absent they
        // begin at 1. Example: with start 12, a term at position 15 is word number 3 of the text.
        const std::string startValue = document.get_value(IndexSchema::TextStartSlot);
        const Xapian::termpos textStart
            = startValue.empty() ? 1 : Xapian::termpos(Xapian::sortable_unserialise(startValue));

        // Word numbers (from 0, in the text) of the found words.
        std::vector<qsizetype> found;
        for (const std::string &term : m_terms) {
            // Positions below textStart belong to something indexed ahead of the text, so they are
            // skipped.
            for (auto position = m_database.positionlist_begin(id, term);
                 position != m_database.positionlist_end(id, term); ++position)
                if (*position >= textStart)
                    found.push_back(qsizetype(*position - textStart));
        }
        // Sorting and dropping repeats counts a word once when several of its terms stand at the
        // same position.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());

        // The passage that begins a few words before the found word followed by most found words.
        qsizetype best = 0, bestCount = 0;
        // Sliding window: for each found word i, j moves to the first found word at least
        // SnippetWords later. j never goes back, so the scan is linear. Example: found {3, 10, 40}
        // gives 2 for the window at 3 (40 − 3 = 37 ≥ 28) and 1 for the windows at 10 and at 40, so
        // best is 3.
        for (size_t i = 0, j = 0; i < found.size(); ++i) {
            while (j < found.size() && found[j] - found[i] < SnippetWords)
                ++j;
            // The comparison is strict, so of equally full windows the earliest wins.
            if (qsizetype(j - i) > bestCount) {
                bestCount = qsizetype(j - i);
                best = found[i];
            }
        }
        // Example: best 3 gives max(0, −2) = 0, best 40 gives 35. With no found word the passage
        // starts at the text's first word.
        const qsizetype firstWord = bestCount > 0 ? qMax<qsizetype>(0, best - WordsBefore) : 0;
        // Words firstWord through lastWord are recorded, 34 of them. Example: firstWord 35 gives
        // lastWord 68.
        const qsizetype lastWord = firstWord + SnippetWords + WordsBefore;

        struct Word
        {
            // Character offsets into text, end exclusive.
            qsizetype start, end;
            bool found;
        };
        QList<Word> words;
        qsizetype number = 0;
        qsizetype nextFound = 0;
        // Words are numbered from 0. The callback returns false once number passes lastWord, so
        // the text is not walked beyond the passage.
        ForEachWordWhile(text, [&](QStringView word, qsizetype start) {
            if (number >= firstWord) {
                // Words arrive in rising number order, so nextFound only moves forward; together
                // the two sorted sequences are merged in one pass.
                while (nextFound < qsizetype(found.size()) && found[size_t(nextFound)] < number)
                    ++nextFound;
                const bool isFound = nextFound < qsizetype(found.size()) && found[size_t(nextFound)] == number;
                words.append({start, start + word.size(), isFound});
            }
            return ++number <= lastWord;
        });
        // Nothing was recorded when the text has no words or fewer than firstWord of them. Then
        // its plain beginning is shown, with an ellipsis when it was cut.
        if (words.isEmpty())
            return plain(QStringView(text).left(SnippetCharacters))
                + (text.size() > SnippetCharacters ? QStringLiteral(" …") : QString());

        // A passage starting at word 0 also keeps whatever comes before that word, and gets no
        // leading ellipsis.
        const qsizetype from = firstWord > 0 ? words.first().start : 0;
        // number passes lastWord only when the walk was stopped by the limit. Otherwise the text
        // ran out, and the passage goes to its end.
        const qsizetype to = number > lastWord ? words.last().end : text.size();
        QString html = from > 0 ? QStringLiteral("… ") : QString();
        qsizetype at = from;
        for (const Word &word : std::as_const(words)) {
            if (!word.found || word.end > to)
                continue;
            // The gap since the last marked word, escaped but not marked.
            html += plain(QStringView(text).mid(at, word.start - at));
            html += QStringLiteral("<b>") + plain(QStringView(text).mid(word.start, word.end - word.start))
                + QStringLiteral("</b>");
            at = word.end;
        }
        html += plain(QStringView(text).mid(at, to - at));
        // The ellipsis shows that the passage stops before the end of the text.
        if (to < text.size())
            html += QStringLiteral(" …");
        return html;
    }

private:
    // The width of the window, counted in word numbers.
    static constexpr qsizetype SnippetWords = 28;
    // Words shown ahead of the window's first found word.
    static constexpr qsizetype WordsBefore = 5;

    // Collapses every run of whitespace, newlines included, to one space, but keeps one space at
    // each edge where the piece had whitespace, so the pieces joined around <b> tags keep their
    // gaps. Example: a single space simplifies to "", gets a space prepended, and is not given a
    // second one because its size is 1.
    static QString plain(QStringView text)
    {
        QString simplified = text.toString().simplified();
        if (!text.isEmpty() && text.front().isSpace())
            simplified.prepend(QLatin1Char(' '));
        if (!text.isEmpty() && text.back().isSpace() && text.size() > 1)
            simplified.append(QLatin1Char(' '));
        return simplified.toHtmlEscaped();
    }

    // A reference: the database must outlive the maker, as m_index->database does for each pass of
    // find's loop.
    const Xapian::Database &m_database;
    std::vector<std::string> m_terms;
};

// Every part in all: each word in any of its forms, the words of a phrase in their order.
Xapian::Query xapianQuery(const ContentQuery &query, WordTerms &terms, const Xapian::Database &database,
                          QList<WordForms> &allForms)
{
    std::vector<Xapian::Query> parts;
    for (const QStringList &part : query.parts) {
        std::vector<Xapian::Query> words;
        for (const QString &word : part) {
            // One entry for each typed word, in order, so the snippet maker sees the terms of
            // every word, repeated words included.
            allForms.append(formsOf(word, terms, database));
            // A part of more than one word is a phrase, and its words must use OR.
            words.push_back(allForms.constLast().query(part.size() > 1));
        }
        // The window equals the number of words, so the words must stand next to one another in
        // the typed order.
        parts.push_back(words.size() == 1
                            ? words.front()
                            : Xapian::Query(Xapian::Query::OP_PHRASE, words.begin(), words.end(), words.size()));
    }
    // find returns early on an empty query, so the AND here always has at least one part.
    return Xapian::Query(Xapian::Query::OP_AND, parts.begin(), parts.end());
}

} // namespace

// Scans left to right. Text between quotes gives one part holding its words, and text outside
// quotes gives one part per word. Example: a „b c” d gives [a], [b c], [d]. Empty quotes give
// nothing, and a quote left open runs to the end of the text.
ContentQuery ContentQuery::parse(const QString &text)
{
    ContentQuery query;
    qsizetype at = 0;
    while (at < text.size()) {
        if (isOpeningQuote(text.at(at))) {
            qsizetype end = at + 1;
            while (end < text.size() && !isClosingQuote(text.at(end)))
                ++end;
            const QStringList words = wordsOf(QStringView(text).mid(at + 1, end - at - 1));
            if (!words.isEmpty())
                query.parts.append(words);
            // Steps over the closing quote; with no closing quote at is one past the end, which
            // ends the loop.
            at = end + 1;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && !isOpeningQuote(text.at(end)))
            ++end;
        for (const QString &word : wordsOf(QStringView(text).mid(at, end - at)))
            query.parts.append(QStringList{word});
        at = end;
    }
    return query;
}

// Null in ContentSearch means no database is open, and the next find opens the folder.
struct ContentSearch::Index
{
    Xapian::Database database;
};

// m_terms is built on the stemmer once and reused by every search.
ContentSearch::ContentSearch(const QString &folder, std::shared_ptr<const PolishStemmer> stemmer)
    : m_folder(folder), m_stemmer(std::move(stemmer)), m_terms(std::make_unique<WordTerms>(m_stemmer))
{}

ContentSearch::~ContentSearch() = default;

void ContentSearch::close()
{
    // The next find opens the folder anew instead of reopening a reader of the old index.
    m_index.reset();
}

QList<ContentHit> ContentSearch::find(const QString &text, int limit)
{
    const ContentQuery query = ContentQuery::parse(text);
    // Nothing to search, or no room for results, returns nothing without touching the index.
    if (query.isEmpty() || limit <= 0)
        return {};

    // A commit made meanwhile, or an update that changed the index under an open reader, is
    // read again, once.
    for (int attempt = 0;; ++attempt) {
        try {
            // The first search opens the folder; later ones reopen to see the latest commit.
            if (!m_index)
                m_index.reset(new Index{Xapian::Database(QFile::encodeName(m_folder).toStdString())});
            else
                m_index->database.reopen();
            QList<WordForms> allForms;
            Xapian::Enquire enquire(m_index->database);
            enquire.set_query(xapianQuery(query, *m_terms, m_index->database, allForms));
            // The first limit documents by weight, best first.
            const Xapian::MSet found = enquire.get_mset(0, Xapian::doccount(limit));
            SnippetMaker snippets(m_index->database, allForms);
            QList<ContentHit> hits;
            for (auto item = found.begin(); item != found.end(); ++item) {
                const Xapian::Document document = item.get_document();
                ContentHit hit;
                // "M" means the user's own document; any other value, a missing one included,
                // means the catalogue.
                hit.kind = document.get_value(IndexSchema::KindSlot) == "M" ? DocumentKind::MyDocument
                                                                            : DocumentKind::Catalogue;
                hit.name = IndexSchema::value(document, IndexSchema::NameSlot);
                hit.category = IndexSchema::value(document, IndexSchema::CategorySlot);
                hit.storedPath = IndexSchema::value(document, IndexSchema::PathSlot);
                // The iterator dereferences to the document id, which the position lists need.
                hit.snippet = snippets.make(*item, document);
                hits.append(std::move(hit));
            }
            return hits;
        } catch (const Xapian::DatabaseModifiedError &) {
            m_index.reset();
            // The first change is retried with a fresh reader; a second one in a row gives up.
            if (attempt > 0)
                throw ContentSearchError(ContentSearchError::Reason::Failed,
                                         QStringLiteral("the index keeps changing"));
        } catch (const Xapian::DatabaseOpeningError &error) {
            m_index.reset();
            // An index that cannot be opened is reported at once, with no retry.
            throw ContentSearchError(ContentSearchError::Reason::NotBuilt, QString::fromStdString(error.get_msg()));
        } catch (const Xapian::DatabaseCorruptError &error) {
            m_index.reset();
            throw ContentSearchError(ContentSearchError::Reason::Damaged, QString::fromStdString(error.get_msg()));
        } catch (const Xapian::DatabaseError &error) {
            m_index.reset();
            // Any other database error is retried once with a fresh reader, then taken as damage.
            if (attempt > 0)
                throw ContentSearchError(ContentSearchError::Reason::Damaged, QString::fromStdString(error.get_msg()));
        }
    }
}
