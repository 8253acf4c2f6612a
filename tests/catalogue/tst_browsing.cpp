/*
 * Tests the document module's category browsing on a fixture database. init fills the fixture with
 * subcategories (by group number) and documents (by category name and subcategory name), then
 * builds the module, and cleanup destroys them in reverse order. ShowCategory takes a command's
 * group and category name: the group picks the rows in qryPodKat and the name picks the rows in
 * qryPliki. FilterBySubcategory then narrows qryPliki to the current qryPodKat row, using the
 * category last shown. The last test checks key generation, ordering and editing in the
 * my-documents query.
 */
#include "CatalogueFixture.h"
#include "Recorders.h"
#include "TestMain.h"
#include "catalogue/CategoryCommands.h"
#include "catalogue/DocumentsModule.h"

class TestBrowsing : public QObject
{
    Q_OBJECT

    std::unique_ptr<CatalogueFixture> fx;
    // Created in init only after the fixture rows exist, and released in cleanup before the
    // fixture.
    std::unique_ptr<TdmfDocs> dm;

    // Both helpers read one column of the module's current query rows, in query order, so
    // comparisons also check sorting.
    QStringList subcategories() const { return columnValues(dm->qryPodKat, QStringLiteral("KAT")); }
    QStringList documents() const { return columnValues(dm->qryPliki, QStringLiteral("NAZWA")); }

    // Linear search by caption that returns the first match, and throws rather than returning a
    // reference to nothing when no caption matches.
    static const CategoryItem &entry(std::span<const CategoryItem> table, const QString &caption)
    {
        for (const CategoryItem &command : table) {
            if (command.captionText() == caption)
                return command;
        }
        throw std::invalid_argument("no such category command");
    }

private slots:
    void init()
    {
        fx = std::make_unique<CatalogueFixture>();
        // Group 5 is "Druki ds. prawnych" in the command set and PIP (category "PIT") on the dock.
        fx->addSubcategory(1, 5, QStringLiteral("Zeznania roczne"));
        fx->addSubcategory(2, 5, QStringLiteral("Ulgi"));
        fx->addSubcategory(3, 2, QStringLiteral("Wnioski"));
        fx->addSubcategory(4, 16, QStringLiteral("Stawki VAT"));
        fx->addDocument(1, QStringLiteral("PIT"), QStringLiteral("Zeznania roczne"), QStringLiteral("PIT-37"));
        fx->addDocument(2, QStringLiteral("PIT"), QStringLiteral("Zeznania roczne"), QStringLiteral("PIT-36"));
        fx->addDocument(3, QStringLiteral("PIT"), QStringLiteral("Ulgi"), QStringLiteral("Ulga na dzieci"));
        // A document with an empty subcategory still appears when its category is shown
        // unfiltered.
        fx->addDocument(4, QStringLiteral("PIT"), QStringLiteral(""), QStringLiteral("Bez podkategorii"));
        fx->addDocument(5, QStringLiteral("Druki ds. prawnych"), QStringLiteral("Zeznania roczne"),
                        QStringLiteral("Pełnomocnictwo"));
        fx->addDocument(6, QStringLiteral("Druki ds. podatkowych"), QStringLiteral("Wnioski"),
                        QStringLiteral("Wniosek o zwrot"));
        fx->addDocument(7, QStringLiteral("Druki ds. firmowych"), QStringLiteral("Wnioski"),
                        QStringLiteral("Wniosek o wpis"));
        fx->addDocument(8, QStringLiteral("Wskaźniki i stawki"), QStringLiteral("Stawki VAT"),
                        QStringLiteral("Żywność"));
        fx->addDocument(9, QStringLiteral("Wskaźniki i stawki"), QStringLiteral("Stawki VAT"), QStringLiteral("Łódki"));
        fx->addDocument(10, QStringLiteral("Wskaźniki i stawki"), QStringLiteral("Stawki VAT"),
                        QStringLiteral("Zboże"));
        dm = std::make_unique<TdmfDocs>();
    }
    void cleanup()
    {
        // Resets the module first, so its queries are gone before the fixture they read from.
        dm.reset();
        fx.reset();
    }

    void categoryCommands_data()
    {
        QTest::addColumn<bool>("dock");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("subcategories");
        QTest::addColumn<QStringList>("documents");
        // Expected in name order: "Ulgi" before "Zeznania roczne", although they were inserted the
        // other way round.
        const QStringList group5 = {"Ulgi", "Zeznania roczne"};
        QTest::newRow("dock PIP lists PIT")
            << true << "PIP" << group5 << QStringList{"Bez podkategorii", "PIT-36", "PIT-37", "Ulga na dzieci"};
        // Same group as the PIP row, so the same subcategories, but the documents follow the
        // category name, leaving only "Pełnomocnictwo".
        QTest::newRow("command set, same group, own name")
            << false << "Druki ds. prawnych" << group5 << QStringList{"Pełnomocnictwo"};
        QTest::newRow("dock number 2 with the name of command 4")
            << true << "Druki ds. podatkowych" << QStringList{"Wnioski"} << QStringList{"Wniosek o zwrot"};
        QTest::newRow("command set number 2")
            << false << "Druki ds. firmowych" << QStringList{"Wnioski"} << QStringList{"Wniosek o wpis"};
        // Polish collation, not code points: by code point Z (0x5A) < Ł (0x141) < Ż (0x17B) would
        // give Zboże, Łódki, Żywność, but the expected order is Łódki, Zboże, Żywność.
        QTest::newRow("command set Wskaźniki uses 16, Polish order")
            << false << "Wskaźniki i stawki" << QStringList{"Stawki VAT"} << QStringList{"Łódki", "Zboże", "Żywność"};
        // No subcategory was added under group 8, so the list is empty, while the documents still
        // match by category name.
        QTest::newRow("dock Wskaźniki uses 8")
            << true << "Wskaźniki i stawki" << QStringList{} << QStringList{"Łódki", "Zboże", "Żywność"};
        QTest::newRow("BHP has nothing") << true << "BHP" << QStringList{} << QStringList{};
    }
    void categoryCommands()
    {
        QFETCH(bool, dock);
        QFETCH(QString, caption);
        QFETCH(QStringList, subcategories);
        QFETCH(QStringList, documents);
        // The dock flag picks which command table the caption is looked up in.
        const CategoryItem &command = entry(dock ? DockCategories() : CommandSetCategories(), caption);
        dm->ShowCategory(command.group, command.categoryName());
        QCOMPARE(this->subcategories(), subcategories);
        QCOMPARE(this->documents(), documents);
        // The module keeps the shown name, which FilterBySubcategory later uses (see
        // filterUsesTheLatestCategory).
        QCOMPARE(dm->CurrentCategory(), command.categoryName());
    }

    void commandTablesAsListed()
    {
        QCOMPARE(CommandSetCategories().size(), size_t(17));
        QCOMPARE(DockCategories().size(), size_t(10));
        for (const CategoryItem &command : CommandSetCategories()) {
            // In the command set the caption always equals the category name; on the dock they may
            // differ, as the checks below show.
            QVERIFY(command.group != 11);
            QCOMPARE(command.captionText(), command.categoryName());
        }
        QCOMPARE(entry(DockCategories(), "BHP").group, 66);
        QCOMPARE(entry(DockCategories(), "Walka z kryzysem").categoryName(), QStringLiteral("Poradnik antyktyzysowy"));
        QCOMPARE(entry(DockCategories(), "Urząd Skarbowy").categoryName(), QStringLiteral("Urząd skarbowy"));
    }

    void subcategoryNarrowsTheDocuments()
    {
        dm->ShowCategory(5, QStringLiteral("PIT"));
        // locate moves qryPodKat's current row, and FilterBySubcategory reads that row.
        QVERIFY(dm->qryPodKat->locate(QStringLiteral("KAT"), QStringLiteral("Zeznania roczne")));
        dm->FilterBySubcategory();
        QCOMPARE(documents(), (QStringList{"PIT-36", "PIT-37"}));
        // After filtering, the current record is the first in order, PIT-36.
        QCOMPARE(dm->qryPliki->value(QStringLiteral("SCIEZKA")).toString(), QStringLiteral("dane/PIT-36.doc"));
    }

    void filterUsesTheLatestCategory()
    {
        dm->ShowCategory(2, QStringLiteral("Druki ds. podatkowych"));
        // The second call replaces the first, so the filter uses "Druki ds. prawnych", and the
        // group 5 "Zeznania roczne" documents under PIT are left out.
        dm->ShowCategory(5, QStringLiteral("Druki ds. prawnych"));
        QVERIFY(dm->qryPodKat->locate(QStringLiteral("KAT"), QStringLiteral("Zeznania roczne")));
        dm->FilterBySubcategory();
        QCOMPARE(documents(), QStringList{"Pełnomocnictwo"});
    }

    void emptySubcategoryListFiltersByEmptyName()
    {
        // Added after the module was built but before ShowCategory, so the show queries still read
        // them.
        fx->addDocument(11, QStringLiteral("ZUS"), QStringLiteral("Składki"), QStringLiteral("Deklaracja"));
        fx->addDocument(12, QStringLiteral("ZUS"), QStringLiteral(""), QStringLiteral("Zgłoszenie"));
        // Group 9 has no subcategories, so nothing is current in qryPodKat and both ZUS documents
        // show unfiltered.
        dm->ShowCategory(9, QStringLiteral("ZUS"));
        QCOMPARE(subcategories(), QStringList{});
        QCOMPARE(documents(), (QStringList{"Deklaracja", "Zgłoszenie"}));
        // With no current subcategory the filter matches the empty name, keeping only
        // "Zgłoszenie".
        dm->FilterBySubcategory();
        QCOMPARE(documents(), QStringList{"Zgłoszenie"});
    }

    void renamedSubcategoryShowsNoDocuments()
    {
        // Documents refer to their subcategory by text, so after renaming the tree2 row,
        // "Zeznania" matches no document.
        fx->exec(QStringLiteral("UPDATE tree2 SET KAT = 'Zeznania' WHERE TR_ID = 1"));
        dm->ShowCategory(5, QStringLiteral("PIT"));
        QVERIFY(dm->qryPodKat->locate(QStringLiteral("KAT"), QStringLiteral("Zeznania")));
        dm->FilterBySubcategory();
        QCOMPARE(documents(), QStringList{});
    }

    void myDocumentsKeysAndOrder()
    {
        // With the generator set to 70, the two appended rows get keys 70 (alfa) and 71 (beta).
        fx->setGenerator(QStringLiteral("g_mydocs"), 70);
        dm->qryMojeDok->open();
        for (const QString &name : {QStringLiteral("alfa"), QStringLiteral("beta")}) {
            dm->qryMojeDok->append();
            dm->qryMojeDok->setValue(QStringLiteral("MD_NAME"), name);
            dm->qryMojeDok->setValue(QStringLiteral("MD_PATH"),
                                     QStringLiteral("/dok/") + name + QStringLiteral(".odt"));
            dm->qryMojeDok->post();
        }
        // Closing and reopening re-reads the rows from the database, including their generated
        // keys.
        dm->qryMojeDok->close();
        dm->qryMojeDok->open();
        // The reopened list puts beta (71) ahead of alfa (70).
        QCOMPARE(columnValues(dm->qryMojeDok, QStringLiteral("MD_NAME")), (QStringList{"beta", "alfa"}));
        QCOMPARE(columnValues(dm->qryMojeDok, QStringLiteral("MD_ID")), (QStringList{"71", "70"}));
        // Edits the current row (beta) to gamma and posts it, then deletes it, so only alfa is
        // left in the table.
        dm->qryMojeDok->setValue(QStringLiteral("MD_NAME"), QStringLiteral("gamma"));
        dm->qryMojeDok->post();
        dm->qryMojeDok->remove();
        QCOMPARE(fx->scalar(QStringLiteral("SELECT LIST(MD_NAME) FROM mydocs")).toString(), QStringLiteral("alfa"));
    }
};

KOMPENDO_TEST_MAIN(TestBrowsing)
#include "tst_browsing.moc"
