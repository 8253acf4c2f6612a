// The planner's iCalendar export and import, run in Europe/Warsaw: files as other programs
// write them, checked against an independent reader (Debian's python3-icalendar and vobject),
// the daylight-saving nights, recurring events, alarms, zones, and files that must be refused.
#include "CalendarFixture.h"
#include "IcsReader.h"
#include "KompendoApplication.h"
#include "PlannerKeys.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QRandomGenerator>

#include <ctime>

namespace {

// A date and time with no zone, so it is local time. main sets the local zone to Europe/Warsaw
// before anything else runs.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Date and clock time of a value read back: two values at the same clock time on the night the
// clocks go back are different instants, but the same time of the planner.
QString clock(const QVariant &value)
{
    // Formats in local time without an offset. Two instants an hour apart on the autumn night
    // therefore compare equal, as the comment above says.
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Sample calendars shipped with python3-icalendar for its own tests. The tests that use them are
// skipped when the folder is absent.
const QString PeerTests = QStringLiteral("/usr/lib/python3/dist-packages/icalendar/tests");

} // namespace

class TestICalendar : public QObject
{
    Q_OBJECT
private slots:
    void roundTripThroughAnotherReader();
    void daylightSaving_data();
    void daylightSaving();
    void exportOnTheNightsTheClocksChange();
    void recurringEvents();
    void exportRecurringEvents();
    void importedRules_data();
    void importedRules();
    void peerFileKeepsWeeklyRule();
    void earlierOccurrencesGiveWayToTheRule();
    void alarms_data();
    void alarms();
    void zoneNames_data();
    void zoneNames();
    void peerTestFiles_data();
    void peerTestFiles();
    void badFiles_data();
    void badFiles();
    void largeFileShowsProgressAndCancelsWhole();
    void databaseWithoutUidTable();
};

// Planner -> .ics -> python3-icalendar reads what we meant -> an empty planner holds the same rows.
void TestICalendar::roundTripThroughAnotherReader()
{
    // Uses the default connection name. The target planner later gets another name, so both can be
    // open at once.
    CalendarFixture source;
    const QString meeting = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    const QString dayOff = QStringLiteral("{22222222-2222-3333-4444-555555555555}");
    const QString quiet = QStringLiteral("{33333333-2222-3333-4444-555555555555}");
    // The key of an occurrence that came from another program is made from its UID and
    // RECURRENCE-ID. The PLAN_UID row inserted below links the key back to them, so the export can
    // write the original UID.
    const QString imported = EventKeyFor(QStringLiteral("abc123@google.com"), QStringLiteral("20270305T080000Z"));
    // The subject holds ';', ',', '"' and '\', which iCalendar text must escape. The notes use a
    // bare CR, which the reader gets back as a line feed.
    source.addEvent(meeting, at(2027, 3, 1, 9), at(2027, 3, 1, 10, 30),
                    QStringLiteral("Zażółć gęślą jaźń; spotkanie, \"ważne\" \\ dział"),
                    QStringLiteral("Pierwsza linia\rDruga linia: ąęśćż"), 1, QStringLiteral("Za kwadrans"),
                    QTime(0, 15));
    // Midnight to midnight two days later: the whole-day case, which goes out as dates.
    source.addEvent(dayOff, at(2027, 3, 2), at(2027, 3, 4), QStringLiteral("Urlop całego działu"));
    // The alarm is switched off (0) even though it has a message and a time.
    source.addEvent(quiet, at(2027, 3, 3, 23), at(2027, 3, 4, 1), QStringLiteral("Przez północ"), QString(), 0,
                    QStringLiteral("Wyłączone przypomnienie"), QTime(0, 30));
    source.addEvent(imported, at(2027, 3, 5, 9), at(2027, 3, 5, 10), QStringLiteral("Cotygodniowe z Google"));
    source.exec(QStringLiteral("INSERT INTO PLAN_UID (KEY, ICAL_UID, RECURRENCE_ID) VALUES (?, ?, ?)"),
                {imported, QStringLiteral("abc123@google.com"), QStringLiteral("20270305T080000Z")});
    // Rows of the list table go out as VTODOs. Two rows give the two tasks counted below.
    source.exec(QStringLiteral("INSERT INTO list (OPIS) VALUES (?)"), {QStringLiteral("Zamówić tonery")});
    source.exec(QStringLiteral("INSERT INTO list (OPIS) VALUES (?)"), {QStringLiteral("Zadzwonić do księgowej")});

    const QString file = source.path(QStringLiteral("plan.ics"));
    const CalendarExportSummary written = ExportCalendarFile(source.name, file);
    QCOMPARE(written.events, 4);
    QCOMPARE(written.tasks, 2);

    const QJsonObject read = ReadWithPython(QStringLiteral("read_icalendar.py"), file);
    // Only one VTIMEZONE is written, for the local zone that every event uses.
    QCOMPARE(read.value("timezones").toArray(), QJsonArray({QStringLiteral("Europe/Warsaw")}));
    const QJsonArray events = read.value("events").toArray();
    QCOMPARE(events.size(), 4);
    const QJsonObject first = events.at(0).toObject();
    QCOMPARE(first.value("uid").toString(), meeting);
    QCOMPARE(first.value("start").toString(), QStringLiteral("2027-03-01T09:00:00+01:00[Europe/Warsaw]"));
    QCOMPARE(first.value("start_tzid").toString(), QStringLiteral("Europe/Warsaw"));
    QCOMPARE(first.value("end").toString(), QStringLiteral("2027-03-01T10:30:00+01:00[Europe/Warsaw]"));
    QCOMPARE(first.value("summary").toString(), QStringLiteral("Zażółć gęślą jaźń; spotkanie, \"ważne\" \\ dział"));
    QCOMPARE(first.value("description").toString(), QStringLiteral("Pierwsza linia\nDruga linia: ąęśćż"));
    const QJsonObject alarm = first.value("alarms").toArray().at(0).toObject();
    QCOMPARE(alarm.value("action").toString(), QStringLiteral("DISPLAY"));
    // The reader prints a timedelta of minus fifteen minutes as minus one day plus 23:45.
    QCOMPARE(alarm.value("trigger").toString(), QStringLiteral("-1 day, 23:45:00"));
    QCOMPARE(alarm.value("description").toString(), QStringLiteral("Za kwadrans"));
    // A whole-day event is written with dates, as other programs show it in their all-day row.
    QCOMPARE(events.at(1).toObject().value("start").toString(), QStringLiteral("2027-03-02"));
    QCOMPARE(events.at(1).toObject().value("end").toString(), QStringLiteral("2027-03-04"));
    // A switched-off alarm makes no reminder for other programs.
    QVERIFY(events.at(2).toObject().value("alarms").toArray().isEmpty());
    // An imported occurrence goes back with the UID and RECURRENCE-ID it came with.
    QCOMPARE(events.at(3).toObject().value("uid").toString(), QStringLiteral("abc123@google.com"));
    // 08:00 UTC is the 09:00 Warsaw winter time of the occurrence on 5 March.
    QCOMPARE(events.at(3).toObject().value("recurrence_id").toString(),
             QStringLiteral("2027-03-05T08:00:00+00:00[UTC]"));
    const QJsonArray todos = read.value("todos").toArray();
    QCOMPARE(todos.size(), 2);
    QCOMPARE(todos.at(0).toObject().value("summary").toString(), QStringLiteral("Zamówić tonery"));
    // A list row has no date, so its VTODO carries no DUE.
    QVERIFY(todos.at(0).toObject().value("due").isNull());

    CalendarFixture target(QStringLiteral("emptyPlanner"));
    QVERIFY(QFile::copy(file, target.path(QStringLiteral("plan.ics"))));
    // The trailing underscore keeps the name apart from the JSON object named first above.
    const CalendarImportSummary first_ = target.import(QStringLiteral("plan.ics"));
    QCOMPARE(first_.added, 4);
    QCOMPARE(first_.tasksAdded, 2);
    // Same rows in both planners: keys, times, texts and alarms survive the round trip, so the
    // keys went out as UIDs and came back unchanged.
    QCOMPARE(target.events(), source.events());
    QCOMPARE(target.rows(QStringLiteral("PLAN_UID"), QStringLiteral("KEY")),
             source.rows(QStringLiteral("PLAN_UID"), QStringLiteral("KEY")));
    // ROW_ID comes from each database's own generator and can differ between the two, so it is
    // left out of the comparison.
    const QStringList noRowId{QStringLiteral("ROW_ID")};
    QCOMPARE(target.rows(QStringLiteral("list"), QStringLiteral("ROW_ID"), noRowId),
             source.rows(QStringLiteral("list"), QStringLiteral("ROW_ID"), noRowId));

    // The same file again changes nothing and adds nothing.
    const CalendarImportSummary again = target.import(QStringLiteral("plan.ics"));
    QCOMPARE(again.added, 0);
    // Each of the four events is found again by its key, and it counts as updated even though
    // nothing in it changes.
    QCOMPARE(again.updated, 4);
    QCOMPARE(again.tasksAdded, 0);
    QCOMPARE(target.events(), source.events());
    QCOMPARE(target.rows(QStringLiteral("list"), QStringLiteral("ROW_ID")).size(), 2);
}

void TestICalendar::daylightSaving_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("withTimezone");
    QTest::addColumn<QString>("expected");

    // Thunderbird writes the zone's rules with the file; RFC 5545 reads a skipped time with the
    // offset before the gap (02:30 is 03:30 summer time) and a repeated one as its first time.
    QTest::newRow("spring 02:30, Europe/Warsaw with its VTIMEZONE")
        << "DTSTART;TZID=Europe/Warsaw:20270328T023000" << true << "2027-03-28 03:30";
    QTest::newRow("autumn 02:30, Europe/Warsaw with its VTIMEZONE")
        << "DTSTART;TZID=Europe/Warsaw:20271031T023000" << true << "2027-10-31 02:30";
    QTest::newRow("spring 02:30, Europe/Warsaw from the zone database")
        << "DTSTART;TZID=Europe/Warsaw:20270328T023000" << false << "2027-03-28 03:30";
    QTest::newRow("autumn 02:30, Europe/Warsaw from the zone database")
        << "DTSTART;TZID=Europe/Warsaw:20271031T023000" << false << "2027-10-31 02:30";
    QTest::newRow("spring, UTC 01:30 is 03:30 summer time")
        << "DTSTART:20270328T013000Z" << false << "2027-03-28 03:30";
    QTest::newRow("spring, UTC 00:30 is 01:30 winter time")
        << "DTSTART:20270328T003000Z" << false << "2027-03-28 01:30";
    // This row and the next are different UTC instants, 00:30 and 01:30, and both read back as
    // 02:30 local time. That is why clock() compares only the clock time.
    QTest::newRow("autumn, UTC 00:30 is the first 02:30") << "DTSTART:20271031T003000Z" << false << "2027-10-31 02:30";
    QTest::newRow("autumn, UTC 01:30 is the second 02:30") << "DTSTART:20271031T013000Z" << false << "2027-10-31 02:30";
    // A time without zone or Z is read as local time, so the missing 02:30 becomes 03:30 here too.
    QTest::newRow("spring 02:30 floating") << "DTSTART:20270328T023000" << false << "2027-03-28 03:30";
}

void TestICalendar::daylightSaving()
{
    QFETCH(QString, start);
    QFETCH(bool, withTimezone);
    QFETCH(QString, expected);
    CalendarFixture f;
    QStringList lines;
    // With a VTIMEZONE, the zone's rules come from the file. Without one, they come from the
    // system's zone database. Both must give the same result.
    if (withTimezone)
        lines << QStringList{"BEGIN:VTIMEZONE",
                             "TZID:Europe/Warsaw",
                             "BEGIN:DAYLIGHT",
                             "TZOFFSETFROM:+0100",
                             "TZOFFSETTO:+0200",
                             "TZNAME:CEST",
                             "DTSTART:19700329T020000",
                             "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3",
                             "END:DAYLIGHT",
                             "BEGIN:STANDARD",
                             "TZOFFSETFROM:+0200",
                             "TZOFFSETTO:+0100",
                             "TZNAME:CET",
                             "DTSTART:19701025T030000",
                             "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10",
                             "END:STANDARD",
                             "END:VTIMEZONE"};
    lines << QStringList{"BEGIN:VEVENT",         "UID:dst@test", "DTSTAMP:20270101T000000Z", start, "DURATION:PT1H",
                         "SUMMARY:Nocna zmiana", "END:VEVENT"};
    f.writeFile(QStringLiteral("dst.ics"), Ics(lines));
    f.import(QStringLiteral("dst.ics"));
    // An empty RECURRENCE-ID gives the key of a single, non-recurring event.
    const QVariantMap row = PlanRow(f.db, EventKeyFor(QStringLiteral("dst@test"), QString()));
    QCOMPARE(clock(row.value("STARTTIME")), expected);
}

// Clock times of the two nights go out with the zone and come back as the same clock times.
void TestICalendar::exportOnTheNightsTheClocksChange()
{
    CalendarFixture f;
    const QString autumn = QStringLiteral("{44444444-2222-3333-4444-555555555555}");
    const QString spring = QStringLiteral("{55555555-2222-3333-4444-555555555555}");
    f.addEvent(autumn, at(2027, 10, 31, 2, 30), at(2027, 10, 31, 3, 30), QStringLiteral("Jesienią"));
    // 01:30 winter time to 03:30 summer time spans the gap, so it is one real hour between two
    // different offsets.
    f.addEvent(spring, at(2027, 3, 28, 1, 30), at(2027, 3, 28, 3, 30), QStringLiteral("Wiosną"));
    const QString file = f.path(QStringLiteral("dst.ics"));
    ExportCalendarFile(f.name, file);
    const QJsonArray events = ReadWithPython(QStringLiteral("read_icalendar.py"), file).value("events").toArray();
    // Ordered by start, so the March event comes first and the October one second.
    QCOMPARE(events.at(0).toObject().value("start").toString(),
             QStringLiteral("2027-03-28T01:30:00+01:00[Europe/Warsaw]"));
    QCOMPARE(events.at(0).toObject().value("end").toString(),
             QStringLiteral("2027-03-28T03:30:00+02:00[Europe/Warsaw]"));
    // Only the date and clock time are compared, not the offset chosen for the repeated hour.
    QCOMPARE(events.at(1).toObject().value("start").toString().left(19), QStringLiteral("2027-10-31T02:30:00"));

    // Emptied so that the import has to create the rows again. The events get back their old keys,
    // because the keys went out as their UIDs.
    f.exec(QStringLiteral("DELETE FROM \"PLAN\""));
    f.import(QStringLiteral("dst.ics"));
    QCOMPARE(clock(PlanRow(f.db, autumn).value("STARTTIME")), QStringLiteral("2027-10-31 02:30"));
    QCOMPARE(clock(PlanRow(f.db, spring).value("ENDTIME")), QStringLiteral("2027-03-28 03:30"));
}

// A weekly event with a date left out, a date added and one occurrence moved: the planner keeps
// no RDATE, so each occurrence within the window is an event of its own, found again by the next
// import. The yearly one keeps its rule.
void TestICalendar::recurringEvents()
{
    CalendarFixture f;
    // Builds the same calendar around a given subject, so the second import can rename the series
    // without changing anything else.
    const auto file = [](const QString &subject) {
        return Ics({"BEGIN:VEVENT", "UID:weekly-42@example.com", "DTSTAMP:20270101T000000Z",
                    "DTSTART;TZID=Europe/Warsaw:20270301T090000", "DTEND;TZID=Europe/Warsaw:20270301T100000",
                    "RRULE:FREQ=WEEKLY;COUNT=6", "EXDATE;TZID=Europe/Warsaw:20270315T090000",
                    "RDATE;TZID=Europe/Warsaw:20270318T120000", "SUMMARY:" + subject,
                    // March 29 is summer time: the clock time stays 09:00.
                    "END:VEVENT", "BEGIN:VEVENT", "UID:weekly-42@example.com", "DTSTAMP:20270101T000000Z",
                    "RECURRENCE-ID;TZID=Europe/Warsaw:20270322T090000", "DTSTART;TZID=Europe/Warsaw:20270323T140000",
                    "DTEND;TZID=Europe/Warsaw:20270323T150000", "SUMMARY:Przeniesione", "END:VEVENT", "BEGIN:VEVENT",
                    "UID:outside@example.com", "DTSTAMP:20270101T000000Z", "DTSTART;VALUE=DATE:20200101",
                    "RRULE:FREQ=YEARLY", "SUMMARY:Nowy rok", "END:VEVENT"});
    };
    f.writeFile(QStringLiteral("weekly.ics"), file(QStringLiteral("Narada")));
    const CalendarImportSummary first
        = f.import(QStringLiteral("weekly.ics"), {QDate(2027, 1, 1), QDate(2027, 12, 31)});
    QStringList got;
    for (const QVariantMap &row : f.events())
        got << clock(row.value("STARTTIME")) + QLatin1Char(' ') + row.value("SUBJECT").toString();
    // COUNT=6 from 1 March gives Mondays 1, 8, 15, 22 and 29 March and 5 April. The EXDATE takes
    // out 15 March, the override moves 22 March to 23 March at 14:00, and RDATE adds 18 March at
    // 12:00. With the yearly event that makes seven rows.
    QCOMPARE(got,
             QStringList({"2020-01-01 00:00 Nowy rok", "2027-03-01 09:00 Narada", "2027-03-08 09:00 Narada",
                          "2027-03-18 12:00 Narada", "2027-03-23 14:00 Przeniesione", "2027-03-29 09:00 Narada",
                          "2027-04-05 09:00 Narada"}));
    QCOMPARE(first.added, 7);
    // The yearly event is the series kept with its rule. The weekly one has an RDATE, which the
    // planner cannot keep, so it is the series expanded into occurrences.
    QCOMPARE(first.seriesKept, 1);
    QCOMPARE(first.seriesExpanded, 1);
    const QVariantMap moved
        = PlanRow(f.db, EventKeyFor(QStringLiteral("weekly-42@example.com"), QStringLiteral("20270322T080000Z")));
    QCOMPARE(moved.value("SUBJECT").toString(), QStringLiteral("Przeniesione"));

    // The organiser renames the series: the same events change, none is added.
    f.writeFile(QStringLiteral("weekly.ics"), file(QStringLiteral("Narada zarządu")));
    const CalendarImportSummary second
        = f.import(QStringLiteral("weekly.ics"), {QDate(2027, 1, 1), QDate(2027, 12, 31)});
    QCOMPARE(second.added, 0);
    // All seven rows are found again by the keys made from UID and RECURRENCE-ID, so the new
    // subject only updates them.
    QCOMPARE(second.updated, 7);
    QCOMPARE(f.eventCount(), 7);

    // Exported again, every occurrence carries the series' UID and its own RECURRENCE-ID.
    const QString out = f.path(QStringLiteral("out.ics"));
    ExportCalendarFile(f.name, out);
    const QJsonArray events = ReadWithPython(QStringLiteral("read_icalendar.py"), out).value("events").toArray();
    QCOMPARE(events.size(), 7);
    // Index 2 in start order: the 2020 yearly event, 1 March, then 8 March.
    const QJsonObject march8 = events.at(2).toObject();
    QCOMPARE(march8.value("uid").toString(), QStringLiteral("weekly-42@example.com"));
    QCOMPARE(march8.value("recurrence_id").toString(), QStringLiteral("2027-03-08T08:00:00+00:00[UTC]"));
    QCOMPARE(march8.value("summary").toString(), QStringLiteral("Narada zarządu"));
}

namespace {

// Recurring events of the planner for the tests below: a weekly meeting with a week left out and
// an end, a monthly one that began long before, a whole-day yearly one, and one that ended.
struct PlannerSeries
{
    // The planner key in braces, which becomes the key of both the PLAN row and the
    // PLAN_RECURRENCE row.
    const char *key;
    QDateTime start;
    QDateTime end;
    const char *subject;
    // The rule as stored in PLAN_RECURRENCE: RRULE parts, with UNTIL in local time and no Z.
    const char *rule;
    // Comma-separated local times of left-out occurrences. An empty string is stored as NULL.
    const char *exceptions;
};

const PlannerSeries SomeSeries[] = {
    {"{A1111111-2222-3333-4444-555555555555}", at(2027, 3, 1, 9), at(2027, 3, 1, 10), "Narada",
     "FREQ=WEEKLY;UNTIL=20270510T235959;BYDAY=MO", "20270315T090000"},
    {"{B1111111-2222-3333-4444-555555555555}", at(2025, 1, 10, 8), at(2025, 1, 10, 8, 30), "Raport miesięczny",
     "FREQ=MONTHLY", ""},
    {"{C1111111-2222-3333-4444-555555555555}", at(2020, 5, 1), at(2020, 5, 2), "Święto Pracy", "FREQ=YEARLY",
     "20260501T000000"},
    {"{D1111111-2222-3333-4444-555555555555}", at(2025, 1, 1, 12), at(2025, 1, 1, 13), "Szkolenie",
     "FREQ=DAILY;COUNT=3", ""},
};

// For each series, adds its PLAN row and then its PLAN_RECURRENCE row with the same key. The rule
// row refers to the event, so the event is inserted first.
void addSeries(CalendarFixture &f)
{
    for (const PlannerSeries &series : SomeSeries) {
        f.addEvent(QString::fromLatin1(series.key), series.start, series.end, QString::fromUtf8(series.subject));
        f.exec(QStringLiteral("INSERT INTO PLAN_RECURRENCE (KEY, RRULE, EXDATE) VALUES (?, ?, ?)"),
               {QString::fromLatin1(series.key), QString::fromLatin1(series.rule),
                *series.exceptions ? QVariant(QString::fromLatin1(series.exceptions)) : QVariant()});
    }
}

} // namespace

// A recurring event goes out as one VEVENT at its first occurrence with its rule and the
// occurrences it leaves out, in the zone of its start; it is in an export of some days when one
// of its occurrences is, however long before them it began.
void TestICalendar::exportRecurringEvents()
{
    CalendarFixture f;
    addSeries(f);
    const QString single = QStringLiteral("{E1111111-2222-3333-4444-555555555555}");
    f.addEvent(single, at(2027, 3, 2, 9), at(2027, 3, 2, 10), QStringLiteral("Pojedyncze"));
    const QString file = f.path(QStringLiteral("series.ics"));
    // Four for March–May 2027: the yearly holiday (1 May 2027), the monthly report begun in 2025,
    // the weekly meeting and the single event. The daily training ended in January 2025 and is
    // left out.
    QCOMPARE(ExportCalendarFile(f.name, file, QDate(2027, 3, 1), QDate(2027, 5, 31)).events, 4);

    const QJsonArray events = ReadWithPython(QStringLiteral("read_icalendar.py"), file).value("events").toArray();
    QStringList got;
    for (const QJsonValue &value : events) {
        const QJsonObject event = value.toObject();
        QStringList exdates;
        for (const QJsonValue &date : event.value("exdates").toArray())
            exdates << date.toString();
        got << QStringList{event.value("summary").toString(), event.value("start").toString(),
                           event.value("rrule").toString(), exdates.join(QLatin1Char(','))}
                   .join(QStringLiteral(" | "));
    }
    QCOMPARE(got,
             QStringList({
                 "Święto Pracy | 2020-05-01 | FREQ=YEARLY | 2026-05-01",
                 "Raport miesięczny | 2025-01-10T08:00:00+01:00[Europe/Warsaw] | FREQ=MONTHLY | ",
                 // UNTIL in UTC, as RFC 5545 wants it beside a start with a zone.
                 "Narada | 2027-03-01T09:00:00+01:00[Europe/Warsaw] | FREQ=WEEKLY;UNTIL=20270510T215959Z;BYDAY=MO "
                 "| 2027-03-15T09:00:00+01:00[Europe/Warsaw]",
                 "Pojedyncze | 2027-03-02T09:00:00+01:00[Europe/Warsaw] |  | ",
             }));

    // The whole planner into an empty one: the same rows, the same rules, each series one event.
    const QString whole = f.path(QStringLiteral("whole.ics"));
    // Without a window, every event is exported, including the training that has ended: five.
    QCOMPARE(ExportCalendarFile(f.name, whole).events, 5);
    CalendarFixture target(QStringLiteral("emptyPlanner"));
    QVERIFY(QFile::copy(whole, target.path(QStringLiteral("whole.ics"))));
    // The window reaches back to 2020, so the start of every series falls inside it.
    const RecurrenceWindow window{QDate(2020, 1, 1), QDate(2030, 12, 31)};
    const CalendarImportSummary imported = target.import(QStringLiteral("whole.ics"), window);
    QCOMPARE(imported.added, 5);
    // All four series are in the local zone or whole days, so each is stored with its rule and
    // none is expanded.
    QCOMPARE(imported.seriesKept, 4);
    QCOMPARE(imported.seriesExpanded, 0);
    QCOMPARE(target.events(), f.events());
    QCOMPARE(target.rows(QStringLiteral("PLAN_RECURRENCE"), QStringLiteral("KEY")),
             f.rows(QStringLiteral("PLAN_RECURRENCE"), QStringLiteral("KEY")));
    QVERIFY(DescribeImport(whole, imported).contains(QStringLiteral("Wydarzenia powtarzane zapisane z regułą")));
    // A second import updates all five events and leaves the rule rows as they were.
    const CalendarImportSummary again = target.import(QStringLiteral("whole.ics"), window);
    QCOMPARE(again.updated, 5);
    QCOMPARE(target.rows(QStringLiteral("PLAN_RECURRENCE"), QStringLiteral("KEY")),
             f.rows(QStringLiteral("PLAN_RECURRENCE"), QStringLiteral("KEY")));
}

// A recurring event of another program is one event with its rule where the planner shows the
// same occurrences as the file means; otherwise (and with nothing to show) as before.
void TestICalendar::importedRules_data()
{
    QTest::addColumn<QStringList>("lines"); // of the VEVENT, after its UID
    QTest::addColumn<int>("events"); // rows of "PLAN"
    QTest::addColumn<QString>("rule"); // kept in PLAN_RECURRENCE; empty: none kept
    QTest::addColumn<QString>("exceptions");

    // 07:00Z on 30 June is 09:00 Warsaw summer time, so UNTIL is stored as local 09:00 without Z.
    // The EXDATE, 07:00Z on 3 May, becomes 09:00 the same way. The stored rule puts UNTIL before
    // BYDAY.
    QTest::newRow("weekly, UNTIL in UTC, EXDATE in UTC")
        << QStringList{"DTSTART;TZID=Europe/Warsaw:20270301T090000", "DTEND;TZID=Europe/Warsaw:20270301T100000",
                       "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;UNTIL=20270630T070000Z", "EXDATE:20270503T070000Z"}
        << 1 << "FREQ=WEEKLY;UNTIL=20270630T090000;BYDAY=MO,WE"
        << "20270503T090000";
    // A floating start is local time, so the rule is kept as it is, with COUNT written before
    // BYDAY.
    QTest::newRow("floating monthly, second Tuesday, COUNT")
        << QStringList{"DTSTART:20270309T140000", "DURATION:PT2H", "RRULE:FREQ=MONTHLY;BYDAY=2TU;COUNT=12"} << 1
        << "FREQ=MONTHLY;COUNT=12;BYDAY=2TU"
        << "";
    // An UNTIL given as a date becomes the last second of that day. An EXDATE given as a date
    // becomes its midnight.
    QTest::newRow("whole days, UNTIL a date, EXDATE a date")
        << QStringList{"DTSTART;VALUE=DATE:20260706", "DTEND;VALUE=DATE:20260708", "RRULE:FREQ=YEARLY;UNTIL=20300706",
                       "EXDATE;VALUE=DATE:20270706"}
        << 1 << "FREQ=YEARLY;UNTIL=20300706T235959"
        << "20270706T000000";
    // Ten Mondays, one more date: the planner keeps no RDATE.
    QTest::newRow("RDATE: occurrences") << QStringList{"DTSTART;TZID=Europe/Warsaw:20270301T090000",
                                                       "RRULE:FREQ=WEEKLY;COUNT=10",
                                                       "RDATE;TZID=Europe/Warsaw:20270304T090000"}
                                        << 11 << ""
                                        << "";
    // New York changes its clocks two weeks before Warsaw: 15:00 here, 14:00 in between.
    QTest::newRow("zone with other clock changes: occurrences")
        << QStringList{"DTSTART;TZID=America/New_York:20270301T090000", "RRULE:FREQ=WEEKLY;COUNT=6"} << 6 << ""
        << "";
    // A series in UTC keeps its UTC time. 08:00Z is 09:00 here until 28 March and 10:00 after it,
    // so a local rule cannot express it.
    QTest::newRow("UTC: occurrences") << QStringList{"DTSTART:20270301T080000Z", "RRULE:FREQ=WEEKLY;COUNT=6"} << 6 << ""
                                      << "";
    // Weekly 1, 8 and 15 March and monthly 1 March and 1 April. 1 March appears in both, so four
    // rows.
    QTest::newRow("two rules: occurrences")
        << QStringList{"DTSTART:20270301T080000", "RRULE:FREQ=WEEKLY;COUNT=3", "RRULE:FREQ=MONTHLY;COUNT=2"} << 4 << ""
        << "";
    // The default window of the fixture begins in 2026, so a 2020 series stores nothing and is not
    // counted as expanded.
    QTest::newRow("all before the window: nothing")
        << QStringList{"DTSTART:20200301T080000", "RRULE:FREQ=WEEKLY;COUNT=3"} << 0 << ""
        << "";
}

void TestICalendar::importedRules()
{
    QFETCH(QStringList, lines);
    QFETCH(int, events);
    QFETCH(QString, rule);
    QFETCH(QString, exceptions);
    CalendarFixture f;
    f.writeFile(QStringLiteral("rule.ics"),
                Ics(QStringList{"BEGIN:VEVENT", "UID:rule@example.com", "DTSTAMP:20270101T000000Z"} + lines
                    + QStringList{"SUMMARY:Spotkanie", "END:VEVENT"}));
    const CalendarImportSummary summary = f.import(QStringLiteral("rule.ics"));
    QCOMPARE(f.eventCount(), events);
    QCOMPARE(summary.seriesKept, rule.isEmpty() ? 0 : 1);
    // A series counts as expanded only when its occurrences gave at least one row.
    QCOMPARE(summary.seriesExpanded, rule.isEmpty() && events > 0 ? 1 : 0);
    const QList<QVariantMap> kept = f.rows(QStringLiteral("PLAN_RECURRENCE"), QStringLiteral("KEY"));
    QCOMPARE(kept.size(), rule.isEmpty() ? 0 : 1);
    if (rule.isEmpty())
        return;
    QCOMPARE(kept.first().value("KEY").toString(), EventKeyFor(QStringLiteral("rule@example.com"), QString()));
    QCOMPARE(kept.first().value("RRULE").toString(), rule);
    QCOMPARE(kept.first().value("EXDATE").toString(), exceptions);
    if (!summary.seriesExpanded)
        QVERIFY(!DescribeImport(QStringLiteral("rule.ics"), summary).contains(QStringLiteral("osobne wystąpienia")));
}

// python3-icalendar's own file: the weekly Tuesday event in Vienna (whose clocks change with
// Warsaw's) with five dates left out is one event with its rule, and so is the daily one.
void TestICalendar::peerFileKeepsWeeklyRule()
{
    if (!QFile::exists(PeerTests))
        QSKIP("python3-icalendar is not installed");
    CalendarFixture f;
    QVERIFY(QFile::copy(PeerTests + QStringLiteral("/recurrence.ics"), f.path(QStringLiteral("recurrence.ics"))));
    const CalendarImportSummary summary
        = f.import(QStringLiteral("recurrence.ics"), {QDate(1996, 1, 1), QDate(2017, 12, 31)});
    QCOMPARE(summary.added, 2);
    QCOMPARE(summary.seriesKept, 2);
    // Joined with the events, so each rule is seen beside its start and subject. Columns that the
    // sample file does not fill, and the generated key, are left out.
    const QList<QVariantMap> kept
        = f.rows(QStringLiteral("PLAN_RECURRENCE R JOIN \"PLAN\" P ON P.KEY = R.KEY"), QStringLiteral("P.STARTTIME"),
                 {QStringLiteral("KEY"), QStringLiteral("NOTES"), QStringLiteral("ALARM_F_AKTYWNY"),
                  QStringLiteral("ALARM_MESSAGE"), QStringLiteral("ALARM_TIME_BEFORE")});
    QCOMPARE(kept.size(), 2);
    // Ordered by start, the daily series begins earlier and comes first, so the weekly one is at
    // index 1.
    const QVariantMap weekly = kept.at(1);
    QCOMPARE(weekly.value("SUBJECT").toString(),
             QStringLiteral("A Recurring event with multiple exdates, one per line."));
    QCOMPARE(clock(weekly.value("STARTTIME")), QStringLiteral("2012-03-27 10:00"));
    QCOMPARE(clock(weekly.value("ENDTIME")), QStringLiteral("2012-03-27 18:00"));
    QCOMPARE(weekly.value("RRULE").toString(), QStringLiteral("FREQ=WEEKLY;UNTIL=20120703T100000;BYDAY=TU"));
    // The left-out dates keep the order of the file and are not sorted.
    QCOMPARE(weekly.value("EXDATE").toString(),
             QStringLiteral("20120529T100000,20120403T100000,20120410T100000,20120501T100000,20120417T100000"));
    QCOMPARE(kept.at(0).value("RRULE").toString(), QStringLiteral("FREQ=DAILY;COUNT=100"));
}

// Occurrences that an import stored as events of their own (before the planner kept rules, here
// in a database without the table of rules) give way to the rule when the file is read again;
// the occurrence the file moves on its own stays.
void TestICalendar::earlierOccurrencesGiveWayToTheRule()
{
    CalendarFixture f;
    f.writeFile(
        QStringLiteral("weekly.ics"),
        Ics({"BEGIN:VEVENT", "UID:weekly@example.com", "DTSTAMP:20270101T000000Z",
             "DTSTART;TZID=Europe/Warsaw:20270301T090000", "DURATION:PT1H", "RRULE:FREQ=WEEKLY;COUNT=5",
             "SUMMARY:Narada", "END:VEVENT", "BEGIN:VEVENT", "UID:weekly@example.com", "DTSTAMP:20270101T000000Z",
             "RECURRENCE-ID;TZID=Europe/Warsaw:20270308T090000", "DTSTART;TZID=Europe/Warsaw:20270309T090000",
             "DURATION:PT1H", "SUMMARY:Przeniesiona", "END:VEVENT"}));
    // Without the rule table, the first import can only store each occurrence as an event of its
    // own.
    f.databases.runIsql(DbKind::Planner, QStringLiteral("DROP TABLE PLAN_RECURRENCE;"));
    const CalendarImportSummary before = f.import(QStringLiteral("weekly.ics"));
    QCOMPARE(before.added, 5);
    QCOMPARE(before.seriesExpanded, 1);

    // Brings the rule table back with a key, a rule and the left-out dates, deleted together with
    // its event.
    f.databases.runIsql(
        DbKind::Planner,
        QStringLiteral("CREATE TABLE PLAN_RECURRENCE (KEY VARCHAR(38) NOT NULL, RRULE VARCHAR(1024) NOT "
                       "NULL, EXDATE BLOB SUB_TYPE TEXT, CONSTRAINT PK_PLAN_RECURRENCE PRIMARY KEY "
                       "(KEY), CONSTRAINT FK_PLAN_RECURRENCE_PLAN FOREIGN KEY (KEY) REFERENCES "
                       "\"PLAN\" (KEY) ON DELETE CASCADE);"));
    const CalendarImportSummary after = f.import(QStringLiteral("weekly.ics"));
    QCOMPARE(after.seriesKept, 1);
    QCOMPARE(after.occurrencesReplaced, 4); // the first one too: the series is its own event
    QStringList got;
    for (const QVariantMap &row : f.events())
        got << clock(row.value("STARTTIME")) + QLatin1Char(' ') + row.value("SUBJECT").toString();
    // Only two rows remain: the series at its first date, and the occurrence moved from 8 to 9
    // March.
    QCOMPARE(got, QStringList({"2027-03-01 09:00 Narada", "2027-03-09 09:00 Przeniesiona"}));
    // The moved occurrence leaves its original date, 8 March at 09:00 local time, as the series'
    // only EXDATE.
    QCOMPARE(f.rows(QStringLiteral("PLAN_RECURRENCE"), QStringLiteral("KEY")).value(0).value("EXDATE").toString(),
             QStringLiteral("20270308T090000"));
    QVERIFY(DescribeImport(QStringLiteral("weekly.ics"), after).contains(QStringLiteral("Usunięto wystąpienia")));

    // Exported, the moved occurrence stands for the one its series leaves out, as in the file.
    const QString out = f.path(QStringLiteral("out.ics"));
    // Exported again, the rule goes out without that EXDATE, while the moved occurrence keeps its
    // RECURRENCE-ID.
    ExportCalendarFile(f.name, out);
    const QJsonArray events = ReadWithPython(QStringLiteral("read_icalendar.py"), out).value("events").toArray();
    QCOMPARE(events.size(), 2);
    QCOMPARE(events.at(0).toObject().value("rrule").toString(), QStringLiteral("FREQ=WEEKLY;COUNT=5"));
    QVERIFY(events.at(0).toObject().value("exdates").toArray().isEmpty());
    QCOMPARE(events.at(1).toObject().value("uid").toString(), QStringLiteral("weekly@example.com"));
    QCOMPARE(events.at(1).toObject().value("recurrence_id").toString(),
             QStringLiteral("2027-03-08T08:00:00+00:00[UTC]"));
}

void TestICalendar::alarms_data()
{
    QTest::addColumn<QStringList>("alarm");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("message");

    // Builds the lines of one VALARM. The DESCRIPTION line is added only when a text is given.
    const auto valarm = [](const QString &action, const QString &trigger, const QString &description = {}) {
        QStringList lines{"BEGIN:VALARM", "ACTION:" + action, trigger};
        if (!description.isEmpty())
            lines << "DESCRIPTION:" + description;
        return lines << "END:VALARM";
    };
    QTest::newRow("15 minutes before") << valarm("DISPLAY", "TRIGGER:-PT15M", "Wyjdź") << true << 15 << "Wyjdź";
    QTest::newRow("sound, no text: the subject") << valarm("AUDIO", "TRIGGER:-PT1H") << true << 60 << "Zebranie";
    // An alarm at the start itself is stored as one minute before it.
    QTest::newRow("at the start: a minute before")
        << valarm("DISPLAY", "TRIGGER:PT0S", "Teraz") << true << 1 << "Teraz";
    // The event runs 09:00–10:00. Ninety minutes before the end is 08:30, which is thirty minutes
    // before the start.
    QTest::newRow("from the end") << valarm("DISPLAY", "TRIGGER;RELATED=END:-PT90M", "Koniec") << true << 30
                                  << "Koniec";
    // 07:45Z is 08:45 Warsaw winter time on 1 March, fifteen minutes before the 09:00 start.
    QTest::newRow("at a UTC time") << valarm("DISPLAY", "TRIGGER;VALUE=DATE-TIME:20270301T074500Z", "O 8:45") << true
                                   << 15 << "O 8:45";
    // The time before is read back as hours and minutes of a time of day, and a whole day is not
    // kept.
    QTest::newRow("a day before: not kept") << valarm("DISPLAY", "TRIGGER:-P1D", "Jutro") << false << 0 << "";
    QTest::newRow("after the start: not kept") << valarm("DISPLAY", "TRIGGER:PT5M", "Spóźnienie") << false << 0 << "";
    QTest::newRow("e-mail only: not kept") << valarm("EMAIL", "TRIGGER:-PT15M", "Poczta") << false << 0 << "";
    // The first alarm, two days ahead, does not fit and is skipped. The second is taken.
    QTest::newRow("the first that fits") << (valarm("DISPLAY", "TRIGGER:-P2D", "Za wcześnie")
                                             + valarm("DISPLAY", "TRIGGER:-PT10M", "W sam raz"))
                                         << true << 10 << "W sam raz";
}

void TestICalendar::alarms()
{
    QFETCH(QStringList, alarm);
    QFETCH(bool, active);
    QFETCH(int, minutes);
    QFETCH(QString, message);
    CalendarFixture f;
    f.writeFile(QStringLiteral("alarm.ics"),
                Ics(QStringList{"BEGIN:VEVENT", "UID:alarm@test", "DTSTAMP:20270101T000000Z",
                                "DTSTART;TZID=Europe/Warsaw:20270301T090000",
                                "DTEND;TZID=Europe/Warsaw:20270301T100000", "SUMMARY:Zebranie"}
                    + alarm + QStringList{"END:VEVENT"}));
    const CalendarImportSummary summary = f.import(QStringLiteral("alarm.ics"));
    const QVariantMap row = PlanRow(f.db, EventKeyFor(QStringLiteral("alarm@test"), QString()));
    QCOMPARE(row.value("ALARM_F_AKTYWNY").toInt(), active ? 1 : 0);
    // The time before is stored as a date and time, and only its time part counts.
    const QTime before = row.value("ALARM_TIME_BEFORE").toDateTime().time();
    QCOMPARE(before.hour() * 60 + before.minute(), minutes);
    QCOMPARE(row.value("ALARM_MESSAGE").toString(), message);
    // An alarm that is not kept is counted, except an EMAIL one. When an alarm is kept, nothing is
    // counted, even if an earlier one was skipped.
    QCOMPARE(summary.alarmsNotTaken, active || alarm.join(QString()).contains("EMAIL") ? 0 : 1);
}

void TestICalendar::zoneNames_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected"); // clock time, or the message's fragment

    QTest::newRow("Outlook's Windows name") << "DTSTART;TZID=\"Central European Standard Time\":20270301T090000"
                                            << "2027-03-01 09:00";
    QTest::newRow("Mozilla's prefixed name") << "DTSTART;TZID=/mozilla.org/20050126_1/Europe/Warsaw:20270301T090000"
                                             << "2027-03-01 09:00";
    // 09:00 in New York on 1 March is 14:00 UTC, which is 15:00 Warsaw winter time.
    QTest::newRow("New York from the zone database") << "DTSTART;TZID=America/New_York:20270301T090000"
                                                     << "2027-03-01 15:00";
    QTest::newRow("whole day") << "DTSTART;VALUE=DATE:20270301"
                               << "2027-03-01 00:00";
    // For this row and the next, the expected value is a quoted fragment of the refusal, not a
    // clock time.
    QTest::newRow("unknown zone") << "DTSTART;TZID=Nigdzie/Nic:20270301T090000"
                                  << "„Nigdzie/Nic”";
    // A zone name that looks like a path is refused like any unknown zone, and its name is quoted
    // in the message.
    QTest::newRow("a path is no zone") << "DTSTART;TZID=../../../etc/passwd:20270301T090000"
                                       << "„../../../etc/passwd”";
}

void TestICalendar::zoneNames()
{
    QFETCH(QString, start);
    QFETCH(QString, expected);
    CalendarFixture f;
    f.writeFile(
        QStringLiteral("zone.ics"),
        Ics({"BEGIN:VEVENT", "UID:zone@test", "DTSTAMP:20270101T000000Z", start, "SUMMARY:Strefa", "END:VEVENT"}));
    // Rows whose expectation starts with a year are imported. The others must be refused.
    if (expected.startsWith(QStringLiteral("2027"))) {
        f.import(QStringLiteral("zone.ics"));
        const QVariantMap row = PlanRow(f.db, EventKeyFor(QStringLiteral("zone@test"), QString()));
        QCOMPARE(clock(row.value("STARTTIME")), expected);
        // A date alone is that whole day.
        if (start.contains(QStringLiteral("DATE:")))
            QCOMPARE(clock(row.value("ENDTIME")), QStringLiteral("2027-03-02 00:00"));
    } else {
        const QString message = f.refusal(QStringLiteral("zone.ics"));
        QVERIFY2(message.contains(expected) && message.contains(QStringLiteral("wierszu 4")), qPrintable(message));
        QCOMPARE(f.eventCount(), 0);
    }
}

// Every calendar that Debian's python3-icalendar ships for its own tests: imported, or refused
// with a message that says what is wrong where the file is broken on purpose.
void TestICalendar::peerTestFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("events"); // -1: refused
    QTest::addColumn<QString>("detail"); // a subject imported, or the refusal's fragment

    QTest::newRow("america_new_york.ics") << "america_new_york.ics" << -1 << "więcej niż jeden początek";
    QTest::newRow("encoding.ics") << "encoding.ics" << 1 << "Non-ASCII Test: ÄÖÜ äöü €";
    // Thirteen Fridays and Saturdays from 7 September to 24 October 2013, less two: New York
    // changes its clocks on other days than Warsaw, so each occurrence is an event of its own.
    QTest::newRow("issue_112_missing_tzinfo_on_exdate.ics")
        << "issue_112_missing_tzinfo_on_exdate.ics" << 11 << "Market East Live!";
    QTest::newRow("issue_53_parsing_failure.ics") << "issue_53_parsing_failure.ics" << 3 << "DevOps DC Meetup";
    // Two calendars in one file, with empty lines inside folded ones.
    QTest::newRow("multiple.ics") << "multiple.ics" << 3 << "Boxing Day";
    QTest::newRow("pacific_fiji.ics") << "pacific_fiji.ics" << -1 << "więcej niż jeden początek";
    // Two recurring events, each kept with its rule (peerFileKeepsWeeklyRule).
    QTest::newRow("recurrence.ics") << "recurrence.ics" << 2 << "A recurring event with exdates";
    // An empty detail means no subject is checked.
    QTest::newRow("time.ics") << "time.ics" << 0 << "";
    QTest::newRow("timezone_rdate.ics") << "timezone_rdate.ics" << -1 << "SUMMARY=testevent";
    QTest::newRow("timezone_same_start.ics") << "timezone_same_start.ics" << 1 << "Test 4";
    QTest::newRow("timezone_same_start_and_offset.ics")
        << "timezone_same_start_and_offset.ics" << -1 << "„END:VCALENDARD”";
    QTest::newRow("timezoned.ics") << "timezoned.ics" << 1 << "artsprint 2012";
    // Weekdays from 28 October 2016 on, in Zurich: one event with its rule.
    QTest::newRow("x_location.ics") << "x_location.ics" << 1 << "Daily Sync";
}

void TestICalendar::peerTestFiles()
{
    QFETCH(QString, file);
    QFETCH(int, events);
    QFETCH(QString, detail);
    if (!QFile::exists(PeerTests))
        QSKIP("python3-icalendar is not installed");
    CalendarFixture f;
    QVERIFY(QFile::copy(PeerTests + QLatin1Char('/') + file, f.path(file)));
    // The window covers the years of the sample files.
    const RecurrenceWindow window{QDate(1996, 1, 1), QDate(2017, 12, 31)};
    if (events < 0) {
        const QString message = f.refusal(file, window);
        QVERIFY2(message.contains(detail), qPrintable(message));
        // Every refusal of a sample must name the line where the problem is.
        QVERIFY2(message.contains(QStringLiteral("wiersz")), qPrintable(message));
        QCOMPARE(f.eventCount(), 0);
        return;
    }
    QCOMPARE(f.import(file, window).added, events);
    QCOMPARE(f.eventCount(), events);
    if (!detail.isEmpty()) {
        QSqlQuery query(f.db);
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM \"PLAN\" WHERE SUBJECT = ?"));
        query.addBindValue(detail);
        QVERIFY(query.exec() && query.next());
        QVERIFY(query.value(0).toInt() > 0);
    }
    // The table names every file of the folder: a new one in a later package is noticed.
    if (QTest::currentDataTag() == QLatin1String("x_location.ics")) {
        // Counted once, on the last data row, against the 13 rows of the table.
        QDirIterator all(PeerTests, {QStringLiteral("*.ics")}, QDir::Files);
        int count = 0;
        while (all.hasNext()) {
            all.next();
            ++count;
        }
        QCOMPARE(count, 13);
    }
}

void TestICalendar::badFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");

    const QByteArray good
        = Ics({"BEGIN:VEVENT", "UID:a@test", "DTSTAMP:20270101T000000Z", "DTSTART:20270301T090000Z", "SUMMARY:Pierwsze",
               "END:VEVENT", "BEGIN:VEVENT", "UID:b@test", "DTSTAMP:20270101T000000Z", "DTSTART:20270302T090000Z",
               "SUMMARY:Drugie", "END:VEVENT"});
    QTest::newRow("truncated") << good.left(good.indexOf("SUMMARY:Drugie"))
                               << "plik jest niepełny: składnik VEVENT otwarty w wierszu 10";
    // Random bytes with a zero byte forced at index 100, so the file is binary whatever the
    // generator gives.
    QByteArray binary(4096, '\0');
    for (char &byte : binary)
        byte = char(QRandomGenerator::global()->bounded(256));
    binary[100] = '\0';
    QTest::newRow("binary") << binary << "plik binarny";
    QTest::newRow("not a calendar") << QByteArray("Imię;Nazwisko\r\nJan;Kowalski\r\n")
                                    << "zamiast „BEGIN:VCALENDAR” wiersz 1 zawiera „Imię;Nazwisko”";
    QTest::newRow("not UTF-8") << QByteArray(good).replace("Drugie", "Drugie \xb3\xf3\xbf")
                               << "wiersz 14 nie jest zapisany w UTF-8";
    QTest::newRow("no DTSTART") << Ics({"BEGIN:VEVENT", "UID:a@test", "DTSTAMP:20270101T000000Z",
                                        "DTSTART:20270301T090000Z", "END:VEVENT", "BEGIN:VEVENT", "UID:b@test",
                                        "SUMMARY:Bez początku", "END:VEVENT"})
                                << "wydarzenie w wierszu 9 nie ma początku (DTSTART)";
    QTest::newRow("rule that cannot be read")
        << Ics({"BEGIN:VEVENT", "UID:a@test", "DTSTART:20270301T090000Z", "RRULE:FREQ=SOMETIMES", "END:VEVENT"})
        << "wydarzenie w wierszu 4 ma wiersz, którego nie da się odczytać";
    QTest::newRow("10,000-character summary")
        << Ics({"BEGIN:VEVENT", "UID:a@test", "DTSTART:20270301T090000Z", "SUMMARY:Krótki", "END:VEVENT",
                "BEGIN:VEVENT", "UID:b@test", "DTSTART:20270302T090000Z", "SUMMARY:" + QString(10000, QChar(u'ż')),
                "END:VEVENT"})
        << QStringLiteral("wydarzenie w wierszu 9 ma temat (SUMMARY) o długości %1 znaków, a terminarz mieści "
                          "najwyżej %2")
               .arg(QLocale().toString(10000), QLocale().toString(1024));
    // Only empty lines, so the file is refused as empty, not as something that is not a calendar.
    QTest::newRow("empty") << QByteArray("\r\n\r\n") << "plik jest pusty";
    // A rule with no end, repeating every second, exceeds the per-event limit on occurrences, and
    // the message names that limit.
    QTest::newRow("a rule without end every second")
        << Ics({"BEGIN:VEVENT", "UID:a@test", "DTSTART:20270301T090000Z", "RRULE:FREQ=SECONDLY", "END:VEVENT"})
        << QStringLiteral("ponad %1 razy").arg(QLocale().toString(MaxOccurrencesPerEvent));
}

// A file that cannot be read as a whole imports nothing and says what is wrong and where.
void TestICalendar::badFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    CalendarFixture f;
    // An event already in the planner, which a refused file must leave exactly as it was.
    const QString kept = QStringLiteral("{66666666-2222-3333-4444-555555555555}");
    f.addEvent(kept, at(2027, 3, 1, 8), at(2027, 3, 1, 9), QStringLiteral("Było wcześniej"));
    const QList<QVariantMap> before = f.events();
    f.writeFile(QStringLiteral("bad.ics"), data);
    const QString refusal = f.refusal(QStringLiteral("bad.ics"));
    QVERIFY2(refusal.startsWith(QStringLiteral("Nie zaimportowano niczego z pliku")), qPrintable(refusal));
    QVERIFY2(refusal.contains(message), qPrintable(refusal));
    // The whole table is compared, so a partly imported file would show up here.
    QCOMPARE(f.events(), before);
}

// 50 MB of events: the import reports its progress all the way, and stopping it late in the
// writing leaves the planner as it was.
void TestICalendar::largeFileShowsProgressAndCancelsWhole()
{
    CalendarFixture f;
    QByteArray data = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n";
    // Events are added until the data reaches 50 MiB. Months cycle 1–12 and days 1–28, so every
    // date exists, for example event 30 falls on 7 March.
    for (int i = 0; data.size() < 50 * 1024 * 1024; ++i) {
        data += QStringLiteral("BEGIN:VEVENT\r\nUID:big-%1@test\r\nDTSTAMP:20270101T000000Z\r\n"
                               "DTSTART;TZID=Europe/Warsaw:2027%2%3T100000\r\nDURATION:PT1H\r\n"
                               "SUMMARY:Spotkanie numer %1\r\nDESCRIPTION:Opis wydarzenia z polskimi literami "
                               "ąęśćźżółń i tekstem\\, który zajmuje trochę miejsca w pliku.\r\nEND:VEVENT\r\n")
                    .arg(i)
                    .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                    .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                    .toUtf8();
    }
    data += "END:VCALENDAR\r\n";
    f.writeFile(QStringLiteral("big.ics"), data);
    // Frees the memory of the file once it is written.
    data.clear();
    int reports = 0;
    qint64 last = -1;
    bool forward = true;
    // Each report must move forward and keep a total of 1000. Returning false from done 600 on
    // asks the import to stop.
    const ProgressCallback progress = [&](qint64 done, qint64 total) {
        ++reports;
        forward = forward && done >= last && total == 1000;
        last = done;
        return done < 600;
    };
    // Stopping must throw ExchangeCancelled, not return a summary.
    QVERIFY_THROWS_EXCEPTION(ExchangeCancelled,
                             f.import(QStringLiteral("big.ics"), RecurrenceWindow::standard(), progress));
    QVERIFY(forward);
    QVERIFY2(reports > 100, qPrintable(QString::number(reports)));
    // No event of the file remains: the import is undone as a whole.
    QCOMPARE(f.eventCount(), 0);
}

// A database made before PLAN_UID still exports; the import says what to run.
void TestICalendar::databaseWithoutUidTable()
{
    CalendarFixture f;
    // Removed so that the planner lacks the UID table.
    f.databases.runIsql(DbKind::Planner, QStringLiteral("DROP TABLE PLAN_UID;"));
    const QString key = QStringLiteral("{77777777-2222-3333-4444-555555555555}");
    f.addEvent(key, at(2027, 3, 1, 8), at(2027, 3, 1, 9), QStringLiteral("Stara baza"));
    const QString file = f.path(QStringLiteral("old.ics"));
    // Export works without PLAN_UID, and the event's key becomes its UID.
    QCOMPARE(ExportCalendarFile(f.name, file).events, 1);
    QCOMPARE(ReadWithPython(QStringLiteral("read_icalendar.py"), file)
                 .value("events")
                 .toArray()
                 .at(0)
                 .toObject()
                 .value("uid")
                 .toString(),
             key);
    // Importing is refused with a message that names the missing table and the script to run, with
    // its option.
    const QString message = f.refusal(QStringLiteral("old.ics"));
    QVERIFY2(message.contains(QStringLiteral("PLAN_UID")) && message.contains(QStringLiteral("upgrade-databases.sh"))
                 && message.contains(QStringLiteral("--only planner")),
             qPrintable(message));
}

// The zone is set before anything reads the clock, so every local time of the run is Warsaw's.
int main(int argc, char *argv[])
{
    // Set in the environment before anything reads the clock, and before the application is
    // created.
    qputenv("TZ", "Europe/Warsaw");
    // tzset makes the C library read TZ again, so local time is Warsaw's from here on.
    tzset();
    KompendoApplication app(argc, argv);
    TestICalendar test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_icalendar.moc"
