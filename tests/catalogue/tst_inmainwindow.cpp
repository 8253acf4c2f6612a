// The catalogue's windows and lists in the started main window: my documents, the employer's
// documents on the employees page, the secretary's and the accountant's documents in their
// window, and the administration panel.
#include "../shell/ShellFixture.h"
#include "CatalogueFixture.h"
#include "Controls.h"
#include "KompendoApplication.h"
#include "catalogue/AdminPanel.h"
#include "catalogue/DocumentsWindow.h"
#include "catalogue/MyDocumentsPage.h"
#include "register/ContractorsPage.h"
#include "register/EmployeesPage.h"
#include "register/PersonnelFilesPage.h"
#include "register/RegisterLists.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

namespace {

// A listed row of mydoc: "NAZWA|TYP|ID".
QStringList storedRoleDocuments(const QSqlDatabase &db)
{
    // exec's result is not checked, so a failing query yields an empty list.
    QSqlQuery query(db);
    query.exec(QStringLiteral("SELECT NAZWA, TYP, ID FROM mydoc ORDER BY ROW_ID"));
    QStringList rows;
    // Rows come in ROW_ID order; a NULL ID leaves nothing after the last '|', giving
    // "/dok/telefony.html|sek|" for the secretary's row.
    while (query.next())
        rows << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString() + QLatin1Char('|')
                + (query.isNull(2) ? QString() : query.value(2).toString());
    return rows;
}

QStringList shown(QTableView *grid, int column)
{
    QStringList values;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        values << grid->model()->index(row, column).data().toString();
    return values;
}

// Finds a column by its header title and returns -1 if no header matches.
int columnOf(QTableView *grid, const QString &title)
{
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        if (grid->model()->headerData(column, Qt::Horizontal).toString() == title)
            return column;
    }
    return -1;
}

} // namespace

class TestInMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellInstallation> m_installation;
    // The recorders live for the whole test case; cleanupTestCase frees the installation before
    // them.
    std::unique_ptr<RecordingPresenter> m_presenter;
    std::unique_ptr<RecordingPlatform> m_platform;

    TForm1 *form() const { return m_installation->form.get(); }
    QString folder() const { return m_installation->folder(); }
    TRegisterLists *lists() const { return form()->RegisterLists(); }
    // Reads mydoc through the connection named "pilot", so it sees what was written to the
    // database, not what a grid shows.
    QStringList stored() const { return storedRoleDocuments(QSqlDatabase::database(QStringLiteral("pilot"))); }

    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    static QPoint rowCentre(QTableView *grid, int row)
    {
        // Aims at the last column, which is the path column in the two-column document grids.
        return grid->visualRect(grid->model()->index(row, grid->model()->columnCount() - 1)).center();
    }
    static void clickRow(QTableView *grid, int row)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(grid, row));
    }

    struct WindowSeen
    {
        // Stays false if the modal handler never ran, that is, if no dialog opened.
        bool shown = false;
        QString title;
        QStringList rowsBefore, rowsAfter;
    };
    // Clicks a "Dokumenty" button and, in the window it opens, clicks the given buttons in turn
    // before "Zamknij"; reports the window's title and the paths it listed before and after.
    WindowSeen openDocumentsWindow(QPushButton *button, const QList<QByteArray> &clicks)
    {
        WindowSeen seen;
        // Registered before the click, because the dialog opens during the click and the handler
        // does all the work inside it.
        WhenModal([&seen, clicks](QDialog *dialog) {
            auto *window = qobject_cast<TDokumenty *>(dialog);
            // Clicking Zamknij on leaving the handler closes the modal window, so the click at 345
            // can return.
            const auto close = qScopeGuard(
                [window] { QTest::mouseClick(Control<QPushButton>(window, "btnZamknij"), Qt::LeftButton); });
            seen.shown = true;
            seen.title = window->windowTitle();
            const int paths = columnOf(Control<QTableView>(window, "DocumentsGrid"), QStringLiteral("Ścieżka"));
            seen.rowsBefore = shown(Control<QTableView>(window, "DocumentsGrid"), paths);
            for (const QByteArray &name : clicks)
                QTest::mouseClick(window->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
            seen.rowsAfter = shown(Control<QTableView>(window, "DocumentsGrid"), paths);
        });
        click(button);
        return seen;
    }

    // init calls this before each test, so each test checks only its own messages, dialog folders
    // and open requests; queued files are not cleared here.
    void forget()
    {
        m_presenter->messages.clear();
        m_presenter->fileDialogStartFolders.clear();
        m_platform->openedDocuments.clear();
    }

private slots:
    // One installation serves every test, and Qt runs the slots in the order they are declared, so
    // each test sees the rows that earlier tests added or deleted.
    void initTestCase()
    {
        m_presenter = std::make_unique<RecordingPresenter>();
        m_platform = std::make_unique<RecordingPlatform>();
        m_installation = std::make_unique<ShellInstallation>();
        const TestDatabases &dbs = m_installation->databases();
        // Seeds two my-documents rows, two employees and two personnel files, plus mydoc rows:
        // 'szef' for employees 1 and 2, 'sek' with a NULL ID, and 'ks' for personnel file 1.
        dbs.runIsql(DbKind::Docs,
                    QStringLiteral("INSERT INTO mydocs VALUES (1, 'Cennik', '/dok/Cennik.csv');"
                                   "INSERT INTO mydocs VALUES (2, 'Regulamin', '/dok/Regulamin.odt');"));
        dbs.runIsql(DbKind::Register,
                    QStringLiteral("INSERT INTO pracownicy (ID, NAZWISKOIMIE) VALUES (1, 'Nowak Anna');"
                                   "INSERT INTO pracownicy (ID, NAZWISKOIMIE) VALUES (2, 'Kowalski Jan');"
                                   "INSERT INTO akta (ID, NAZWISKOIMIE) VALUES (1, 'Wiśniewska Zofia');"
                                   "INSERT INTO akta (ID, NAZWISKOIMIE) VALUES (2, 'Dąbrowski Łukasz');"
                                   "INSERT INTO mydoc (ID, NAZWA, TYP) VALUES (1, '/dok/nowak.pdf', 'szef');"
                                   "INSERT INTO mydoc (ID, NAZWA, TYP) VALUES (2, '/dok/kowalski.pdf', 'szef');"
                                   "INSERT INTO mydoc (ID, NAZWA, TYP) VALUES (NULL, '/dok/telefony.html', 'sek');"
                                   "INSERT INTO mydoc (ID, NAZWA, TYP) VALUES (1, '/dok/zarobki.txt', 'ks');"));
        // Started after seeding, so the main window loads these rows; starting must show no
        // message.
        QVERIFY(m_installation->start());
        QCOMPARE(m_presenter->texts(), QStringList{});
    }
    void cleanupTestCase()
    {
        m_installation.reset();
        m_platform.reset();
        m_presenter.reset();
    }
    void init() { forget(); }

    void myDocumentsAreOpenFromTheStartAndReopenedByTheirItem()
    {
        MyDocumentsPage *page = form()->tsMojeDok();
        // Listed at start in the reverse of insertion order.
        QCOMPARE(shown(Control<QTableView>(page, "grdMojeDok"), 0), (QStringList{"Regulamin", "Cennik"}));
        // Closing the dataset empties the grid; navigation item 5 must both reopen it and show the
        // my-documents page.
        page->dsMojeDok->dataSet()->close();
        QCOMPARE(Control<QTableView>(page, "grdMojeDok")->model()->rowCount(), 0);
        form()->navigationBarItemClick(5);
        QCOMPARE(form()->CurrentPage(), int(TForm1::PageMyDocuments));
        QCOMPARE(shown(Control<QTableView>(page, "grdMojeDok"), 0), (QStringList{"Regulamin", "Cennik"}));
    }

    void employeeDocumentsFollowTheCurrentEmployee()
    {
        EmployeesPage *page = form()->employeesPage();
        form()->ShowPage(TForm1::PageEmployees);
        Control<QTabWidget>(page, "AdvPageControl1")->setCurrentWidget(Control<QWidget>(page, "tsDokumenty"));
        QTableView *documents = Control<QTableView>(page, "DBAdvGrid9");
        const int paths = columnOf(documents, QStringLiteral("Ścieżka"));
        QCOMPARE(shown(documents, paths), QStringList{"/dok/kowalski.pdf"}); // Kowalski comes first

        // Row 1 is Nowak, ID 1; the documents list follows to Nowak's row.
        clickRow(Control<QTableView>(page, "DBAdvGrid2"), 1);
        QCOMPARE(lists()->qpracownik->value(QStringLiteral("ID")).toInt(), 1);
        QCOMPARE(shown(documents, paths), QStringList{"/dok/nowak.pdf"});

        const QString chosen = folder() + QStringLiteral("Kadry/umowa Nowak.pdf");
        // The presenter hands this path back from the file dialog that AdvGlowButton22 opens.
        m_presenter->filesToChoose.enqueue(chosen);
        click(Control<QPushButton>(page, "AdvGlowButton22"));
        QCOMPARE(m_presenter->fileDialogStartFolders, QStringList{folder()});
        // After adding, the my-documents folder becomes the chosen file's folder with a trailing
        // '/'.
        QCOMPARE(MyDocumentsFolder(), folder() + QStringLiteral("Kadry/"));
        QCOMPARE(shown(documents, paths), (QStringList{"/dok/nowak.pdf", chosen}));
        // The new row is stored as 'szef' for the current employee, ID 1.
        QVERIFY(stored().contains(chosen + QStringLiteral("|szef|1")));

        // A double click opens the file, or says it is missing.
        QDir().mkpath(folder() + QStringLiteral("Kadry"));
        // Only the chosen file is created; /dok/nowak.pdf does not exist, so double-clicking row 0
        // reports it missing.
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        clickRow(documents, 1);
        QTest::mouseDClick(documents->viewport(), Qt::LeftButton, {}, rowCentre(documents, 1));
        QCOMPARE(m_platform->openedDocuments, QStringList{chosen});
        clickRow(documents, 0);
        QTest::mouseDClick(documents->viewport(), Qt::LeftButton, {}, rowCentre(documents, 0));
        QCOMPARE(m_presenter->texts(),
                 QStringList{QStringLiteral("Plik w podanej ścieżce nie istnieje.\n Plik: /dok/nowak.pdf.")});

        // "Usuń " deletes the current row at once; on an empty list it does nothing.
        forget();
        // Row 0 was current, so /dok/nowak.pdf goes first, then the chosen file; the third click
        // acts on an empty list.
        click(Control<QPushButton>(page, "AdvGlowButton24"));
        QCOMPARE(shown(documents, paths), QStringList{chosen});
        click(Control<QPushButton>(page, "AdvGlowButton24"));
        QCOMPARE(shown(documents, paths), QStringList{});
        click(Control<QPushButton>(page, "AdvGlowButton24"));
        QCOMPARE(m_presenter->texts(), QStringList{});
        // No 'szef' row for employee 1 remains, while Kowalski's row is untouched.
        QVERIFY(!stored().join(QLatin1Char(',')).contains(QLatin1String("|szef|1")));
        QVERIFY(stored().contains(QStringLiteral("/dok/kowalski.pdf|szef|2")));

        clickRow(Control<QTableView>(page, "DBAdvGrid2"), 0);
        QCOMPARE(shown(documents, paths), QStringList{"/dok/kowalski.pdf"});
    }

    void secretaryDocumentsBelongToNobody()
    {
        // Whichever employee and personnel file are current, the secretary sees one list.
        QVERIFY(lists()->qpracownik->locate(QStringLiteral("ID"), 1));
        QVERIFY(lists()->qakta->locate(QStringLiteral("ID"), 1));
        form()->ShowPage(TForm1::PageContractors);
        const QString chosen = folder() + QStringLiteral("Sekretariat/poczta.odt");
        m_presenter->filesToChoose.enqueue(chosen);
        const WindowSeen seen
            = openDocumentsWindow(Control<QPushButton>(form()->contractorsPage(), "AdvGlowButton23"), {"btnDodaj"});
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("Dokumenty sekretarki"));
        QCOMPARE(seen.rowsBefore, QStringList{"/dok/telefony.html"});
        QCOMPARE(seen.rowsAfter, (QStringList{"/dok/telefony.html", chosen}));
        // One add opens exactly one file dialog.
        QCOMPARE(m_presenter->fileDialogStartFolders.size(), 1);
        // The secretary's row is stored with a NULL ID, shown as nothing after "|sek|".
        QVERIFY(stored().contains(chosen + QStringLiteral("|sek|")));

        QVERIFY(lists()->qpracownik->locate(QStringLiteral("ID"), 2));
        QVERIFY(lists()->qakta->locate(QStringLiteral("ID"), 2));
        const WindowSeen again
            = openDocumentsWindow(Control<QPushButton>(form()->contractorsPage(), "AdvGlowButton23"), {});
        QCOMPARE(again.rowsBefore, (QStringList{"/dok/telefony.html", chosen}));
        QCOMPARE(m_presenter->texts(), QStringList{});
    }

    void accountantDocumentsBelongToTheCurrentPersonnelFile()
    {
        form()->ShowPage(TForm1::PagePersonnelFiles);
        QTableView *files = Control<QTableView>(form()->personnelFilesPage(), "DBAdvGrid6");
        clickRow(files, 0); // Dąbrowski, without documents
        QCOMPARE(lists()->qakta->value(QStringLiteral("ID")).toInt(), 2);
        const QString chosen = folder() + QStringLiteral("Księgowość/PIT-11.pdf");
        m_presenter->filesToChoose.enqueue(chosen);
        const WindowSeen seen = openDocumentsWindow(
            Control<QPushButton>(form()->personnelFilesPage(), "AdvGlowButton25"), {"btnUsun", "btnDodaj"});
        QCOMPARE(seen.title, QStringLiteral("Dokumenty księgowej"));
        QCOMPARE(seen.rowsBefore, QStringList{});
        QCOMPARE(seen.rowsAfter, QStringList{chosen});
        // Linked to personnel file 2, the current one.
        QVERIFY(stored().contains(chosen + QStringLiteral("|ks|2")));

        clickRow(files, 1); // Wiśniewska
        const WindowSeen other
            = openDocumentsWindow(Control<QPushButton>(form()->personnelFilesPage(), "AdvGlowButton25"), {"btnUsun"});
        QCOMPARE(other.rowsBefore, QStringList{"/dok/zarobki.txt"});
        QCOMPARE(other.rowsAfter, QStringList{});
        QVERIFY(!stored().join(QLatin1Char(',')).contains(QLatin1String("zarobki")));
        QVERIFY(stored().contains(chosen + QStringLiteral("|ks|2")));
        QCOMPARE(m_presenter->texts(), QStringList{});
    }

    // The document grids show each file's name and its path, elided in the middle and whole in
    // a tooltip, in columns that fill the grid.
    void documentGridsShowNameAndPath()
    {
        // The window already exists, hidden, as a child of the form, with no close button and a
        // fixed size of 580 by 490.
        TDokumenty *window = form()->Dokumenty();
        QVERIFY(window && window->isHidden());
        QCOMPARE(window->parentWidget(), form());
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(window->size(), QSize(580, 490));
        const auto check = [](QTableView *grid) {
            QAbstractItemModel *model = grid->model();
            QCOMPARE(model->columnCount(), 2);
            QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nazwa"));
            QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Ścieżka"));
            QVERIFY(model->rowCount() > 0);
            const QString path = model->index(0, 1).data().toString();
            QVERIFY(path.startsWith(QStringLiteral("/dok/")));
            // The name column is the path minus its "/dok/" prefix; every seeded path starts with
            // it.
            QCOMPARE(model->index(0, 0).data().toString(), path.mid(5));
            QCOMPARE(model->index(0, 1).data(Qt::ToolTipRole).toString(), path);
            QCOMPARE(grid->textElideMode(), Qt::ElideMiddle);
            // The header's length equals the viewport width, so the columns fill the grid.
            QCOMPARE(grid->horizontalHeader()->length(), grid->viewport()->width());
        };
        EmployeesPage *employees = form()->employeesPage();
        form()->ShowPage(TForm1::PageEmployees);
        Control<QTabWidget>(employees, "AdvPageControl1")->setCurrentWidget(Control<QWidget>(employees, "tsDokumenty"));
        // Lets the tab switch lay out the grid before the widths are compared.
        QCoreApplication::processEvents();
        check(Control<QTableView>(employees, "DBAdvGrid9"));
        // A failed QCOMPARE inside check returns only from the lambda, so the test stops here by
        // itself.
        if (QTest::currentTestFailed())
            return;

        form()->ShowPage(TForm1::PageContractors);
        bool checked = false;
        WhenModal([&](QDialog *dialog) {
            check(Control<QTableView>(window, "DocumentsGrid"));
            checked = true;
            // Rejecting closes the modal window so the click at 533 returns.
            dialog->reject();
        });
        click(Control<QPushButton>(form()->contractorsPage(), "AdvGlowButton23"));
        QVERIFY(checked);
    }

    void panelOpensModallyFromItsCommand()
    {
        QString title;
        bool modal = false;
        // The object WhenModal returns reads true once the handler has run.
        const auto ran = WhenModal([&](QDialog *dialog) {
            title = dialog->windowTitle();
            modal = dialog->isModal() && qobject_cast<TPanelAdm *>(dialog);
            dialog->reject();
        });
        Control<QAction>(form(), "actPanelAdm")->trigger();
        QVERIFY(*ran);
        QVERIFY(modal);
        QCOMPARE(title, QStringLiteral("Panel administracyjny"));
        // After reject, no TPanelAdm remains among the form's children.
        QVERIFY(!form()->findChild<TPanelAdm *>()); // freed when it closed
    }

    // Last: it deletes the personnel files. A row linked to no file would show nowhere.
    void accountantDocumentWithoutAPersonnelFileIsNotAdded()
    {
        // Removes every personnel file, which leaves no current file for the accountant's add.
        while (lists()->qakta->recordCount() > 0)
            lists()->qakta->remove();
        const QStringList before = stored();
        m_presenter->filesToChoose.enqueue(folder() + QStringLiteral("x.pdf"));
        const WindowSeen seen
            = openDocumentsWindow(Control<QPushButton>(form()->personnelFilesPage(), "AdvGlowButton25"), {"btnDodaj"});
        QVERIFY(seen.shown);
        // No file dialog opens: the missing personnel file is reported before any file is asked
        // for.
        QCOMPARE(m_presenter->fileDialogStartFolders, QStringList{});
        QCOMPARE(m_presenter->texts(),
                 QStringList{
                     QStringLiteral("Dokument można dodać tylko do zapisanych akt osobowych. Wybierz akta z listy.")});
        QCOMPARE(stored(), before);
        // The queued file was never taken, so it is dropped here.
        m_presenter->filesToChoose.clear();
    }
};

SHELL_TEST_MAIN(TestInMainWindow)
#include "tst_inmainwindow.moc"
