/*
 * Tests the documents page, which shows two one-column grids: subcategories in DBAdvGrid10 and
 * document names in DBAdvGrid7, bound to a TdmfDocs module over a CatalogueFixture database. init
 * seeds category 5 with two subcategories and three documents, writes a file for PIT-37 only, then
 * binds and shows the page. The tests call ShowCategory on the module and then click the grids. A
 * click on a subcategory narrows the document list. A double click on a document either opens its
 * file through the recording platform or reports it missing through the recording presenter.
 * cleanup frees the page before the module and the fixture it reads.
 */
#include "CatalogueFixture.h"
#include "Controls.h"
#include "Recorders.h"
#include "TestMain.h"
#include "catalogue/DocumentsModule.h"
#include "catalogue/DocumentsPage.h"

#include <QAbstractItemModel>
#include <QSplitter>
#include <QTableView>

class TestDocumentsPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<CatalogueFixture> fx;
    // Reset after the page in cleanup, because the page stays bound to this module.
    std::unique_ptr<TdmfDocs> dm;
    std::unique_ptr<DocumentsPage> page;

    // Reads column 0 of every model row in order, which is what the grid lists.
    static QStringList shown(QTableView *grid)
    {
        QStringList values;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            values.append(grid->model()->index(row, 0).data().toString());
        return values;
    }

    // visualRect is in viewport coordinates, so the tests send clicks at this point to the
    // viewport.
    static QPoint cellCentre(QTableView *grid, int row)
    {
        return grid->visualRect(grid->model()->index(row, 0)).center();
    }

private slots:
    void init()
    {
        fx = std::make_unique<CatalogueFixture>();
        fx->addSubcategory(1, 5, QStringLiteral("Zeznania"));
        fx->addSubcategory(2, 5, QStringLiteral("Ulgi"));
        fx->addDocument(1, QStringLiteral("PIT"), QStringLiteral("Zeznania"), QStringLiteral("PIT-37"),
                        QStringLiteral("dane\\PIT\\Zeznania\\PIT-37.pdf"));
        // Given no path here; the missing-file message later shows it as dane/Ulga na dzieci.doc,
        // and no file is written for it.
        fx->addDocument(2, QStringLiteral("PIT"), QStringLiteral("Ulgi"), QStringLiteral("Ulga na dzieci"));
        // An empty subcategory: this document belongs to none and is shown when the subcategory
        // list is empty.
        fx->addDocument(3, QStringLiteral("PIT"), QStringLiteral(""), QStringLiteral("Ogólne"));
        // Written with '/', while the stored path uses '\\'; opening must still find it.
        fx->writeFile(QStringLiteral("dane/PIT/Zeznania/PIT-37.pdf"));
        dm = std::make_unique<TdmfDocs>();
        page = std::make_unique<DocumentsPage>();
        page->resize(600, 500);
        page->BindDocuments(dm.get());
        page->show();
        // Waits until the window is exposed so the cells are laid out and the mouse clicks hit
        // them.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    void cleanup()
    {
        page.reset();
        dm.reset();
        fx.reset();
    }

    void layoutAndTitles()
    {
        QCOMPARE(Control<QTableView>(page, "DBAdvGrid10")->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Podkategorie"));
        QCOMPARE(Control<QTableView>(page, "DBAdvGrid7")->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Nazwa dokumentu"));
        QCOMPARE(Control<QTableView>(page, "DBAdvGrid10")->model()->columnCount(), 1);
        QCOMPARE(Control<QTableView>(page, "DBAdvGrid7")->model()->columnCount(), 1);
        QCOMPARE(Control<QSplitter>(page, "Splitter1")->sizes().first(), 200);
        // Before ShowCategory, nothing is listed in either grid.
        QVERIFY(Control<QTableView>(page, "DBAdvGrid10")->model()->rowCount() == 0
                && Control<QTableView>(page, "DBAdvGrid7")->model()->rowCount() == 0);
    }

    void clickNarrowsAndDoubleClickOpens()
    {
        RecordingPresenter presenter;
        RecordingPlatform platform;
        dm->ShowCategory(5, QStringLiteral("PIT"));
        // Both lists are sorted by name: Ulgi comes before Zeznania, and all three documents show
        // until a subcategory is clicked.
        QCOMPARE(shown(Control<QTableView>(page, "DBAdvGrid10")), (QStringList{"Ulgi", "Zeznania"}));
        QCOMPARE(shown(Control<QTableView>(page, "DBAdvGrid7")), (QStringList{"Ogólne", "PIT-37", "Ulga na dzieci"}));

        // Row 1 is Zeznania, which narrows the documents to PIT-37.
        QTest::mouseClick(Control<QTableView>(page, "DBAdvGrid10")->viewport(), Qt::LeftButton, {},
                          cellCentre(Control<QTableView>(page, "DBAdvGrid10"), 1));
        QCOMPARE(shown(Control<QTableView>(page, "DBAdvGrid7")), QStringList{"PIT-37"});

        // A single click first makes the row current; the double click then opens it.
        QTest::mouseClick(Control<QTableView>(page, "DBAdvGrid7")->viewport(), Qt::LeftButton, {},
                          cellCentre(Control<QTableView>(page, "DBAdvGrid7"), 0));
        QTest::mouseDClick(Control<QTableView>(page, "DBAdvGrid7")->viewport(), Qt::LeftButton, {},
                           cellCentre(Control<QTableView>(page, "DBAdvGrid7"), 0));
        QCOMPARE(presenter.texts(), QStringList{});
        // The stored backslashes become '/' and are joined to the fixture folder; no message is
        // shown.
        QCOMPARE(platform.openedDocuments, QStringList{fx->folder() + QStringLiteral("dane/PIT/Zeznania/PIT-37.pdf")});

        // Row 0 is Ulgi, whose only document has no file on disk.
        QTest::mouseClick(Control<QTableView>(page, "DBAdvGrid10")->viewport(), Qt::LeftButton, {},
                          cellCentre(Control<QTableView>(page, "DBAdvGrid10"), 0));
        QCOMPARE(shown(Control<QTableView>(page, "DBAdvGrid7")), QStringList{"Ulga na dzieci"});
        QTest::mouseClick(Control<QTableView>(page, "DBAdvGrid7")->viewport(), Qt::LeftButton, {},
                          cellCentre(Control<QTableView>(page, "DBAdvGrid7"), 0));
        QTest::mouseDClick(Control<QTableView>(page, "DBAdvGrid7")->viewport(), Qt::LeftButton, {},
                           cellCentre(Control<QTableView>(page, "DBAdvGrid7"), 0));
        QCOMPARE(presenter.texts(),
                 QStringList{QStringLiteral("Plik w podanej ścieżce nie istnieje.\n Plik: ") + fx->folder()
                             + QStringLiteral("dane/Ulga na dzieci.doc.")});
        // Still only one open request, because the missing file was reported and never passed to
        // the desktop.
        QCOMPARE(platform.openedDocuments.size(), 1);
    }

    void clickInAnEmptyListShowsDocumentsWithoutSubcategory()
    {
        // Category 9 has no subcategories; the click at (20,20) hits no cell, and the list then
        // shows the document with no subcategory.
        dm->ShowCategory(9, QStringLiteral("PIT"));
        QCOMPARE(shown(Control<QTableView>(page, "DBAdvGrid10")), QStringList{});
        QTest::mouseClick(Control<QTableView>(page, "DBAdvGrid10")->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(shown(Control<QTableView>(page, "DBAdvGrid7")), QStringList{"Ogólne"});
    }
};

KOMPENDO_TEST_MAIN(TestDocumentsPage)
#include "tst_documentspage.moc"
