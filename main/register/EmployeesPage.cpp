/*
 * Builds the employee page: a splitter with the employee grid on one side and tabbed side pages on
 * the other (latenesses, sick leaves, vacations, documents, notes), a title row with the exchange
 * button above, and a row of employee buttons below. resizeEvent stacks the splitter vertically
 * when the page is too narrow for the grid and the tabs side by side. As on the contractor page,
 * the constructor only makes widgets, and Bind must run before any handler, since the handlers go
 * through m_lists and m_windows. Bind binds each grid to its data set, links the notes editor to
 * the NOTATKI field, adds export menus and connects the buttons. The add handlers append a record,
 * fill in its dates with the current time and the current employee's ID, then open the matching
 * editor window modally.
 */
#include "EmployeesPage.h"

#include "Buttons.h"
#include "ContactsCommands.h"
#include "ErrorDisplay.h"
#include "FieldLink.h"
#include "PageParts.h"
#include "RegisterEditors.h"
#include "RegisterGrid.h"
#include "RegisterLists.h"
#include "RegisterReports.h"
#include "RegisterWindows.h"
#include "TableExport.h"
#include "VacationWindow.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

using namespace RegisterPageParts;

namespace {

// A side page: its buttons in a row above its list.
QWidget *makeSidePage(const QString &name, QBoxLayout *buttons, QTableView *&grid, const QString &gridName)
{
    // Made without a parent; the tab widget takes it over when it is added as a tab.
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    // The buttons join the page before the list, so that Tab reaches them first, as they are read.
    layout->addLayout(buttons);
    // grid is an out parameter: the caller's member pointer is set here.
    grid = makeGrid(gridName, page);
    layout->addWidget(grid, 1);
    return page;
}

} // namespace

EmployeesPage::EmployeesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet2"));
    lblTytul = makeTitle(QStringLiteral("         Lista Pracowników"), this);
    employeeGrid = makeGrid(QStringLiteral("DBAdvGrid2"), this);
    employeeGrid->setAccessibleName(QStringLiteral("Lista pracowników"));

    employeeSidePages = new QTabWidget(this);
    employeeSidePages->setObjectName(QStringLiteral("AdvPageControl1"));
    // Its bar of tabs takes the focus; the tab widget itself would be an empty stop. The policy
    // passes on to the bar, its focus proxy, which gets its own back.
    employeeSidePages->setFocusPolicy(Qt::NoFocus);
    employeeSidePages->tabBar()->setFocusPolicy(Qt::TabFocus);

    // No parent yet; each button is reparented when its row's layout is installed on its side
    // page.
    addLatenessButton
        = MakeButton(QStringLiteral("AdvGlowButton8"), QStringLiteral("Dodaj "), QStringLiteral("list-add"), nullptr);
    editLatenessButton = MakeButton(QStringLiteral("AdvGlowButton9"), QStringLiteral("Edytuj"),
                                    QStringLiteral("document-edit"), nullptr);
    deleteLatenessButton = MakeButton(QStringLiteral("AdvGlowButton10"), QStringLiteral("Usuń "),
                                      QStringLiteral("list-remove"), nullptr);
    printLatenessesButton = MakeButton(QStringLiteral("DBAdvGlowButton1"), QStringLiteral("Drukuj"),
                                       QStringLiteral("document-print"), nullptr);
    // Sets latenessGrid through the out parameter; the calls below do the same for the other side
    // lists.
    tsSpoznienia = makeSidePage(
        QStringLiteral("tsSpoznienia"),
        makeButtonRow({addLatenessButton, editLatenessButton, deleteLatenessButton, printLatenessesButton}),
        latenessGrid, QStringLiteral("DBAdvGrid3"));

    addSickLeaveButton
        = MakeButton(QStringLiteral("AdvGlowButton11"), QStringLiteral("Dodaj "), QStringLiteral("list-add"), nullptr);
    editSickLeaveButton = MakeButton(QStringLiteral("AdvGlowButton12"), QStringLiteral("Edytuj "),
                                     QStringLiteral("document-edit"), nullptr);
    deleteSickLeaveButton = MakeButton(QStringLiteral("AdvGlowButton13"), QStringLiteral("Usuń "),
                                       QStringLiteral("list-remove"), nullptr);
    printSickLeavesButton = MakeButton(QStringLiteral("DBAdvGlowButton2"), QStringLiteral("Drukuj"),
                                       QStringLiteral("document-print"), nullptr);
    tsL4 = makeSidePage(
        QStringLiteral("tsL4"),
        makeButtonRow({addSickLeaveButton, editSickLeaveButton, deleteSickLeaveButton, printSickLeavesButton}),
        sickLeaveGrid, QStringLiteral("DBAdvGrid4"));

    addVacationButton
        = MakeButton(QStringLiteral("AdvGlowButton19"), QStringLiteral("Dodaj "), QStringLiteral("list-add"), nullptr);
    editVacationButton = MakeButton(QStringLiteral("AdvGlowButton20"), QStringLiteral("Edytuj "),
                                    QStringLiteral("document-edit"), nullptr);
    deleteVacationButton = MakeButton(QStringLiteral("AdvGlowButton21"), QStringLiteral("Usuń "),
                                      QStringLiteral("list-remove"), nullptr);
    printVacationsButton = MakeButton(QStringLiteral("DBAdvGlowButton3"), QStringLiteral("Drukuj"),
                                      QStringLiteral("document-print"), nullptr);
    tsUrlopy = makeSidePage(
        QStringLiteral("tsUrlopy"),
        makeButtonRow({addVacationButton, editVacationButton, deleteVacationButton, printVacationsButton}),
        vacationGrid, QStringLiteral("DBAdvGrid5"));

    addEmployeeDocumentButton
        = MakeButton(QStringLiteral("AdvGlowButton22"), QStringLiteral("Dodaj "), QStringLiteral("list-add"), nullptr);
    deleteEmployeeDocumentButton = MakeButton(QStringLiteral("AdvGlowButton24"), QStringLiteral("Usuń "),
                                              QStringLiteral("list-remove"), nullptr);
    tsDokumenty = makeSidePage(QStringLiteral("tsDokumenty"),
                               makeButtonRow({addEmployeeDocumentButton, deleteEmployeeDocumentButton}),
                               employeeDocumentGrid, QStringLiteral("DBAdvGrid9"));

    // The notes page has no buttons and no list, only the editor.
    tsNotatki = new QWidget;
    tsNotatki->setObjectName(QStringLiteral("tsNotatki"));
    employeeNotesEdit = new QPlainTextEdit(tsNotatki);
    employeeNotesEdit->setObjectName(QStringLiteral("DBMemo1"));
    employeeNotesEdit->setAccessibleName(QStringLiteral("Notatki"));
    // Tab goes on to the next control; the notes are prose, not a table.
    employeeNotesEdit->setTabChangesFocus(true);
    auto *notes = new QVBoxLayout(tsNotatki);
    notes->setContentsMargins(4, 4, 4, 4);
    notes->addWidget(employeeNotesEdit);

    // Each side page's list is named like its tab.
    latenessGrid->setAccessibleName(QStringLiteral("Spóźnienia"));
    sickLeaveGrid->setAccessibleName(QStringLiteral("Zwolnienia L4"));
    vacationGrid->setAccessibleName(QStringLiteral("Urlopy"));
    employeeDocumentGrid->setAccessibleName(QStringLiteral("Dokumenty pracownika"));
    employeeSidePages->addTab(tsSpoznienia, QStringLiteral("Spóźnienia"));
    employeeSidePages->addTab(tsL4, QStringLiteral("Zwolnienia L4"));
    employeeSidePages->addTab(tsUrlopy, QStringLiteral("Urlopy"));
    employeeSidePages->addTab(tsDokumenty, QStringLiteral("Dokumenty"));
    employeeSidePages->addTab(tsNotatki, QStringLiteral("Notatki"));
    // The lateness tab is shown first.
    employeeSidePages->setCurrentIndex(0);

    // Adding the grid and the tabs to the splitter makes them its children.
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("EmployeesSplitter"));
    splitter->addWidget(employeeGrid);
    splitter->addWidget(employeeSidePages);
    // Neither part can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    // Extra width is shared 3 to 2 between the list and the side pages.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    addEmployeeButton = MakeButton(QStringLiteral("AdvGlowButton4"), QStringLiteral("Dodaj pracownika"),
                                   QStringLiteral("contact-new"), this);
    editEmployeeButton = MakeButton(QStringLiteral("AdvGlowButton5"), QStringLiteral("Edytuj pracownika"),
                                    QStringLiteral("document-edit"), this);
    deleteEmployeeButton = MakeButton(QStringLiteral("AdvGlowButton6"), QStringLiteral("Usuń pracownika"),
                                      QStringLiteral("list-remove"), this);
    printEmployeesButton = MakeButton(QStringLiteral("AdvGlowButton14"), QStringLiteral("Drukuj listę"),
                                      QStringLiteral("document-print"), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    // Beside the title, where the row of buttons below has no room left on a small screen.
    exchangeButton = ContactsCommands::MakeButton(this);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(lblTytul, 1);
    titleRow->addWidget(exchangeButton);
    layout->addLayout(titleRow);
    layout->addWidget(splitter, 1);
    layout->addLayout(
        makeButtonRow({addEmployeeButton, editEmployeeButton, deleteEmployeeButton, printEmployeesButton}));
    // The document commands are wired with plain connect here, not in connectCommands.
    connect(addEmployeeDocumentButton, &QPushButton::clicked, this, &EmployeesPage::addDocumentClicked);
    connect(deleteEmployeeDocumentButton, &QPushButton::clicked, this, &EmployeesPage::removeDocumentClicked);
    connect(employeeDocumentGrid, &QTableView::doubleClicked, this, &EmployeesPage::documentDoubleClicked);
}

// Side by side where the page is wide enough for every column of the employee list and every tab
// of the side pages; otherwise the side pages go below the list, each at the page's whole width.
void EmployeesPage::resizeEvent(QResizeEvent *event)
{
    // Example: a tab bar hint of 400, a current page needing 350 and a frame width of 1 give
    // sidePages 402; with a wanted grid width of 600 and a handle of 5, wide is 1007, so a
    // 1000-pixel page stacks the parts vertically.
    QWidget::resizeEvent(event);
    const int sidePages = std::max(employeeSidePages->tabBar()->sizeHint().width(),
                                   employeeSidePages->currentWidget()->minimumSizeHint().width())
        + 2 * employeeSidePages->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int wide = WantedGridWidth(employeeGrid) + splitter->handleWidth() + sidePages;
    const Qt::Orientation orientation = width() >= wide ? Qt::Horizontal : Qt::Vertical;
    // Nothing changes unless the orientation flips, so sizes the user has dragged survive other
    // resizes.
    if (orientation == splitter->orientation())
        return;
    splitter->setOrientation(orientation);
    // The parts are shared 3:2 side by side (1000 pixels give 600 and 400), matching the stretch
    // factors, or in equal halves when stacked.
    const int length = orientation == Qt::Horizontal ? splitter->width() : splitter->height();
    splitter->setSizes(orientation == Qt::Horizontal ? QList<int>{length * 3 / 5, length * 2 / 5}
                                                     : QList<int>{length / 2, length / 2});
}

void EmployeesPage::Bind(TRegisterLists *lists, TRegisterWindows *windows)
{
    m_lists = lists;
    m_windows = windows;
    bindGrids();
    // The notes editor shows and edits the current employee's NOTATKI field.
    LinkField(employeeNotesEdit, lists->dspracownik, QStringLiteral("NOTATKI"));
    connectCommands();
}

void EmployeesPage::bindGrids()
{
    // The STANOWISKO column has an empty header.
    BindRegisterGrid(employeeGrid, m_lists->dspracownik,
                     {{QStringLiteral("NAZWISKOIMIE"), QStringLiteral("Nazwisko i imię"), 300},
                      {QStringLiteral("DATAZAT"), QStringLiteral("Data zatrudnienia"), 64},
                      {QStringLiteral("DATAKONCAUMOWY"), QStringLiteral("Data końca umowy"), 64},
                      {QStringLiteral("URLOP"), QStringLiteral("Dni urlopu"), 64},
                      {QStringLiteral("URLOPUZAOST"), QStringLiteral("Urlop dostępny"), 64},
                      {QStringLiteral("STANOWISKO"), QString(), 64}});
    BindRegisterGrid(
        latenessGrid, m_lists->dsspoznien,
        {{QStringLiteral("DATA"), QStringLiteral("Data"), 64}, {QStringLiteral("OPIS"), QStringLiteral("Opis"), 352}});
    BindRegisterGrid(sickLeaveGrid, m_lists->dsl4,
                     {{QStringLiteral("DATAROZ"), QStringLiteral("Data rozpoczęcia"), 150},
                      {QStringLiteral("DATAZAK"), QStringLiteral("Data zakończenia"), 150},
                      {QStringLiteral("ILEDNI"), QStringLiteral("Ilość dni"), 120}});
    BindRegisterGrid(
        vacationGrid, m_lists->dsurlop,
        {{QStringLiteral("OD"), QStringLiteral("Od"), 210}, {QStringLiteral("DOK"), QStringLiteral("Do"), 200}});
    // The document list's columns come from DocumentPathColumns for its NAZWA field.
    BindRegisterGrid(employeeDocumentGrid, m_lists->dsmydoc, DocumentPathColumns(QStringLiteral("NAZWA")));
    ShowDocumentPaths(employeeDocumentGrid);

    AddTableExportMenu(employeeGrid, QStringLiteral("Pracownicy"));
    // A detail list's file is named after the employee it belongs to.
    const auto ofEmployee = [this](const QString &list) {
        return [this, list] {
            return list + QStringLiteral(" – ")
                + m_lists->qpracownik->value(QStringLiteral("NAZWISKOIMIE")).toString().trimmed();
        };
    };
    AddTableExportMenu(latenessGrid, ofEmployee(QStringLiteral("Spóźnienia")));
    AddTableExportMenu(sickLeaveGrid, ofEmployee(QStringLiteral("Zwolnienia lekarskie")));
    AddTableExportMenu(vacationGrid, ofEmployee(QStringLiteral("Urlopy")));
    AddTableExportMenu(employeeDocumentGrid, ofEmployee(QStringLiteral("Dokumenty")));
    // false leaves out the import entry; only contractors can be imported.
    contacts = new ContactsCommands(m_lists, this);
    contacts->AttachTo(exchangeButton, employeeGrid, QStringLiteral("Pracownicy"), false);
}

void EmployeesPage::connectCommands()
{
    // Each row joins a button to its handler; a new button of this kind needs a row here.
    const QList<QPair<QPushButton *, void (EmployeesPage::*)()>> commands = {
        {addEmployeeButton, &EmployeesPage::addEmployeeClicked},
        {editEmployeeButton, &EmployeesPage::editEmployeeClicked},
        {deleteEmployeeButton, &EmployeesPage::deleteEmployeeClicked},
        {printEmployeesButton, &EmployeesPage::printEmployeesClicked},
        {addLatenessButton, &EmployeesPage::addLatenessClicked},
        {editLatenessButton, &EmployeesPage::editLatenessClicked},
        {deleteLatenessButton, &EmployeesPage::deleteLatenessClicked},
        {printLatenessesButton, &EmployeesPage::printLatenessesClicked},
        {addSickLeaveButton, &EmployeesPage::addSickLeaveClicked},
        {editSickLeaveButton, &EmployeesPage::editSickLeaveClicked},
        {deleteSickLeaveButton, &EmployeesPage::deleteSickLeaveClicked},
        {printSickLeavesButton, &EmployeesPage::printSickLeavesClicked},
        {addVacationButton, &EmployeesPage::addVacationClicked},
        {editVacationButton, &EmployeesPage::editVacationClicked},
        {deleteVacationButton, &EmployeesPage::deleteVacationClicked},
        {printVacationsButton, &EmployeesPage::printVacationsClicked},
    };
    for (const auto &[button, handler] : commands)
        ConnectCommand(button, &QPushButton::clicked, this, handler);
}

QVariant EmployeesPage::currentEmployee() const
{
    // The ID of the current employee, which the add handlers store in each new detail record.
    return m_lists->qpracownik->value(QStringLiteral("ID"));
}

void EmployeesPage::addEmployeeClicked()
{
    TDataSet *employees = m_lists->qpracownik;
    employees->append();
    // Both the date of hire and the end of the contract start at now.
    employees->setValue(QStringLiteral("DATAZAT"), QDateTime::currentDateTime());
    employees->setValue(QStringLiteral("DATAKONCAUMOWY"), QDateTime::currentDateTime());
    m_windows->Pracownicy()->exec();
}

void EmployeesPage::editEmployeeClicked()
{
    m_windows->Pracownicy()->exec();
}

void EmployeesPage::deleteEmployeeClicked()
{
    // Removing is skipped when the list is empty.
    if (m_lists->qpracownik->recordCount() > 0)
        m_lists->qpracownik->remove();
}

void EmployeesPage::addLatenessClicked()
{
    // The employee's ID is read before the new lateness is appended and then stored in its IDPRAC
    // field.
    const QVariant employee = currentEmployee();
    TDataSet *latenesses = m_lists->qspoznien;
    latenesses->append();
    latenesses->setValue(QStringLiteral("DATA"), QDateTime::currentDateTime());
    latenesses->setValue(QStringLiteral("IDPRAC"), employee);
    m_windows->spoznienia()->exec();
}

void EmployeesPage::editLatenessClicked()
{
    if (m_lists->qspoznien->recordCount() > 0)
        m_windows->spoznienia()->exec();
}

void EmployeesPage::deleteLatenessClicked()
{
    if (m_lists->qspoznien->recordCount() > 0)
        m_lists->qspoznien->remove();
}

void EmployeesPage::addSickLeaveClicked()
{
    const QVariant employee = currentEmployee();
    TDataSet *sickLeaves = m_lists->ql4;
    sickLeaves->append();
    sickLeaves->setValue(QStringLiteral("DATAROZ"), QDateTime::currentDateTime());
    sickLeaves->setValue(QStringLiteral("DATAZAK"), QDateTime::currentDateTime());
    // A sick leave refers to its employee through its ID field, not IDPRAC.
    sickLeaves->setValue(QStringLiteral("ID"), employee);
    m_windows->l4()->exec();
}

void EmployeesPage::editSickLeaveClicked()
{
    m_windows->l4()->exec();
}

void EmployeesPage::deleteSickLeaveClicked()
{
    if (m_lists->ql4->recordCount() > 0)
        m_lists->ql4->remove();
}

void EmployeesPage::addVacationClicked()
{
    const QVariant employee = currentEmployee();
    TDataSet *vacations = m_lists->qurlopy;
    vacations->append();
    vacations->setValue(QStringLiteral("OD"), QDateTime::currentDateTime());
    vacations->setValue(QStringLiteral("DOK"), QDateTime::currentDateTime());
    // Vacations, like sick leaves, keep the employee in their ID field.
    vacations->setValue(QStringLiteral("ID"), employee);
    m_windows->urlopy()->exec();
}

void EmployeesPage::editVacationClicked()
{
    // The current vacation is put into editing before the window opens on it.
    m_lists->qurlopy->edit();
    m_windows->urlopy()->exec();
}

void EmployeesPage::deleteVacationClicked()
{
    if (m_lists->qurlopy->recordCount() > 0)
        m_lists->qurlopy->remove();
}

void EmployeesPage::printEmployeesClicked()
{
    // Each print handler shows its report with the register lists as data.
    RegisterReports::Show(RegisterReports::frpracownicy(), m_lists, this);
}

void EmployeesPage::printLatenessesClicked()
{
    RegisterReports::Show(RegisterReports::frspoznienia(), m_lists, this);
}

void EmployeesPage::printSickLeavesClicked()
{
    RegisterReports::Show(RegisterReports::frl4(), m_lists, this);
}

void EmployeesPage::printVacationsClicked()
{
    RegisterReports::Show(RegisterReports::frurlopy(), m_lists, this);
}
