/*
 * Adds and removes rows of the mydoc lists kept for the three register roles. RoleDocumentList
 * maps a role to its data set in TRegisterLists. AddRoleDocument uses ownerList to find the
 * employee or personnel file that owns the new row and takes that row's ID, then asks for a file
 * and writes NAZWA, TYP (from typeOf) and the owner's ID into one new row that it stores.
 * RemoveRoleDocument works on the list's current row.
 */
#include "RoleDocuments.h"

#include "Database.h"
#include "DocumentOpening.h"
#include "Messages.h"
#include "RegisterLists.h"

namespace {

// mydoc.NAZWA, which holds the file's full path, is VARCHAR(1024).
constexpr int RoleDocumentPathLength = 1024;

// TYP tells the role lists apart within the one mydoc table; the empty return after the switch is
// reached only for a value outside the enum.
QString typeOf(DocumentRole role)
{
    switch (role) {
    case DocumentRole::Employer:
        return QStringLiteral("szef");
    case DocumentRole::Secretary:
        return QStringLiteral("sek");
    case DocumentRole::Accountant:
        return QStringLiteral("ks");
    }
    return {};
}

// The employee or personnel file a new row of the role's list belongs to; null for the
// secretary's list, which belongs to nobody.
TDataSet *ownerList(TRegisterLists *lists, DocumentRole role)
{
    switch (role) {
    case DocumentRole::Employer:
        return lists->qpracownik;
    case DocumentRole::Accountant:
        return lists->qakta;
    case DocumentRole::Secretary:
        return nullptr;
    }
    return nullptr;
}

// Called only when ownerList gave a master, that is for the employer or the accountant, so the
// second text is the accountant's.
QString missingOwnerText(DocumentRole role)
{
    return role == DocumentRole::Employer
        ? QStringLiteral("Dokument można dodać tylko do zapisanego pracownika. Wybierz pracownika z listy.")
        : QStringLiteral("Dokument można dodać tylko do zapisanych akt osobowych. Wybierz akta z listy.");
}

} // namespace

TDataSet *RoleDocumentList(TRegisterLists *lists, DocumentRole role)
{
    switch (role) {
    case DocumentRole::Employer:
        return lists->qmydoc;
    case DocumentRole::Secretary:
        return lists->qmydoc2;
    case DocumentRole::Accountant:
        return lists->qmydoc3;
    }
    return nullptr;
}

void AddRoleDocument(TRegisterLists *lists, DocumentRole role, QWidget *owner)
{
    TDataSet *master = ownerList(lists, role);
    QVariant ownerId;
    if (master) {
        // A master row still being inserted has no stored ID yet, so it counts as having no owner,
        // just as an invalid ID does.
        ownerId = master->state() == DataSetState::Insert ? QVariant() : master->value(QStringLiteral("ID"));
        if (!ownerId.isValid()) {
            ShowInfo(missingOwnerText(role));
            return;
        }
    }
    const QString file = ChooseDocumentFile(owner);
    // An empty file name ends the call before any row is started.
    if (file.isEmpty())
        return;

    // The path is checked against the column's width before a row is opened.
    CheckPathFits(file, RoleDocumentPathLength);
    TDataSet *list = RoleDocumentList(lists, role);
    // Nothing the user could correct stays pending to fail again at the next move.
    TPendingRow row(*list, TPendingRow::Start::NewRow);
    list->setValue(QStringLiteral("NAZWA"), file);
    list->setValue(QStringLiteral("TYP"), typeOf(role));
    // The secretary's list has no master, so its rows get no ID.
    if (master)
        list->setValue(QStringLiteral("ID"), ownerId);
    row.store();
}

void RemoveRoleDocument(TRegisterLists *lists, DocumentRole role)
{
    TDataSet *list = RoleDocumentList(lists, role);
    // An empty list has no current row to remove.
    if (list->recordCount() == 0)
        return;
    list->cancel();
    list->remove();
}
