/*
 * Page 5 of the main window lists the personnel files in one grid, with buttons to add, edit and
 * delete files and to ask for the documents. The constructor only builds and lays out the widgets.
 * The Documents button needs no lists, so it is wired there to a signal that the main window
 * serves. Bind must run before the other three buttons work: it binds the grid and connects them,
 * and their handlers use m_lists and m_windows, which stay null until then.
 */
#include "PersonnelFilesPage.h"

#include "Buttons.h"
#include "ErrorDisplay.h"
#include "PageParts.h"
#include "PersonnelFileWindow.h"
#include "RegisterGrid.h"
#include "RegisterLists.h"
#include "RegisterWindows.h"
#include "TableExport.h"

#include <QBoxLayout>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace RegisterPageParts;

PersonnelFilesPage::PersonnelFilesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet3"));
    lblTytul = makeTitle(QStringLiteral("         Lista Pracowników"), this);
    personnelFileGrid = makeGrid(QStringLiteral("DBAdvGrid6"), this);
    personnelFileGrid->setAccessibleName(QStringLiteral("Akta osobowe pracowników"));
    addPersonnelFileButton = MakeButton(QStringLiteral("AdvGlowButton15"), QStringLiteral("Dodaj pracownika"),
                                        QStringLiteral("contact-new"), this);
    editPersonnelFileButton = MakeButton(QStringLiteral("AdvGlowButton16"), QStringLiteral("Edytuj pracownika"),
                                         QStringLiteral("document-edit"), this);
    deletePersonnelFileButton = MakeButton(QStringLiteral("AdvGlowButton17"), QStringLiteral("Usuń pracownika"),
                                           QStringLiteral("list-remove"), this);
    personnelFileDocumentsButton = MakeButton(QStringLiteral("AdvGlowButton25"), QStringLiteral("Dokumenty"),
                                              QStringLiteral("folder-documents"), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(lblTytul);
    // The grid takes all the spare height, and the title and the button row keep their natural
    // heights.
    layout->addWidget(personnelFileGrid, 1);
    layout->addLayout(makeButtonRow(
        {addPersonnelFileButton, editPersonnelFileButton, deletePersonnelFileButton, personnelFileDocumentsButton}));
    connect(personnelFileDocumentsButton, &QPushButton::clicked, this, &PersonnelFilesPage::documentsClicked);
}

void PersonnelFilesPage::Bind(TRegisterLists *lists, TRegisterWindows *windows)
{
    m_lists = lists;
    m_windows = windows;
    // Each column spec gives the field of the personnel-file list, the header and the width in
    // pixels.
    BindRegisterGrid(personnelFileGrid, lists->dsakta,
                     {{QStringLiteral("NAZWISKOIMIE"), QStringLiteral("Nazwisko i imię"), 300},
                      {QStringLiteral("DATAURODZ"), QStringLiteral("Data urodzenia"), 64},
                      {QStringLiteral("MIEJSCEURODZ"), QStringLiteral("Miejsce urodzenia"), 144},
                      {QStringLiteral("NIP"), QStringLiteral("NIP"), 111},
                      {QStringLiteral("PESEL"), QStringLiteral("Pesel"), 111},
                      {QStringLiteral("TELEFON"), QStringLiteral("Telefon"), 111},
                      {QStringLiteral("EMAIL"), QStringLiteral("E-mail"), 111},
                      {QStringLiteral("WYKSZTAUCENIE"), QStringLiteral("Wykształcenie"), 111}});
    AddTableExportMenu(personnelFileGrid, QStringLiteral("Akta osobowe"));
    // These buttons are connected here, not in the constructor, because their handlers need the
    // lists and windows that Bind stores.
    ConnectCommand(addPersonnelFileButton, &QPushButton::clicked, this, &PersonnelFilesPage::addPersonnelFileClicked);
    ConnectCommand(editPersonnelFileButton, &QPushButton::clicked, this, &PersonnelFilesPage::editPersonnelFileClicked);
    ConnectCommand(deletePersonnelFileButton, &QPushButton::clicked, this,
                   &PersonnelFilesPage::deletePersonnelFileClicked);
}

void PersonnelFilesPage::addPersonnelFileClicked()
{
    // A new file is appended with its birth date preset to today, then the personnel-file window
    // opens modally on that row.
    m_lists->qakta->append();
    m_lists->qakta->setValue(QStringLiteral("DATAURODZ"), QDate::currentDate());
    m_windows->akta()->exec();
}

void PersonnelFilesPage::editPersonnelFileClicked()
{
    // Opens the personnel-file window on the grid's current file.
    m_windows->akta()->exec();
}

void PersonnelFilesPage::deletePersonnelFileClicked()
{
    // Deleting from an empty list does nothing; otherwise the current file is removed.
    if (m_lists->qakta->recordCount() > 0)
        m_lists->qakta->remove();
}
