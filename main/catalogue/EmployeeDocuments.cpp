/*
 * Forwards the page's commands to the role-document helpers with the Employer role, and to the
 * file opener. The page's top-level window owns any dialog or message they show.
 */
#include "EmployeeDocuments.h"

#include "DocumentOpening.h"
#include "RegisterLists.h"
#include "RoleDocuments.h"

#include <QWidget>

TEmployeeDocuments::TEmployeeDocuments(QWidget *page, TRegisterLists *lists)
    : QObject(page), m_page(page), m_lists(lists)
{}

void TEmployeeDocuments::AddDocument()
{
    AddRoleDocument(m_lists, DocumentRole::Employer, m_page->window());
}

void TEmployeeDocuments::RemoveDocument()
{
    RemoveRoleDocument(m_lists, DocumentRole::Employer);
}

void TEmployeeDocuments::OpenDocument()
{
    const QVariant path = m_lists->qmydoc->value(QStringLiteral("NAZWA"));
    // An invalid value, as with no current row, opens nothing.
    if (path.isValid())
        OpenDocumentFile(path.toString(), m_page->window());
}
