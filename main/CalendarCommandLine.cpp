/*
 * Runs the calendar export or import from the command line, with no window. RunCalendarCommandLine
 * parses the arguments into a Command, opens the planner database named in the application's
 * configuration under one fixed connection name, exports or imports the iCalendar file, and
 * removes that connection before returning whatever the outcome. It returns 0 when done,
 * CalendarExitFailed when the configuration, the database or the file work fails, and
 * CalendarExitUsage when the arguments are rejected. The argc/argv overload creates a
 * QCoreApplication and writes to stdout and stderr.
 */
#include "CalendarCommandLine.h"

#include "CalendarExchange.h"
#include "Database.h"
#include "ExchangeError.h"
#include "PublishedCalendar.h"
#include "PublishedCalendarSetting.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>

#include <optional>

namespace {

const QString ExportOption = QStringLiteral("--export-calendar");
const QString ImportOption = QStringLiteral("--import-calendar");
// Opening, export, import and publishing all find the planner database by this one name, so only
// one run at a time fits in a process.
const QString ConnectionName = QStringLiteral("calendarCommandLine");

const QString Usage
    = QStringLiteral("Użycie:\n"
                     "  Pilotex --export-calendar PLIK [--from RRRR-MM-DD] [--to RRRR-MM-DD]\n"
                     "      Zapisuje wydarzenia terminarza (te, które trwają w podanych dniach; bez dat wszystkie)\n"
                     "      i listę zadań w pliku iCalendar (.ics). Wydarzenie powtarzające się jest zapisane raz,\n"
                     "      z regułą (RRULE) i pominiętymi terminami (EXDATE).\n"
                     "  Pilotex --import-calendar PLIK [--from RRRR-MM-DD] [--to RRRR-MM-DD]\n"
                     "      Dodaje do terminarza wydarzenia i zadania z pliku iCalendar; wydarzenia zaimportowane\n"
                     "      wcześniej z tego samego pliku zostają zaktualizowane. Wydarzenia powtarzające się, które\n"
                     "      mają wystąpienie od --from do --to (domyślnie od roku wstecz do dwóch lat naprzód), są\n"
                     "      importowane z regułą powtarzania; te, których reguł terminarz nie przechowuje, jako\n"
                     "      osobne wydarzenia (każde wystąpienie z tego okresu).\n"
                     "Baza terminarza jest ta z pliku konfiguracji programu: Pilotex.ini w folderze programu\n"
                     "albo plik wskazany zmienną środowiska KOMPENDO_CONFIG (tak jak przy starcie okna).\n"
                     "Kody wyjścia: 0 gotowe; 1 błąd pliku albo bazy danych; 2 błędne wywołanie.\n");

// from and to stay null QDates when not given; run only overrides the import window with dates
// that are valid.
struct Command
{
    bool exportCalendar = false;
    QString file;
    QDate from;
    QDate to;
};

int usageError(QTextStream &err, const QString &message)
{
    err << message << "\n\n" << Usage;
    err.flush();
    return CalendarExitUsage;
}

std::optional<Command> parse(const QStringList &arguments, QString *error)
{
    Command command;
    bool haveCommand = false;
    // Index 0 is the program name. Every option takes exactly one value, so each round consumes
    // two arguments: "--export-calendar a.ics --to X" is read as two pairs.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        const QStringList known{ExportOption, ImportOption, QStringLiteral("--from"), QStringLiteral("--to")};
        if (!known.contains(option)) {
            *error = QStringLiteral("Nieznana opcja „%1”.").arg(option);
            return std::nullopt;
        }
        // An option given as the last argument has no value and ends parsing with an error.
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("Po %1 brakuje wartości.").arg(option);
            return std::nullopt;
        }
        const QString value = arguments.at(++i);
        if (option == ExportOption || option == ImportOption) {
            // A second command is rejected even when it repeats the first one; --from and --to may
            // repeat, and the last value wins.
            if (haveCommand) {
                *error = QStringLiteral("Podaj jedno polecenie: %1 albo %2.").arg(ExportOption, ImportOption);
                return std::nullopt;
            }
            haveCommand = true;
            command.exportCalendar = option == ExportOption;
            command.file = value;
        } else {
            // Only the YYYY-MM-DD form is accepted; text in another form, or a date that does not
            // exist such as month 13, gives an invalid date and is rejected.
            const QDate date = QDate::fromString(value, Qt::ISODate);
            if (!date.isValid()) {
                *error = QStringLiteral("„%1” po %2 nie jest datą w postaci RRRR-MM-DD.").arg(value, option);
                return std::nullopt;
            }
            (option == QLatin1String("--from") ? command.from : command.to) = date;
        }
    }
    // The order is checked only when both dates are given; equal dates pass.
    if (command.from.isValid() && command.to.isValid() && command.from > command.to) {
        *error = QStringLiteral("Data --from jest późniejsza niż --to.");
        return std::nullopt;
    }
    return command;
}

// The planner connection as Pilotex opens it, with the message that says why it did not open.
bool openPlanner(QTextStream &err)
{
    // The configuration file is checked first, so a missing file gets its own message instead of
    // an error from the connection setup.
    const QString ini = GetIniFileName();
    if (!QFileInfo::exists(ini)) {
        err << QStringLiteral("Nie odnaleziono pliku konfiguracyjnego aplikacji: %1\n").arg(ini);
        return false;
    }
    // The connection is registered before anything can fail, which is why RunCalendarCommandLine
    // removes it on every path.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), ConnectionName);
    try {
        ConfigureConnection(db, QStringLiteral("database_planner"));
    } catch (const ConfigurationError &error) {
        // The configuration error's own message is printed and the connection stays unopened.
        err << error.message() << "\n";
        return false;
    }
    if (!db.open()) {
        err << QStringLiteral("Nie można połączyć się z bazą danych terminarza: %1\n").arg(db.lastError().text());
        return false;
    }
    return true;
}

int run(const Command &command, QTextStream &out, QTextStream &err)
{
    // openPlanner has already printed why the connection failed, so only the exit code is left to
    // return.
    if (!openPlanner(err))
        return CalendarExitFailed;
    try {
        if (command.exportCalendar) {
            const CalendarExportSummary written
                = ExportCalendarFile(ConnectionName, command.file, command.from, command.to);
            out << QStringLiteral("Zapisano w pliku „%1”: wydarzenia: %2, zadania: %3.\n")
                       .arg(command.file)
                       .arg(written.events)
                       .arg(written.tasks);
            return 0;
        }
        // Each bound overrides the standard window on its own: with only --to given, the import
        // keeps the standard start.
        RecurrenceWindow window = RecurrenceWindow::standard();
        if (command.from.isValid())
            window.from = command.from;
        if (command.to.isValid())
            window.to = command.to;
        const CalendarImportSummary summary = ImportCalendarFile(ConnectionName, command.file, window);
        out << DescribeImport(command.file, summary) << "\n";
        // The planner changed: the published calendar follows, as it does after a change in the window.
        const QString published = PublishedCalendarSetting::Path(GetIniFileName());
        // An empty path means the calendar is not published, so nothing is written.
        if (!published.isEmpty()) {
            PublishedCalendar publisher(ConnectionName, published);
            // The failed signal is connected before publishNow, so a failure reported during
            // publishing reaches err; the import still returns 0.
            QObject::connect(&publisher, &PublishedCalendar::failed,
                             [&err](const QString &message) { err << message << "\n"; });
            publisher.publishNow();
        }
        return 0;
    } catch (const ExchangeError &error) {
        err << error.message() << "\n";
        return CalendarExitFailed;
    }
}

} // namespace

bool IsCalendarCommandLine(const QStringList &arguments)
{
    // Either command option anywhere in the list is enough; "--from" or "--to" alone does not
    // count.
    return arguments.contains(ExportOption) || arguments.contains(ImportOption);
}

int RunCalendarCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QString error;
    const std::optional<Command> command = parse(arguments, &error);
    if (!command)
        return usageError(err, error);
    const int result = run(*command, out, err);
    // Cleanup runs after every outcome of run, including a failed open; the temporary handle is
    // gone before removeDatabase.
    QSqlDatabase::database(ConnectionName, false).close();
    QSqlDatabase::removeDatabase(ConnectionName);
    // Flushed here so everything is written before the caller ends the process.
    out.flush();
    err.flush();
    return result;
}

int RunCalendarCommandLine(int argc, char *argv[])
{
    // The calendar work needs only a core application; no display or widgets are involved.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunCalendarCommandLine(QCoreApplication::arguments(), out, err);
}
