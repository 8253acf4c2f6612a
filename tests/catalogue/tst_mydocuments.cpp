// The page "Moje dokumenty" over the documents module: adding, opening, renaming and removing.
#include "CatalogueFixture.h"
#include "Controls.h"
#include "FileAccess.h"
#include "Recorders.h"
#include "TestMain.h"
#include "catalogue/ChangeNameDialog.h"
#include "catalogue/DocumentsModule.h"
#include "catalogue/MyDocumentsPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

// Each test slot gets a new fixture, documents module and page from init, and cleanup destroys
// them in reverse order, so no test sees rows or state left by another.
class TestMyDocuments : public QObject
{
    Q_OBJECT

    std::unique_ptr<CatalogueFixture> fx;
    std::unique_ptr<TdmfDocs> dm;
    std::unique_ptr<MyDocumentsPage> page;

    // The dataset behind the page. Its cursor decides which row Browse, Rename and Remove act on.
    TDataSet *list() const { return dm->qryMojeDok; }
    // Reads column 0 of the grid's model row by row, so the result follows the view's order. For
    // the seed rows this is beta before alfa, which is not MD_ID order.
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < Control<QTableView>(page, "grdMojeDok")->model()->rowCount(); ++row)
            names.append(Control<QTableView>(page, "grdMojeDok")->model()->index(row, 0).data().toString());
        return names;
    }
    // Joins MD_NAME in MD_ID order with '|', straight from the table, so it shows what was stored
    // whatever the grid shows. For the seed rows it gives "alfa|beta".
    QString storedNames() const
    {
        return fx->scalar(QStringLiteral("SELECT LIST(MD_NAME, '|') FROM (SELECT MD_NAME FROM mydocs ORDER BY MD_ID)"))
            .toString();
    }
    // Inserts through the fixture, not the module, so an open dataset does not see the row until
    // it is closed and opened again (see the reopen after the extra rows below).
    void addRow(int id, const QString &name, const QString &path) const
    {
        fx->exec(QStringLiteral("INSERT INTO mydocs (MD_ID, MD_NAME, MD_PATH) VALUES (?, ?, ?)"), {id, name, path});
    }
    // Moves the dataset cursor to the row with that name. QVERIFY fails the test if the name is
    // absent, but returns only from this helper, so the caller goes on.
    void selectRow(const QString &name) const { QVERIFY(list()->locate(QStringLiteral("MD_NAME"), name)); }
    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Renames the current row through the dialog: types the name, then presses the button named.
    bool renameThroughDialog(const QString &name, const char *buttonName)
    {
        // The handler is registered before the click that opens the dialog. The returned flag is
        // read after the click, to prove the handler actually ran.
        const auto ran = WhenModal([name, buttonName](QDialog *dialog) {
            auto *rename = qobject_cast<TZmianNazwyMojegoDok *>(dialog);
            // Dialogs of any other type are left untouched.
            if (!rename)
                return;
            QCOMPARE(rename->windowTitle(), QStringLiteral("Zmiana nazwy dokumentu"));
            // Selecting all first makes the typed characters replace the old name rather than
            // append to it.
            Control<QLineEdit>(rename, "edtNazwa")->selectAll();
            // One key event per character with Key_unknown and the character as text, so letters
            // that have no key code, such as 'ł', still reach the line edit.
            for (const QChar c : name)
                QTest::sendKeyEvent(QTest::Click, Control<QLineEdit>(rename, "edtNazwa"), Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            // The caller chooses the closing button by object name, e.g. "btnSave" or "btnCancel".
            QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(buttonName)), Qt::LeftButton);
        });
        click(Control<QPushButton>(page, "btnZmienNazwe"));
        return *ran;
    }

private slots:
    // Seeds rows 1 and 2, then sets the generator to 10, so the next document added gets MD_ID 10
    // (checked in the add test). The module exists before the page is bound to it. The window is
    // exposed before any test clicks on it.
    void init()
    {
        fx = std::make_unique<CatalogueFixture>();
        addRow(1, QStringLiteral("alfa"), fx->folder() + QStringLiteral("Dok/alfa.odt"));
        addRow(2, QStringLiteral("beta"), fx->folder() + QStringLiteral("Dok/beta.odt"));
        fx->setGenerator(QStringLiteral("g_mydocs"), 10);
        dm = std::make_unique<TdmfDocs>();
        page = std::make_unique<MyDocumentsPage>();
        page->BindMyDocuments(dm.get());
        OpenIfClosed(page->dsMojeDok);
        page->resize(700, 400);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    // The page is bound to the module, and the module works on the fixture's database, so they are
    // released in that order.
    void cleanup()
    {
        page.reset();
        dm.reset();
        fx.reset();
    }

    void pageAsTheUserSeesIt()
    {
        QCOMPARE(Control<QLabel>(page, "MyDocumentsTitle")->text(), QStringLiteral("Moje dokumenty"));
        QCOMPARE(Control<QLabel>(page, "MyDocumentsTitle")->height(), 18);
        // Buttons are listed in their expected order from top to bottom. The loop checks that each
        // one lies lower than the one before it.
        const QList<QPushButton *> buttons
            = {Control<QPushButton>(page, "btnPrzegladaj"), Control<QPushButton>(page, "btnDodaj"),
               Control<QPushButton>(page, "btnZmienNazwe"), Control<QPushButton>(page, "btnUsun")};
        QStringList captions, hints;
        for (int i = 0; i < buttons.size(); ++i) {
            captions << buttons[i]->text();
            hints << buttons[i]->toolTip();
            if (i > 0)
                QVERIFY(buttons[i]->y() > buttons[i - 1]->y());
        }
        // The '&' marks the Alt shortcut letter of each caption.
        QCOMPARE(captions, (QStringList{"&Przeglądaj", "&Dodaj", "&Zmień nazwę", "&Usuń"}));
        QCOMPARE(hints,
                 (QStringList{"Przeglądaj dokument", "Dodaj dokument do moich dokumentów", "Zmień nazwę dokuemntu",
                              "Usuń dokument z listy moich dokumentów"}));
        // The grid shows exactly one column, the name, with the paths hidden.
        QCOMPARE(Control<QTableView>(page, "grdMojeDok")->model()->columnCount(), 1);
        QCOMPARE(shownNames(), (QStringList{"beta", "alfa"}));
    }

    // The name drops only the last extension: "umowa.v1.docx" becomes "umowa.v1". The new row
    // takes id 10 from the generator.
    void addTakesTheNameWithoutExtensionAndMovesTheChooser()
    {
        RecordingPresenter presenter;
        const QString file = fx->folder() + QStringLiteral("Dok/umowa.v1.docx");
        presenter.filesToChoose.enqueue(file);
        click(Control<QPushButton>(page, "btnDodaj"));
        // The recorder logs one start folder per chooser opening. The first opening starts in the
        // fixture's "MyDocuments" folder.
        QCOMPARE(presenter.fileDialogStartFolders, QStringList{fx->folder() + QStringLiteral("MyDocuments")});
        QCOMPARE(fx->scalar(QStringLiteral("SELECT MD_NAME || '|' || MD_PATH FROM mydocs WHERE MD_ID = 10")).toString(),
                 QStringLiteral("umowa.v1|") + file);
        QCOMPARE(shownNames(), (QStringList{"beta", "alfa", "umowa.v1"}));
        QCOMPARE(list()->state(), DataSetState::Browse);

        // filesToChoose is empty now, so the recorder cancels the chooser.
        click(Control<QPushButton>(page, "btnDodaj")); // cancelled: nothing added, the folder stays
        // The second chooser starts in the folder of the file added before it.
        QCOMPARE(presenter.fileDialogStartFolders.last(), fx->folder() + QStringLiteral("Dok/"));
        QCOMPARE(fx->count(QStringLiteral("mydocs")), 3);
        QCOMPARE(MyDocumentsFolder(), fx->folder() + QStringLiteral("Dok/"));
        QCOMPARE(presenter.texts(), QStringList{});
    }

    // MD_PATH holds 255 characters: a longer path is refused, naming the file, before the
    // database would refuse it in its own words.
    void aPathLongerThanItsColumnLeavesTheListAsStored()
    {
        // The path is 1 + 300 + 6 = 307 characters, past the column's 255.
        RecordingPresenter presenter;
        const QString file = QStringLiteral("/") + QString(300, QLatin1Char('d')) + QStringLiteral("/a.doc");
        presenter.filesToChoose.enqueue(file);
        click(Control<QPushButton>(page, "btnDodaj"));
        QCOMPARE(
            presenter.texts(),
            QStringList{QStringLiteral("Nie zapisano: ścieżka pliku jest dłuższa niż 255 znaków, które mieści baza "
                                       "danych.\n Plik: ")
                        + file
                        + QStringLiteral(".\nPrzenieś plik do folderu o krótszej ścieżce albo skróć nazwy jego "
                                         "folderów lub jego nazwę.")});
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Błąd"));
        QCOMPARE(shownNames(), (QStringList{"beta", "alfa"}));
        // The failed insert must not leave the dataset in Insert state.
        QCOMPARE(list()->state(), DataSetState::Browse);
        QCOMPARE(fx->count(QStringLiteral("mydocs")), 2);
    }

    // "saved": row 2 (beta) is stored as "Umowa łączona". "cancelled": the table keeps
    // "alfa|beta".
    void rename_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("stored");
        QTest::newRow("saved") << QByteArray("btnSave") << "alfa|Umowa łączona";
        QTest::newRow("cancelled") << QByteArray("btnCancel") << "alfa|beta";
    }
    void rename()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, stored);
        RecordingPresenter presenter;
        selectRow(QStringLiteral("beta"));
        QVERIFY(renameThroughDialog(QStringLiteral("Umowa łączona"), button.constData()));
        QCOMPARE(storedNames(), stored);
        QCOMPARE(list()->state(), DataSetState::Browse);
        // Section 1 is the name stored for row 2, and the grid must show it too.
        QVERIFY(shownNames().contains(stored.section(QLatin1Char('|'), 1)));
        QCOMPARE(presenter.texts(), QStringList{});
    }

    // A name of blanks cannot be saved: "Zapisz" is disabled and the dialog says why; Enter
    // does not save it either.
    void blankNameIsRefused()
    {
        // Two blanks disable Save and show the label; Enter leaves the dialog open. Then "x" is
        // typed after the blanks, giving "  x", and Save works again. The dialog is cancelled, so
        // the names stay unchanged.
        RecordingPresenter presenter;
        selectRow(QStringLiteral("beta"));
        bool checked = false;
        WhenModal([&checked](QDialog *dialog) {
            auto *save = Control<QPushButton>(dialog, "btnSave");
            auto *why = Control<QLabel>(dialog, "lblBlankName");
            auto *name = Control<QLineEdit>(dialog, "edtNazwa");
            QVERIFY(save->isEnabled());
            QVERIFY(why->isHidden());
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("  "));
            QVERIFY(!save->isEnabled());
            QVERIFY(why->isVisible());
            QTest::keyClick(name, Qt::Key_Return);
            QVERIFY(dialog->isVisible());
            QTest::keyClicks(name, QStringLiteral("x"));
            QVERIFY(save->isEnabled());
            QVERIFY(why->isHidden());
            QTest::mouseClick(Control<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
            checked = true;
        });
        click(Control<QPushButton>(page, "btnZmienNazwe"));
        QVERIFY(checked);
        QCOMPARE(storedNames(), QStringLiteral("alfa|beta"));
        QCOMPARE(presenter.texts(), QStringList{});
    }

    void duplicateKeyRenameKeepsTheOldName()
    {
        // The unique index exists only in this test. Renaming beta to "alfa" then violates it, and
        // the database refuses the change.
        fx->exec(QStringLiteral("CREATE UNIQUE INDEX UQ_MYDOCS_NAME ON mydocs (MD_NAME)"));
        RecordingPresenter presenter;
        selectRow(QStringLiteral("beta"));
        QVERIFY(renameThroughDialog(QStringLiteral("alfa"), "btnSave"));
        QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Dokument o takim kluczu już istnieje.")});
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Błąd zapisu do bazy danych"));
        // The refused edit is cancelled, so both the table and the grid keep the old names.
        QCOMPARE(storedNames(), QStringLiteral("alfa|beta"));
        QCOMPARE(shownNames(), (QStringList{"beta", "alfa"}));
        QCOMPARE(list()->state(), DataSetState::Browse);
    }

    // The queued answer replies to the confirmation. "yes" leaves only "beta"; "no" leaves both
    // rows.
    void remove_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("stored");
        QTest::newRow("yes") << true << "beta";
        QTest::newRow("no") << false << "alfa|beta";
    }
    void remove()
    {
        QFETCH(bool, yes);
        QFETCH(QString, stored);
        RecordingPresenter presenter;
        presenter.answers.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);
        selectRow(QStringLiteral("alfa"));
        click(Control<QPushButton>(page, "btnUsun"));
        QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Czy napewno usunąć dokument \"alfa\"?")});
        QCOMPARE(presenter.messages.first().title, QStringLiteral("Decyzja"));
        QVERIFY(presenter.messages.first().yesNo);
        QCOMPARE(storedNames(), stored);
        // The shown row count is the number of '|' plus one: "beta" gives 1, "alfa|beta" gives 2.
        QCOMPARE(shownNames().size(), stored.count(QLatin1Char('|')) + 1);
    }

    void openingReportsADeletedFileWithItsFullPath()
    {
        // Only beta.odt is written; alfa.odt stays missing.
        fx->writeFile(QStringLiteral("Dok/beta.odt"));
        RecordingPresenter presenter;
        RecordingPlatform platform;
        selectRow(QStringLiteral("beta"));
        // A double click: the click, then the double-click press and its release.
        click(Control<QPushButton>(page, "btnPrzegladaj"));
        QTest::mouseDClick(Control<QPushButton>(page, "btnPrzegladaj"), Qt::LeftButton);
        QTest::mouseRelease(Control<QPushButton>(page, "btnPrzegladaj"), Qt::LeftButton);
        // The click and the double click together open the file just once.
        QCOMPARE(platform.openedDocuments, QStringList{fx->folder() + QStringLiteral("Dok/beta.odt")});

        selectRow(QStringLiteral("alfa"));
        click(Control<QPushButton>(page, "btnPrzegladaj"));
        // The message ends with the full path followed by the sentence's own period.
        QCOMPARE(presenter.texts(),
                 QStringList{QStringLiteral("Plik w podanej ścieżce nie istnieje.\n Plik: ") + fx->folder()
                             + QStringLiteral("Dok/alfa.odt.")});
        // The missing file was not handed to the platform.
        QCOMPARE(platform.openedDocuments.size(), 1);
    }

    // A Linux file name may hold '\\': such a file opens as it is named, while a path naming no
    // file is still read as a Windows one. A file the user may not read is said to be so.
    void openingNamesWithBackslashesAndUnreadableFiles()
    {
        // A literal backslash inside the file name, not a folder separator.
        const QString odd = QStringLiteral("Dok/raport\\2024.odt");
        fx->writeFile(odd);
        fx->writeFile(QStringLiteral("Dok/zamkniety.odt"));
        fx->writeFile(QStringLiteral("Dok/windows.odt"));
        addRow(3, QStringLiteral("raport"), fx->folder() + odd);
        addRow(4, QStringLiteral("zamknięty"), fx->folder() + QStringLiteral("Dok/zamkniety.odt"));
        // Stored with '\\' as the separator, while the file itself was written under "Dok/".
        addRow(5, QStringLiteral("windows"), fx->folder() + QStringLiteral("Dok\\windows.odt"));
        // Rows 3 to 5 were added straight to the table, so the dataset is reopened to see them.
        list()->close();
        list()->open();
        const QString closed = fx->folder() + QStringLiteral("Dok/zamkniety.odt");
        // With no permission bits left, the file cannot be read.
        QVERIFY(QFile::setPermissions(closed, {}));
        RecordingPresenter presenter;
        RecordingPlatform platform;

        selectRow(QStringLiteral("raport"));
        click(Control<QPushButton>(page, "btnPrzegladaj"));
        selectRow(QStringLiteral("windows"));
        click(Control<QPushButton>(page, "btnPrzegladaj"));
        QCOMPARE(presenter.texts(), QStringList());
        // The Windows-style path opens as its '/' form.
        QCOMPARE(platform.openedDocuments,
                 (QStringList{fx->folder() + odd, fx->folder() + QStringLiteral("Dok/windows.odt")}));

        selectRow(QStringLiteral("zamknięty"));
        {
            // Root reads every file: the check runs as another user then.
            const FileAccessAsNobody asNobody(fx->folder());
            // The scope ends right after the click, so only this opening runs as another user.
            click(Control<QPushButton>(page, "btnPrzegladaj"));
        }
        QCOMPARE(presenter.texts(),
                 QStringList{QStringLiteral("Nie można otworzyć pliku: nie masz prawa do jego odczytu.\n Plik: ")
                             + closed
                             + QStringLiteral(".\nPoproś właściciela pliku lub administratora o prawo odczytu.")});
        // Still two: the unreadable file was not opened.
        QCOMPARE(platform.openedDocuments.size(), 2);
    }

    void commandsOnAnEmptyListChangeNothing()
    {
        // The table is emptied and the dataset reopened, so every command acts with no current
        // row.
        fx->exec(QStringLiteral("DELETE FROM mydocs"));
        list()->close();
        list()->open();
        RecordingPresenter presenter;
        RecordingPlatform platform;
        click(Control<QPushButton>(page, "btnPrzegladaj"));
        click(Control<QPushButton>(page, "btnUsun"));
        // The handler accepts any dialog that opens. The flag it sets must stay false.
        const auto renamed = WhenModal([](QDialog *dialog) { dialog->accept(); });
        click(Control<QPushButton>(page, "btnZmienNazwe"));
        // Lets pending events run before checking that no dialog was ever shown.
        QTest::qWait(0);
        QVERIFY(!*renamed);
        QCOMPARE(presenter.texts(), QStringList{});
        QCOMPARE(platform.openedDocuments, QStringList{});
        QCOMPARE(fx->count(QStringLiteral("mydocs")), 0);
        QCOMPARE(list()->recordCount(), 0);
    }
};

KOMPENDO_TEST_MAIN(TestMyDocuments)
#include "tst_mydocuments.moc"
