#include "PolishWords.h"

#include <hunspell/hunspell.hxx>

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Longer "words" are runs of letters from tables or codes, never worth a term; Xapian refuses
// terms over 245 bytes.
constexpr qsizetype MaxWordLength = 60;
// The cache of a long update is let go when it grows past this many words.
constexpr qsizetype MaxKnownWords = 400000;
// The piece of text the word boundaries are looked for in at a time.
constexpr qsizetype ChunkCharacters = 1024;

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

QChar foldCharacter(QChar c)
{
    if (c.unicode() < 0x80)
        return c;
    // Ł and ł have no decomposition: the stroke is part of the letter.
    if (c == QChar(0x0142))
        return QLatin1Char('l');
    const QString decomposition = c.decomposition();
    if (c.decompositionTag() == QChar::Canonical && !decomposition.isEmpty() && decomposition.at(0).isLetter())
        return decomposition.at(0);
    return c;
}

QStringList dictionaryCandidates()
{
    return {QStringLiteral("/usr/share/hunspell/pl_PL"), QStringLiteral("/usr/share/myspell/dicts/pl_PL"),
            QStringLiteral("/usr/share/myspell/pl_PL")};
}

} // namespace

void ForEachWord(QStringView text, const std::function<void(QStringView word, qsizetype start)> &onWord)
{
    ForEachWordWhile(text, [&onWord](QStringView word, qsizetype start) {
        onWord(word, start);
        return true;
    });
}

void ForEachWordWhile(QStringView text, const std::function<bool(QStringView word, qsizetype start)> &onWord)
{
    // The text is walked in pieces cut at white space, which no word crosses: the boundary
    // finder looks at its whole text before it finds the first boundary, and a caller that
    // stops early needs only the beginning.
    qsizetype chunkStart = 0;
    while (chunkStart < text.size()) {
        qsizetype chunkEnd = qMin(text.size(), chunkStart + ChunkCharacters);
        if (chunkEnd < text.size()) {
            qsizetype cut = chunkEnd;
            while (cut > chunkStart && !text.at(cut - 1).isSpace())
                --cut;
            if (cut > chunkStart)
                chunkEnd = cut;
        }
        const QStringView chunk = text.mid(chunkStart, chunkEnd - chunkStart);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, chunk.data(), int(chunk.size()));
        qsizetype start = 0;
        while (start < chunk.size()) {
            const qsizetype end = finder.toNextBoundary();
            if (end < 0)
                break;
            const QStringView piece = chunk.mid(start, end - start);
            if (!piece.isEmpty() && piece.size() <= MaxWordLength
                && std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isLetterOrNumber(); })) {
                // Punctuation that Unicode keeps inside a word ("O'Brien", "3.5") stays in it, but
                // a word never begins or ends with it.
                qsizetype from = 0, to = piece.size();
                while (from < to && !isWordCharacter(piece.at(from)))
                    ++from;
                while (to > from && !isWordCharacter(piece.at(to - 1)))
                    --to;
                if (!onWord(piece.mid(from, to - from), chunkStart + start + from))
                    return;
            }
            start = end;
        }
        chunkStart = chunkEnd;
    }
}

QString FoldWord(QStringView word)
{
    QString folded = word.toString().toLower();
    for (QChar &c : folded)
        c = foldCharacter(c);
    return folded;
}

std::shared_ptr<PolishStemmer> PolishStemmer::load(const QString &dictionaryBase)
{
    std::shared_ptr<PolishStemmer> stemmer(new PolishStemmer);
    const QStringList candidates = dictionaryBase.isEmpty() ? dictionaryCandidates() : QStringList{dictionaryBase};
    for (const QString &base : candidates) {
        const QString aff = base + QStringLiteral(".aff");
        const QString dic = base + QStringLiteral(".dic");
        if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic))
            continue;
        stemmer->m_hunspell
            = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
        stemmer->m_encoding = QByteArray::fromStdString(stemmer->m_hunspell->get_dict_encoding());
        if (!QStringEncoder(stemmer->m_encoding.constData()).isValid())
            stemmer->m_hunspell.reset(); // a dictionary in a character set Qt cannot write
        else
            break;
    }
    return stemmer;
}

PolishStemmer::~PolishStemmer() = default;

QStringList PolishStemmer::baseForms(QStringView word) const
{
    if (!m_hunspell || word.size() > MaxWordLength)
        return {};
    QStringEncoder encode(m_encoding.constData());
    const QByteArray encoded = encode(word);
    if (encode.hasError() || encoded.contains('?'))
        return {}; // a letter the dictionary's character set does not have: not a Polish word
    std::vector<std::string> stems;
    {
        const std::lock_guard lock(m_mutex);
        stems = m_hunspell->stem(encoded.toStdString());
    }
    QStringDecoder decode(m_encoding.constData());
    QStringList forms;
    for (const std::string &stem : stems)
        forms.append(decode(QByteArrayView(stem.data(), qsizetype(stem.size()))));
    return forms;
}

WordTerms::WordTerms(std::shared_ptr<const PolishStemmer> stemmer) : m_stemmer(std::move(stemmer)) {}

const WordTerms::Terms &WordTerms::of(QStringView word)
{
    const QString key = word.toString();
    const auto known = m_known.constFind(key);
    if (known != m_known.constEnd())
        return *known;
    if (m_known.size() >= MaxKnownWords)
        m_known.clear();
    Terms terms;
    terms.folded = FoldWord(word).toStdString();
    if (m_stemmer) {
        for (const QString &form : m_stemmer->baseForms(word)) {
            std::string folded = FoldWord(form).toStdString();
            if (folded != terms.folded
                && std::find(terms.baseForms.begin(), terms.baseForms.end(), folded) == terms.baseForms.end())
                terms.baseForms.push_back(std::move(folded));
        }
    }
    if (m_accented && !terms.baseForms.empty() && terms.folded != key.toLower().toStdString())
        m_accented->push_back(terms);
    return *m_known.insert(key, std::move(terms));
}

std::shared_ptr<const PolishStemmer> SharedStemmer::get()
{
    const std::lock_guard lock(m_mutex);
    if (!m_stemmer)
        m_stemmer = PolishStemmer::load();
    return m_stemmer;
}
