/*
 * Tests the TdmfKatDok catalogue module against a fresh CatalogueFixture for each test. The
 * module's lists are chained master to detail: the category qryKat, its subcategories qryTree2,
 * and their documents qryKompo. New keys come from the generators g_tree2 and g_kompo. Most tests
 * first call openOnSubcategory, which seeds subcategories and generator values, opens the
 * catalogue and positions both lists. The tests then append rows, call AddFiles or ClearCatalogue,
 * and read kompo back with storedDocument. That reading goes straight to the database, so the
 * checks see what was written, not what the datasets show.
 */
#include "CatalogueFixture.h"
#include "Recorders.h"
#include "TestMain.h"
#include "catalogue/CatalogueModule.h"

#include <QDir>
#include <QFileInfo>

class TestKatDok : public QObject
{
    Q_OBJECT

    std::unique_ptr<CatalogueFixture> fx;
    // Reset before the fixture in cleanup.
    std::unique_ptr<TdmfKatDok> dm;

    // Opens the catalogue on category 7 and its subcategory "Umowy najmu" (TR_ID 40).
    void openOnSubcategory()
    {
        fx->addSubcategory(40, 7, QStringLiteral("Umowy najmu"));
        // Belongs to category 3, so it must not appear among category 7's subcategories.
        fx->addSubcategory(41, 3, QStringLiteral("Kadry"));
        // Sets the next keys: the first new subcategory gets TR_ID 100 and the first new document
        // gets KMP_ID 500.
        fx->setGenerator(QStringLiteral("g_tree2"), 100);
        fx->setGenerator(QStringLiteral("g_kompo"), 500);
        dm->OpenCatalogue();
        // A failed QVERIFY in this helper returns only from the helper; the calling test keeps
        // running but is already marked failed.
        QVERIFY(dm->qryKat->locate(QStringLiteral("KAT_ID"), 7));
        QVERIFY(dm->qryTree2->locate(QStringLiteral("TR_ID"), 40));
    }

    struct StoredDocument
    {
        int trId;
        QString category, subcategory, path, name;
    };
    StoredDocument storedDocument(int id) const
    {
        QSqlQuery query(fx->db);
        query.prepare(
            QStringLiteral("SELECT KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA FROM kompo WHERE KMP_ID = ?"));
        query.addBindValue(id);
        ExecOrThrow(query);
        // Returning {} value-initializes the struct, so a missing row reads as trId 0 with empty
        // strings.
        if (!query.next())
            return {};
        return {query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(), query.value(3).toString(),
                query.value(4).toString()};
    }

private slots:
    void init()
    {
        fx = std::make_unique<CatalogueFixture>();
        dm = std::make_unique<TdmfKatDok>();
    }
    void cleanup()
    {
        dm.reset();
        fx.reset();
    }

    void listsFollowTheirMasters()
    {
        fx->addSubcategory(42, 7, QStringLiteral("Umowy o dzieło"));
        fx->addDocument(1, QStringLiteral("Druki ds. umów"), QStringLiteral("Umowy najmu"),
                        QStringLiteral("Najem lokalu"));
        // Puts every kompo row under subcategory 40, so that subcategory has a known document.
        fx->exec(QStringLiteral("UPDATE kompo SET KMP_TR_ID = 40"));
        openOnSubcategory();
        QCOMPARE(dm->qryTree2->recordCount(), 2);
        QVERIFY(dm->qryTree2->locate(QStringLiteral("TR_ID"), 40));
        QCOMPARE(columnValues(dm->qryKompo, QStringLiteral("NAZWA")), QStringList{QStringLiteral("Najem lokalu")});
        // Moving to subcategory 42 refetches the documents, and none are listed; its ID1 is
        // category 7.
        QVERIFY(dm->qryTree2->locate(QStringLiteral("TR_ID"), 42));
        QCOMPARE(dm->qryKompo->recordCount(), 0);
        QCOMPARE(dm->qryTree2->value(QStringLiteral("ID1")).toInt(), 7);
    }

    void newSubcategoryAndDocumentGetKeysAndNames()
    {
        openOnSubcategory();
        dm->qryTree2->append();
        // The new subcategory takes the current category's key as the string "7" and its TR_ID
        // from g_tree2.
        QCOMPARE(dm->qryTree2->value(QStringLiteral("ID")).toString(), QStringLiteral("7"));
        QCOMPARE(dm->qryTree2->value(QStringLiteral("TR_ID")).toInt(), 100);
        dm->qryTree2->setValue(QStringLiteral("KAT"), QStringLiteral("Umowy zlecenia"));
        dm->qryTree2->post();
        QCOMPARE(fx->scalar(QStringLiteral("SELECT ID FROM tree2 WHERE TR_ID = 100")).toString(), QStringLiteral("7"));

        dm->qryKompo->append();
        // The new document takes KMP_ID 500 from g_kompo; on post, its category and subcategory
        // names are copied from the current master rows.
        QCOMPARE(dm->qryKompo->value(QStringLiteral("KMP_ID")).toInt(), 500);
        dm->qryKompo->setValue(QStringLiteral("NAZWA"), QStringLiteral("Zlecenie"));
        dm->qryKompo->post();
        const StoredDocument stored = storedDocument(500);
        QCOMPARE(stored.trId, 100);
        QCOMPARE(stored.category, QStringLiteral("Druki ds. umów"));
        QCOMPARE(stored.subcategory, QStringLiteral("Umowy zlecenia"));
        QCOMPARE(stored.name, QStringLiteral("Zlecenie"));
    }

    void addFiles_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("storedPath");
        QTest::addColumn<QString>("name");
        // The stored path is the part after the fixture folder; the name is the file name without
        // its last extension, so "umowa.v2.doc" gives "umowa.v2", and a dot in a folder name does
        // not count.
        QTest::newRow("below the program") << "dane/A/B/x.doc"
                                           << "dane/A/B/x.doc"
                                           << "x";
        QTest::newRow("several dots") << "dane/A/umowa.v2.doc"
                                      << "dane/A/umowa.v2.doc"
                                      << "umowa.v2";
        QTest::newRow("no extension") << "dane/A/regulamin"
                                      << "dane/A/regulamin"
                                      << "regulamin";
        QTest::newRow("dot in a folder only") << "dane/A.B/regulamin"
                                              << "dane/A.B/regulamin"
                                              << "regulamin";
        QTest::newRow("Polish letters") << "dane/Łódź/Wniosek źródłowy.odt"
                                        << "dane/Łódź/Wniosek źródłowy.odt"
                                        << "Wniosek źródłowy";
    }
    void addFiles()
    {
        QFETCH(QString, relative);
        QFETCH(QString, storedPath);
        QFETCH(QString, name);
        openOnSubcategory();
        dm->AddFiles({fx->folder() + relative});
        const StoredDocument stored = storedDocument(500);
        QCOMPARE(stored.path, storedPath);
        QCOMPARE(stored.name, name);
        QCOMPARE(stored.trId, 40);
        QCOMPARE(stored.category, QStringLiteral("Druki ds. umów"));
        QCOMPARE(stored.subcategory, QStringLiteral("Umowy najmu"));
    }

    void addFilesCutsForeignPathsByTheFolderLength()
    {
        openOnSubcategory();
        // The first folder().size() characters are dropped whatever they are: a run of '/'
        // followed by "inne/a.doc" is stored as "inne/a.doc".
        const QString foreign = QStringLiteral("/").repeated(fx->folder().size()) + QStringLiteral("inne/a.doc");
        const QString windows = QString(fx->folder().size(), QLatin1Char('C')) + QStringLiteral("dane\\A\\B\\x.doc");
        dm->AddFiles({foreign, windows});
        QCOMPARE(storedDocument(500).path, QStringLiteral("inne/a.doc"));
        // Backslashes stay in the stored path, yet the name is still "x", so '\\' also separates
        // folders when the name is taken.
        QCOMPARE(storedDocument(501).path, QStringLiteral("dane\\A\\B\\x.doc"));
        QCOMPARE(storedDocument(501).name, QStringLiteral("x"));
    }

    void addFilesInListOrderAndNothingForAnEmptyList()
    {
        openOnSubcategory();
        // An empty list writes nothing and uses no key, so the next file still gets 500.
        dm->AddFiles({});
        QCOMPARE(fx->count(QStringLiteral("kompo")), 0);
        // Keys follow list order: b.doc takes 500 and a.doc takes 501.
        dm->AddFiles({fx->folder() + QStringLiteral("dane/b.doc"), fx->folder() + QStringLiteral("dane/a.doc")});
        QCOMPARE(storedDocument(500).name, QStringLiteral("b"));
        QCOMPARE(storedDocument(501).name, QStringLiteral("a"));
        QCOMPARE(dm->qryKompo->recordCount(), 2);
    }

    void addFilesStopsAtTheFirstFailure()
    {
        openOnSubcategory();
        const QString tooLong
            = fx->folder() + QStringLiteral("dane/") + QString(300, QLatin1Char('x')) + QStringLiteral(".doc");
        // The overlong path makes the insert throw DbError; a.doc before it stays stored, and
        // c.doc after it is never added.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 dm->AddFiles({fx->folder() + QStringLiteral("dane/a.doc"), tooLong,
                                               fx->folder() + QStringLiteral("dane/c.doc")}));
        QCOMPARE(fx->count(QStringLiteral("kompo")), 1);
        QCOMPARE(storedDocument(500).name, QStringLiteral("a"));
    }

    void clearCatalogueKeepsCategoriesAndGenerators()
    {
        openOnSubcategory();
        dm->AddFiles({fx->folder() + QStringLiteral("dane/a.doc")});
        const int categories = fx->count(QStringLiteral("kategorie"));
        // Empties kompo and tree2 but keeps the categories and both generators.
        dm->ClearCatalogue();
        QCOMPARE(fx->count(QStringLiteral("kompo")), 0);
        QCOMPARE(fx->count(QStringLiteral("tree2")), 0);
        QCOMPARE(fx->count(QStringLiteral("kategorie")), categories);
        // g_kompo moves on past the 500 used above; g_tree2 is still 100, since no subcategory was
        // added.
        QCOMPARE(NextId(QStringLiteral("g_kompo"), fx->db), 501);
        QCOMPARE(NextId(QStringLiteral("g_tree2"), fx->db), 100);
    }
};

KOMPENDO_TEST_MAIN(TestKatDok)
#include "tst_katdok.moc"
