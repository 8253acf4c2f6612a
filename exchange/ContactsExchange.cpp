/*
 * Connects the register's contacts to vCard files. Export reads every contact first, so a database
 * failure leaves the file untouched. Import takes two calls: PlanContactsImport reads the file and
 * returns the plan, and ImportPlannedContacts stores that plan. Each DbError and ExchangeError is
 * thrown again as an ExchangeError whose Polish message names the file.
 */
#include "ContactsExchange.h"

#include "Database.h"
#include "ExchangeError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// Messages show the path with the platform's own separators.
QString fileName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

ExchangeError importFailed(const QString &path, const QString &reason)
{
    return ExchangeError(QStringLiteral("Nie zaimportowano niczego z pliku „%1”: %2").arg(fileName(path), reason));
}

QString dbFailure(const DbError &error)
{
    return QStringLiteral("baza danych rejestru zgłosiła błąd: %1").arg(error.message());
}

} // namespace

// Builds the whole text before touching the file; QSaveFile replaces the old file only on commit,
// so a failed write leaves it as it was.
int ExportContactsFile(const QString &connectionName, const QString &path)
{
    const auto failed = [&](const QString &reason) {
        return ExchangeError(QStringLiteral("Nie zapisano kontaktów w pliku „%1”: %2").arg(fileName(path), reason));
    };
    QList<Contact> contacts;
    try {
        contacts = RegisterContacts(connectionName).read();
    } catch (const DbError &error) {
        throw failed(dbFailure(error));
    }
    const QByteArray text = WriteVCards(contacts);
    QSaveFile file(path);
    // A short write counts as a failure, just like a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw failed(file.errorString());
    return int(contacts.size());
}

QList<RegisterContacts::Planned> PlanContactsImport(const QString &connectionName, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw importFailed(path, QStringLiteral("nie można otworzyć pliku: %1").arg(file.errorString()));
    // The size is checked before readAll so a huge file is never loaded; a 25 MB file gives the
    // message "25 MB ... do 20 MB", by whole-megabyte division.
    if (file.size() > MaxContactsFileBytes)
        throw importFailed(path,
                           QStringLiteral("plik ma %L1 MB, a import przyjmuje pliki vCard do %L2 MB. Czy to na "
                                          "pewno plik z wizytówkami?")
                               .arg(file.size() / (1024 * 1024))
                               .arg(MaxContactsFileBytes / (1024 * 1024)));
    try {
        // Errors from reading the cards or planning are re-wrapped so the message starts with the
        // file name.
        return RegisterContacts(connectionName).plan(ReadVCards(file.readAll()));
    } catch (const ExchangeError &error) {
        throw importFailed(path, error.message());
    } catch (const DbError &error) {
        throw importFailed(path, dbFailure(error));
    }
}

// The path is used only in the message; the file is not read again.
RegisterContacts::Result ImportPlannedContacts(const QString &connectionName, const QString &path,
                                               const QList<RegisterContacts::Planned> &planned)
{
    try {
        return RegisterContacts(connectionName).apply(planned);
    } catch (const DbError &error) {
        throw importFailed(path, dbFailure(error));
    }
}
