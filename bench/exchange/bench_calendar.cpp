// The planner's iCalendar exchange at 10,000 events on a planner database with forced writes on,
// as delivered, each against its floor measured in the same run, pair by pair:
// - export: the whole planner to a .ics file, against the bare read of the same rows (every
//   column, one statement, one transaction);
// - import: a file of 10,000 events as other programs write them (UID of their own, a zone with
//   its VTIMEZONE, a reminder) into an empty planner in one transaction, against the bare
//   prepared inserts of 10,000 rows in one transaction.
// Prints the table lines for scripts/bench.sh; asserts nothing.
#include "../PairedRuns.h"
#include "../planner/BenchPlanner.h"
#include "CalendarExchange.h"
#include "Database.h"
#include "KompendoApplication.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include <ctime>
#include <stdexcept>

namespace {

constexpr int Events = 10000;
constexpr int Pairs = 7;
const QString Connection = QStringLiteral("cnPlanner");

void exec(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(Connection));
    ExecOrThrow(query, sql);
}

// Deletes every event and reads the table once, so that the deleted rows are collected before
// the next round writes.
void emptyPlanner()
{
    exec(QStringLiteral("DELETE FROM \"PLAN\""));
    exec(QStringLiteral("SELECT COUNT(*) FROM \"PLAN\""));
}

QByteArray foreignCalendar()
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Mozilla.org/NONSGML Mozilla Calendar V1.1//EN\r\n"
                      "BEGIN:VTIMEZONE\r\nTZID:Europe/Warsaw\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\n"
                      "TZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:19700329T020000\r\n"
                      "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
                      "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\n"
                      "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    const QDate first(2027, 1, 4);
    for (int i = 0; i < Events; ++i) {
        const QString day = first.addDays(i % 365).toString(QStringLiteral("yyyyMMdd"));
        const QString hour = QStringLiteral("%1").arg(8 + i % 10, 2, 10, QLatin1Char('0'));
        text += QStringLiteral("BEGIN:VEVENT\r\nUID:%1-kalendarz@example.com\r\nDTSTAMP:20270101T000000Z\r\n"
                               "DTSTART;TZID=Europe/Warsaw:%2T%3%4\r\nDTEND;TZID=Europe/Warsaw:%2T%3%5\r\n"
                               "SUMMARY:Spotkanie nr %1 z klientem w sprawie umowy\r\n"
                               "DESCRIPTION:Sala konferencyjna\\nZabrać dokumenty\r\n"
                               "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT30M\r\nDESCRIPTION:Przypomnienie\r\n"
                               "END:VALARM\r\nEND:VEVENT\r\n")
                    .arg(i)
                    .arg(day, hour, QStringLiteral("0000"), QStringLiteral("3000"))
                    .toUtf8();
    }
    return text + "END:VCALENDAR\r\n";
}

// The floor of the export: the rows the export reads, read bare.
void bareRead()
{
    QSqlDatabase db = QSqlDatabase::database(Connection);
    if (!db.transaction())
        throw DbError(db.lastError());
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        ExecOrThrow(query,
                    QStringLiteral("SELECT KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, "
                                   "ALARM_MESSAGE, ALARM_TIME_BEFORE FROM \"PLAN\" ORDER BY STARTTIME, KEY"));
        qint64 touched = 0;
        while (query.next()) {
            for (int column = 0; column < 8; ++column)
                touched += query.value(column).isValid();
        }
        if (touched != qint64(Events) * 8)
            throw std::runtime_error("the floor did not read every row");
    }
    db.commit();
}

// The floor of the import: as many rows inserted bare, prepared once, in one transaction.
void bareInserts()
{
    QSqlDatabase db = QSqlDatabase::database(Connection);
    if (!db.transaction())
        throw DbError(db.lastError());
    {
        QSqlQuery insert(db);
        if (!insert.prepare(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, "
                                           "ALARM_F_AKTYWNY, ALARM_MESSAGE, ALARM_TIME_BEFORE) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")))
            throw DbError(insert.lastError());
        const QDate first(2027, 1, 4);
        for (int i = 0; i < Events; ++i) {
            const QDateTime start(first.addDays(i % 365), QTime(8 + i % 10, 0));
            insert.addBindValue(QStringLiteral("{%1}").arg(i, 36, 10, QLatin1Char('0')));
            insert.addBindValue(start);
            insert.addBindValue(start.addSecs(1800));
            insert.addBindValue(QStringLiteral("Spotkanie nr %1 z klientem w sprawie umowy").arg(i));
            insert.addBindValue(QStringLiteral("Sala konferencyjna\rZabrać dokumenty"));
            insert.addBindValue(1);
            insert.addBindValue(QStringLiteral("Przypomnienie"));
            insert.addBindValue(QDateTime(QDate(1899, 12, 30), QTime(0, 30)));
            ExecOrThrow(insert);
        }
    }
    if (!db.commit())
        throw DbError(db.lastError());
}

// Ours and the floor in turn, each followed by an untimed step that puts the database back.
PairedFigures paired(const QString &name, const std::function<void()> &ours, const std::function<void()> &floor,
                     const std::function<void()> &afterEach)
{
    const auto run = [&](const std::function<void()> &operation) {
        const double ms = timedMs(operation);
        afterEach();
        return ms;
    };
    run(ours);
    run(floor);
    std::vector<double> oursMs, floorMs, ratios;
    for (int i = 0; i < Pairs; ++i) {
        oursMs.push_back(run(ours));
        floorMs.push_back(run(floor));
        ratios.push_back(oursMs.back() / floorMs.back());
    }
    const PairedFigures figures{medianOf(oursMs), medianOf(floorMs), medianOf(ratios)};
    printTableRow(name, figures);
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("TZ", "Europe/Warsaw");
    tzset();
    KompendoApplication app(argc, argv);
    try {
        TestDatabases databases;
        // The templates have forced writes off for the tests' speed; a delivered database has them on.
        if (QProcess::execute(QStringLiteral("gfix"),
                              {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-write"),
                               QStringLiteral("sync"), databases.filePath(DbKind::Planner)})
            != 0)
            throw std::runtime_error("gfix -write sync failed");
        QSqlDatabase db = databases.open(DbKind::Planner, Connection);
        QTemporaryDir files;
        const QString exported = files.filePath(QStringLiteral("terminarz.ics"));
        const QString foreign = files.filePath(QStringLiteral("z thunderbirda.ics"));
        QFile out(foreign);
        if (!out.open(QIODevice::WriteOnly) || out.write(foreignCalendar()) < 0)
            throw std::runtime_error("cannot write the calendar file");
        out.close();

        fillPlan(db, Events, QDate(2027, 1, 4), 365, 27);
        paired(
            QStringLiteral("planner export of 10,000 events to iCalendar"),
            [&] { ExportCalendarFile(Connection, exported); }, bareRead, [] {});

        emptyPlanner();
        const RecurrenceWindow window{QDate(2026, 1, 1), QDate(2028, 12, 31)};
        paired(
            QStringLiteral("planner import of 10,000 events from iCalendar"),
            [&] {
                if (ImportCalendarFile(Connection, foreign, window).added != Events)
                    throw std::runtime_error("the import did not add every event");
            },
            bareInserts, emptyPlanner);
        db = QSqlDatabase();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_calendar: %s\n", error.what());
        return 1;
    }
    return 0;
}
