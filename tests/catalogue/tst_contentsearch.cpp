/*
 * Tests the search window's content search through FullTextCatalogue, on a fixture database and
 * real files. init writes an RTF and a PDF registered as two catalogue documents, plus a text note
 * stored as a mydocs row, and then creates the catalogue over a temporary index folder without
 * updating it. Most tests run updateIndex first, then drive TZnajdzDokument through its named
 * child controls, with recorders capturing messages and opened files. Other tests cover a window
 * with no catalogue, a missing engine plugin, searching before the index exists, unreadable files,
 * startup after the first paint, and import through the administration panel.
 */
#include "../fulltext/TestDocuments.h"
#include "CatalogueFixture.h"
#include "Controls.h"
#include "FullTextCatalogue.h"
#include "FullTextStartup.h"
#include "Recorders.h"
#include "TestMain.h"
#include "catalogue/AdminPanel.h"
#include "catalogue/ContentResults.h"
#include "catalogue/SearchModule.h"
#include "catalogue/SearchSettings.h"
#include "catalogue/SearchWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>

using namespace TestDocuments;

// The search window searching the documents' text through the catalogue's full-text index, on
// a real document database and real files.
class TestContentSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<CatalogueFixture> fx;
    // Holds the index folder for each test; init replaces it, so every test starts without an
    // index.
    std::unique_ptr<QTemporaryDir> m_cache;
    std::unique_ptr<FullTextCatalogue> m_fullText;

    void makeIndex()
    {
        // The index goes to the "index" subfolder of the temporary cache, over the fixture's
        // documents folder.
        m_fullText = std::make_unique<FullTextCatalogue>(QStringLiteral("cnDocs"), DocumentsFolder(),
                                                         m_cache->filePath(QStringLiteral("index")));
    }

    void updateIndex()
    {
        // The spy is created before the request, so an update that finishes quickly is still
        // caught; the wait allows up to 60 s, and the summary must carry no error.
        QSignalSpy finished(m_fullText.get(), &FullTextCatalogue::updateFinished);
        m_fullText->requestUpdate();
        QVERIFY(finished.wait(60000));
        QVERIFY2(m_fullText->lastSummary().error.isEmpty(), qPrintable(m_fullText->lastSummary().error));
    }

    static void search(TZnajdzDokument &window, const QString &phrase)
    {
        // Types the phrase into the combo box and clicks the search button, as a user would.
        Control<QComboBox>(&window, "cbSzukanaFraza")->setCurrentText(phrase);
        QTest::mouseClick(Control<QPushButton>(&window, "btnSzukaj"), Qt::LeftButton);
    }

    // Collects the display text of one column for every row of the content grid's model.
    static QStringList column(const TZnajdzDokument &window, int column)
    {
        QStringList values;
        const QAbstractItemModel *model = Control<QTableView>(&window, "grdTresc")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            values.append(model->index(row, column).data().toString());
        return values;
    }

private slots:
    void init()
    {
        InitSearchSettings();
        fx = std::make_unique<CatalogueFixture>();
        m_cache = std::make_unique<QTemporaryDir>();
        writeBytes(fx->folder() + QStringLiteral("dane/Kadry/Umowy/Porozumienie.rtf"),
                   rtf(QStringLiteral("Wypowiedzenie umowy o pracę za porozumieniem stron.\nPracodawca: ...")));
        fx->addDocument(1, QStringLiteral("Druki ds. kadrowych"), QStringLiteral("Umowy"),
                        QStringLiteral("Rozwiązanie umowy"), QStringLiteral("dane/Kadry/Umowy/Porozumienie.rtf"));
        writePdf(fx->folder() + QStringLiteral("dane/Kadry/Inne/Niekaralnosc.pdf"),
                 {QStringLiteral("Oświadczenie o niekaralności"), QStringLiteral("Nie byłem karany.")});
        fx->addDocument(2, QStringLiteral("Druki ds. kadrowych"), QStringLiteral("Inne"),
                        QStringLiteral("Oświadczenie"), QStringLiteral("dane/Kadry/Inne/Niekaralnosc.pdf"));
        const QString note = fx->folder() + QStringLiteral("MyDocuments/notatka.txt");
        writeBytes(note, QStringLiteral("Notatka: umowę najmu przedłużyć o rok.").toUtf8());
        fx->exec(QStringLiteral("INSERT INTO mydocs (MD_ID, MD_NAME, MD_PATH) VALUES (1, ?, ?)"),
                 {QStringLiteral("Notatka"), note});
        // Only builds the catalogue object; indexNotBuiltYetIsSaidAndBuilt relies on nothing being
        // indexed at this point.
        makeIndex();
    }
    void cleanup()
    {
        m_fullText.reset();
        fx.reset();
    }

    void findsInflectedPhraseAndOpensIt()
    {
        updateIndex();
        RecordingPresenter presenter;
        RecordingPlatform platform;
        TZnajdzDokument window(nullptr, m_fullText.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(Control<QCheckBox>(&window, "chkSzukajWTresci")->isVisible());
        // Content search is off by default; checking it shows the content grid, and the open
        // button stays disabled until there are results.
        QVERIFY(!Control<QCheckBox>(&window, "chkSzukajWTresci")->isChecked());
        QCOMPARE(Control<QCheckBox>(&window, "chkSzukajWTresci")->text(),
                 QStringLiteral("Szukaj także w &treści dokumentów"));
        Control<QCheckBox>(&window, "chkSzukajWTresci")->setChecked(true);
        QVERIFY(Control<QTableView>(&window, "grdTresc")->isVisible());
        QVERIFY(!Control<QPushButton>(&window, "btnOtworzDok")->isEnabled());

        // Another form of the words than the document has, without Polish letters, in quotes.
        search(window, QStringLiteral("\"wypowiedzenia umowy o prace\""));
        QCOMPARE(column(window, ContentResultsModel::NameColumn), QStringList{"Rozwiązanie umowy"});
        QCOMPARE(column(window, ContentResultsModel::CategoryColumn), QStringList{"Druki ds. kadrowych"});
        const QString snippet = column(window, ContentResultsModel::SnippetColumn).first();
        QVERIFY2(snippet.contains(QStringLiteral("<b>Wypowiedzenie</b> <b>umowy</b> <b>o</b> <b>pracę</b>")),
                 qPrintable(snippet));
        QVERIFY(Control<QPushButton>(&window, "btnOtworzDok")->isEnabled());
        // Centre of the first cell: the click selects the row and the double click opens it,
        // recorded with the path joined to the fixture folder.
        const QPoint cell = Control<QTableView>(&window, "grdTresc")
                                ->visualRect(Control<QTableView>(&window, "grdTresc")->model()->index(0, 0))
                                .center();
        QTest::mouseClick(Control<QTableView>(&window, "grdTresc")->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(Control<QTableView>(&window, "grdTresc")->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(platform.openedDocuments,
                 QStringList{fx->folder() + QStringLiteral("dane/Kadry/Umowy/Porozumienie.rtf")});

        // My documents are searched too, and opened by their full path.
        search(window, QStringLiteral("umowa najmu"));
        QCOMPARE(column(window, ContentResultsModel::NameColumn), QStringList{"Notatka"});
        QCOMPARE(column(window, ContentResultsModel::CategoryColumn), QStringList{"Moje dokumenty"});
        QTest::mouseClick(Control<QPushButton>(&window, "btnOtworzDok"), Qt::LeftButton);
        QCOMPARE(platform.openedDocuments.last(), fx->folder() + QStringLiteral("MyDocuments/notatka.txt"));

        // No hit gives exactly one message and disables the open button again.
        search(window, QStringLiteral("fotosynteza"));
        QCOMPARE(presenter.texts(), QStringList{"Nie znaleziono danych ..."});
        QVERIFY(!Control<QPushButton>(&window, "btnOtworzDok")->isEnabled());

        // The name search is as it was, and the choice is remembered for the next window.
        Control<QCheckBox>(&window, "chkSzukajWTresci")->setChecked(false);
        QVERIFY(Control<QTableView>(&window, "grdMain")->isVisible());
        search(window, QStringLiteral("oświad"));
        QCOMPARE(columnValues(window.dataModule()->qrySzuk, QStringLiteral("NAZWA")), QStringList{"Oświadczenie"});
        // Checked again before closing, so the second window must start with content search on.
        Control<QCheckBox>(&window, "chkSzukajWTresci")->setChecked(true);
        window.close();
        TZnajdzDokument second(nullptr, m_fullText.get());
        QVERIFY(Control<QCheckBox>(&second, "chkSzukajWTresci")->isChecked());
    }

    void withoutIndexOnlyNamesAreSearched()
    {
        TZnajdzDokument window;
        window.show();
        QVERIFY(!Control<QCheckBox>(&window, "chkSzukajWTresci")->isVisible());
        QVERIFY(Control<QTableView>(&window, "grdMain")->isVisible());
    }

    // The engine plugin missing from the program's folder: updates end with the error, searches
    // say it, nothing crashes.
    void missingEngineIsReported()
    {
        // Points plugin loading at an empty folder so the engine cannot load, and restores the
        // paths before QVERIFY, so a failed wait does not leave them changed for later tests.
        const QStringList paths = QCoreApplication::libraryPaths();
        QTemporaryDir empty;
        QCoreApplication::setLibraryPaths({empty.path()});
        makeIndex();
        // Both expected warnings are registered before the update that prints them.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("The full-text engine cannot be loaded"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("was not updated: nie można wczytać modułu"));
        QSignalSpy finished(m_fullText.get(), &FullTextCatalogue::updateFinished);
        m_fullText->requestUpdate();
        const bool ended = finished.wait(10000);
        QCoreApplication::setLibraryPaths(paths);
        QVERIFY(ended);

        RecordingPresenter presenter;
        TZnajdzDokument window(nullptr, m_fullText.get());
        Control<QCheckBox>(&window, "chkSzukajWTresci")->setChecked(true);
        search(window, QStringLiteral("umowa"));
        QCOMPARE(presenter.texts().size(), 1);
        QVERIFY2(presenter.texts().first().contains(QStringLiteral("nie można wczytać modułu wyszukiwania w treści")),
                 qPrintable(presenter.texts().first()));
    }

    void indexNotBuiltYetIsSaidAndBuilt()
    {
        RecordingPresenter presenter;
        TZnajdzDokument window(nullptr, m_fullText.get());
        Control<QCheckBox>(&window, "chkSzukajWTresci")->setChecked(true);
        QSignalSpy finished(m_fullText.get(), &FullTextCatalogue::updateFinished);
        // Searching before any update gives one message saying the index is being built, and
        // starts an update.
        search(window, QStringLiteral("umowa"));
        QCOMPARE(presenter.texts().size(), 1);
        QVERIFY2(presenter.texts().first().startsWith(QStringLiteral("Indeks treści dokumentów jest dopiero budowany")),
                 qPrintable(presenter.texts().first()));
        // The update may already have finished by now, so either state passes.
        QVERIFY(m_fullText->isUpdating() || finished.size() > 0);
        QVERIFY(finished.size() > 0 || finished.wait(60000));
        search(window, QStringLiteral("umowa"));
        // Once built, "umowa" matches the RTF and the note ("umowę"), but not the PDF: 2 rows.
        QCOMPARE(Control<QTableView>(&window, "grdTresc")->model()->rowCount(), 2);
    }

    void unreadableDocumentsAreCountedInTheWindow()
    {
        // The file does not exist, so the update logs a warning and the window's label counts 1
        // unread document.
        fx->addDocument(3, QStringLiteral("Druki ds. kadrowych"), QStringLiteral("Inne"), QStringLiteral("Brakujący"),
                        QStringLiteral("dane/Kadry/Inne/brak.docx"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not indexed: Brakujący .*does not exist"));
        updateIndex();
        TZnajdzDokument window(nullptr, m_fullText.get());
        QCOMPARE(Control<QLabel>(&window, "lblIndeks")->text(),
                 QStringLiteral("Nieodczytane dokumenty: 1 (lista w dzienniku programu)"));
    }

    // The program's index lives in the user's cache folder and is first updated after the main
    // window has been painted.
    void programUpdatesItsIndexAfterTheFirstPaint()
    {
        // Test mode keeps the cache location apart from the user's, and the scope guard removes
        // the index folder even if a check fails.
        QStandardPaths::setTestModeEnabled(true);
        QWidget window;
        FullTextStartup startup(&window);
        FullTextCatalogue *fullText = startup.catalogue();
        const QString folder = fullText->indexFolder();
        const auto removeIndex = qScopeGuard([folder] { QDir(folder).removeRecursively(); });
        QVERIFY(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/fulltext/"));
        // The startup's index folder equals the one derived from the fixture database.
        QCOMPARE(folder, FullTextCatalogue::IndexFolder(fx->db));
        QSignalSpy finished(fullText, &FullTextCatalogue::updateFinished);
        // With the window never shown, 200 ms pass with no update started.
        QTest::qWait(200);
        QVERIFY(!fullText->isUpdating() && finished.isEmpty());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Exposure alone does not start the update at once; updateFinished arrives later.
        QVERIFY(!fullText->isUpdating());
        QVERIFY(finished.wait(60000));
        // Three files are indexed: the RTF, the PDF and the note.
        QCOMPARE(fullText->lastSummary().indexed, 3);
        QCOMPARE(fullText->find(QStringLiteral("niekaralność"), 25).size(), 1);
    }

    void importInTheAdministrationPanelUpdatesTheIndex()
    {
        updateIndex();
        // A new HTML file under dane/Nowe/Podatki is the one document the import adds.
        writeBytes(fx->folder() + QStringLiteral("dane/Nowe/Podatki/pit.html"),
                   "<html><body>Zeznanie podatkowe PIT-37 za rok ubiegły</body></html>");
        fx->setGenerator(QStringLiteral("g_kompo"), 100);
        RecordingPresenter presenter;
        // The panel's folder chooser is answered with dane/Nowe from this queue.
        presenter.foldersToChoose.enqueue(fx->folder() + QStringLiteral("dane/Nowe"));
        QSignalSpy finished(m_fullText.get(), &FullTextCatalogue::updateFinished);
        TPanelAdm panel(nullptr, m_fullText.get());
        QTest::mouseClick(Control<QPushButton>(&panel, "btnDodajPK"), Qt::LeftButton);
        QVERIFY2(presenter.texts().isEmpty(), qPrintable(presenter.texts().join('\n')));
        // Two fixture documents plus the imported one; the import also triggers an index update,
        // after which "zeznania podatkowego" finds "Zeznanie podatkowe".
        QCOMPARE(fx->count(QStringLiteral("kompo")), 3);
        QVERIFY(finished.wait(60000));
        QCOMPARE(m_fullText->find(QStringLiteral("zeznania podatkowego"), 25).size(), 1);
    }
};

KOMPENDO_TEST_MAIN(TestContentSearch)
#include "tst_contentsearch.moc"
