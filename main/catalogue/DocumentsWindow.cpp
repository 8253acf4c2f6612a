#include "DocumentsWindow.h"

#include "Buttons.h"
#include "DataSetModel.h"
#include "ErrorDisplay.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TDokumenty::TDokumenty(TRegisterLists *lists, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      dsDokumenty(new TDataSource(this)), m_lists(lists)
{
    setObjectName(QStringLiteral("Dokumenty"));
    // A window without title-bar buttons has a fixed size: window managers that keep some
    // buttons whatever the hints say (openbox keeps minimise and close) then offer no maximise
    // and no resizing either. Closing it through the window manager is "Zamknij".
    setFixedSize(580, 490);

    grid = MakeListView(QStringLiteral("DocumentsGrid"), this);
    // NAZWA holds each document's full path: its name and its path are what the user reads.
    new TGridBinder(grid, dsDokumenty, DocumentPathColumns(QStringLiteral("NAZWA")));
    ShowDocumentPaths(grid);

    btnDodaj = MakeButton(QStringLiteral("btnDodaj"), QStringLiteral("Dodaj "), QStringLiteral("list-add"), this);
    btnUsun = MakeButton(QStringLiteral("btnUsun"), QStringLiteral("Usuń "), QStringLiteral("list-remove"), this);
    btnZamknij
        = MakeButton(QStringLiteral("btnZamknij"), QStringLiteral("Zamknij"), QStringLiteral("window-close"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDodaj);
    buttons->addWidget(btnUsun);
    buttons->addStretch();
    buttons->addWidget(btnZamknij);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    ConnectCommand(btnDodaj, &QPushButton::clicked, this, &TDokumenty::btnDodajClick);
    ConnectCommand(btnUsun, &QPushButton::clicked, this, &TDokumenty::btnUsunClick);
    connect(btnZamknij, &QPushButton::clicked, this, &QDialog::accept);
}

void TDokumenty::ShowSecretaryDocuments()
{
    showMode(DocumentRole::Secretary);
}

void TDokumenty::ShowAccountantDocuments()
{
    showMode(DocumentRole::Accountant);
}

void TDokumenty::showMode(DocumentRole mode)
{
    m_mode = mode;
    dsDokumenty->setDataSet(RoleDocumentList(m_lists, mode));
    setWindowTitle(mode == DocumentRole::Secretary ? QStringLiteral("Dokumenty sekretarki")
                                                   : QStringLiteral("Dokumenty księgowej"));
    grid->setAccessibleName(windowTitle());
    exec();
}

void TDokumenty::btnDodajClick()
{
    AddRoleDocument(m_lists, m_mode, this);
}

void TDokumenty::btnUsunClick()
{
    RemoveRoleDocument(m_lists, m_mode);
}
