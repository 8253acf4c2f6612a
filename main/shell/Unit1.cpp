/*
 * Holds the main window. The constructor builds all seven pages into a hidden stacked page area.
 * Create then runs FormCreate's steps in a fixed order. Any exception from a step ends creation
 * with a null result, so a window that is only partly set up is never returned. Pages are switched
 * only by their stacked index.
 */
#include "Unit1.h"

#include "catalogue/DocumentsPage.h"
#include "catalogue/MyDocumentsPage.h"
#include "dmDB.h"
#include "planner/PlannerPage.h"
#include "register/ContractorsPage.h"
#include "register/EmployeesPage.h"
#include "register/PersonnelFilesPage.h"
#include "tools/WebPage.h"
#include "uApplication.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KOMPENDO"));
    resize(965, 677);
    BuildPages();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page area takes all the stretch of the central layout.
    layout->addWidget(PageControl1, 1);
    setCentralWidget(central);
}

TForm1::~TForm1() = default;

std::unique_ptr<TForm1> TForm1::Create()
{
    auto form = std::make_unique<TForm1>();
    try {
        form->FormCreate();
    } catch (const StartupAborted &) {
        return nullptr;
    } catch (...) {
        // A failure nobody closer had anything to say about: report it once and end, rather
        // than show a window that is only partly set up.
        ReportException(std::current_exception());
        return nullptr;
    }
    return form;
}

void TForm1::BuildPages()
{
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsDok = new DocumentsPage(PageControl1);
    tsTerminarz = new PlannerPage(PageControl1);
    tsMojeDok = new MyDocumentsPage(PageControl1);
    TabSheet1 = new ContractorsPage(PageControl1);
    TabSheet2 = new EmployeesPage(PageControl1);
    TabSheet3 = new PersonnelFilesPage(PageControl1);
    TabSheet4 = new WebPage(PageControl1);
    // The insertion order fixes each page's index and must match PageIndex; for example, the
    // planner is second and so is index 1.
    for (QWidget *page : std::initializer_list<QWidget *>{tsDok, tsTerminarz, tsMojeDok, TabSheet1, TabSheet2,
                                                         TabSheet3, TabSheet4})
        PageControl1->addWidget(page);
    // Shown by the last creation step, once everything on the pages is set up.
    PageControl1->hide();
}

// The first step that throws skips all later ones, so ShowPlannerPage never runs and the page area
// stays hidden.
void TForm1::FormCreate()
{
    ConnectRegisterDatabase();
    CreateAlarmHandler();
    CreateDocumentsModule();
    CreatePlannerModule();
    ShowToday();
    FillTaskList();
    ShowPlannerPage();
    OpenRegisterLists();
    OpenMyDocuments();
    CreateHiddenWindows();
}

void TForm1::ConnectRegisterDatabase()
{
    // A failure to connect propagates out of FormCreate before any other step runs.
    TdmfDB::instance()->ConnectRegister();
}

void TForm1::CreateAlarmHandler()
{
}

void TForm1::CreateDocumentsModule()
{
}

void TForm1::CreatePlannerModule()
{
}

void TForm1::ShowToday()
{
    // This relies on BuildPages having created tsTerminarz in the constructor.
    tsTerminarz->MonthCalendar1->setSelectedDate(QDate::currentDate());
}

void TForm1::FillTaskList()
{
}

void TForm1::ShowPlannerPage()
{
    // This reveals the page area that BuildPages hid.
    PageControl1->show();
    ShowPage(PagePlanner);
}

void TForm1::OpenRegisterLists()
{
}

void TForm1::OpenMyDocuments()
{
}

void TForm1::CreateHiddenWindows()
{
}

void TForm1::ShowPage(int index)
{
    PageControl1->setCurrentIndex(index);
}

int TForm1::CurrentPage() const
{
    return PageControl1->currentIndex();
}

void TForm1::ShowCategory(int group, const QString &name)
{
    Q_UNUSED(group);
    Q_UNUSED(name);
    // Every group and name currently lands on the documents page.
    ShowPage(PageDocuments);
}

void TForm1::actZnajdzDokumentExecute()
{
}
