/*
 * Turns iCalendar text into the planner's events and tasks. ReadICalendar first checks that the
 * bytes are UTF-8 text starting with BEGIN:VCALENDAR, then scans the raw lines for correct nesting
 * and for the line of each VEVENT and VTODO, and then has libical parse the text through LineFeed,
 * which reports progress and can cancel. For each VCALENDAR, an EventReader resolves TZIDs,
 * collects the occurrences that separate RECURRENCE-ID components replace, and reads each event in
 * one of three ways: as one event, as a series the planner keeps with its rule, or as separate
 * occurrences inside the recurrence window. Tasks become plain texts. Each problem ends in an
 * ExchangeError whose Polish message names the line, and a cancelled progress ends in
 * ExchangeCancelled.
 */
#include "IcsReader.h"

#include "CalendarZones.h"
#include "ExchangeError.h"
#include "IcalHandles.h"
#include "IcsWriter.h"
#include "Logging.h"
#include "PlannerKeys.h"
#include "planner/Recurrence.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace {

constexpr qint64 SecondsPerDay = 24 * 60 * 60;
// A rule is followed at most this many steps from its start: enough for a daily event of two
// thousand years, far too few for a rule that repeats every minute since long ago.
constexpr int MaxRuleSteps = 1000000;

// Marked noreturn, so callers need no value or branch after a failure.
[[noreturn]] void fail(const QString &message)
{
    throw ExchangeError(message);
}

// ---- The text as a whole -------------------------------------------------------------------

// One physical line of the text at a time, with its number; a line ends with LF, CR LF or CR.
class Lines
{
public:
    // Keeps only a reference, so the data must outlive the Lines object.
    explicit Lines(const QByteArray &data) : m_data(data) {}
    // Yields each line without its ending; a CR LF pair is one ending, and a lone CR also ends a
    // line. "a\r\nb" gives "a" then "b" with number() 1 then 2, and a final line ending produces
    // no extra empty line. Empty lines inside the text are returned as empty views and are
    // counted.
    bool next(QByteArrayView &line)
    {
        if (m_pos >= m_data.size())
            return false;
        qsizetype end = m_pos;
        while (end < m_data.size() && m_data[end] != '\n' && m_data[end] != '\r')
            ++end;
        line = QByteArrayView(m_data).sliced(m_pos, end - m_pos);
        m_pos = end;
        if (m_pos < m_data.size() && m_data[m_pos] == '\r')
            ++m_pos;
        if (m_pos < m_data.size() && m_data[m_pos] == '\n')
            ++m_pos;
        ++m_number;
        return true;
    }
    // The 1-based number of the line last returned; 0 before the first call.
    int number() const { return m_number; }

private:
    const QByteArray &m_data;
    qsizetype m_pos = 0;
    int m_number = 0;
};

// Shortens a line to 60 characters plus an ellipsis so the message stays readable.
QString shown(QByteArrayView line)
{
    const QString text = QString::fromUtf8(line).trimmed();
    return text.size() > 60 ? text.left(60) + QStringLiteral("…") : text;
}

// Rejects, in this order: NUL bytes, invalid UTF-8, and a first non-blank line that is not
// BEGIN:VCALENDAR. A file with only blank lines fails as empty.
void checkText(const QByteArray &data)
{
    if (data.contains('\0'))
        fail(QStringLiteral("to nie jest plik iCalendar, tylko plik binarny (zawiera bajty zerowe)."));
    QStringDecoder whole(QStringDecoder::Utf8);
    (void)QString(whole(data));
    // Decoding the whole text once is cheap; the line-by-line pass runs only when it fails, to
    // name the line. Line ends are ASCII, so splitting at them never cuts a valid multibyte
    // sequence.
    if (whole.hasError()) {
        Lines lines(data);
        for (QByteArrayView line; lines.next(line);) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            (void)QString(decoder(line));
            if (decoder.hasError())
                fail(QStringLiteral("wiersz %1 nie jest zapisany w UTF-8, a format iCalendar tego wymaga. "
                                    "Zapisz plik ponownie w kodowaniu UTF-8.")
                         .arg(lines.number()));
        }
    }
    Lines lines(data);
    for (QByteArrayView line; lines.next(line);) {
        if (line.trimmed().isEmpty())
            continue;
        // The BOM is stripped only here, since the loop returns after the first non-blank line.
        if (line.startsWith("\xEF\xBB\xBF"))
            line = line.sliced(3);
        // The comparison ignores case and surrounding blanks, so "begin:vcalendar" passes.
        if (line.trimmed().toByteArray().toUpper() != "BEGIN:VCALENDAR")
            fail(QStringLiteral("to nie jest plik iCalendar: zamiast „BEGIN:VCALENDAR” wiersz %1 zawiera „%2”.")
                     .arg(lines.number())
                     .arg(shown(line)));
        return;
    }
    fail(QStringLiteral("plik jest pusty."));
}

// Where the events and tasks of the file begin, and whether every component that begins also
// ends. The library reads the file; this only finds line numbers for the messages, which the
// library does not keep, and tells a cut-off file from a whole one.
struct Structure
{
    QList<int> eventLines; // of each VEVENT in a VCALENDAR, in the order of the file
    QList<int> taskLines; // of each VTODO likewise
};

// Joins folded lines (those starting with a space or tab) into logical lines and keeps a stack of
// open components. A VEVENT or VTODO is recorded only when it sits directly inside a top-level
// VCALENDAR, the same components ReadICalendar walks. An END without a matching BEGIN fails at
// once; an unclosed component fails after the last line.
Structure scanStructure(const QByteArray &data)
{
    struct Open
    {
        QByteArray name;
        int line;
    };
    Structure structure;
    QList<Open> open;
    Lines lines(data);
    QByteArray logical;
    // The physical line where the current logical line began, so a message about a folded line
    // points to its first part.
    int logicalLine = 0;
    const auto take = [&] {
        const qsizetype colon = logical.indexOf(':');
        // A line with no colon is not a BEGIN or END and is skipped here, leaving such lines to
        // the library.
        if (colon < 0)
            return;
        // The name is upper-cased as well as the keyword, so END:vevent closes BEGIN:VEVENT.
        const QByteArray keyword = logical.left(colon).trimmed().toUpper();
        const QByteArray name = logical.mid(colon + 1).trimmed().toUpper();
        if (keyword == "BEGIN") {
            // A stack depth of one means the only open component is the outer VCALENDAR; events
            // nested deeper are not counted.
            if (open.size() == 1 && open.first().name == "VCALENDAR") {
                if (name == "VEVENT")
                    structure.eventLines << logicalLine;
                else if (name == "VTODO")
                    structure.taskLines << logicalLine;
            }
            open.append({name, logicalLine});
        } else if (keyword == "END") {
            if (open.isEmpty())
                fail(QStringLiteral("wiersz %1: „END:%2” zamyka składnik, którego nic nie otworzyło.")
                         .arg(logicalLine)
                         .arg(QString::fromUtf8(name)));
            if (open.last().name != name)
                fail(QStringLiteral("wiersz %1: „END:%2” nie pasuje do składnika %3 otwartego w wierszu %4. "
                                    "Plik jest uszkodzony.")
                         .arg(logicalLine)
                         .arg(QString::fromUtf8(name), QString::fromUtf8(open.last().name))
                         .arg(open.last().line));
            open.removeLast();
        }
    };
    for (QByteArrayView line; lines.next(line);) {
        // A continuation line drops its single leading blank and joins the current logical line.
        if (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t')) {
            logical += line.sliced(1);
            continue;
        }
        // An empty line neither ends nor starts a logical line, so a fold across a blank line
        // still joins, as LineFeed also arranges.
        if (line.isEmpty())
            continue;
        take();
        logical = line.toByteArray();
        logicalLine = lines.number();
    }
    // The last logical line has no following line to flush it.
    take();
    // The message names the innermost component still open, the last one pushed.
    if (!open.isEmpty())
        fail(QStringLiteral("plik jest niepełny: składnik %1 otwarty w wierszu %2 nie ma zakończenia "
                            "(„END:%1”). Plik mógł zostać ucięty przy zapisie lub kopiowaniu.")
                 .arg(QString::fromUtf8(open.last().name))
                 .arg(open.last().line));
    return structure;
}

// ---- Reading with the library --------------------------------------------------------------

// Progress is reported in thousandths: reading the text is the first part, making the events of
// its components the rest.
constexpr qint64 ProgressTotal = 1000;
// Parsing is reported from 0 to 600 of 1000, and reading the components from 600 to 1000.
constexpr qint64 ParseShare = 600;

// Hands the text to the library line by line as a file would, reporting progress on the way.
// Empty lines, which RFC 5545 does not allow but some programs write, are left out, so that
// a line folded across one still joins.
struct LineFeed
{
    // The whole text; pos moves through it as the parser asks for lines.
    const QByteArray &data;
    const ProgressCallback &progress;
    qsizetype pos = 0;
    // True when the last chunk ended a line, so blank lines are skipped only at line starts and
    // never inside a long line that is given in pieces.
    bool atLineStart = true;
    // Progress is reported at most once per 256 KiB handed over.
    qsizetype nextReport = 0;
    // Set when the progress callback declines; later calls then return null at once.
    bool cancelled = false;

    // Matches libical's line callback; self is the LineFeed registered with
    // icalparser_set_gen_data.
    static char *next(char *buffer, size_t size, void *self)
    {
        return static_cast<LineFeed *>(self)->fill(buffer, size);
    }

    // Copies the next line, or as much of it as fits in size - 1 bytes, and ends it with NUL.
    // Returning null tells the parser the input has ended.
    char *fill(char *buffer, size_t size)
    {
        const qsizetype length = data.size();
        if (atLineStart) {
            // Skips LF and CR LF blank lines; a lone CR is not skipped.
            while (pos < length
                   && (data[pos] == '\n' || (data[pos] == '\r' && pos + 1 < length && data[pos + 1] == '\n')))
                pos += data[pos] == '\n' ? 1 : 2;
        }
        if (pos >= length || cancelled)
            return nullptr;
        if (progress && pos >= nextReport) {
            nextReport = pos + 256 * 1024;
            // For a 1 MiB text at 512 KiB read, this reports 524288 * 600 / 1048576 = 300 of 1000.
            if (!progress(pos * ParseShare / length, ProgressTotal)) {
                cancelled = true;
                return nullptr;
            }
        }
        const qsizetype newline = data.indexOf('\n', pos);
        // The chunk includes its LF; a last line without one runs to the end of the data.
        qsizetype count = (newline < 0 ? length : newline + 1) - pos;
        // If the line does not fit, it is cut and the rest follows in the next call, which must
        // not skip anything as blank.
        atLineStart = count <= qsizetype(size) - 1;
        count = std::min(count, qsizetype(size) - 1);
        std::memcpy(buffer, data.constData() + pos, size_t(count));
        buffer[count] = '\0';
        pos += count;
        return buffer;
    }
};

IcalComponentPtr parse(const QByteArray &data, const ProgressCallback &progress)
{
    IcalParserPtr parser(icalparser_new());
    LineFeed feed{data, progress};
    icalparser_set_gen_data(parser.get(), &feed);
    IcalComponentPtr root(icalparser_parse(parser.get(), &LineFeed::next));
    // Cancellation is checked before the null root, because stopping the feed also ends parsing
    // early; a partial root is freed by its owner when the exception is thrown.
    if (feed.cancelled)
        throw ExchangeCancelled();
    if (!root)
        fail(QStringLiteral("biblioteka libical nie odczytała z niego kalendarza."));
    return root;
}

// A root that is itself a VCALENDAR is the only calendar; otherwise each VCALENDAR directly inside
// the root is one.
QList<icalcomponent *> calendarsOf(icalcomponent *root)
{
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT)
        return {root};
    QList<icalcomponent *> calendars;
    for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
        calendars << c;
    return calendars;
}

// ---- What the library could not read -------------------------------------------------------

// The properties whose loss would change what the planner takes from a component. A line the
// library could not read is ignored when it belongs to another property (an attendee, a
// location, a program's own X- property), as other calendar programs ignore it.
bool mattersToPlanner(const QString &property)
{
    static const QSet<QString> used{
        QStringLiteral("DTSTART"),      QStringLiteral("DTEND"),         QStringLiteral("DURATION"),
        QStringLiteral("RRULE"),        QStringLiteral("RDATE"),         QStringLiteral("EXDATE"),
        QStringLiteral("EXRULE"),       QStringLiteral("RECURRENCE-ID"), QStringLiteral("SUMMARY"),
        QStringLiteral("DESCRIPTION"),  QStringLiteral("UID"),           QStringLiteral("STATUS"),
        QStringLiteral("TRIGGER"),      QStringLiteral("ACTION"),        QStringLiteral("TZID"),
        QStringLiteral("TZOFFSETFROM"), QStringLiteral("TZOFFSETTO")};
    // The lookup ignores case.
    return used.contains(property.toUpper());
}

// The property a message of the library is about; empty when the message does not say.
QString propertyOfError(const QString &message)
{
    // The first pattern takes the word between "in" or "for" and "property", so "error in DTSTART
    // property" gives DTSTART; the second takes the first name after the colon following "could
    // not find a property name".
    static const QRegularExpression named(QStringLiteral("(?:in|for) ([A-Za-z0-9-]+) property"));
    static const QRegularExpression dataLine(QStringLiteral("could not find a property name[^:]*:\\s*([A-Za-z0-9-]+)"));
    for (const QRegularExpression *pattern : {&named, &dataLine}) {
        const QRegularExpressionMatch match = pattern->match(message);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

// The first error the library noted in the component or in the components inside it that
// touches what the planner takes, in the library's words.
std::optional<QString> errorThatMatters(icalcomponent *component)
{
    // Looks at the X-LIC-ERROR properties the parser attached to this component before looking
    // into nested components, such as VALARM or a VTIMEZONE's parts.
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        const icalparameter *kind = icalproperty_get_first_parameter(p, ICAL_XLICERRORTYPE_PARAMETER);
        if (kind) {
            const icalparameter_xlicerrortype type = icalparameter_get_xlicerrortype(kind);
            // A parameter the library cannot read is dropped; the property and its value stay.
            if (type == ICAL_XLICERRORTYPE_PARAMETERNAMEPARSEERROR
                || type == ICAL_XLICERRORTYPE_PARAMETERVALUEPARSEERROR)
                continue;
        }
        const QString message = QString::fromUtf8(icalproperty_get_xlicerror(p)).trimmed();
        const QString property = propertyOfError(message);
        // An error that names no property counts, because what it hides cannot be told; one that
        // names a property counts only when the planner uses that property.
        if (property.isEmpty()
            || (mattersToPlanner(property) && !property.startsWith(QLatin1String("X-"), Qt::CaseInsensitive)))
            return message;
    }
    // Searches depth first and stops at the first error that counts.
    for (icalcomponent *inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        if (std::optional<QString> error = errorThatMatters(inner))
            return error;
    }
    return std::nullopt;
}

// ---- Times -----------------------------------------------------------------------------------

// A value with the zone it is in: none for dates, UTC and floating times.
struct ZonedTime
{
    // The value as the library read it; for a zoned time, the clock time in zone.
    icaltimetype value = icaltime_null_time();
    // Null for dates, UTC and floating times; utc() and clock() then read the value by its own
    // kind.
    icaltimezone *zone = nullptr;

    bool isDate() const { return value.is_date; }
    qint64 utc() const { return ZoneResolver::utcSeconds(value, zone); }
    QDateTime clock() const { return ZoneResolver::localClock(value, zone); }
    // The occurrence as RECURRENCE-ID names it, in one form whatever zone the file used.
    QString occurrenceText() const
    {
        if (value.is_date)
            return QString::asprintf("%04d%02d%02d", value.year, value.month, value.day);
        if (!zone && !icaltime_is_utc(value))
            return QString::asprintf("%04d%02d%02dT%02d%02d%02d", value.year, value.month, value.day, value.hour,
                                     value.minute, value.second);
        return QDateTime::fromSecsSinceEpoch(utc(), Qt::UTC).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    }
};

// The rule with an UNTIL given in UTC (as most programs write it) moved to the clock of the
// start's zone: the library compares UNTIL with the clock times of the occurrences, and would
// otherwise lose the last one wherever the zone is ahead of UTC.
icalrecurrencetype ruleInZoneOf(icalrecurrencetype rule, const ZonedTime &start)
{
    // Left unchanged when there is no UNTIL, when UNTIL is already a clock time, or when the start
    // is a date.
    if (icaltime_is_null_time(rule.until) || !icaltime_is_utc(rule.until) || start.isDate())
        return rule;
    const qint64 until = ZonedTime{rule.until, nullptr}.utc();
    if (start.zone) {
        // With UNTIL at 22:00Z and a start in a zone two hours ahead, UNTIL becomes 00:00 on the
        // next day's clock.
        rule.until = icaltime_from_timet_with_zone(until, 0, start.zone);
    } else {
        // A floating start runs on the local clock, so UNTIL is moved to the local zone's clock.
        const QDateTime clock = ZoneResolver::clockOfUtc(until);
        rule.until = icaltime_null_time();
        rule.until.year = clock.date().year();
        rule.until.month = clock.date().month();
        rule.until.day = clock.date().day();
        rule.until.hour = clock.time().hour();
        rule.until.minute = clock.time().minute();
        rule.until.second = clock.time().second();
    }
    // The zone is cleared so the iterator compares UNTIL as a plain clock time, like the
    // occurrences it steps through.
    rule.until.zone = nullptr;
    return rule;
}

// Whether the zone's clock reads as the local clock on every day of [from, to) (UTC seconds): a
// series in such a zone keeps its clock times in the planner. A zone whose clocks change on other
// days (New York beside Warsaw) or not at all (UTC) does not.
bool readsAsLocalClock(icaltimezone *zone, qint64 from, qint64 to)
{
    // Samples the same UTC instant once a day and compares both clocks to the second, date
    // included; a single differing day refuses the zone.
    for (qint64 at = from; at < to; at += SecondsPerDay) {
        const icaltimetype there = icaltime_from_timet_with_zone(at, 0, zone);
        const QDateTime here = ZoneResolver::clockOfUtc(at);
        if (here.date() != QDate(there.year, there.month, there.day)
            || here.time() != QTime(there.hour, there.minute, there.second))
            return false;
    }
    return true;
}

// The rule as the planner keeps it: UNTIL a clock time of the planner without a zone (a date
// until its last second), written by libical.
QString plannerRule(icalrecurrencetype rule, const ZonedTime &start)
{
    // A date UNTIL becomes 23:59:59 of that day; a UTC UNTIL becomes the local clock; and one
    // without Z is read in the start's zone, or as floating when the start has none.
    if (!icaltime_is_null_time(rule.until)) {
        QDateTime until;
        if (rule.until.is_date)
            until = QDateTime(QDate(rule.until.year, rule.until.month, rule.until.day), QTime(23, 59, 59));
        else
            until = ZonedTime{rule.until, icaltime_is_utc(rule.until) ? nullptr : start.zone}.clock();
        rule.until = icaltime_null_time();
        rule.until.year = until.date().year();
        rule.until.month = until.date().month();
        rule.until.day = until.date().day();
        rule.until.hour = until.time().hour();
        rule.until.minute = until.time().minute();
        rule.until.second = until.time().second();
    }
    // The _r form leaves the buffer to the caller, and the unique_ptr frees it.
    std::unique_ptr<char, decltype(&icalmemory_free_buffer)> text(icalrecurrencetype_as_string_r(&rule),
                                                                  &icalmemory_free_buffer);
    return text ? QString::fromUtf8(text.get()) : QString();
}

class EventReader
{
public:
    // The window's dates become UTC seconds [start of from, start of the day after to), so the
    // whole last day is included. Replaced occurrences are collected before any event is read, so
    // an override may come before or after its series in the file.
    EventReader(icalcomponent *calendar, const RecurrenceWindow &window, bool keepRules, ImportedCalendar &result)
        : m_calendar(calendar), m_zones(calendar), m_result(result), m_keepRules(keepRules),
          m_windowStart(window.from.startOfDay().toSecsSinceEpoch()),
          m_windowEnd(window.to.addDays(1).startOfDay().toSecsSinceEpoch())
    {
        collectReplacedOccurrences();
    }

    void read(icalcomponent *event, int line);
    void readTask(icalcomponent *todo, int line);

private:
    struct Alarm
    {
        // Off unless a usable reminder or the planner's own X- record turns it on.
        bool active = false;
        QString message;
        int minutesBefore = 0;
    };
    // What every occurrence of one VEVENT shares.
    struct Source
    {
        // Borrowed from the parsed tree, which outlives the reader.
        icalcomponent *component = nullptr;
        int line = 0;
        QString uid;
        QString subject;
        QString notes;
        ZonedTime start;
        // Zero after readLength when the value is negative or missing; only one of the two lengths
        // is used, chosen by whether the start is a date.
        qint64 lengthSeconds = 0; // for times
        int lengthDays = 0; // for dates
        Alarm alarm;
    };

    // The message reads "wydarzenie w wierszu N" followed by what, which should start with a verb.
    [[noreturn]] void failAt(int line, const QString &what) const
    {
        fail(QStringLiteral("wydarzenie w wierszu %1 %2").arg(line).arg(what));
    }
    ZonedTime timeOf(icalproperty *property, const icaltimetype &value, int line);
    void collectReplacedOccurrences();
    void readLength(Source &source);
    Alarm readAlarm(const Source &source);
    QList<ZonedTime> occurrences(const Source &source);
    void add(const Source &source, const ZonedTime &start, const QString &recurrenceId);
    QString seriesRefused(const Source &source, const QList<ZonedTime> &occurrences);

    icalcomponent *m_calendar;
    ZoneResolver m_zones;
    ImportedCalendar &m_result;
    bool m_keepRules;
    qint64 m_windowStart;
    qint64 m_windowEnd;
    // Keyed by the UID as written, possibly empty; the texts use the occurrenceText form.
    QHash<QString, QSet<QString>> m_replaced; // UID -> occurrences given by components of their own
    QHash<QString, QList<QDateTime>> m_replacedClocks; // the same as the planner's clock times
    // Each zone's VTIMEZONE is checked for read errors only once, however many times it is used.
    QSet<icaltimezone *> m_checkedZones;
};

// Dates and UTC values take no zone, and a time with no TZID is floating. A TZID that resolves to
// nothing fails with the event's line.
ZonedTime EventReader::timeOf(icalproperty *property, const icaltimetype &value, int line)
{
    ZonedTime time{value, nullptr};
    if (value.is_date || icaltime_is_utc(value))
        return time;
    const icalparameter *tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (!tzid)
        return time;
    const QString name = QString::fromUtf8(icalparameter_get_tzid(tzid));
    time.zone = m_zones.zone(name);
    if (!time.zone)
        failAt(line,
               QStringLiteral("podaje strefę czasową „%1”, której plik nie opisuje (brak VTIMEZONE) i której "
                              "nie zna baza stref czasowych systemu.")
                   .arg(name));
    if (!m_checkedZones.contains(time.zone)) {
        m_checkedZones.insert(time.zone);
        // Only zones that have a component are checked; a TZID with no VTIMEZONE of its own is
        // described by nothing that could hold errors.
        if (icalcomponent *described = icaltimezone_get_component(time.zone)) {
            if (std::optional<QString> error = errorThatMatters(described))
                failAt(line,
                       QStringLiteral("podaje strefę czasową „%1”, której opis w pliku jest błędny: %2")
                           .arg(name, *error));
        }
    }
    return time;
}

// An unknown TZID here is not an error: the zone stays null and the value is read as floating. The
// failure is reported when read() reaches that component and resolves the same RECURRENCE-ID
// through timeOf.
void EventReader::collectReplacedOccurrences()
{
    for (icalcomponent *event = icalcomponent_get_first_component(m_calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(m_calendar, ICAL_VEVENT_COMPONENT)) {
        icalproperty *id = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
        if (!id)
            continue;
        ZonedTime occurrence{icalproperty_get_recurrenceid(id), nullptr};
        if (!occurrence.value.is_date && !icaltime_is_utc(occurrence.value)) {
            if (const icalparameter *tzid = icalproperty_get_first_parameter(id, ICAL_TZID_PARAMETER))
                occurrence.zone = m_zones.zone(QString::fromUtf8(icalparameter_get_tzid(tzid)));
        }
        const QString uid = QString::fromUtf8(icalcomponent_get_uid(event));
        m_replaced[uid].insert(occurrence.occurrenceText());
        // A date occurrence has no clock time, so only its text is kept; the series' exceptions
        // then cannot list it.
        if (!occurrence.isDate())
            m_replacedClocks[uid] << occurrence.clock();
    }
}

// DTEND takes precedence over DURATION. For a date start, DTSTART on day 10 and DTEND on day 12
// give 2 days; for times, the length is the UTC difference, so a span over a clock change keeps
// its real length.
void EventReader::readLength(Source &source)
{
    icalcomponent *event = source.component;
    if (icalproperty *end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const ZonedTime until = timeOf(end, icalproperty_get_dtend(end), source.line);
        if (source.start.isDate())
            source.lengthDays = int(source.start.clock().date().daysTo(until.clock().date()));
        else
            source.lengthSeconds = until.utc() - source.start.utc();
    } else if (icalproperty *duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype length = icalproperty_get_duration(duration);
        if (source.start.isDate())
            source.lengthDays = int(length.weeks * 7 + length.days) * (length.is_neg ? -1 : 1);
        else
            source.lengthSeconds = icaldurationtype_as_int(length);
    } else if (source.start.isDate()) {
        // A timed start with neither DTEND nor DURATION lasts zero seconds.
        source.lengthDays = 1; // a date alone is that one day
    }
    source.lengthDays = std::max(source.lengthDays, 0);
    source.lengthSeconds = std::max<qint64>(source.lengthSeconds, 0);
}

// The first reminder that shows or sounds before the start, on the same day's clock: the
// planner's alarm has a lead time of less than a day.
EventReader::Alarm EventReader::readAlarm(const Source &source)
{
    // The end is needed only for triggers RELATED to END.
    const qint64 start = source.start.utc();
    const qint64 end = source.start.isDate() ? start + source.lengthDays * SecondsPerDay : start + source.lengthSeconds;
    bool sawReminder = false;
    for (icalcomponent *alarm = icalcomponent_get_first_component(source.component, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(source.component, ICAL_VALARM_COMPONENT)) {
        icalproperty *action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
        icalproperty *triggerProperty = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!action || !triggerProperty)
            continue;
        const icalproperty_action kind = icalproperty_get_action(action);
        if (kind != ICAL_ACTION_DISPLAY && kind != ICAL_ACTION_AUDIO)
            continue;
        sawReminder = true;
        const icaltriggertype trigger = icalproperty_get_trigger(triggerProperty);
        qint64 fires;
        if (!icaltime_is_null_time(trigger.time)) {
            // An absolute trigger is read like any other time, with its TZID.
            fires = timeOf(triggerProperty, trigger.time, source.line).utc();
        } else {
            const icalparameter *related = icalproperty_get_first_parameter(triggerProperty, ICAL_RELATED_PARAMETER);
            const bool fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
            // TRIGGER:-PT15M gives fires = start - 900, so the lead is 900 seconds, which is 15
            // minutes.
            fires = (fromEnd ? end : start) + icaldurationtype_as_int(trigger.duration);
        }
        const qint64 lead = start - fires;
        // Reminders after the start, or a full day or more before it, are skipped, and the next
        // VALARM is tried.
        if (lead < 0 || lead >= SecondsPerDay)
            continue;
        const QString description
            = QString::fromUtf8(icalcomponent_get_description(alarm) ? icalcomponent_get_description(alarm) : "");
        // An alarm at the start itself would never fire in the planner, whose alarms fire
        // before the start: it fires a minute before.
        return {true, description.trimmed().isEmpty() ? source.subject : description, std::max(1, int(lead / 60))};
    }
    // Counts an event whose reminders are all unusable; it is not counted when it has no reminder
    // at all.
    if (sawReminder)
        ++m_result.alarmsNotTaken;
    // The planner's own record of an alarm that is off.
    for (icalproperty *p = icalcomponent_get_first_property(source.component, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(source.component, ICAL_X_PROPERTY)) {
        if (qstrcmp(icalproperty_get_x_name(p), PlannerAlarmProperty) != 0)
            continue;
        Alarm kept{false, QString::fromUtf8(icalproperty_get_x(p)), 0};
        for (icalparameter *q = icalproperty_get_first_parameter(p, ICAL_X_PARAMETER); q;
             q = icalproperty_get_next_parameter(p, ICAL_X_PARAMETER)) {
            const QByteArray name = QByteArray(icalparameter_get_xname(q)).toUpper();
            const QByteArray value = icalparameter_get_xvalue(q);
            if (name == "X-LEAD-MINUTES")
                kept.minutesBefore = std::clamp(value.toInt(), 0, 24 * 60 - 1);
            else if (name == "X-ACTIVE")
                kept.active = value.toUpper() == "TRUE";
        }
        return kept;
    }
    return {};
}

QList<ZonedTime> EventReader::occurrences(const Source &source)
{
    icalcomponent *event = source.component;
    const ZonedTime &start = source.start;
    // Keying by UTC merges duplicates from DTSTART, RRULE and RDATE and leaves the occurrences in
    // time order.
    std::map<qint64, ZonedTime> found; // by UTC start: one occurrence per instant
    int inWindow = 0;
    const auto consider = [&](const ZonedTime &occurrence) {
        const qint64 at = occurrence.utc();
        // Only occurrences inside the window count toward MaxOccurrencesPerEvent; a long series
        // outside it costs nothing.
        if (at < m_windowStart || at >= m_windowEnd || found.count(at))
            return;
        if (++inWindow > MaxOccurrencesPerEvent)
            failAt(source.line,
                   QStringLiteral("powtarza się w wybranym okresie ponad %L1 razy. Wybierz krótszy okres "
                                  "powtórzeń.")
                       .arg(MaxOccurrencesPerEvent));
        found.emplace(at, occurrence);
    };
    // DTSTART is always an occurrence, even when the rule itself would not produce it.
    consider(start);
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        // Each RRULE gets its own iterator from DTSTART, with UNTIL moved to the start's clock.
        IcalRecurIteratorPtr rule(icalrecur_iterator_new(ruleInZoneOf(icalproperty_get_rrule(p), start), start.value));
        if (!rule)
            failAt(source.line, QStringLiteral("ma regułę powtarzania (RRULE), której nie da się zastosować."));
        for (int step = 0;; ++step) {
            const icaltimetype next = icalrecur_iterator_next(rule.get());
            if (icaltime_is_null_time(next))
                break;
            const ZonedTime occurrence{next, start.zone};
            // Stops at the first occurrence past the window, since the iterator moves forward in
            // time.
            if (occurrence.utc() >= m_windowEnd)
                break;
            // Steps spent before the window count too: a minutely rule starting about two years
            // earlier needs over 1,051,200 steps and fails.
            if (step >= MaxRuleSteps)
                failAt(source.line, QStringLiteral("powtarza się zbyt często, by dało się wyliczyć jego terminy."));
            consider(occurrence);
        }
    }
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype date = icalproperty_get_rdate(p);
        // An RDATE given as a period counts from the period's start.
        consider(timeOf(p, icaltime_is_null_time(date.time) ? date.period.start : date.time, source.line));
    }
    QSet<qint64> excluded;
    QSet<QDate> excludedDays;
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        const ZonedTime date = timeOf(p, icalproperty_get_exdate(p), source.line);
        // A date EXDATE in a timed series removes every occurrence whose clock date in its own
        // zone is that day; otherwise only the exact instant is removed.
        if (date.isDate() && !start.isDate())
            excludedDays.insert(QDate(date.value.year, date.value.month, date.value.day));
        else
            excluded.insert(date.utc());
    }
    const QSet<QString> replaced = m_replaced.value(source.uid);
    QList<ZonedTime> kept;
    for (const auto &[at, occurrence] : found) {
        const QDate day(occurrence.value.year, occurrence.value.month, occurrence.value.day);
        // A replaced occurrence is matched by the same occurrenceText form used when the
        // replacements were collected.
        if (!excluded.contains(at) && !excludedDays.contains(day) && !replaced.contains(occurrence.occurrenceText()))
            kept << occurrence;
    }
    return kept;
}

void EventReader::add(const Source &source, const ZonedTime &start, const QString &recurrenceId)
{
    CalendarEvent event;
    // A date start gives midnight to midnight lengthDays later; a timed end is the UTC start plus
    // the length, shown on the local clock.
    event.start = start.clock();
    if (start.isDate())
        event.end = QDateTime(event.start.date().addDays(source.lengthDays), QTime(0, 0));
    else
        event.end = ZoneResolver::clockOfUtc(start.utc() + source.lengthSeconds);
    event.subject = source.subject;
    event.notes = source.notes;
    event.alarmActive = source.alarm.active;
    event.alarmMessage = source.alarm.message;
    event.alarmMinutesBefore = source.alarm.minutesBefore;
    event.sourceLine = source.line;
    // The key is built from "bez UID", the occurrence text and the subject, so two UID-less events
    // differ when either their start or their subject differs.
    if (source.uid.isEmpty()) {
        // Without a UID the event is known by its start and subject, so that reading the same
        // file again still finds it.
        event.key = EventKeyFor(
            QStringLiteral("bez UID\n") + start.occurrenceText() + QLatin1Char('\n') + source.subject, QString());
    } else {
        event.key = EventKeyFor(source.uid, recurrenceId);
        // The uid and recurrenceId fields are filled only when the key is not the UID itself.
        if (event.key != source.uid) {
            event.uid = source.uid;
            event.recurrenceId = recurrenceId;
        }
    }
    m_result.events << event;
}

// CR LF and lone CR become LF; a null value gives an empty string.
QString textOf(const char *value)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    return value ? QString::fromUtf8(value).replace(lineBreak, QStringLiteral("\n")) : QString();
}

void EventReader::read(icalcomponent *component, int line)
{
    Source source;
    source.component = component;
    source.line = line;
    // Unreadable lines are checked before anything else, so even a cancelled event with a broken
    // DTSTART fails.
    if (std::optional<QString> error = errorThatMatters(component))
        failAt(line, QStringLiteral("ma wiersz, którego nie da się odczytać (biblioteka libical: „%1”).").arg(*error));
    const int starts = icalcomponent_count_properties(component, ICAL_DTSTART_PROPERTY);
    if (starts == 0)
        failAt(line, QStringLiteral("nie ma początku (DTSTART)."));
    if (starts > 1)
        failAt(line, QStringLiteral("ma więcej niż jeden początek (DTSTART)."));
    icalproperty *status = icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY);
    // A cancelled event is counted and adds nothing, not even its occurrences.
    if (status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED) {
        ++m_result.cancelledEvents;
        return;
    }
    icalproperty *startProperty = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    source.start = timeOf(startProperty, icalproperty_get_dtstart(startProperty), line);
    source.uid = QString::fromUtf8(icalcomponent_get_uid(component) ? icalcomponent_get_uid(component) : "");
    source.subject = textOf(icalcomponent_get_summary(component));
    source.notes = textOf(icalcomponent_get_description(component));
    readLength(source);
    source.alarm = readAlarm(source);

    // An override becomes one event, named by its own RECURRENCE-ID, whether or not it falls
    // inside the window.
    if (icalproperty *id = icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY)) {
        add(source, source.start, timeOf(id, icalproperty_get_recurrenceid(id), line).occurrenceText());
        return;
    }
    const bool recurs = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY)
        || icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY);
    if (!recurs) {
        add(source, source.start, QString());
        return;
    }
    // A series with no occurrence inside the window adds nothing.
    const QList<ZonedTime> found = occurrences(source);
    if (found.isEmpty())
        return;
    // An empty answer means seriesRefused has already added the series with its rule; otherwise
    // each occurrence in the window is added separately with its own recurrence id.
    const QString refused = seriesRefused(source, found);
    if (refused.isEmpty())
        return;
    qCInfo(lcPlanner).noquote() << "Calendar import: the recurring event at line" << line
                                << "imported as separate occurrences:" << refused;
    ++m_result.seriesExpanded;
    for (const ZonedTime &occurrence : found)
        add(source, occurrence, occurrence.occurrenceText());
}

// Adds the recurring event as one event with its rule when the planner can keep the rule:
// empty then, otherwise why not (for the log). What the planner would show within the window
// must be what the file means there.
QString EventReader::seriesRefused(const Source &source, const QList<ZonedTime> &occurrences)
{
    // Checks run from the cheapest to the full comparison of occurrences; the first reason found
    // is returned.
    icalcomponent *component = source.component;
    if (!m_keepRules)
        return QStringLiteral("the planner database has no table of rules");
    if (icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY)
        || icalcomponent_get_first_property(component, ICAL_EXRULE_PROPERTY))
        return QStringLiteral("RDATE or EXRULE");
    if (icalcomponent_count_properties(component, ICAL_RRULE_PROPERTY) != 1)
        return QStringLiteral("more than one RRULE");
    const ZonedTime &start = source.start;
    // Two years at least, so that both changes of the clocks are compared.
    icaltimezone *zone = start.zone    ? start.zone
        : icaltime_is_utc(start.value) ? icaltimezone_get_utc_timezone()
                                       : nullptr;
    // A window shorter than 732 days is extended from its start for this check only.
    if (zone && !readsAsLocalClock(zone, m_windowStart, std::max(m_windowEnd, m_windowStart + 2 * 366 * SecondsPerDay)))
        return QStringLiteral("its zone (or UTC) changes the clocks on other days than the local zone");

    const icalproperty *ruleProperty = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY);
    TSeries series;
    series.Rule = plannerRule(icalproperty_get_rrule(ruleProperty), start);
    if (!TSeries::isValidRule(series.Rule))
        return QStringLiteral("a rule the planner cannot read");
    series.Start = start.clock();
    series.End = start.isDate() ? QDateTime(series.Start.date().addDays(source.lengthDays), QTime(0, 0))
                                : ZoneResolver::clockOfUtc(start.utc() + source.lengthSeconds);
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_EXDATE_PROPERTY)) {
        const ZonedTime date = timeOf(p, icalproperty_get_exdate(p), source.line);
        // A date EXDATE becomes an exception at the series start's clock time on that day.
        series.Exceptions << (date.isDate() ? QDateTime(date.clock().date(), series.Start.time()) : date.clock());
    }
    // Replaced occurrences become exceptions too, so the planner does not show them beside their
    // overrides.
    series.Exceptions << m_replacedClocks.value(source.uid);

    const QDateTime windowStart = ZoneResolver::clockOfUtc(m_windowStart);
    QList<QDateTime> planned;
    for (const QDateTime &at : series.occurrences(windowStart, ZoneResolver::clockOfUtc(m_windowEnd))) {
        // Only occurrences from the window's start on are compared, the same range the file's
        // occurrences were taken from.
        if (at >= windowStart)
            planned << at;
    }
    QList<QDateTime> meant;
    for (const ZonedTime &occurrence : occurrences)
        meant << occurrence.clock();
    // The lists are compared in order, element by element, so any difference in count, order or
    // clock time refuses the series.
    if (planned != meant)
        return QStringLiteral("its occurrences in the planner's clock would differ from the file's");

    // Adds the series start as a plain event, then fills the rule and exceptions into that event,
    // which was just appended.
    add(source, start, QString());
    CalendarEvent &event = m_result.events.last();
    event.rule = series.Rule;
    event.exceptions = series.Exceptions;
    ++m_result.seriesKept;
    return {};
}

void EventReader::readTask(icalcomponent *todo, int line)
{
    if (std::optional<QString> error = errorThatMatters(todo))
        fail(QStringLiteral("zadanie w wierszu %1 ma wiersz, którego nie da się odczytać (biblioteka libical: „%2”).")
                 .arg(line)
                 .arg(*error));
    if (icalproperty *status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY)) {
        const icalproperty_status state = icalproperty_get_status(status);
        // Completed and cancelled tasks are skipped without being counted.
        if (state == ICAL_STATUS_COMPLETED || state == ICAL_STATUS_CANCELLED)
            return;
    }
    QString text = textOf(icalcomponent_get_summary(todo));
    // The summary is used, or the description when the summary is blank; a task with neither is
    // dropped.
    if (text.trimmed().isEmpty())
        text = textOf(icalcomponent_get_description(todo));
    if (!text.trimmed().isEmpty())
        m_result.tasks << CalendarTask{0, text};
}

} // namespace

RecurrenceWindow RecurrenceWindow::standard(const QDate &today)
{
    // The default window runs from one year before today to two years after.
    return {today.addYears(-1), today.addYears(2)};
}

ImportedCalendar ReadICalendar(const QByteArray &data, const RecurrenceWindow &window, const ProgressCallback &progress,
                               bool keepRules)
{
    checkText(data);
    const Structure structure = scanStructure(data);
    IcalComponentPtr root = parse(data, progress);
    ImportedCalendar result;
    qsizetype eventIndex = 0;
    qsizetype taskIndex = 0;
    // At least 1, so the progress division below never divides by zero in a file without events.
    const qsizetype events = std::max<qsizetype>(1, structure.eventLines.size());
    for (icalcomponent *calendar : calendarsOf(root.get())) {
        // A new reader for each calendar, so its TZIDs and replaced occurrences come only from
        // that calendar.
        EventReader reader(calendar, window, keepRules, result);
        for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            // Reports every 500th event: with 2000 events, index 1000 gives 600 + 1000 * 400 /
            // 2000 = 800 of 1000.
            if (progress && eventIndex % 500 == 0
                && !progress(ParseShare + eventIndex * (ProgressTotal - ParseShare) / events, ProgressTotal))
                throw ExchangeCancelled();
            reader.read(event, int(structure.eventLines.value(eventIndex++)));
        }
        // A calendar's tasks are read after its events and report no progress.
        for (icalcomponent *todo = icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT); todo;
             todo = icalcomponent_get_next_component(calendar, ICAL_VTODO_COMPONENT))
            reader.readTask(todo, int(structure.taskLines.value(taskIndex++)));
    }
    return result;
}
