#include "ContentSearch.h"

#include "IndexSchema.h"
#include "PolishWords.h"

#include <QFile>
#include <QSet>

#include <algorithm>

namespace {

constexpr qsizetype SnippetCharacters = 220;

bool isOpeningQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QChar(0x201E) || c == QChar(0x201C);
}

bool isClosingQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QChar(0x201D) || c == QChar(0x201C);
}

QStringList wordsOf(QStringView text)
{
    QStringList words;
    ForEachWord(text, [&](QStringView word, qsizetype) { words.append(word.toString()); });
    return words;
}

// The forms a typed word is found in: the word folded, and each of its base forms, both as a
// word of the text and as the base form of one.
struct WordForms
{
    std::vector<std::string> terms;
    QSet<QString> folded; // words of the text that match as they are
    QSet<QString> baseForms; // base forms of words of the text that match

    // One term for weighing; inside a phrase Xapian takes an OR of terms only.
    Xapian::Query query(bool inPhrase) const
    {
        if (terms.size() == 1)
            return Xapian::Query(terms.front());
        return Xapian::Query(inPhrase ? Xapian::Query::OP_OR : Xapian::Query::OP_SYNONYM, terms.begin(), terms.end());
    }
};

WordForms formsOf(const QString &word, WordTerms &wordTerms)
{
    WordForms forms;
    auto add = [&forms](const std::string &term) {
        if (std::find(forms.terms.begin(), forms.terms.end(), term) == forms.terms.end())
            forms.terms.push_back(term);
    };
    const WordTerms::Terms &terms = wordTerms.of(word);
    add(terms.folded);
    forms.folded.insert(QString::fromStdString(terms.folded));
    // A word unknown to the dictionary may still be the base form of words of the text.
    add(IndexSchema::BaseFormPrefix + terms.folded);
    forms.baseForms.insert(QString::fromStdString(terms.folded));
    for (const std::string &form : terms.baseForms) {
        add(form);
        add(IndexSchema::BaseFormPrefix + form);
        forms.folded.insert(QString::fromStdString(form));
        forms.baseForms.insert(QString::fromStdString(form));
    }
    return forms;
}

// Marks the words of a text that any of the typed words' forms match.
class SnippetMaker
{
public:
    SnippetMaker(const QList<WordForms> &forms, WordTerms &terms) : m_terms(terms)
    {
        for (const WordForms &word : forms) {
            m_folded.unite(word.folded);
            m_baseForms.unite(word.baseForms);
        }
        for (const QString &form : std::as_const(m_baseForms))
            m_prefixes.insert(form.left(3));
    }

    QString make(const QString &text)
    {
        struct Found
        {
            qsizetype start, end;
        };
        QList<Found> found;
        ForEachWord(text, [&](QStringView word, qsizetype start) {
            if (matches(word))
                found.append({start, start + word.size()});
        });
        // The passage that begins with the found word followed by most found words.
        qsizetype best = 0, bestCount = 0;
        for (qsizetype i = 0, j = 0; i < found.size(); ++i) {
            while (j < found.size() && found.at(j).end - found.at(i).start <= SnippetCharacters)
                ++j;
            if (j - i > bestCount) {
                bestCount = j - i;
                best = i;
            }
        }
        qsizetype from = 0;
        if (!found.isEmpty()) {
            // Some words before the first found one, cut at a word's start.
            from = qMax<qsizetype>(0, found.at(best).start - 40);
            while (from > 0 && from < found.at(best).start && !text.at(from - 1).isSpace())
                ++from;
        }
        qsizetype to = qMin(text.size(), from + SnippetCharacters);
        while (to < text.size() && to > from && !text.at(to).isSpace() && to - from < SnippetCharacters + 20)
            ++to;

        QString html;
        if (from > 0)
            html += QStringLiteral("… ");
        qsizetype at = from;
        for (const Found &word : std::as_const(found)) {
            if (word.start < from || word.end > to)
                continue;
            html += plain(QStringView(text).mid(at, word.start - at));
            html += QStringLiteral("<b>") + plain(QStringView(text).mid(word.start, word.end - word.start))
                + QStringLiteral("</b>");
            at = word.end;
        }
        html += plain(QStringView(text).mid(at, to - at));
        if (to < text.size())
            html += QStringLiteral(" …");
        return html;
    }

private:
    bool matches(QStringView word)
    {
        const QString folded = FoldWord(word);
        if (m_folded.contains(folded))
            return true;
        // Only words that begin like a base form are looked up in the dictionary.
        if (!m_prefixes.contains(folded.left(3)))
            return false;
        for (const std::string &form : m_terms.of(word).baseForms)
            if (m_baseForms.contains(QString::fromStdString(form)))
                return true;
        return false;
    }

    static QString plain(QStringView text)
    {
        QString simplified = text.toString().simplified();
        if (!text.isEmpty() && text.front().isSpace())
            simplified.prepend(QLatin1Char(' '));
        if (!text.isEmpty() && text.back().isSpace() && text.size() > 1)
            simplified.append(QLatin1Char(' '));
        return simplified.toHtmlEscaped();
    }

    WordTerms &m_terms;
    QSet<QString> m_folded;
    QSet<QString> m_baseForms;
    QSet<QString> m_prefixes;
};

} // namespace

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

struct ContentSearch::Index
{
    Xapian::Database database;
};

ContentSearch::ContentSearch(const QString &folder, std::shared_ptr<const PolishStemmer> stemmer)
    : m_folder(folder), m_stemmer(std::move(stemmer)), m_terms(std::make_unique<WordTerms>(m_stemmer))
{}

ContentSearch::~ContentSearch() = default;

void ContentSearch::close()
{
    m_index.reset();
}

QList<ContentHit> ContentSearch::find(const QString &text, int limit)
{
    const ContentQuery query = ContentQuery::parse(text);
    if (query.isEmpty() || limit <= 0)
        return {};
    QList<WordForms> allForms;
    std::vector<Xapian::Query> parts;
    for (const QStringList &part : query.parts) {
        std::vector<Xapian::Query> words;
        for (const QString &word : part) {
            allForms.append(formsOf(word, *m_terms));
            words.push_back(allForms.constLast().query(part.size() > 1));
        }
        parts.push_back(words.size() == 1
                            ? words.front()
                            : Xapian::Query(Xapian::Query::OP_PHRASE, words.begin(), words.end(), words.size()));
    }
    const Xapian::Query xapianQuery(Xapian::Query::OP_AND, parts.begin(), parts.end());

    // A commit made meanwhile, or an update that changed the index under an open reader, is
    // read again, once.
    for (int attempt = 0;; ++attempt) {
        try {
            if (!m_index)
                m_index.reset(new Index{Xapian::Database(QFile::encodeName(m_folder).toStdString())});
            else
                m_index->database.reopen();
            Xapian::Enquire enquire(m_index->database);
            enquire.set_query(xapianQuery);
            const Xapian::MSet found = enquire.get_mset(0, Xapian::doccount(limit));
            SnippetMaker snippets(allForms, *m_terms);
            QList<ContentHit> hits;
            for (auto item = found.begin(); item != found.end(); ++item) {
                const Xapian::Document document = item.get_document();
                ContentHit hit;
                hit.kind = document.get_value(IndexSchema::KindSlot) == "M" ? DocumentKind::MyDocument
                                                                            : DocumentKind::Catalogue;
                hit.name = IndexSchema::value(document, IndexSchema::NameSlot);
                hit.category = IndexSchema::value(document, IndexSchema::CategorySlot);
                hit.storedPath = IndexSchema::value(document, IndexSchema::PathSlot);
                const std::string data = document.get_data();
                hit.snippet = snippets.make(QString::fromUtf8(data.data(), qsizetype(data.size())));
                hits.append(std::move(hit));
            }
            return hits;
        } catch (const Xapian::DatabaseModifiedError &) {
            m_index.reset();
            if (attempt > 0)
                throw ContentSearchError(ContentSearchError::Reason::Failed,
                                         QStringLiteral("the index keeps changing"));
        } catch (const Xapian::DatabaseOpeningError &error) {
            m_index.reset();
            throw ContentSearchError(ContentSearchError::Reason::NotBuilt, QString::fromStdString(error.get_msg()));
        } catch (const Xapian::DatabaseCorruptError &error) {
            m_index.reset();
            throw ContentSearchError(ContentSearchError::Reason::Damaged, QString::fromStdString(error.get_msg()));
        } catch (const Xapian::DatabaseError &error) {
            m_index.reset();
            if (attempt > 0)
                throw ContentSearchError(ContentSearchError::Reason::Damaged, QString::fromStdString(error.get_msg()));
        }
    }
}
