// The administration panel on a real document database and real folder trees below the program
// folder: the import, its failure and cancelling, rename, the deletions and the wipe.
#include "CatalogueFixture.h"
#include "Controls.h"
#include "FileAccess.h"
#include "Recorders.h"
#include "TestMain.h"
#include "catalogue/AdminPanel.h"
#include "catalogue/CatalogueImport.h"
#include "catalogue/CatalogueModule.h"
#include "catalogue/ChangeNameDialog.h"
#include "catalogue/DocumentsModule.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableView>
#include <QThread>

namespace {

// This is the name of the category that init selects. The import writes it into each document's
// KATEGORIA, and the expected rows are built from it.
const QString Category = QStringLiteral("Druki ds. umów"); // KAT_ID 7

// An ImportProgress that records what it was told and stops the import where asked.
class RecordingProgress : public ImportProgress
{
public:
    // Store counts start at zero, so -1 never matches and the import runs to its end. Setting this
    // to 3 makes importing answer false at the call that reports three stored files.
    qsizetype stopAfterFiles = -1;
    // Called with each stored count before importing answers, so a test can look at the database
    // in the middle of an import.
    std::function<void(qsizetype)> onFile;
    qsizetype lastFound = 0;
    qsizetype lastStored = 0;
    qsizetype lastTotal = 0;

    QStringList unreadable; // what unreadableFolders was told
    // This is the answer to unreadableFolders: true goes on with the readable folders, false stops
    // the import.
    bool importUnreadable = true;
    // Runs before unreadableFolders answers. The unreadable-folders test uses it to end the file
    // access as another user before anything is stored.
    std::function<void()> onUnreadable;
    QList<EarlierImport> earlier; // what completeEarlierImport was told
    // The answer given to every earlier import that is reported; each report is also kept in
    // earlier.
    bool complete = true;

    // Records the latest count of files found and always lets the search continue.
    bool searching(qsizetype filesFound) override
    {
        lastFound = filesFound;
        return true;
    }
    bool unreadableFolders(const QStringList &folders) override
    {
        unreadable = folders;
        if (onUnreadable)
            onUnreadable();
        return importUnreadable;
    }
    bool completeEarlierImport(const EarlierImport &found) override
    {
        earlier.append(found);
        return complete;
    }
    bool importing(qsizetype filesStored, qsizetype filesTotal) override
    {
        lastStored = filesStored;
        lastTotal = filesTotal;
        if (onFile)
            onFile(filesStored);
        // False asks the import to stop. With stopAfterFiles at 3, the third stored file is the
        // last one, and cancellingKeepsWhatWasImported relies on this.
        return filesStored != stopAfterFiles;
    }
};

} // namespace

// init builds a fresh fixture and panel for every test, and cleanup tears them down in reverse
// order.
class TestAdminPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<CatalogueFixture> fx;
    std::unique_ptr<TPanelAdm> panel;

    // The panel's data module, whose datasets the tests read and move between rows.
    TdmfKatDok *dm() const { return panel->dataModule(); }

    // Files (and the folders they need) below the program folder; a path ending in '/' is a folder.
    void makeTree(const QStringList &paths) const
    {
        // A path ending in '/' becomes an empty folder. Any other path becomes a one-byte file,
        // and writeFile creates its parent folders.
        for (const QString &path : paths) {
            if (path.endsWith(QLatin1Char('/')))
                QDir().mkpath(fx->folder() + path);
            else
                fx->writeFile(path);
        }
    }

    // The example tree: A with a1.doc and X/a2.doc, an empty B, and the loose file c.doc.
    void makeExampleTree() const
    {
        // The import makes A and B into subcategories. a2.doc in A/X is filed under A, while
        // c.doc, which lies directly in the chosen folder, is not stored.
        makeTree({QStringLiteral("dane/Umowy/A/a1.doc"), QStringLiteral("dane/Umowy/A/X/a2.doc"),
                  QStringLiteral("dane/Umowy/B/"), QStringLiteral("dane/Umowy/c.doc")});
    }

    // A failed locate fails the test, but QVERIFY returns only from this helper, so the caller
    // goes on.
    void chooseCategory(int id) const { QVERIFY(dm()->qryKat->locate(QStringLiteral("KAT_ID"), id)); }

    void importThroughThePanel(const QString &folder) const
    {
        // The folder dialog is answered from the RecordingPresenter's queue. Each caller creates a
        // RecordingPresenter first; without one the cast gives null and the test fails here.
        auto *presenter = dynamic_cast<RecordingPresenter *>(&Presenter());
        QVERIFY(presenter);
        // The folder must be queued before the click, because the button opens the dialog at once.
        presenter->foldersToChoose.enqueue(folder);
        QTest::mouseClick(Control<QPushButton>(panel, "btnDodajPK"), Qt::LeftButton);
    }

    // "KAT (ID)" of every subcategory, in key order.
    QStringList storedSubcategories() const
    {
        QSqlQuery query(fx->db);
        // Ordering by TR_ID lists subcategories in the order they were created.
        query.exec(QStringLiteral("SELECT KAT, ID FROM tree2 ORDER BY TR_ID"));
        QStringList rows;
        while (query.next())
            rows << QStringLiteral("%1 (%2)").arg(query.value(0).toString(), query.value(1).toString());
        return rows;
    }

    // "NAZWA|SCIEZKA|KATEGORIA|KATEGORIA2|subcategory key's name" of every document, in key order.
    QStringList storedDocuments(const QSqlDatabase &db) const
    {
        QSqlQuery query(db);
        // The LEFT JOIN keeps a document whose KMP_TR_ID matches no subcategory; its last field is
        // then empty.
        query.exec(QStringLiteral("SELECT k.NAZWA, k.SCIEZKA, k.KATEGORIA, k.KATEGORIA2, t.KAT FROM kompo k "
                                  "LEFT JOIN tree2 t ON t.TR_ID = k.KMP_TR_ID ORDER BY k.KMP_ID"));
        QStringList rows;
        while (query.next())
            rows << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                query.value(3).toString(), query.value(4).toString()}
                        .join(QLatin1Char('|'));
        return rows;
    }
    QStringList storedDocuments() const { return storedDocuments(fx->db); }

    // A second attachment sees only what is committed.
    QSqlDatabase otherConnection() const
    {
        // The clone is a separate connection named "other", so a row read through it must have
        // been committed. cleanup removes the connection name. If the clone cannot be opened,
        // qFatal ends the whole run.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(fx->db, QStringLiteral("other"));
        if (!other.open())
            qFatal("cannot open a second connection");
        return other;
    }

    static QStringList shown(QTableView *grid)
    {
        // Reads the first column's display text for every model row, which is the text the user
        // sees in the grid.
        QStringList values;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            values << grid->model()->index(row, 0).data().toString();
        return values;
    }

private slots:
    void init()
    {
        // The fixture comes first, so the database, the program path and the documents folders are
        // ready when the panel is built.
        fx = std::make_unique<CatalogueFixture>();
        panel = std::make_unique<TPanelAdm>();
        panel->show();
        // Waiting until the window is exposed gives the grids real geometry, which the clicks at
        // visualRect points below depend on.
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        chooseCategory(7);
    }
    void cleanup()
    {
        // The panel goes before the fixture, so its datasets are released before the database and
        // folders. The "other" name is removed once the test's copies of that connection are out
        // of scope.
        panel.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        fx.reset();
    }

    void windowAsTheUserSeesIt()
    {
        QCOMPARE(panel->windowTitle(), QStringLiteral("Panel administracyjny"));
        QCOMPARE(panel->size(), QSize(910, 570));
        QVERIFY(panel->windowFlags() & Qt::WindowMaximizeButtonHint);
        const QList<QPushButton *> buttons
            = {Control<QPushButton>(panel, "btnDodajPK"),    Control<QPushButton>(panel, "btnPoprawPK"),
               Control<QPushButton>(panel, "btnUsunPK"),     Control<QPushButton>(panel, "btnOtworzPlik"),
               Control<QPushButton>(panel, "btnUsunPlikPK"), Control<QPushButton>(panel, "btnUsunDB"),
               Control<QPushButton>(panel, "btnClose")};
        QStringList captions;
        // Besides collecting each caption and tooltip, the loop checks that every button lies
        // below the one before it, so the buttons are stacked in the listed order.
        for (int i = 0; i < buttons.size(); ++i) {
            captions << buttons[i]->text() + QLatin1Char('|') + buttons[i]->toolTip();
            if (i > 0)
                QVERIFY(buttons[i]->y() > buttons[i - 1]->y());
        }
        QCOMPARE(captions,
                 (QStringList{"&Dodaj pokategorie|Dodaj podkategorie wskazanej kategorii na postawie wskazanej ściezki "
                              "do folderu na dysku",
                              "&Popraw podkategorię|Popraw nazwę podkategorii", "&Usuń podkategorię|Usuń podkategorię",
                              "&Otwórz plik|Otwórz plik podkategorii", "U&suń plik|Usuń jeden plik podkategorii",
                              "Usuń &bazę danych|Usuń bazę danych", "&Zamknij|Zamknij panel administracyjny"}));
        QVERIFY(Control<QPushButton>(panel, "btnClose")->parentWidget()->width() >= 130);
        QCOMPARE(Control<QTableView>(panel, "grdKat")->height(), 192);
        QCOMPARE(Control<QTableView>(panel, "grdKat")->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Kategoria"));
        QCOMPARE(Control<QTableView>(panel, "grdPodKategoria")->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Podkategoria"));
        QCOMPARE(Control<QTableView>(panel, "grdPliki")->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Plik"));
        // The category grid shows one row for each row of the kategorie table.
        QCOMPARE(Control<QTableView>(panel, "grdKat")->model()->rowCount(), fx->count(QStringLiteral("kategorie")));
    }

    // Each grid's row indicator marks the current row, and the mark moves with it.
    void rowIndicatorFollowsTheCurrentRow()
    {
        makeExampleTree();
        RecordingPresenter presenter;
        importThroughThePanel(fx->folder() + QStringLiteral("dane/Umowy"));
        QTableView *subcategories = Control<QTableView>(panel, "grdPodKategoria");
        QTableView *files = Control<QTableView>(panel, "grdPliki");
        // The file grid is checked second and the category grid last, because clicking a category
        // row changes the other two grids.
        for (QTableView *grid : {subcategories, files, Control<QTableView>(panel, "grdKat")}) {
            const auto clickRow = [grid](int row) {
                // Scrolling to the top keeps rows 0 and 1 in view, so their visualRect centres can
                // be clicked.
                grid->scrollToTop();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->model()->index(row, 0)).center());
            };
            // After the import the empty B is current, so the file grid would have no rows;
            // clicking A's row shows a1 and a2.
            if (grid == files) // the files of subcategory A
                QTest::mouseClick(subcategories->viewport(), Qt::LeftButton, {},
                                  subcategories->visualRect(subcategories->model()->index(0, 0)).center());
            // Two rows are needed so that a marked section can be compared with a plain one.
            QVERIFY(grid->model()->rowCount() >= 2);
            QHeaderView *indicator = grid->verticalHeader();
            QVERIFY(indicator->isVisible());
            const auto section = [indicator](int row) {
                // Grabs the vertical header as an image and cuts out the strip for one row, using
                // that row's viewport position and height.
                return indicator->grab().toImage().copy(0, indicator->sectionViewportPosition(row), indicator->width(),
                                                        indicator->sectionSize(row));
            };
            clickRow(0);
            const QImage marked = section(0);
            const QImage plain = section(1);
            // The current row's strip must differ from another row's. After the click on row 1,
            // the two images are expected to swap places.
            QVERIFY2(marked != plain, grid->objectName().toLatin1());
            clickRow(1);
            QCOMPARE(section(1), marked);
            QCOMPARE(section(0), plain);
        }
    }

    void importOfTheExampleTree()
    {
        makeExampleTree();
        fx->setGenerator(QStringLiteral("g_tree2"), 30);
        RecordingPresenter presenter;
        importThroughThePanel(fx->folder() + QStringLiteral("dane/Umowy"));
        // The folder dialog was opened once, starting in the program folder's dane.
        QCOMPARE(presenter.fileDialogStartFolders, QStringList{fx->folder() + QStringLiteral("dane")});
        QCOMPARE(presenter.texts(), QStringList{});
        QCOMPARE(storedSubcategories(), (QStringList{"A (7)", "B (7)"}));
        QCOMPARE(storedDocuments(),
                 (QStringList{"a1|dane/Umowy/A/a1.doc|" + Category + "|A|A",
                              "a2|dane/Umowy/A/X/a2.doc|" + Category + "|A|A"}));
        QCOMPARE(fx->scalar(QStringLiteral("SELECT MIN(KMP_TR_ID) FROM kompo")).toInt(), 30);
        QCOMPARE(shown(Control<QTableView>(panel, "grdPodKategoria")), (QStringList{"A", "B"}));
        QCOMPARE(shown(Control<QTableView>(panel, "grdPliki")), QStringList{}); // B, the last one made, is current
        // Clicking the first subcategory row makes A current, so its two files appear in the file
        // grid.
        QTest::mouseClick(Control<QTableView>(panel, "grdPodKategoria")->viewport(), Qt::LeftButton, {},
                          Control<QTableView>(panel, "grdPodKategoria")
                              ->visualRect(Control<QTableView>(panel, "grdPodKategoria")->model()->index(0, 0))
                              .center());
        QCOMPARE(shown(Control<QTableView>(panel, "grdPliki")), (QStringList{"a1", "a2"}));
        // Committed: another attachment sees the rows.
        QCOMPARE(storedDocuments(otherConnection()).size(), 2);

        // The main window finds them the next time the category is chosen.
        TdmfDocs docs;
        // A fresh TdmfDocs reads the database again, as the main window does when the category is
        // chosen.
        docs.ShowCategory(7, Category);
        QCOMPARE(columnValues(docs.qryPodKat, QStringLiteral("KAT")), (QStringList{"A", "B"}));
        QCOMPARE(columnValues(docs.qryPliki, QStringLiteral("NAZWA")), (QStringList{"a1", "a2"}));
    }

    void hiddenSubfoldersAreSkippedHiddenFilesTaken()
    {
        // The hidden folders .kopie and A/Y/.Z are skipped, while the hidden file .ukryty.doc is
        // stored. The file in A/Y is filed under A, and no Y subcategory is made.
        makeTree({QStringLiteral("dane/Umowy/A/a1.doc"), QStringLiteral("dane/Umowy/A/.ukryty.doc"),
                  QStringLiteral("dane/Umowy/A/.kopie/stara.doc"), QStringLiteral("dane/Umowy/A/Y/.Z/z.doc"),
                  QStringLiteral("dane/Umowy/A/Y/y.odt")});
        RecordingPresenter presenter;
        importThroughThePanel(fx->folder() + QStringLiteral("dane/Umowy"));
        QCOMPARE(storedSubcategories(), QStringList{"A (7)"});
        // A folder's own files first, then those of its subfolders; no extension makes a name.
        QCOMPARE(columnValues(dm()->qryKompo, QStringLiteral("SCIEZKA")),
                 (QStringList{"dane/Umowy/A/.ukryty.doc", "dane/Umowy/A/a1.doc", "dane/Umowy/A/Y/y.odt"}));
        // The stored name is the file name without its last extension, so ".ukryty.doc" gives
        // ".ukryty".
        QCOMPARE(columnValues(dm()->qryKompo, QStringLiteral("NAZWA")), (QStringList{".ukryty", "a1", "y"}));
    }

    void aSecondImportDoublesEverything()
    {
        makeExampleTree();
        RecordingPresenter presenter;
        importThroughThePanel(fx->folder() + QStringLiteral("dane/Umowy"));
        // The same folder with a trailing separator is imported the same way, and nothing is
        // matched against what was stored before.
        importThroughThePanel(fx->folder() + QStringLiteral("dane/Umowy/"));
        QCOMPARE(storedSubcategories(), (QStringList{"A (7)", "B (7)", "A (7)", "B (7)"}));
        QCOMPARE(storedDocuments().size(), 4);
        // Each import's two documents point at the A made by that import, so four documents give
        // two distinct keys.
        QCOMPARE(fx->scalar(QStringLiteral("SELECT COUNT(DISTINCT KMP_TR_ID) FROM kompo")).toInt(), 2);
        QCOMPARE(presenter.texts(), QStringList{});
    }

    void aFolderOutsideTheProgramFolderIsRefused()
    {
        QTemporaryDir outside;
        QDir().mkpath(outside.path() + QStringLiteral("/A"));
        // Gives the outside folder a document, so the refusal is not caused by an empty folder.
        QFile(outside.path() + QStringLiteral("/A/a.doc")).open(QIODevice::WriteOnly);
        RecordingPresenter presenter;
        importThroughThePanel(outside.path());
        // The refusal names both the chosen folder and the program folder, and it is the only
        // message shown.
        QCOMPARE(presenter.texts(),
                 QStringList{QStringLiteral("Folder \"%1\" nie leży w folderze programu (%2), więc jego dokumentów nie "
                                            "można dodać do katalogu: ścieżki dokumentów są zapisywane względem "
                                            "folderu programu.\nSkopiuj dokumenty do folderu \"dane\" w folderze "
                                            "programu i wskaż folder tam.")
                                 .arg(outside.path(), fx->folder())});
        QCOMPARE(fx->count(QStringLiteral("tree2")), 0);
        QCOMPARE(fx->count(QStringLiteral("kompo")), 0);
    }

    void pathInProgramFolder_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        // %F stands for the program folder, which ends with a separator, and %N for that folder's
        // name. An empty expected value means the path is refused.
        QTest::newRow("below") << "%Fdane/Umowy"
                               << "%Fdane/Umowy";
        // ".." segments are resolved and the trailing separator is dropped.
        QTest::newRow("trailing separator and dots") << "%Fdane/../dane/Umowy/"
                                                     << "%Fdane/Umowy";
        // skrot is a link to dane, so the path is reported through the link's target.
        QTest::newRow("through a link") << "%Fskrot/Umowy"
                                        << "%Fdane/Umowy";
        // A sibling folder whose name starts with the program folder's name is still outside it.
        QTest::newRow("a sibling with the same start") << "%F../%N-inny"
                                                       << "";
        QTest::newRow("missing") << "%Fdane/brak"
                                 << "";
    }
    void pathInProgramFolder()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        makeTree({QStringLiteral("dane/Umowy/")});
        // Creates the link named skrot that the "through a link" row goes through.
        QVERIFY(QFile::link(fx->folder() + QStringLiteral("dane"), fx->folder() + QStringLiteral("skrot")));
        const QString name = QDir(fx->folder()).dirName();
        // The sibling lies one level above, next to the fixture's folder rather than inside it, so
        // the test removes it itself at the end.
        QDir().mkpath(fx->folder() + QStringLiteral("../") + name + QStringLiteral("-inny"));
        const auto here = [&](QString text) {
            return text.replace(QStringLiteral("%F"), fx->folder()).replace(QStringLiteral("%N"), name);
        };
        QCOMPARE(PathInProgramFolder(here(chosen)), here(expected));
        QDir(fx->folder() + QStringLiteral("../") + name + QStringLiteral("-inny")).removeRecursively();
    }

    void findFilesWalksEveryFolderOnce()
    {
        makeTree({QStringLiteral("dane/W/b.txt"), QStringLiteral("dane/W/a.doc"), QStringLiteral("dane/W/P/c.doc"),
                  QStringLiteral("dane/W/P/Q/d.doc")});
        // A link back up would walk forever.
        QVERIFY(QFile::link(fx->folder() + QStringLiteral("dane/W"), fx->folder() + QStringLiteral("dane/W/P/wstecz")));
        const QString w = fx->folder() + QStringLiteral("dane/W");
        const QStringList all = FindFiles(w, QStringLiteral("*.*"), true);
        // A folder's own files come first, sorted by name, then those of its subfolders. "*.*"
        // matches b.txt as well.
        QCOMPARE(all, (QStringList{w + "/a.doc", w + "/b.txt", w + "/P/c.doc", w + "/P/Q/d.doc"}));
        // A trailing separator on the root does not double the separators in the results. Without
        // recursion only a.doc, directly in W, matches "*.doc".
        const QStringList docs = FindFiles(w + QLatin1Char('/'), QStringLiteral("*.doc"), false);
        QCOMPARE(docs, QStringList{w + "/a.doc"});
    }

    // A path that does not fit the catalogue (SCIEZKA holds 255 characters) is named before
    // anything is stored, with every other such path, instead of stopping the import halfway.
    void pathsTooLongAreRefusedBeforeAnythingIsStored()
    {
        // The relative path is 13 + 120 + 1 + 120 + 6 = 260 characters, five more than SCIEZKA
        // holds.
        const QString deep = QStringLiteral("dane/Umowy/B/") + QString(120, QLatin1Char('d')) + QLatin1Char('/')
            + QString(120, QLatin1Char('e')) + QStringLiteral("/x.doc");
        // 255 characters fit exactly.
        const QString fits
            = QStringLiteral("dane/Umowy/C/") + QString(255 - 17, QLatin1Char('f')) + QStringLiteral(".doc");
        // 13 characters of prefix, 238 of 'f' and 4 of ".doc" make exactly 255.
        QCOMPARE(fits.size(), 255);
        makeTree({QStringLiteral("dane/Umowy/A/a1.doc"), QStringLiteral("dane/Umowy/B/b1.doc"), deep, fits});
        RecordingPresenter presenter;
        importThroughThePanel(fx->folder() + QStringLiteral("dane/Umowy"));
        // One message lists every path that is too long, and it is shown once.
        QCOMPARE(presenter.messages.size(), 1);
        const QString text = presenter.texts().first();
        QVERIFY2(text.startsWith(QStringLiteral("Nie zapisano: ścieżka pliku jest dłuższa niż 255 znaków")),
                 qPrintable(text));
        // The message names the full path of the long file and does not name the one that fits.
        QVERIFY2(text.contains(fx->folder() + deep) && !text.contains(fits), qPrintable(text));
        // Checking through the other connection shows that nothing was committed.
        QVERIFY(storedDocuments(otherConnection()).isEmpty());
        QVERIFY(storedSubcategories().isEmpty());

        QFile::remove(fx->folder() + deep);
        // With the long file gone, a1, b1 and the 255-character file are stored, and no new
        // message appears.
        importThroughThePanel(fx->folder() + QStringLiteral("dane/Umowy"));
        QCOMPARE(presenter.messages.size(), 1);
        QCOMPARE(storedDocuments(otherConnection()).size(), 3);
    }

    // A folder that cannot be read is named before anything is stored; the user may import the
    // rest (the folder gets no empty subcategory) or stop. A link to a sibling folder brings no
    // second copy of its files.
    void unreadableFoldersAndLinksToSiblings()
    {
        makeTree({QStringLiteral("dane/Umowy/A/a1.doc"), QStringLiteral("dane/Umowy/A/Zamknięty/z.doc"),
                  QStringLiteral("dane/Umowy/B/b1.doc"), QStringLiteral("dane/Umowy/C/c1.doc")});
        const QString umowy = fx->folder() + QStringLiteral("dane/Umowy");
        // Two links lead to B: "A/do B" inside A and D beside it. Neither may bring a second copy
        // of b1.
        QVERIFY(QFile::link(umowy + QStringLiteral("/B"), umowy + QStringLiteral("/A/do B")));
        QVERIFY(QFile::link(umowy + QStringLiteral("/B"), umowy + QStringLiteral("/D")));
        const QStringList closed = {umowy + QStringLiteral("/A/Zamknięty"), umowy + QStringLiteral("/C")};
        for (const QString &folder : closed)
            QVERIFY(QFile::setPermissions(folder, {}));
        // The guard gives the owner access back even when a check fails, so the tree can be
        // removed afterwards.
        const auto reopen = qScopeGuard([&] {
            for (const QString &folder : closed)
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        chooseCategory(7);

        // The first run answers stop and stores nothing; the second run goes on, so the stored
        // rows come from it alone.
        for (const bool importTheRest : {false, true}) {
            RecordingProgress progress;
            progress.importUnreadable = importTheRest;
            // Root reads every folder: the walk runs as another user then, the store as before.
            auto asNobody = std::make_unique<FileAccessAsNobody>(fx->folder());
            // Access as the other user ends once the unreadable folders are reported, so the store
            // runs with the test's own rights.
            progress.onUnreadable = [&] { asNobody.reset(); };
            const ImportOutcome outcome = ImportFolder(dm(), umowy, progress);
            asNobody.reset();
            // Both closed folders are reported in this order on each run.
            QCOMPARE(progress.unreadable, closed);
            QCOMPARE(outcome.cancelled, !importTheRest);
        }
        // C gets no empty subcategory, and neither D nor "do B" adds a second B or files b1 under
        // A.
        QCOMPARE(storedSubcategories(), (QStringList{"A (7)", "B (7)"}));
        QCOMPARE(storedDocuments(),
                 (QStringList{"a1|dane/Umowy/A/a1.doc|" + Category + "|A|A",
                              "b1|dane/Umowy/B/b1.doc|" + Category + "|B|B"}));
    }

    void cancellingKeepsWhatWasImported()
    {
        makeTree({QStringLiteral("dane/Umowy/A/1.doc"), QStringLiteral("dane/Umowy/A/2.doc"),
                  QStringLiteral("dane/Umowy/B/3.doc"), QStringLiteral("dane/Umowy/B/4.doc"),
                  QStringLiteral("dane/Umowy/C/5.doc")});
        RecordingProgress progress;
        // Importing 1, 2 and 3 uses A and B, so C's subcategory is never made.
        progress.stopAfterFiles = 3;
        const ImportOutcome outcome = ImportFolder(dm(), fx->folder() + QStringLiteral("dane/Umowy"), progress);
        QVERIFY(outcome.cancelled);
        QCOMPARE(outcome.subcategories, 2);
        QCOMPARE(outcome.documents, qsizetype(3));
        // The search finishes before storing starts, so both counts report all five files even
        // though only three are stored.
        QCOMPARE(progress.lastFound, qsizetype(5));
        QCOMPARE(progress.lastTotal, qsizetype(5));
        QCOMPARE(storedDocuments(otherConnection()).size(), 3);
        QCOMPARE(storedSubcategories(), (QStringList{"A (7)", "B (7)"}));
    }

    void rowsAreCommittedWhileTheImportRuns()
    {
        QStringList tree;
        for (int i = 1; i <= 6; ++i)
            tree << QStringLiteral("dane/Umowy/A/%1.doc").arg(i);
        makeTree(tree);
        const QSqlDatabase other = otherConnection();
        QList<qsizetype> committedSeen;
        RecordingProgress progress;
        // Records how many documents the other connection sees each time a file is reported
        // stored.
        progress.onFile = [&](qsizetype stored) {
            committedSeen << storedDocuments(other).size();
            if (stored == 3)
                QThread::msleep(300); // longer than the interval between commits
        };
        ImportFolder(dm(), fx->folder() + QStringLiteral("dane/Umowy"), progress);
        QCOMPARE(committedSeen.size(), 6);
        // Nothing is visible after the first file, so rows are not committed one at a time.
        QCOMPARE(committedSeen.first(), qsizetype(0)); // not a commit per row
        // After the pause at the third file, those rows are visible to the other connection.
        QVERIFY(committedSeen.at(3) >= 3); // the rows before the pause were committed then
        QCOMPARE(storedDocuments(other).size(), 6);
    }

    void renameChangesTheSubcategoryOnly_data()
    {
        QTest::addColumn<bool>("byDoubleClick");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("name");
        // Both ways of opening the dialog lead to the same result when Save is pressed. Cancel
        // leaves the name A.
        QTest::newRow("saved") << false << QByteArray("btnSave") << "A1";
        QTest::newRow("saved by a double click") << true << QByteArray("btnSave") << "A1";
        QTest::newRow("cancelled") << false << QByteArray("btnCancel") << "A";
    }
    void renameChangesTheSubcategoryOnly()
    {
        QFETCH(bool, byDoubleClick);
        QFETCH(QByteArray, button);
        QFETCH(QString, name);
        makeExampleTree();
        RecordingPresenter presenter;
        importThroughThePanel(fx->folder() + QStringLiteral("dane/Umowy"));
        QTableView *subcategories = Control<QTableView>(panel, "grdPodKategoria");
        const QPoint firstRow = subcategories->visualRect(subcategories->model()->index(0, 0)).center();
        // The click makes A the current subcategory, so the dialog edits A.
        QTest::mouseClick(subcategories->viewport(), Qt::LeftButton, {}, firstRow);

        QString title;
        // The zero-delay timer fires inside the dialog's modal loop. It replaces the text with A1
        // and presses the chosen button.
        const auto ran = WhenModal([&title, button](QDialog *dialog) {
            title = dialog->windowTitle();
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edtNazwa"));
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("A1"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        });
        if (byDoubleClick)
            QTest::mouseDClick(subcategories->viewport(), Qt::LeftButton, {}, firstRow);
        else
            QTest::mouseClick(Control<QPushButton>(panel, "btnPoprawPK"), Qt::LeftButton);
        // Checks that a modal dialog actually opened.
        QVERIFY(*ran);
        QCOMPARE(title, QStringLiteral("Zmień nazwę podkategorii"));
        QCOMPARE(storedSubcategories(), (QStringList{name + " (7)", "B (7)"}));
        QCOMPARE(shown(subcategories), (QStringList{name, "B"}));
        // Files are tied to the subcategory by key, so A's files stay shown under the new name.
        QCOMPARE(shown(Control<QTableView>(panel, "grdPliki")), (QStringList{"a1", "a2"})); // linked by key
        // The documents keep the name they were imported with.
        TdmfDocs docs;
        docs.ShowCategory(7, Category);
        QVERIFY(docs.qryPodKat->locate(QStringLiteral("KAT"), name));
        docs.FilterBySubcategory();
        // The documents still carry KATEGORIA2 "A", so after a rename to A1 the main window's
        // filter finds none of them. When the rename is cancelled, it finds both.
        QCOMPARE(docs.qryPliki->recordCount(), name == QLatin1String("A") ? 2 : 0);
        QCOMPARE(presenter.texts(), QStringList{});
    }

    void renameWithoutSubcategoriesDoesNothing()
    {
        // Any dialog that did open is rejected, so the test cannot hang on it.
        const auto ran = WhenModal([](QDialog *dialog) { dialog->reject(); });
        QTest::mouseClick(Control<QPushButton>(panel, "btnPoprawPK"), Qt::LeftButton);
        // Lets the zero-delay timer run. No dialog opened, so ran stays false.
        QTest::qWait(0);
        QVERIFY(!*ran);
        // The subcategory dataset is left in browse state, not in an edit.
        QCOMPARE(dm()->qryTree2->state(), DataSetState::Browse);
    }

    void deletions_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("subcategoriesAfter");
        QTest::addColumn<int>("documentsAfter");
        const QStringList both = {"A (7)", "B (7)"};
        const QString subcategory = QStringLiteral("Czy napewno usunąć wskazaną podkategorię z bazy danych?");
        const QString file = QStringLiteral("Czy napewno usunąć wskazany plik z bazy danych?");
        const QString all = QStringLiteral("Czy napewno usunąć wszystkie dane z bazy danych?");
        // Deleting subcategory A leaves both of its documents in kompo.
        QTest::newRow("subcategory, yes: its documents stay")
            << QByteArray("btnUsunPK") << subcategory << true << QStringList{"B (7)"} << 2;
        QTest::newRow("subcategory, no") << QByteArray("btnUsunPK") << subcategory << false << both << 2;
        QTest::newRow("file, yes") << QByteArray("btnUsunPlikPK") << file << true << both << 1;
        QTest::newRow("file, no") << QByteArray("btnUsunPlikPK") << file << false << both << 2;
        QTest::newRow("everything, yes") << QByteArray("btnUsunDB") << all << true << QStringList{} << 0;
        QTest::newRow("everything, no") << QByteArray("btnUsunDB") << all << false << both << 2;
    }
    void deletions()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, question);
        QFETCH(bool, yes);
        QFETCH(QStringList, subcategoriesAfter);
        QFETCH(int, documentsAfter);
        makeExampleTree();
        RecordingPresenter presenter;
        importThroughThePanel(fx->folder() + QStringLiteral("dane/Umowy"));
        // Makes A current, so the subcategory and file deletions act on A and its first file.
        QVERIFY(dm()->qryTree2->locate(QStringLiteral("KAT"), QStringLiteral("A")));
        const int categories = fx->count(QStringLiteral("kategorie"));

        // The answer is queued before the click, because the question is asked at once.
        presenter.answers.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);
        QTest::mouseClick(panel->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        // Exactly one question is asked, and it is the one given for that button.
        QCOMPARE(presenter.texts(), QStringList{question});
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Decyzja"));
        QCOMPARE(storedSubcategories(), subcategoriesAfter);
        QCOMPARE(fx->count(QStringLiteral("kompo")), documentsAfter);
        QCOMPARE(fx->count(QStringLiteral("kategorie")), categories);
        QCOMPARE(Control<QTableView>(panel, "grdKat")->model()->rowCount(), categories);
        QCOMPARE(Control<QTableView>(panel, "grdPodKategoria")->model()->rowCount(), subcategoriesAfter.size());
        // None of the deletions touches the document file on disk.
        QVERIFY(QFile::exists(fx->folder() + QStringLiteral("dane/Umowy/A/a1.doc")));
    }

    void openingADocument()
    {
        makeExampleTree();
        RecordingPresenter presenter;
        // RecordingPlatform records the documents it is asked to open, so nothing is actually
        // opened.
        RecordingPlatform platform;
        importThroughThePanel(fx->folder() + QStringLiteral("dane/Umowy"));
        QVERIFY(dm()->qryTree2->locate(QStringLiteral("KAT"), QStringLiteral("A")));
        // The current file of A, a1, is opened by its full path under the program folder.
        QTest::mouseClick(Control<QPushButton>(panel, "btnOtworzPlik"), Qt::LeftButton);
        QCOMPARE(platform.openedDocuments, QStringList{fx->folder() + QStringLiteral("dane/Umowy/A/a1.doc")});
        QFile::remove(fx->folder() + QStringLiteral("dane/Umowy/A/X/a2.doc"));
        QTableView *files = Control<QTableView>(panel, "grdPliki");
        const QPoint secondRow = files->visualRect(files->model()->index(1, 0)).center();
        // The click makes a2 current, and the double click then tries to open it after its file
        // was removed, which gives the message about the missing file.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, secondRow);
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, secondRow);
        QCOMPARE(presenter.texts(),
                 QStringList{QStringLiteral("Plik w podanej ścieżce nie istnieje.\n Plik: ") + fx->folder()
                             + QStringLiteral("dane/Umowy/A/X/a2.doc.")});
    }
};

KOMPENDO_TEST_MAIN(TestAdminPanel)
#include "tst_adminpanel.moc"
