/*
 * Builds a full-text index once from every file under the demo catalogue's data folder. It then
 * checks that a phrase taken from inside a form ranks that form first, even when the phrase is
 * typed in another inflection, without Polish letters, or quoted. initTestCase must run before the
 * data-driven test, because each ContentSearch reads the index that initTestCase left in the
 * temporary folder.
 */
#include "ContentSearch.h"
#include "IndexUpdate.h"
#include "PolishWords.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QTemporaryDir>

// The forms of the demo catalogue, found by phrases from inside them typed in other forms.
class TestDemoForms : public QObject
{
    Q_OBJECT

    std::shared_ptr<const PolishStemmer> m_stemmer = PolishStemmer::load();
    // Holds the index for the whole test object, and every row searches this same folder.
    QTemporaryDir m_index;

private slots:
    void initTestCase()
    {
        const QString demo = QStringLiteral(KOMPENDO_SOURCE_DIR "/db/demo/");
        QList<SourceDocument> documents;
        QDirIterator files(demo + QStringLiteral("dane"), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            // The file's base name becomes the document name and its folder's name the next field.
            // mid(demo.size()) cuts the demo root off the front, trailing slash included, so
            // ".../db/demo/dane/x/a.doc" leaves "dane/x/a.doc".
            documents.append({DocumentKind::Catalogue, file.completeBaseName(), file.dir().dirName(),
                              file.filePath().mid(demo.size()), file.filePath()});
        }
        // Never set, so the update runs to the end.
        std::atomic_bool cancel = false;
        const UpdateSummary summary = IndexUpdate(m_index.path(), m_stemmer, cancel).run(documents);
        QVERIFY2(summary.error.isEmpty(), qPrintable(summary.error));
        // Every file must be readable, so a format that stops extracting fails here rather than as
        // a missing hit further on.
        QCOMPARE(summary.unreadable, 0);
    }

    void findsTheFormFirst_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("form");
        QTest::newRow("Word document") << "rozwiązanie umowy za porozumieniem stron"
                                       << "Porozumienie o rozwiązaniu umowy o pracę";
        QTest::newRow("PDF, without Polish letters") << "oswiadczenie o niekaralnosci"
                                                     << "Oświadczenie o niekaralności";
        QTest::newRow("PDF, other forms") << "skazana prawomocnymi wyrokami"
                                          << "Oświadczenie o niekaralności";
        QTest::newRow("RTF under .doc") << "\"trzymiesięczny okres wypowiedzenia\""
                                        << "Wypowiedzenie umowy najmu lokalu";
        QTest::newRow("OpenDocument") << "zus zua płatnik składki"
                                      << "Zgłoszenie do ubezpieczeń ZUS ZUA - objaśnienia";
        QTest::newRow("Excel workbook") << "szkolenia okresowego magazyniera"
                                        << "Rejestr szkoleń BHP";
    }
    void findsTheFormFirst()
    {
        QFETCH(QString, query);
        QFETCH(QString, form);
        ContentSearch search(m_index.path(), m_stemmer);
        // Asks for at most five hits, but only the first is compared against the expected form.
        const QList<ContentHit> hits = search.find(query, 5);
        QVERIFY2(!hits.isEmpty(), qPrintable(query));
        QCOMPARE(hits.first().name, form);
    }
};

KOMPENDO_TEST_MAIN(TestDemoForms)
#include "tst_demoforms.moc"
