#include "IcsWriter.h"

#include "CalendarZones.h"
#include "PlannerKeys.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

icaltimetype dateOf(const QDate &date)
{
    icaltimetype value = icaltime_null_date();
    value.year = date.year();
    value.month = date.month();
    value.day = date.day();
    return value;
}

// A planner event from midnight to a later midnight is a whole-day event: other programs show
// it in their all-day row.
bool coversWholeDays(const CalendarEvent &event)
{
    return event.start.time() == QTime(0, 0) && event.end.time() == QTime(0, 0)
        && event.end.date() > event.start.date();
}

icalproperty *zonedTime(icalproperty *property, const LocalZone &zone)
{
    if (zone.isNamed())
        icalproperty_add_parameter(property, icalparameter_new_tzid(zone.tzid().toUtf8().constData()));
    return property;
}

// The planner joins the lines of its notes with CR; iCalendar text breaks lines with LF.
QByteArray descriptionText(const QString &notes)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    return QString(notes).replace(lineBreak, QStringLiteral("\n")).toUtf8();
}

void addText(icalcomponent *component, icalproperty *(*make)(const char *), const QString &text)
{
    icalcomponent_add_property(component, make(text.toUtf8().constData()));
}

icaltimetype recurrenceIdValue(const QString &text)
{
    return icaltime_from_string(text.toLatin1().constData());
}

void addAlarm(icalcomponent *event, const CalendarEvent &source)
{
    if (source.alarmActive && source.alarmMinutesBefore > 0) {
        icalcomponent *alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype trigger;
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_from_int(-source.alarmMinutesBefore * 60);
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        // A displayed alarm must say something: the planner shows the subject when it has no message.
        const QString message = !source.alarmMessage.trimmed().isEmpty() ? source.alarmMessage
            : !source.subject.isEmpty()                                  ? source.subject
                                                                         : QStringLiteral("Przypomnienie");
        addText(alarm, icalproperty_new_description, message);
        icalcomponent_add_component(event, alarm);
        return;
    }
    if (!source.alarmActive && source.alarmMessage.isEmpty() && source.alarmMinutesBefore == 0)
        return;
    icalproperty *kept = icalproperty_new_x(source.alarmMessage.toUtf8().constData());
    icalproperty_set_x_name(kept, PlannerAlarmProperty);
    icalparameter *lead = icalparameter_new_x(QByteArray::number(source.alarmMinutesBefore).constData());
    icalparameter_set_xname(lead, "X-LEAD-MINUTES");
    icalproperty_add_parameter(kept, lead);
    icalparameter *active = icalparameter_new_x(source.alarmActive ? "TRUE" : "FALSE");
    icalparameter_set_xname(active, "X-ACTIVE");
    icalproperty_add_parameter(kept, active);
    icalcomponent_add_property(event, kept);
}

// The occurrences of recurring events that other events of the calendar replace (an occurrence
// imported on its own, with the UID of its series and its RECURRENCE-ID), as planner clock times
// by UID. A whole-day occurrence is named by its day at midnight.
using ReplacedOccurrences = QHash<QString, QSet<QDateTime>>;

ReplacedOccurrences replacedOccurrences(const QList<CalendarEvent> &events)
{
    ReplacedOccurrences replaced;
    for (const CalendarEvent &event : events) {
        if (event.uid.isEmpty() || event.recurrenceId.isEmpty())
            continue;
        const icaltimetype id = recurrenceIdValue(event.recurrenceId);
        icalerror_clear_errno();
        if (icaltime_is_null_time(id))
            continue;
        replaced[event.uid].insert(ZoneResolver::localClock(id, nullptr));
    }
    return replaced;
}

// The rule's UNTIL as RFC 5545 wants it beside the start: a date for whole days, otherwise the
// UTC instant of the planner's clock time.
icaltimetype untilFor(const icaltimetype &until, bool wholeDays)
{
    if (wholeDays)
        return dateOf(QDate(until.year, until.month, until.day));
    if (icaltime_is_utc(until))
        return until;
    const QDateTime clock = ZoneResolver::localClock(until, nullptr);
    return icaltime_from_timet_with_zone(clock.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
}

// The rule of a recurring event and the occurrences it leaves out, in the zone of its start.
// Occurrences that another event replaces are not left out: that event stands for them.
void addRecurrence(icalcomponent *event, const CalendarEvent &source, const LocalZone &zone, bool wholeDays,
                   const QSet<QDateTime> &replaced)
{
    icalrecurrencetype rule = icalrecurrencetype_from_string(source.rule.toUtf8().constData());
    icalerror_clear_errno();
    if (rule.freq == ICAL_NO_RECURRENCE)
        return;
    if (!icaltime_is_null_time(rule.until))
        rule.until = untilFor(rule.until, wholeDays);
    icalcomponent_add_property(event, icalproperty_new_rrule(rule));
    for (const QDateTime &exception : source.exceptions) {
        const QDateTime named = wholeDays ? QDateTime(exception.date(), QTime(0, 0)) : exception;
        if (replaced.contains(named))
            continue;
        if (wholeDays)
            icalcomponent_add_property(event, icalproperty_new_exdate(dateOf(exception.date())));
        else
            icalcomponent_add_property(event, zonedTime(icalproperty_new_exdate(zone.timeOf(exception)), zone));
    }
}

icalcomponent *eventComponent(const CalendarEvent &source, const LocalZone &zone, const icaltimetype &stamp,
                              const ReplacedOccurrences &replaced)
{
    icalcomponent *event = icalcomponent_new_vevent();
    addText(event, icalproperty_new_uid, source.uid.isEmpty() ? source.key : source.uid);
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    if (!source.recurrenceId.isEmpty())
        icalcomponent_add_property(event, icalproperty_new_recurrenceid(recurrenceIdValue(source.recurrenceId)));
    // iCalendar wants the end after the start; an end before it is written as the start.
    const QDateTime end = source.end.isValid() && source.end > source.start ? source.end : source.start;
    const bool wholeDays = coversWholeDays(source);
    if (wholeDays) {
        icalcomponent_add_property(event, icalproperty_new_dtstart(dateOf(source.start.date())));
        icalcomponent_add_property(event, icalproperty_new_dtend(dateOf(end.date())));
    } else {
        icalcomponent_add_property(event, zonedTime(icalproperty_new_dtstart(zone.timeOf(source.start)), zone));
        icalcomponent_add_property(event, zonedTime(icalproperty_new_dtend(zone.timeOf(end)), zone));
    }
    if (!source.rule.isEmpty())
        addRecurrence(event, source, zone, wholeDays, replaced.value(source.uid.isEmpty() ? source.key : source.uid));
    addText(event, icalproperty_new_summary, source.subject);
    if (!source.notes.isEmpty())
        icalcomponent_add_property(event, icalproperty_new_description(descriptionText(source.notes).constData()));
    addAlarm(event, source);
    return event;
}

icalcomponent *taskComponent(const CalendarTask &task, const icaltimetype &stamp)
{
    icalcomponent *todo = icalcomponent_new_vtodo();
    addText(todo, icalproperty_new_uid, TaskUid(task.rowId));
    icalcomponent_add_property(todo, icalproperty_new_dtstamp(stamp));
    addText(todo, icalproperty_new_summary, task.text);
    icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
    return todo;
}

} // namespace

QByteArray WriteICalendar(const CalendarContents &contents, const LocalZone &zone, const QDateTime &stamp)
{
    IcalComponentPtr calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Kompendo//Pilotex//PL"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    if (IcalComponentPtr timezone = zone.vtimezone())
        icalcomponent_add_component(calendar.get(), timezone.release());
    const icaltimetype stampValue
        = icaltime_from_timet_with_zone(stamp.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
    const ReplacedOccurrences replaced = replacedOccurrences(contents.events);
    for (const CalendarEvent &event : contents.events) {
        if (event.start.isValid())
            icalcomponent_add_component(calendar.get(), eventComponent(event, zone, stampValue, replaced));
    }
    for (const CalendarTask &task : contents.tasks)
        icalcomponent_add_component(calendar.get(), taskComponent(task, stampValue));
    return IcalText(calendar.get());
}
