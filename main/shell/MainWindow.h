#pragma once

#include <QList>
#include <QMainWindow>

#include <memory>

class QAction;
class QStackedWidget;
class TdmfDocs;
class DocumentsPage;
class PlannerPage;
class MyDocumentsPage;
class ContractorsPage;
class EmployeesPage;
class PersonnelFilesPage;
class WebPage;
class TNavigationBar;
class TSmoothDock;
class TCommandRibbon;
class TRegisterLists;
class TRegisterWindows;
class TDokumenty;
class FullTextCatalogue;
class TLiveChanges;

// The main window "KOMPENDO": navigation bar on the left, category dock along the bottom, the
// command bars on top and the seven pages in between, switched without tabs.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    enum PageIndex {
        PageDocuments = 0,
        PagePlanner = 1,
        PageMyDocuments = 2,
        PageContractors = 3,
        PageEmployees = 4,
        PagePersonnelFiles = 5,
        PageWeb = 6,
    };
    static constexpr int CategoryCommandCount = 17;
    static constexpr int DockSearchItem = 10;

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Builds the window and runs its creation steps. Returns nullptr when a step failed: its one
    // message has been shown, nothing was shown on screen, and the program must end.
    static std::unique_ptr<TForm1> Create();

    // The creation steps in their order; throws what the failing step failed with (StartupFailure
    // when the register database cannot be opened).
    void FormCreate();

    void ShowPage(int index);
    int CurrentPage() const;

    // The pages. The planner and the web page are built with the window; every other page is
    // built, and bound to its lists, the first time it is shown or asked for, in the place of an
    // empty stand-in, so the page indices never change.
    PlannerPage *tsTerminarz() const { return m_tsTerminarz; }
    WebPage *webPage() const { return m_webPage; }
    DocumentsPage *tsDok();
    MyDocumentsPage *tsMojeDok();
    ContractorsPage *contractorsPage();
    EmployeesPage *employeesPage();
    PersonnelFilesPage *personnelFilesPage();
    TdmfDocs *dmDocs = nullptr;

    // The register lists, opened the first time a register page or window needs them and kept open
    // for the rest of the run. Throws DbError when they cannot be opened; the next call tries again.
    TRegisterLists *RegisterLists();
    // The secretary's and the accountant's documents, made hidden when first asked for.
    TDokumenty *Dokumenty();
    // The catalogue's full-text index, which the search window and the administration panel use;
    // none when not set.
    void setFullText(FullTextCatalogue *fullText) { m_fullText = fullText; }

    // Other desktops' changes of each database (none for an embedded file); made by the creation
    // steps, so null before FormCreate.
    TLiveChanges *docsChanges() const { return m_docsChanges; }
    TLiveChanges *plannerChanges() const { return m_plannerChanges; }
    TLiveChanges *registerChanges() const { return m_registerChanges; }

public slots:
    // The category operation behind the dock items 0-9 and the category commands.
    void ShowCategory(int group, const QString &name);
    // The search command (Ctrl+F, the dock's last item, "Szuka&j").
    void actZnajdzDokumentExecute();
    void actPanelAdmExecute();
    void actMojeDokumentyExecute();
    void invoicingActionExecute();
    void calculatorActionExecute();
    void textEditorActionExecute();
    void plannerActionExecute();
    void networkSettingsActionExecute();
    void helpActionExecute();
    void navigationBarItemClick(int index);
    void categoryDockItemClick(int index);

signals:
    // The search command ran, whichever way it was asked for.
    void searchCommandRun();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void BuildPages();
    void BuildNavigationBar();
    void BuildDock();
    void BuildCommands();
    void BuildCommandBars();
    void BuildMenus();
    void LayOut();
    QList<QWidget *> TabStops() const;
    QAction *makeAction(const QString &name, const QString &caption, const QString &icon, const QString &hint = {});
    // "Moje dokumenty": the list opened if it is closed, then its page.
    void ShowMyDocuments();

    // Creation steps, in the order FormCreate runs them.
    void ConnectRegisterDatabase();
    // Subscribes to the changes other desktops make on a server; says once when a server
    // database does not announce them yet.
    void WatchOthersChanges();
    void CreateAlarmHandler();
    void CreateDocumentsModule();
    void CreatePlannerModule();
    void ShowToday();
    void FillTaskList();
    void ShowPlannerPage();
    void OpenRegisterLists();
    // The windows created hidden after the main window, each shown later by its command.
    void CreateHiddenWindows();
    void NoteMissingChangeEvents();

    QWidget *page(int index);
    template <typename Page>
    Page *built(Page *&page, int index);
    void bindPage(DocumentsPage *page);
    void bindPage(MyDocumentsPage *page);
    void bindPage(ContractorsPage *page);
    void bindPage(EmployeesPage *page);
    void bindPage(PersonnelFilesPage *page);

    // The page area (object PageControl1), the navigation bar (InspectorBar1), the category dock
    // (AdvSmoothDock2) and the command bars (CommandRibbon).
    QStackedWidget *pages;
    PlannerPage *m_tsTerminarz;
    WebPage *m_webPage;
    TNavigationBar *navigationBar;
    TSmoothDock *categoryDock;
    TCommandRibbon *CommandBars;

    // The command set, the seventeen category commands first, in their bar's order; each action's
    // object name is its designer name (Action21, actZnajdzDokument, ...).
    QList<QAction *> CategoryActions;
    QAction *actZnajdzDokument;
    QAction *actSzukaj; // the search command's entry in the documents bar, "Szuka&j"
    QAction *plannerAction;
    QAction *invoicingAction;
    QAction *actMojeDokumenty;
    QAction *calculatorAction;
    QAction *textEditorAction;
    QAction *actPanelAdm;
    QAction *networkSettingsAction;
    QAction *helpAction;

    DocumentsPage *m_tsDok = nullptr;
    MyDocumentsPage *m_tsMojeDok = nullptr;
    ContractorsPage *m_contractorsPage = nullptr;
    EmployeesPage *m_employeesPage = nullptr;
    PersonnelFilesPage *m_personnelFilesPage = nullptr;
    TRegisterLists *m_registerLists = nullptr;
    bool m_registerListsOpen = false;
    TRegisterWindows *m_registerWindows = nullptr;
    TDokumenty *m_dokumenty = nullptr;
    FullTextCatalogue *m_fullText = nullptr;
    TLiveChanges *m_docsChanges = nullptr;
    TLiveChanges *m_plannerChanges = nullptr;
    TLiveChanges *m_registerChanges = nullptr;
};
