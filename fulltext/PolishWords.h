#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Hunspell;

// Calls onWord for every word of the text, in order: runs of letters and digits between Unicode
// word boundaries (an apostrophe inside a word keeps it whole), each with where it starts.
void ForEachWord(QStringView text, const std::function<void(QStringView word, qsizetype start)> &onWord);
// The same, until onWord returns false.
void ForEachWordWhile(QStringView text, const std::function<bool(QStringView word, qsizetype start)> &onWord);

// A word as both the index and the query compare it: lower case, Polish and other diacritics
// taken off ("Żółw" -> "zolw", "ZUS" -> "zus").
QString FoldWord(QStringView word);

// The base forms of Polish words from Debian's Polish dictionary (hunspell-pl) read by libhunspell:
// "umowy", "umowę", "umową" -> "umowa". One dictionary takes about 30 MB and a quarter of a second
// to load, so one is shared by every thread that needs it; baseForms() may be called from any.
class PolishStemmer
{
public:
    // Loads the dictionary from the usual places (or from dictionaryBase + ".aff"/".dic").
    // A stemmer without a dictionary gives no base forms: folding alone still finds words.
    static std::shared_ptr<PolishStemmer> load(const QString &dictionaryBase = QString());
    ~PolishStemmer();
    PolishStemmer(const PolishStemmer &) = delete;
    PolishStemmer &operator=(const PolishStemmer &) = delete;

    bool hasDictionary() const { return m_hunspell != nullptr; }
    // The dictionary's base forms of the word, as written there (case kept: "ZUS"); empty for a
    // word the dictionary does not know.
    QStringList baseForms(QStringView word) const;

private:
    PolishStemmer() = default;

    std::unique_ptr<Hunspell> m_hunspell;
    QByteArray m_encoding;
    mutable std::mutex m_mutex; // Hunspell keeps state of its own between calls
};

// The index terms of words, remembered per word: a text repeats its words, and the dictionary
// lookup costs some ten microseconds a word. One object per thread.
class WordTerms
{
public:
    struct Terms
    {
        std::string folded; // the word as written, folded
        std::vector<std::string> baseForms; // its base forms, folded, each once, without the word itself
    };

    explicit WordTerms(std::shared_ptr<const PolishStemmer> stemmer);
    const Terms &of(QStringView word);
    const PolishStemmer *stemmer() const { return m_stemmer.get(); }

    // While a list is given, the words first met whose folding took diacritics off and that have
    // base forms are added to it: the dictionary does not know "zgloszenia", so the index keeps
    // what "zgłoszenia" stands for under its folded form.
    void collectAccented(std::vector<Terms> *list) { m_accented = list; }

private:
    std::shared_ptr<const PolishStemmer> m_stemmer;
    QHash<QString, Terms> m_known;
    std::vector<Terms> *m_accented = nullptr;
};

// Loads the stemmer once, on whichever thread first needs it; later callers wait for that load.
class SharedStemmer
{
public:
    std::shared_ptr<const PolishStemmer> get();

private:
    std::mutex m_mutex;
    std::shared_ptr<const PolishStemmer> m_stemmer;
};
