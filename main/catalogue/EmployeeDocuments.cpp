#include "EmployeeDocuments.h"

#include "DocumentOpening.h"
#include "RegisterLists.h"
#include "RoleDocuments.h"

#include <QPushButton>
#include <QTableView>

TEmployeeDocuments::TEmployeeDocuments(QPushButton *addButton, QPushButton *removeButton, QTableView *grid,
                                       TRegisterLists *lists)
    : QObject(grid), m_grid(grid), m_lists(lists)
{
    connect(addButton, &QPushButton::clicked, this, &TEmployeeDocuments::AddDocument);
    connect(removeButton, &QPushButton::clicked, this, &TEmployeeDocuments::RemoveDocument);
    connect(grid, &QTableView::doubleClicked, this, &TEmployeeDocuments::OpenDocument);
}

void TEmployeeDocuments::AddDocument()
{
    AddRoleDocument(m_lists, DocumentRole::Employer, m_grid->window());
}

void TEmployeeDocuments::RemoveDocument()
{
    RemoveRoleDocument(m_lists, DocumentRole::Employer);
}

void TEmployeeDocuments::OpenDocument()
{
    const QVariant path = m_lists->qmydoc->value(QStringLiteral("NAZWA"));
    if (path.isValid())
        OpenDocumentFile(path.toString(), m_grid->window());
}
