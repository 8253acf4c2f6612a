/*
 * Tests the content index against real files of each format. init gives every test a fresh
 * temporary directory, writes six documents in it, lists them as catalogue entries in m_documents
 * and runs an update that must index all six. Tests then change files or the list and call
 * update() again; it runs IndexUpdate over the whole list with the shared stemmer and cancel flag.
 * Queries go through found(), which opens a new ContentSearch on the same index and returns the
 * hit names sorted. Each UpdateSummary count is checked against what changed since the previous
 * run.
 */
#include "ContentSearch.h"
#include "IndexUpdate.h"
#include "PolishWords.h"
#include "TestDocuments.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace TestDocuments;

// The index of a small catalogue of real files, updated and searched as the program does.
class TestContentIndex : public QObject
{
    Q_OBJECT

    std::shared_ptr<const PolishStemmer> m_stemmer = PolishStemmer::load();
    // Replaced in every init, so the previous directory, and its index, is removed when the old
    // QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<SourceDocument> m_documents;
    // Read by IndexUpdate while it runs. cancelledUpdateKeepsWhatWasDone sets it back to false, so
    // that its later update runs to the end.
    std::atomic_bool m_cancel = false;

    QString index() const { return m_dir->filePath(QStringLiteral("index")); }
    QString file(const QString &name) const { return m_dir->filePath(QStringLiteral("dane/") + name); }

    // Each entry keeps the path relative to the directory, which search hits report as storedPath,
    // and the absolute path the indexer reads. The category defaults to "Druki".
    void add(const QString &name, const QString &fileName, const QString &category = QStringLiteral("Druki"))
    {
        m_documents.append(
            {DocumentKind::Catalogue, name, category, QStringLiteral("dane/") + fileName, file(fileName)});
    }

    // Every call builds a new IndexUpdate over the full list. An entry missing from the list since
    // the last run counts as removed.
    UpdateSummary update() { return IndexUpdate(index(), m_stemmer, m_cancel).run(m_documents); }

    QStringList found(const QString &query, int limit = 25)
    {
        ContentSearch search(index(), m_stemmer);
        QStringList names;
        for (const ContentHit &hit : search.find(query, limit))
            names.append(hit.name);
        // Sorted, so the expected lists do not depend on ranking; the default limit of 25 is above
        // the number of documents.
        names.sort();
        return names;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_documents.clear();
        writeOdt(file("wypowiedzenie.odt"),
                 {QStringLiteral("Wypowiedzenie umowy o pracę za porozumieniem stron"),
                  QStringLiteral("Pracodawca i pracownik rozwiązują umowę z dniem ...")});
        add(QStringLiteral("Porozumienie stron"), QStringLiteral("wypowiedzenie.odt"));
        writeDocx(file("zua.docx"),
                  {QStringLiteral("Zgłoszenie do ubezpieczeń ZUS ZUA"),
                   QStringLiteral("Płatnik składek wypełnia formularz w ciągu 7 dni.")});
        add(QStringLiteral("Zgłoszenie"), QStringLiteral("zua.docx"));
        writePdf(file("niekaralnosc.pdf"),
                 {QStringLiteral("Oświadczenie o niekaralności"),
                  QStringLiteral("Oświadczam, że nie byłem karany za przestępstwo.")});
        add(QStringLiteral("Oświadczenie"), QStringLiteral("niekaralnosc.pdf"));
        // The RTF text also holds "Umową najmu", which is why "Zwierzęta" turns up in the umowa
        // and umowa najmu rows.
        writeBytes(file("zolw.rtf"), rtf(QStringLiteral("Żółw stepowy w terrarium. Umową najmu objęto lokal.")));
        add(QStringLiteral("Zwierzęta"), QStringLiteral("zolw.rtf"));
        writeBytes(
            file("najem.html"),
            "<html><body><p>Umowy najmu lokalu użytkowego zawarte na czas "
            "nieokreślony.</p><p>Stron umowy dwie.</p><p>Ubezpieczenie lokalu opłaca najemca.</p></body></html>");
        add(QStringLiteral("Najem"), QStringLiteral("najem.html"));
        writeXlsx(file("stawki.xlsx"), {{QStringLiteral("Stawka podatku VAT"), QStringLiteral("23%")}});
        add(QStringLiteral("Stawki"), QStringLiteral("stawki.xlsx"));
        const UpdateSummary summary = update();
        QVERIFY2(summary.error.isEmpty(), qPrintable(summary.error));
        // All six are expected to be read: ODT, DOCX, PDF, RTF, HTML and XLSX, one each.
        QCOMPARE(summary.indexed, 6);
    }

    // Inflection, letter case and Polish letters as a table: what is typed, what is found.
    void findsPolishForms_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Expected lists are in alphabetical order, because found sorts the names it returns.
        QTest::newRow("base form finds inflected forms")
            << "umowa" << QStringList{"Najem", "Porozumienie stron", "Zwierzęta"};
        QTest::newRow("genitive finds the others")
            << "umowy" << QStringList{"Najem", "Porozumienie stron", "Zwierzęta"};
        QTest::newRow("accusative") << "umowę" << QStringList{"Najem", "Porozumienie stron", "Zwierzęta"};
        QTest::newRow("instrumental") << "umową" << QStringList{"Najem", "Porozumienie stron", "Zwierzęta"};
        QTest::newRow("without Polish letters") << "zolw" << QStringList{"Zwierzęta"};
        QTest::newRow("capitals") << "ŻÓŁW" << QStringList{"Zwierzęta"};
        // Typed without Polish letters, a form the texts hold stands for all forms of its word.
        QTest::newRow("other form without Polish letters") << "ubezpieczen" << QStringList{"Najem", "Zgłoszenie"};
        QTest::newRow("phrase in other forms without Polish letters")
            << "\"ubezpieczen lokalu\"" << QStringList{"Najem"};
        QTest::newRow("base form without Polish letters") << "niekaralnosc" << QStringList{"Oświadczenie"};
        QTest::newRow("lower-case abbreviation") << "zus" << QStringList{"Zgłoszenie"};
        QTest::newRow("upper-case abbreviation") << "ZUS ZUA" << QStringList{"Zgłoszenie"};
        // Every word must match, so "Porozumienie stron", which has umowa but no najem, drops out.
        QTest::newRow("all words needed") << "umowa najmu" << QStringList{"Najem", "Zwierzęta"};
        QTest::newRow("words in other forms") << "niekaralność oświadczenie" << QStringList{"Oświadczenie"};
        QTest::newRow("phrase") << "\"porozumieniem stron\"" << QStringList{"Porozumienie stron"};
        QTest::newRow("phrase in other forms") << "\"wypowiedzenia umowy\"" << QStringList{"Porozumienie stron"};
        QTest::newRow("phrase in Polish quotes") << "„umowy najmu”" << QStringList{"Najem", "Zwierzęta"};
        // Phrase order matters: the same two words reversed find nothing.
        QTest::newRow("phrase words in another order") << "\"stron porozumieniem\"" << QStringList{};
        QTest::newRow("phrase and word") << "\"umowy najmu\" użytkowy" << QStringList{"Najem"};
        // The catalogue name "Stawki" is indexed as well as the file's text.
        QTest::newRow("name is searched too") << "stawki" << QStringList{"Stawki"};
        QTest::newRow("spreadsheet cell") << "podatku" << QStringList{"Stawki"};
        QTest::newRow("no such word") << "fotosynteza" << QStringList{};
        // Punctuation alone gives an empty result, not an error.
        QTest::newRow("punctuation only") << "„ ” ..." << QStringList{};
    }
    void findsPolishForms()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(found(query), expected);
    }

    void limitsAndMarksResults()
    {
        ContentSearch search(index(), m_stemmer);
        // The limit caps the hits: 2 gives two of the three documents, and 0 gives none.
        QCOMPARE(search.find(QStringLiteral("umowa"), 2).size(), 2);
        QCOMPARE(search.find(QStringLiteral("umowa"), 0).size(), 0);
        const QList<ContentHit> hits = search.find(QStringLiteral("porozumienie stron"), 25);
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits.first().category, QStringLiteral("Druki"));
        QCOMPARE(hits.first().storedPath, QStringLiteral("dane/wypowiedzenie.odt"));
        QVERIFY2(hits.first().snippet.contains(QStringLiteral("za <b>porozumieniem</b> <b>stron</b>")),
                 qPrintable(hits.first().snippet));
        // Text from the document is escaped, not taken for markup.
        writeBytes(file("znaki.txt"), "Umowa <b>nie</b> & \"cudzysłów\"");
        // The new entry is indexed after search was opened, and the same search object is expected
        // to see it.
        add(QStringLiteral("Znaki"), QStringLiteral("znaki.txt"));
        update();
        const QList<ContentHit> marked = search.find(QStringLiteral("cudzysłów"), 25);
        QCOMPARE(marked.size(), 1);
        // The document's own <b> and & come back as entities, while the match markup stays real.
        QVERIFY2(marked.first().snippet.contains(QStringLiteral("&lt;b&gt;nie&lt;/b&gt; &amp;")),
                 qPrintable(marked.first().snippet));
    }

    void updateFollowsChangesOnDisk()
    {
        // Changed: found by its new text, no longer by the old.
        writeBytes(file("najem.html"), "<html><body><p>Regulamin parkingu dla dostawców.</p></body></html>");
        // Deleted from the catalogue: no longer found.
        m_documents.removeIf([](const SourceDocument &d) { return d.name == QLatin1String("Stawki"); });
        UpdateSummary summary = update();
        // One file changed and one entry removed, so of the six documents 6 − 1 − 1 = 4 are
        // unchanged.
        QCOMPARE(summary.indexed, 1);
        QCOMPARE(summary.removed, 1);
        QCOMPARE(summary.unchanged, 4);
        QCOMPARE(found(QStringLiteral("parkingu")), QStringList{"Najem"});
        // This word was only in the old HTML text, and podatku was only in the removed workbook.
        QCOMPARE(found(QStringLiteral("użytkowego")), QStringList{});
        QCOMPARE(found(QStringLiteral("podatku")), QStringList{});

        // A file removed from disk is found by its name only; put back, by its text again.
        QVERIFY(QFile::rename(file("zua.docx"), file("zua.bak")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not indexed: Zgłoszenie .*does not exist"));
        summary = update();
        // The missing file is counted as unreadable and its text is dropped from the index, but
        // its catalogue name stays searchable.
        QCOMPARE(summary.unreadable, 1);
        QCOMPARE(found(QStringLiteral("ZUA")), QStringList{});
        QCOMPARE(found(QStringLiteral("zgłoszenie")), QStringList{"Zgłoszenie"});
        QVERIFY(QFile::rename(file("zua.bak"), file("zua.docx")));
        // Once the file is back it is read again, as the one indexed document.
        QCOMPARE(update().indexed, 1);
        QCOMPARE(found(QStringLiteral("ZUA")), QStringList{"Zgłoszenie"});

        // Nothing changed: nothing is read again.
        summary = update();
        QCOMPARE(summary.indexed, 0);
        // All entries are unchanged now, so none is read again.
        QCOMPARE(summary.unchanged, int(m_documents.size()));
    }

    void unreadableFileIsLoggedOnceAndSkipped()
    {
        // Only a PDF header, so reading it fails.
        writeBytes(file("zepsuty.pdf"), "%PDF-1.4 no more");
        add(QStringLiteral("Zepsuty formularz"), QStringLiteral("zepsuty.pdf"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Not indexed: Zepsuty formularz .*zepsuty.pdf.*damaged PDF"));
        UpdateSummary summary = update();
        QCOMPARE(summary.unreadable, 1);
        QCOMPARE(summary.indexed, 0);
        // The broken file is still found by its name, and "Zgłoszenie" by the "formularz" in its
        // text.
        QCOMPARE(found(QStringLiteral("formularz")), (QStringList{"Zepsuty formularz", "Zgłoszenie"}));
        // Not read again, nor logged again, until it changes.
        summary = update();
        // The file has not changed, so it is neither retried nor counted as unreadable; it is
        // counted among the unchanged.
        QCOMPARE(summary.unreadable, 0);
        QCOMPARE(summary.unchanged, int(m_documents.size()));
    }

    void damagedIndexIsBuiltAnew()
    {
        QDirIterator files(index(), QDir::Files);
        int damaged = 0;
        while (files.hasNext()) {
            QFile part(files.next());
            QVERIFY(part.open(QIODevice::ReadWrite));
            // Up to the first 8192 bytes of every index file are overwritten with one fixed byte.
            part.write(QByteArray(int(qMin<qint64>(part.size(), 8192)), '\x5a'));
            ++damaged;
        }
        QVERIFY(damaged > 0);
        {
            ContentSearch search(index(), m_stemmer);
            QVERIFY_THROWS_EXCEPTION(ContentSearchError, search.find(QStringLiteral("umowa"), 25));
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("The index in .* (cannot be opened|is damaged)"));
        const UpdateSummary summary = update();
        QVERIFY2(summary.error.isEmpty(), qPrintable(summary.error));
        // The update rebuilds the index and reads all six documents again instead of failing.
        QVERIFY(summary.rebuilt);
        QCOMPARE(summary.indexed, 6);
        QCOMPARE(found(QStringLiteral("zolw")), QStringList{"Zwierzęta"});
    }

    void missingIndexIsNoResultButAnError()
    {
        ContentSearch search(m_dir->filePath(QStringLiteral("none")), m_stemmer);
        try {
            search.find(QStringLiteral("umowa"), 25);
            QFAIL("no error");
        } catch (const ContentSearchError &error) {
            // A missing index is reported as NotBuilt, so it is not mistaken for a search that
            // found nothing.
            QCOMPARE(error.reason(), ContentSearchError::Reason::NotBuilt);
        }
    }

    void cancelledUpdateKeepsWhatWasDone()
    {
        for (int i = 0; i < 30; ++i) {
            writeBytes(file(QStringLiteral("n%1.txt").arg(i)), QStringLiteral("notatka numer %1").arg(i).toUtf8());
            add(QStringLiteral("Notatka %1").arg(i), QStringLiteral("n%1.txt").arg(i));
        }
        int seen = 0;
        // The progress callback sets the cancel flag on its tenth call; the update is expected to
        // stop early and report cancelled.
        const UpdateSummary summary = IndexUpdate(index(), m_stemmer, m_cancel).run(m_documents, [&](int done, int) {
            if (++seen == 10)
                m_cancel = true;
            Q_UNUSED(done);
        });
        m_cancel = false;
        QVERIFY(summary.cancelled);
        QCOMPARE(summary.removed, 0);
        const int first = found(QStringLiteral("notatka")).size();
        // Some notes but not all of them are expected to be searchable, so the work done before
        // cancelling is kept.
        QVERIFY2(first > 0 && first < 30, qPrintable(QString::number(first)));
        update();
        // The limit of 100 is needed because the default of 25 would cap the thirty notes.
        QCOMPARE(found(QStringLiteral("notatka"), 100).size(), 30);
    }
};

KOMPENDO_TEST_MAIN(TestContentIndex)
#include "tst_contentindex.moc"
