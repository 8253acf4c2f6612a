#pragma once

#include <QMainWindow>

#include <memory>

class QStackedWidget;
class DocumentsPage;
class PlannerPage;
class MyDocumentsPage;
class ContractorsPage;
class EmployeesPage;
class PersonnelFilesPage;
class WebPage;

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

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Builds the window and runs its creation steps. Returns nullptr when a step failed: its one
    // message has been shown, nothing was shown on screen, and the program must end.
    static std::unique_ptr<TForm1> Create();

    // The creation steps in their order; throws StartupAborted after the failing step's message.
    void FormCreate();

    void ShowPage(int index);
    int CurrentPage() const;

    QStackedWidget *PageControl1;
    DocumentsPage *tsDok;
    PlannerPage *tsTerminarz;
    MyDocumentsPage *tsMojeDok;
    ContractorsPage *TabSheet1;
    EmployeesPage *TabSheet2;
    PersonnelFilesPage *TabSheet3;
    WebPage *TabSheet4;

public slots:
    // The category operation behind the dock items 0-9 and the category commands.
    void ShowCategory(int group, const QString &name);
    // The search command (Ctrl+F, the dock's last item, "Szuka&j").
    void actZnajdzDokumentExecute();

private:
    void BuildPages();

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
