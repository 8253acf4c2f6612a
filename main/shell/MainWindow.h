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

// The main window "KOMPENDO": navigation bar on the left, category dock along the bottom, the
// command bars on top and the seven pages in between, switched without tabs.
class TForm1 : public QMainWindow {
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

    // The creation steps in their order; throws StartupAborted after the failing step's message.
    void FormCreate();

    void ShowPage(int index);
    int CurrentPage() const;

    QStackedWidget *pages;
    DocumentsPage *tsDok;
    PlannerPage *tsTerminarz;
    MyDocumentsPage *tsMojeDok;
    ContractorsPage *contractorsPage;
    EmployeesPage *employeesPage;
    PersonnelFilesPage *personnelFilesPage;
    WebPage *webPage;
    TdmfDocs *dmDocs = nullptr;

    TNavigationBar *navigationBar;
    TSmoothDock *categoryDock;
    TCommandRibbon *CommandBars;

    // The command set, the seventeen category commands first, in their bar's order.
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

    // The register lists kept open for the whole run, and the register editor windows.
    TRegisterLists *RegisterLists = nullptr;
    TRegisterWindows *RegisterWindows = nullptr;
    // The secretary's and the accountant's documents, created hidden with the register windows.
    TDokumenty *Dokumenty = nullptr;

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

private:
    void BuildPages();
    void BuildNavigationBar();
    void BuildDock();
    void BuildCommands();
    void BuildCommandBars();
    void BuildMenus();
    void LayOut();
    QAction *makeAction(const QString &name, const QString &caption, const QString &icon,
                        const QString &hint = {});
    // "Moje dokumenty": the list opened if it is closed, then its page.
    void ShowMyDocuments();

    // Creation steps, in the order FormCreate runs them.
    void ConnectRegisterDatabase();
    void CreateAlarmHandler();
    void CreateDocumentsModule();
    void CreatePlannerModule();
    void ShowToday();
    void FillTaskList();
    void ShowPlannerPage();
    void OpenRegisterLists();
    void OpenMyDocuments();
    // The windows created hidden after the main window, each shown later by its command.
    void CreateHiddenWindows();
};
