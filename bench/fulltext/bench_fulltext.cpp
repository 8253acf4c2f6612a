// The full-text index over a generated catalogue of Polish documents (about 5 KB of text each,
// words drawn from Debian's Polish dictionary, common words far more often than rare ones) in
// the formats the index reads: query times for one word, two words, a phrase, a rare and a
// common word; indexing throughput against the bare text extraction; index size against the
// text; memory of the search window. Prints the table lines of scripts/bench.sh; asserts nothing.
//
//   fulltext_bench_fulltext [DOCUMENTS] [--table]     (default 10,000 documents)
//   fulltext_bench_fulltext DOCUMENTS --queries INDEX  (only the queries, on an index kept by an
//                                                       earlier run with BENCH_KEEP=1)
#include "../../tests/fulltext/TestDocuments.h"
#include "../PairedRuns.h"
#include "ContentSearch.h"
#include "FullTextCatalogue.h"
#include "IndexSchema.h"
#include "IndexUpdate.h"
#include "KompendoApplication.h"
#include "PolishWords.h"
#include "Recorders.h"
#include "TestDatabases.h"
#include "TextExtraction.h"
#include "catalogue/SearchSettings.h"
#include "catalogue/SearchWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>

using namespace TestDocuments;

namespace {

// Each of the five query kinds is timed this many times, and its median and 95th percentile are
// taken over these runs.
constexpr int QueriesPerKind = 200;
// Target size of each document's text in UTF-8 bytes. `paragraphs()` stops adding words once this
// is reached, so a text may run one word over.
constexpr qsizetype TextBytes = 5 * 1024;

// Writes to standard output, alongside the `printf` calls below.
QTextStream out(stdout);

// Polish words of the dictionary, without their affix flags; the dictionary lists base forms,
// the generator adds a few endings so that texts hold inflected forms too.
QStringList dictionaryWords()
{
    // The Polish hunspell dictionary. The run cannot generate texts without it, so a missing file
    // stops the program.
    QFile file(QStringLiteral("/usr/share/hunspell/pl_PL.dic"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("hunspell-pl is not installed");
    // The dictionary file is decoded as ISO-8859-2, so Polish letters arrive as proper characters
    // before any filtering.
    QStringDecoder decode("ISO-8859-2");
    QStringList words;
    file.readLine(); // the count
    while (!file.atEnd()) {
        QString line = QString(decode(file.readLine())).trimmed();
        // Keeps the part of the line before the first '/', which drops the affix flags. A line
        // without '/' stays whole.
        line = line.left(line.indexOf(QLatin1Char('/')) < 0 ? line.size() : line.indexOf(QLatin1Char('/')));
        // Keeps only entries of at least three characters that start with a lowercase letter and
        // contain no dot.
        if (line.size() >= 3 && line.at(0).isLower() && !line.contains(QLatin1Char('.')))
            words.append(line);
    }
    return words;
}

// Words by a Zipf law over a shuffled vocabulary: a few words are in nearly every document,
// most in a handful.
class TextGenerator
{
public:
    // The fixed seed fixes the shuffled order. A later `--queries` run that builds a new generator
    // from the same dictionary therefore gets the same word at each rank as the run that built the
    // index.
    explicit TextGenerator(QStringList words) : m_words(std::move(words)), m_random(20240501)
    {
        std::shuffle(m_words.begin(), m_words.end(), m_random);
        double sum = 0;
        m_cumulative.reserve(m_words.size());
        // The cumulative weights are harmonic sums: rank i has weight 1/(i+1). With three words
        // the sums are 1, 1.5 and about 1.833, so rank 0 is drawn about 55% of the time.
        for (qsizetype i = 0; i < m_words.size(); ++i) {
            sum += 1.0 / double(i + 1);
            m_cumulative.push_back(sum);
        }
    }

    QString word()
    {
        // A point uniform in [0, total weight). `lower_bound` returns the first rank whose running
        // sum reaches it. With the three-word sums above, 1.2 falls to rank 1.
        const double at = m_random.generateDouble() * m_cumulative.back();
        const auto found = std::lower_bound(m_cumulative.begin(), m_cumulative.end(), at);
        // Clamping keeps the index inside the list, even if the search ran past the last sum.
        return m_words.at(qMin<qsizetype>(found - m_cumulative.begin(), m_words.size() - 1));
    }
    // Rank 0 is the most frequent word. Ranks near the end are the rarest.
    const QString &rank(qsizetype i) const { return m_words.at(i); }
    qsizetype size() const { return m_words.size(); }

    QStringList paragraphs(qsizetype bytes)
    {
        QStringList paragraphs;
        QString paragraph;
        qsizetype size = 0;
        // `size` counts each word's UTF-8 bytes plus one for the separator that follows it.
        while (size < bytes) {
            const QString next = word();
            // Only the first word of a paragraph is capitalised. Later sentences in the same
            // paragraph keep the word as drawn.
            paragraph += (paragraph.isEmpty() ? next.left(1).toUpper() + next.mid(1) : next);
            size += next.toUtf8().size() + 1;
            // About one word in twelve ends a sentence, and about one sentence end in five also
            // ends the paragraph. A paragraph therefore holds about sixty words on average.
            if (m_random.bounded(12) == 0) {
                paragraph += QStringLiteral(". ");
                if (m_random.bounded(5) == 0) {
                    paragraphs.append(paragraph.trimmed());
                    paragraph.clear();
                }
            } else {
                paragraph += QLatin1Char(' ');
            }
        }
        // The unfinished paragraph is kept too, so the text ends wherever the byte count was
        // reached.
        paragraphs.append(paragraph.trimmed());
        return paragraphs;
    }
    quint32 bounded(quint32 n) { return m_random.bounded(n); }

private:
    QStringList m_words;
    std::vector<double> m_cumulative;
    QRandomGenerator m_random;
};

// The formats in proportion, out of 20: what a catalogue of office forms holds.
QString formatOf(int i)
{
    // Counted over the 20 slots: pdf 4, docx 4, txt 3, doc 2, odt 2, html 2, and one each of rtf,
    // xlsx and ods. Document i takes slot i % 20, so the mix repeats every twenty documents.
    static const char *formats[20] = {"docx", "docx", "docx", "docx", "doc",  "doc",  "pdf", "pdf",  "pdf", "odt",
                                      "odt",  "txt",  "txt",  "txt",  "html", "html", "rtf", "xlsx", "ods", "pdf"};
    return QLatin1String(formats[i % 20]);
}

void writeDocument(const QString &path, const QString &format, const QStringList &paragraphs)
{
    // Each format gets the text in the shape its reader extracts. Spreadsheets get cells, the PDF
    // gets short lines, and HTML gets escaped paragraphs.
    if (format == QLatin1String("docx")) {
        writeDocx(path, paragraphs);
    } else if (format == QLatin1String("odt")) {
        writeOdt(path, paragraphs);
    } else if (format == QLatin1String("xlsx")) {
        QList<QPair<QString, QString>> rows;
        for (const QString &paragraph : paragraphs)
            rows.append({paragraph.left(paragraph.size() / 2), paragraph.mid(paragraph.size() / 2)});
        writeXlsx(path, rows);
    } else if (format == QLatin1String("ods")) {
        QList<QStringList> rows;
        for (const QString &paragraph : paragraphs)
            rows.append(paragraph.split(QStringLiteral(". ")));
        writeOds(path, rows);
    } else if (format == QLatin1String("pdf")) {
        QStringList lines;
        for (const QString &paragraph : paragraphs)
            for (qsizetype at = 0; at < paragraph.size(); at += 90)
                lines.append(paragraph.mid(at, 90));
        writePdf(path, lines);
    } else if (format == QLatin1String("html")) {
        QByteArray page = "<html><head><meta charset=\"utf-8\"><title>Formularz</title></head><body>";
        for (const QString &paragraph : paragraphs)
            page += "<p>" + paragraph.toHtmlEscaped().toUtf8() + "</p>";
        writeBytes(path, page + "</body></html>");
    } else if (format == QLatin1String("rtf") || format == QLatin1String("doc")) {
        // Word forms are often RTF saved under .doc; both go through catdoc.
        writeBytes(path, rtf(paragraphs.join(QLatin1Char('\n'))));
    } else {
        // txt, and any format not listed above, is written as plain UTF-8 lines.
        writeBytes(path, paragraphs.join(QLatin1Char('\n')).toUtf8());
    }
}

// Writes `count` documents under `folder` and returns their catalogue records in the same order.
// The generator's random stream moves on with each text and name.
QList<SourceDocument> generate(const QString &folder, int count, TextGenerator &text)
{
    QList<SourceDocument> documents;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        const QString format = formatOf(i);
        const QString relative
            = QStringLiteral("dane/%1/%2/dokument-%3.%4").arg(i % 17).arg(i % 101).arg(i).arg(format);
        writeDocument(folder + relative, format, text.paragraphs(TextBytes));
        // The name is two random words, and the category follows the top folder number. The
        // relative path is what the catalogue stores, and the full path is what gets read.
        documents.append({DocumentKind::Catalogue, text.word() + QLatin1Char(' ') + text.word(),
                          QStringLiteral("Kategoria %1").arg(i % 17), relative, folder + relative});
        // Reports progress every 10,000 documents on large runs.
        if ((i + 1) % 10000 == 0)
            qInfo("generated %d documents in %lld s", i + 1, clock.elapsed() / 1000);
    }
    return documents;
}

// Total size of all regular files below `folder`, subfolders included.
qint64 folderBytes(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += QFileInfo(files.next()).size();
    return bytes;
}

// Resident memory of this process in KiB, read from the VmRSS line of /proc/self/status. Returns 0
// if that line is not found.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Nearest-rank percentile on a sorted copy. For 200 values and p = 0.95 the index is ceil(190) − 1
// = 189, the 190th smallest. An empty list gives 0.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[size_t(std::ceil(p * double(values.size())) - 1)];
}

// The floor of a query: the bare Xapian search of the words as typed, folded, without the
// forms of the words and without passages.
struct BareQuery
{
    // Opened on the same index folder that `ContentSearch` uses.
    Xapian::Database database;
    // Returns the total length of the stored names of the hits. This makes the bare search also
    // read each hit's document data, as the full search does.
    int run(const QStringList &words, bool phrase, int limit)
    {
        std::vector<Xapian::Query> terms;
        for (const QString &word : words)
            terms.emplace_back(FoldWord(word).toStdString());
        // A quoted part with two or more words becomes a phrase, with the window set to the number
        // of terms. Any other part becomes an AND of its terms.
        const Xapian::Query query(phrase ? Xapian::Query::OP_PHRASE : Xapian::Query::OP_AND, terms.begin(), terms.end(),
                                  phrase ? Xapian::termcount(terms.size()) : 0);
        Xapian::Enquire enquire(database);
        enquire.set_query(query);
        const Xapian::MSet found = enquire.get_mset(0, Xapian::doccount(limit));
        int data = 0;
        for (auto item = found.begin(); item != found.end(); ++item)
            data += int(item.get_document().get_value(IndexSchema::NameSlot).size());
        return data;
    }
};

// One kind of query: its label in the table and a function that makes a fresh query string each
// time it is called.
struct QueryKind
{
    QString name;
    std::function<QString()> make;
};

void measureQueries(const QString &indexFolder, int documents, TextGenerator &text,
                    const std::shared_ptr<const PolishStemmer> &stemmer)
{
    ContentSearch search(indexFolder, stemmer);
    BareQuery bare{Xapian::Database(QFile::encodeName(indexFolder).toStdString())};
    // Words of the middle of the vocabulary for the ordinary queries; rare ones from its tail,
    // common ones from its head.
    const qsizetype vocabulary = text.size();
    // Ranks from 50 up to 50 + min(vocabulary − 51, 5000) − 1, since `bounded(n)` returns a value
    // below n. This skips the very commonest words and the long tail.
    auto middle = [&] { return text.rank(50 + text.bounded(quint32(qMin<qsizetype>(vocabulary - 51, 5000)))); };
    const QList<QueryKind> kinds = {
        {QStringLiteral("one word"), middle},
        {QStringLiteral("two words"), [&] { return middle() + QLatin1Char(' ') + middle(); }},
        {QStringLiteral("a phrase of two words"),
         [&] {
             // Both words come from the top 30 ranks, so the pair has a fair chance of standing
             // side by side in some texts.
             return QLatin1Char('"') + text.rank(text.bounded(30)) + QLatin1Char(' ') + text.rank(text.bounded(30))
                 + QLatin1Char('"');
         }},
        {QStringLiteral("a rare word"),
         [&] { return text.rank(vocabulary / 2 + text.bounded(quint32(vocabulary / 2 - 1))); }},
        {QStringLiteral("a common word"), [&] { return text.rank(text.bounded(10)); }},
    };
    for (const QueryKind &kind : kinds) {
        std::vector<double> ours, floor, ratios;
        // One untimed search per kind before its timed runs.
        search.find(kind.make(), 25); // warm
        for (int i = 0; i < QueriesPerKind; ++i) {
            const QString query = kind.make();
            // The floor runs one bare search for each part of the parsed query. Both sides
            // therefore cover the same words, and only forms and passages differ.
            const ContentQuery parsed = ContentQuery::parse(query);
            const double a = timedMs([&] { search.find(query, 25); });
            const double b = timedMs([&] {
                for (const QStringList &part : parsed.parts)
                    bare.run(part, part.size() > 1, 25);
            });
            ours.push_back(a);
            floor.push_back(b);
            // A floor time of 0 ms gives a ratio of 0 instead of dividing by zero.
            ratios.push_back(b > 0 ? a / b : 0);
        }
        // The table line has the shape TABLE|label|ours|floor|ratio, with ours and the floor each
        // as median and 95th percentile.
        std::printf(
            "TABLE|full-text query, %s, limit 25, %d documents: p50 (p95)|%.2f ms (%.2f ms)|%.2f ms (%.2f ms)|%.2f\n",
            qPrintable(kind.name), documents, medianOf(ours), percentile(ours, 0.95), medianOf(floor),
            percentile(floor, 0.95), medianOf(ratios));
        std::fflush(stdout);
    }
}

// The search window with the index: resident memory it adds, opened and after a first search,
// against the window of the name search alone.
void measureWindowMemory(const QString &indexFolder, const QString &documentsFolder, const QString &word,
                         const QList<SourceDocument> &documents)
{
    // Records the message box that a search finding nothing would raise, so the run is not stopped
    // by a dialog.
    RecordingPresenter presenter; // a search that finds nothing says so in a message box
    // An embedded database with writes as delivered. The documents catalogue is filled from the
    // generated list, with ids counting from 1.
    TestDatabases databases(DbMode::Embedded, DbWrites::AsDelivered);
    // The catalogue of the index, so that the update the window starts finds nothing to do.
    QSqlDatabase docs = databases.open(DbKind::Docs, QStringLiteral("cnDocs"));
    docs.transaction();
    QSqlQuery insert(docs);
    insert.prepare(
        QStringLiteral("INSERT INTO kompo (KMP_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA) VALUES (?, ?, '', ?, ?)"));
    int id = 0;
    for (const SourceDocument &document : documents) {
        insert.addBindValue(++id);
        insert.addBindValue(document.category);
        insert.addBindValue(document.storedPath);
        insert.addBindValue(document.name);
        if (!insert.exec())
            qFatal("cannot fill the catalogue: %s", qPrintable(insert.lastError().text()));
    }
    docs.commit();
    InitSearchSettings();
    // Shows the window, types the word into the phrase box, clicks search, and handles pending
    // events before and after. The window is destroyed at the end of its block, before memory is
    // read.
    auto searchOnce = [&word](TZnajdzDokument &window) {
        window.show();
        QCoreApplication::processEvents();
        window.findChild<QComboBox *>(QStringLiteral("cbSzukanaFraza"))->setCurrentText(word);
        window.findChild<QPushButton *>(QStringLiteral("btnSzukaj"))->click();
        QCoreApplication::processEvents();
    };
    // Each figure is the growth in resident memory across its block. The names-only window is
    // measured first, then the full-text window together with opening its catalogue.
    long before = residentKiB();
    {
        TZnajdzDokument window;
        searchOnce(window);
    }
    const long nameWindow = residentKiB() - before;
    before = residentKiB();
    FullTextCatalogue fullText(QStringLiteral("cnDocs"), documentsFolder, indexFolder);
    {
        TZnajdzDokument window(nullptr, &fullText);
        window.findChild<QCheckBox *>(QStringLiteral("chkSzukajWTresci"))->setChecked(true);
        searchOnce(window);
    }
    const long contentWindow = residentKiB() - before;
    // Waits up to 600,000 ms (ten minutes) for the index update the window started, then checks
    // that it indexed or removed nothing.
    QSignalSpy finished(&fullText, &FullTextCatalogue::updateFinished);
    if (fullText.isUpdating())
        finished.wait(600000);
    if (fullText.lastSummary().indexed + fullText.lastSummary().removed > 0)
        qWarning("the window's update changed the index: the catalogue differs from the generated documents");
    std::printf(
        "TABLE|memory the search window adds, with a search in the text (floor: names only)|%.1f MB|%.1f MB|%.2f\n",
        contentWindow / 1024.0, nameWindow / 1024.0, nameWindow > 0 ? double(contentWindow) / nameWindow : 0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    KompendoApplication app(argc, argv);
    // Any argument that parses as a positive number sets the document count, and the last one
    // wins. In `--queries` mode the count only labels the table lines.
    int documents = 10000;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).toInt() > 0)
            documents = QByteArray(argv[i]).toInt();

    const qsizetype queriesOnly = app.arguments().indexOf(QStringLiteral("--queries"));
    // `--queries` must be followed by the index folder. A position greater than 0 skips the
    // program name.
    if (queriesOnly > 0 && queriesOnly + 1 < app.arguments().size()) {
        TextGenerator text(dictionaryWords());
        measureQueries(app.arguments().at(queriesOnly + 1), documents, text, PolishStemmer::load());
        return 0;
    }

    QTemporaryDir work;
    // Unless BENCH_KEEP is set, the folder and everything in it are deleted when `work` goes out
    // of scope.
    work.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_KEEP")); // BENCH_KEEP=1 keeps the documents and the index
    const QString folder = work.path() + QLatin1Char('/');
    const QString indexFolder = folder + QStringLiteral("index");
    TextGenerator text(dictionaryWords());
    QElapsedTimer clock;
    clock.start();
    const QList<SourceDocument> list = generate(folder, documents, text);
    qInfo("generated %d documents in %lld s", documents, clock.elapsed() / 1000);
    const qint64 fileBytes = folderBytes(folder + QStringLiteral("dane"));

    // The floor: the text of every document read, nothing more.
    qint64 textBytes = 0;
    // The floor for indexing: text extraction of every document, measured in UTF-8 bytes.
    const double extractMs = timedMs([&] {
        for (const SourceDocument &document : list)
            textBytes += ExtractText(document.filePath).text.toUtf8().size();
    });
    const std::shared_ptr<const PolishStemmer> stemmer = PolishStemmer::load();
    std::atomic_bool cancel = false;
    UpdateSummary summary;
    // The first update indexes the whole list into an empty folder.
    const double indexMs = timedMs([&] { summary = IndexUpdate(indexFolder, stemmer, cancel).run(list); });
    // The second update gets the same list over the same index, so it is timed as the start-up
    // update with nothing changed.
    const double unchangedMs = timedMs([&] { IndexUpdate(indexFolder, stemmer, cancel).run(list); });
    const qint64 indexBytes = folderBytes(indexFolder);
    qInfo("files %.0f MB, text %.0f MB, %d indexed, %d unreadable", fileBytes / 1e6, textBytes / 1e6, summary.indexed,
          summary.unreadable);

    const double mb = textBytes / 1e6;
    // Throughput is given both in documents per second and in MB of extracted text per second. The
    // ratio is time against time, so above 1 means slower than the floor.
    std::printf("TABLE|full-text indexing of %d documents, %.0f MB of text (floor: reading the text alone)|%.0f "
                "docs/s, %.1f MB/s|%.0f docs/s, %.1f MB/s|%.2f\n",
                documents, mb, documents / (indexMs / 1000), mb / (indexMs / 1000), documents / (extractMs / 1000),
                mb / (extractMs / 1000), indexMs / extractMs);
    std::printf("TABLE|full-text update at start with nothing changed, %d documents (floor: reading the text "
                "alone)|%.0f ms|%.0f ms|%.3f\n",
                documents, unchangedMs, extractMs, unchangedMs / extractMs);
    std::printf("TABLE|full-text index size, %d documents (floor: the text itself)|%.0f MB|%.0f MB|%.2f\n", documents,
                indexBytes / 1e6, textBytes / 1e6, double(indexBytes) / double(textBytes));
    std::fflush(stdout);

    measureQueries(indexFolder, documents, text, stemmer);
    // The memory measure searches for rank 0, the commonest word, so the search finds results.
    measureWindowMemory(indexFolder, folder, text.rank(0), list);
    return 0;
}
