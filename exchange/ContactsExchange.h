#pragma once

#include "RegisterContacts.h"

#include <QString>

// The register's contacts in vCard files, as the register pages and tests run them, on a named
// Qt SQL connection to the register database. Messages are Polish and complete.

// Writes the contractors and employees as one vCard 3.0 file, replacing the file only once it is
// written whole; the number of cards. Throws ExchangeError.
int ExportContactsFile(const QString &connectionName, const QString &path);

// The largest file the import reads.
inline constexpr qint64 MaxContactsFileBytes = 20 * 1024 * 1024;

// What importing the file's cards as contractors would do. Throws ExchangeError.
QList<RegisterContacts::Planned> PlanContactsImport(const QString &connectionName, const QString &path);
// Stores the planned cards in one transaction. Throws ExchangeError (nothing stored).
RegisterContacts::Result ImportPlannedContacts(const QString &connectionName, const QString &path,
                                               const QList<RegisterContacts::Planned> &planned);
