#pragma once

#include <QString>

class QWidget;
class TDataSet;
class TRegisterLists;

// The document lists of the register's roles (table mydoc): the employer's documents of each
// employee, the secretary's documents of the company and the accountant's documents of each
// personnel file. A row holds the file's full path in NAZWA and its list in TYP.
enum class DocumentRole { Employer, Secretary, Accountant };

// The register list of the role: qmydoc, qmydoc2 or qmydoc3.
TDataSet *RoleDocumentList(TRegisterLists *lists, DocumentRole role);

// Lets the user choose a file (starting in MyDocumentsFolder) and adds it to the role's list,
// linked to the current employee or personnel file. Without one to link it to, the user is
// told so and nothing is added: the row would belong to nobody and show nowhere. A store the
// database refuses is discarded and thrown on (DbError).
void AddRoleDocument(TRegisterLists *lists, DocumentRole role, QWidget *owner);

// Deletes the current row of the role's list at once, without a question; a pending change
// of the list is discarded first. Nothing on an empty list.
void RemoveRoleDocument(TRegisterLists *lists, DocumentRole role);
