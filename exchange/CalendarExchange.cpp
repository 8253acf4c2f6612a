/*
 * Runs the planner's iCalendar export and import and words their outcome in Polish. Export reads
 * the planner's events and tasks for the chosen days through PlannerStore and writes them as
 * iCalendar text in the local zone. Import first checks that the database has PLAN_UID. It then
 * reads the whole file, parses it within the recurrence window and writes the result through
 * PlannerStore, with the progress split evenly between parsing and writing. Each failure leaves as
 * one ExchangeError whose message names the file and begins with what was not done.
 */
#include "CalendarExchange.h"

#include "CalendarZones.h"
#include "Database.h"
#include "ExchangeError.h"
#include "IcsReader.h"
#include "IcsWriter.h"
#include "PlannerStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSqlDatabase>

namespace {

QString fileName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString dbFailure(const DbError &error)
{
    return QStringLiteral("baza danych terminarza zgłosiła błąd: %1").arg(error.message());
}

// What to run on a database made before PLAN_UID: the upgrade script beside the program, on the
// database file as the configuration names it.
QString upgradeAdvice(const QString &connectionName)
{
    // With false the connection is only looked up, not opened; only its host, port and file name
    // are needed.
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QString server;
    // A local database has no host, so --server is left out. With host h and port 3050 the text
    // reads "--server h/3050 ".
    if (!db.hostName().isEmpty())
        server = QStringLiteral("--server ") + db.hostName()
            + (db.port() > 0 ? QLatin1Char('/') + QString::number(db.port()) : QString()) + QLatin1Char(' ');
    const QString script = QDir::toNativeSeparators(GetAppDir() + QStringLiteral("db/upgrade-databases.sh"));
    return QStringLiteral("baza terminarza nie ma jeszcze tabeli PLAN_UID, w której import zapamiętuje identyfikatory "
                          "(UID) wydarzeń z innych kalendarzy. Zamknij Pilotex na wszystkich stanowiskach i dodaj ją "
                          "poleceniem (najpierw robi ono kopię zapasową bazy):\nbash \"%1\" %2--only planner "
                          "--planner \"%3\"\n(użytkownik i hasło z ISC_USER i ISC_PASSWORD). Eksport do iCalendar "
                          "działa i bez niej.")
        .arg(script, server, db.databaseName());
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ExchangeError(QStringLiteral("nie można otworzyć pliku: %1").arg(file.errorString()));
    // The size is checked before anything is read, so an oversized file is never loaded. A 150 MB
    // file is reported as 150 against the limit of 100.
    if (file.size() > MaxCalendarFileBytes)
        throw ExchangeError(QStringLiteral("plik ma %L1 MB, a import przyjmuje pliki kalendarza do %L2 MB. Czy to na "
                                           "pewno plik kalendarza? Większy kalendarz wyeksportuj w częściach (na "
                                           "przykład po roku).")
                                .arg(file.size() / (1024 * 1024))
                                .arg(MaxCalendarFileBytes / (1024 * 1024)));
    QByteArray data = file.readAll();
    // readAll gives back whatever it managed to read even when reading fails, so the error state
    // is checked after it.
    if (file.error() != QFileDevice::NoError)
        throw ExchangeError(QStringLiteral("nie można odczytać pliku: %1").arg(file.errorString()));
    return data;
}

// Progress of one part of a longer operation, as a share of the whole.
ProgressCallback part(const ProgressCallback &whole, qint64 first, qint64 share)
{
    if (!whole)
        return {};
    return [whole, first, share](qint64 done, qint64 total) {
        return whole(first + (total > 0 ? done * share / total : share), 1000);
    };
}

} // namespace

QByteArray CalendarText(const QString &connectionName, const QDate &from, const QDate &to)
{
    const PlannerStore store(connectionName);
    // The last day is included by ending at the start of the day after it. An invalid date passes
    // an invalid QDateTime, which leaves that side open.
    const CalendarContents contents = store.read(from.isValid() ? from.startOfDay() : QDateTime(),
                                                 to.isValid() ? to.addDays(1).startOfDay() : QDateTime());
    return WriteICalendar(contents, LocalZone());
}

CalendarExportSummary ExportCalendarFile(const QString &connectionName, const QString &path, const QDate &from,
                                         const QDate &to)
{
    const auto failed = [&](const QString &reason) {
        return ExchangeError(QStringLiteral("Nie zapisano kalendarza w pliku „%1”: %2").arg(fileName(path), reason));
    };
    CalendarContents contents;
    // Only the database read is inside the try. Errors from writing the file are turned into
    // messages by the check below.
    try {
        contents = PlannerStore(connectionName)
                       .read(from.isValid() ? from.startOfDay() : QDateTime(),
                             to.isValid() ? to.addDays(1).startOfDay() : QDateTime());
    } catch (const DbError &error) {
        throw failed(dbFailure(error));
    }
    const QByteArray text = WriteICalendar(contents, LocalZone());
    QSaveFile file(path);
    // A short write counts as a failure, like a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw failed(file.errorString());
    return {int(contents.events.size()), int(contents.tasks.size())};
}

CalendarImportSummary ImportCalendarFile(const QString &connectionName, const QString &path,
                                         const RecurrenceWindow &window, const ProgressCallback &progress)
{
    const auto failed = [&](const QString &reason) {
        return ExchangeError(QStringLiteral("Nie zaimportowano niczego z pliku „%1”: %2").arg(fileName(path), reason));
    };
    try {
        const PlannerStore store(connectionName);
        // Checked before the file is read, so a database without PLAN_UID stops at once with the
        // command that adds the table.
        if (!store.hasUidTable())
            throw failed(upgradeAdvice(connectionName));
        const QByteArray data = readWhole(path);
        const ImportedCalendar calendar
            = ReadICalendar(data, window, part(progress, 0, 500), store.hasRecurrenceTable());
        const PlannerStore::WriteResult written = store.write(calendar, part(progress, 500, 500));
        CalendarImportSummary summary;
        summary.added = written.added;
        summary.updated = written.updated;
        summary.tasksAdded = written.tasksAdded;
        summary.cancelledEvents = calendar.cancelledEvents;
        summary.alarmsNotTaken = calendar.alarmsNotTaken;
        summary.seriesKept = calendar.seriesKept;
        summary.seriesExpanded = calendar.seriesExpanded;
        summary.occurrencesReplaced = written.occurrencesReplaced;
        return summary;
    } catch (const DbError &error) {
        throw failed(dbFailure(error));
    } catch (const ExchangeError &error) {
        // Errors made by failed above already begin with "Nie zaimportowano" and are rethrown as
        // they are. Others, such as those from readWhole or the reader, get that opening added, so
        // no message is wrapped twice.
        if (error.message().startsWith(QLatin1String("Nie zaimportowano")))
            throw;
        throw failed(error.message());
    }
}

QString DescribeImport(const QString &path, const CalendarImportSummary &summary)
{
    QStringList parts;
    // These three counts always appear, even when 0. Each line after them is added only when its
    // count is above 0.
    parts << QStringLiteral("nowe wydarzenia: %L1").arg(summary.added)
          << QStringLiteral("zaktualizowane: %L1").arg(summary.updated)
          << QStringLiteral("nowe zadania: %L1").arg(summary.tasksAdded);
    QString text
        = QStringLiteral("Zaimportowano plik „%1” (%2).").arg(fileName(path), parts.join(QStringLiteral(", ")));
    if (summary.seriesKept > 0)
        text += QStringLiteral("\nWydarzenia powtarzane zapisane z regułą powtarzania (każde liczone raz): %L1.")
                    .arg(summary.seriesKept);
    if (summary.seriesExpanded > 0)
        text += QStringLiteral("\nWydarzenia powtarzane, których reguł terminarz nie przechowuje (na przykład z "
                               "dodatkowymi datami RDATE albo w strefie czasowej, w której zegar zmienia się w inne "
                               "dni), dodano jako osobne wystąpienia z wybranego okresu: %L1.")
                    .arg(summary.seriesExpanded);
    if (summary.occurrencesReplaced > 0)
        text += QStringLiteral("\nUsunięto wystąpienia zaimportowane wcześniej jako osobne wydarzenia, bo zastąpiły "
                               "je wydarzenia powtarzane: %L1.")
                    .arg(summary.occurrencesReplaced);
    if (summary.cancelledEvents > 0)
        text += QStringLiteral("\nPominięto odwołane wydarzenia: %L1.").arg(summary.cancelledEvents);
    if (summary.alarmsNotTaken > 0)
        text += QStringLiteral("\nPrzypomnienia, których terminarz nie obsługuje (po rozpoczęciu albo co najmniej "
                               "dobę przed nim), pominięto w %L1 wydarzeniach.")
                    .arg(summary.alarmsNotTaken);
    return text;
}

QString DescribeRecurrenceWindow(const RecurrenceWindow &window)
{
    // The dates are written in the Polish short format whatever the system locale, to match the
    // text around them.
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    return QStringLiteral("Wydarzenia powtarzające się, które mają wystąpienie od %1 do %2, są importowane razem z "
                          "regułą powtarzania; te, których reguły terminarz nie przechowuje, jako osobne wydarzenia "
                          "(każde wystąpienie z tego okresu).")
        .arg(polish.toString(window.from, QLocale::ShortFormat), polish.toString(window.to, QLocale::ShortFormat));
}
