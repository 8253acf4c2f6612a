/*
 * Builds the contractor page: a title row with the exchange button, the contractor grid, and a
 * bottom row of command buttons ending in the search field. The constructor only makes and lays
 * out widgets. Bind must follow before any button is used, because it stores the lists and editor
 * windows that every click handler dereferences, binds the grid to the contractor data, and
 * connects the buttons. Only the documents button is wired in the constructor, and it simply
 * re-emits documentsClicked for the main window.
 */
#include "ContractorsPage.h"

#include "Buttons.h"
#include "ContactsCommands.h"
#include "ErrorDisplay.h"
#include "PageParts.h"
#include "RegisterEditors.h"
#include "RegisterGrid.h"
#include "RegisterLists.h"
#include "RegisterReports.h"
#include "RegisterWindows.h"
#include "TableExport.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace RegisterPageParts;

ContractorsPage::ContractorsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet1"));
    // The leading spaces in the text are part of the title as shown.
    lblTytul = makeTitle(QStringLiteral("         Lista klientów"), this);
    // Made here, beside the title above the list, so that Tab reaches it before the list.
    exchangeButton = ContactsCommands::MakeButton(this);
    contractorGrid = makeGrid(QStringLiteral("DBAdvGrid1"), this);
    // The grid's accessible name is what a screen reader announces for it.
    contractorGrid->setAccessibleName(QStringLiteral("Lista klientów"));
    addContractorButton = MakeButton(QStringLiteral("AdvGlowButton1"), QStringLiteral("Dodaj kontrahenta"),
                                     QStringLiteral("list-add"), this);
    editContractorButton = MakeButton(QStringLiteral("AdvGlowButton2"), QStringLiteral("Edytuj kontrahenta"),
                                      QStringLiteral("document-edit"), this);
    deleteContractorButton = MakeButton(QStringLiteral("AdvGlowButton3"), QStringLiteral("Usuń kontrahenta"),
                                        QStringLiteral("list-remove"), this);
    printContractorsButton = MakeButton(QStringLiteral("AdvGlowButton7"), QStringLiteral("Drukuj kontrahentów"),
                                        QStringLiteral("document-print"), this);
    contractorDocumentsButton = MakeButton(QStringLiteral("AdvGlowButton23"), QStringLiteral("Dokumenty"),
                                           QStringLiteral("folder-documents"), this);

    lblSzukaj = new QLabel(QStringLiteral("Szukaj"), this);
    lblSzukaj->setObjectName(QStringLiteral("lblSzukaj"));
    contractorSearchEdit = new QLineEdit(this);
    contractorSearchEdit->setObjectName(QStringLiteral("Edit1"));
    contractorSearchEdit->setClearButtonEnabled(true);
    // Narrower on a small screen, so that the page fits a 1024-pixel-wide window.
    contractorSearchEdit->setMinimumWidth(120);
    contractorSearchEdit->setMaximumWidth(220);
    contractorSearchEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The search text can be no longer than the register lists accept.
    contractorSearchEdit->setMaxLength(TRegisterLists::LongestSearchText);
    // The buddy ties the label to the search field for accessibility and focus.
    lblSzukaj->setBuddy(contractorSearchEdit);

    auto *search = new QVBoxLayout;
    search->setSpacing(2);
    search->addWidget(lblSzukaj);
    search->addWidget(contractorSearchEdit);

    // The search field and its label go at the end of the button row, after the five buttons.
    QBoxLayout *bottom = makeButtonRow({addContractorButton, editContractorButton, deleteContractorButton,
                                        printContractorsButton, contractorDocumentsButton});
    bottom->addLayout(search);

    auto *layout = new QVBoxLayout(this);
    // No margin on the left and top; 6 pixels on the right and bottom.
    layout->setContentsMargins(0, 0, 6, 6);
    // Beside the title, where the row of buttons below has no room left on a small screen.
    auto *titleRow = new QHBoxLayout;
    // Stretch 1 gives the title all the spare width, so the exchange button stays at its own size
    // at the right end.
    titleRow->addWidget(lblTytul, 1);
    titleRow->addWidget(exchangeButton);
    layout->addLayout(titleRow);
    layout->addWidget(contractorGrid, 1);
    layout->addLayout(bottom);
    // A signal-to-signal connection: a click emits documentsClicked, and the page does nothing
    // else.
    connect(contractorDocumentsButton, &QPushButton::clicked, this, &ContractorsPage::documentsClicked);
}

// Meant to run once: each call makes another ContactsCommands and connects every button again.
void ContractorsPage::Bind(TRegisterLists *lists, TRegisterWindows *windows)
{
    m_lists = lists;
    m_windows = windows;
    // Each entry gives the field name, the column header and the starting width in pixels.
    BindRegisterGrid(contractorGrid, lists->Dsklienci,
                     {{QStringLiteral("NAZWA"), QStringLiteral("Nazwa firmy"), 200},
                      {QStringLiteral("ULICA"), QStringLiteral("Ulica"), 100},
                      {QStringLiteral("KOD"), QStringLiteral("Kod"), 50},
                      {QStringLiteral("MIEJSCOWOSC"), QStringLiteral("Miejscowość"), 100},
                      {QStringLiteral("TEL1"), QStringLiteral("Telefon"), 60},
                      {QStringLiteral("EMAIL"), QStringLiteral("E-mail"), 80},
                      {QStringLiteral("STRONA"), QStringLiteral("Strona www"), 80}});
    // The user can resize rows and move columns.
    contractorGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    contractorGrid->horizontalHeader()->setSectionsMovable(true);
    // Column widths are remembered under these two keys.
    KeepColumnWidths(contractorGrid, QStringLiteral("gridklienci"), QStringLiteral("pilot"));
    // The grid gets its own export menu, besides the one on the exchange button.
    AddTableExportMenu(contractorGrid, QStringLiteral("Kontrahenci"));
    contacts = new ContactsCommands(lists, this);
    // true adds the entry for importing contractors from vCard.
    contacts->AttachTo(exchangeButton, contractorGrid, QStringLiteral("Kontrahenci"), true);

    ConnectCommand(addContractorButton, &QPushButton::clicked, this, &ContractorsPage::addContractorClicked);
    ConnectCommand(editContractorButton, &QPushButton::clicked, this, &ContractorsPage::editContractorClicked);
    ConnectCommand(deleteContractorButton, &QPushButton::clicked, this, &ContractorsPage::deleteContractorClicked);
    ConnectCommand(printContractorsButton, &QPushButton::clicked, this, &ContractorsPage::printContractorsClicked);
    // The list is searched again on every change of the text, keystroke by keystroke.
    ConnectCommand(contractorSearchEdit, &QLineEdit::textChanged, this, &ContractorsPage::contractorSearchChanged);
}

void ContractorsPage::addContractorClicked()
{
    // A new empty record is appended first, so the modal editor opens on it.
    m_lists->qklienci->append();
    m_windows->Listakontakt()->exec();
}

void ContractorsPage::editContractorClicked()
{
    // The editor opens on whatever contractor is current.
    m_windows->Listakontakt()->exec();
}

void ContractorsPage::deleteContractorClicked()
{
    // Removing is skipped when the list is empty.
    if (m_lists->qklienci->recordCount() > 0)
        m_lists->qklienci->remove();
}

void ContractorsPage::contractorSearchChanged()
{
    m_lists->SearchContractors(contractorSearchEdit->text());
}

void ContractorsPage::printContractorsClicked()
{
    // The contractor report is shown with the register lists as its data.
    RegisterReports::Show(RegisterReports::frkontrahenci(), m_lists, this);
}
