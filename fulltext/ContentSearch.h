#pragma once

#include "SourceDocuments.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

class PolishStemmer;
class WordTerms;

// One document found by its text or name.
struct ContentHit
{
    DocumentKind kind = DocumentKind::Catalogue;
    QString name;
    QString category;
    QString storedPath;
    QString snippet; // HTML: a passage of the text with the found words in <b>
};

// What the user typed: words, and phrases in quotes ("..." or „...”).
struct ContentQuery
{
    QList<QStringList> parts; // each a word, or the words of a phrase
    bool isEmpty() const { return parts.isEmpty(); }
    static ContentQuery parse(const QString &text);
};

class ContentSearchError : public std::runtime_error
{
public:
    enum class Reason { NotBuilt, Damaged, Failed };
    ContentSearchError(Reason reason, const QString &message)
        : std::runtime_error(message.toStdString()), m_reason(reason)
    {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// Searches the index in a folder: documents holding every word (in any of its forms, in any
// letter case, with or without Polish letters) and every phrase, best first. Reads whatever
// the last commit of an update holds. Use on one thread.
class ContentSearch
{
public:
    ContentSearch(const QString &folder, std::shared_ptr<const PolishStemmer> stemmer);
    ~ContentSearch();

    // At most limit documents; throws ContentSearchError when the index cannot be read.
    QList<ContentHit> find(const QString &text, int limit);
    // Forgets the open index, after it was built anew.
    void close();

private:
    struct Index;
    QString m_folder;
    std::shared_ptr<const PolishStemmer> m_stemmer;
    std::unique_ptr<WordTerms> m_terms;
    std::unique_ptr<Index> m_index;
};
