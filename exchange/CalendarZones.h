#pragma once

#include "IcalHandles.h"

#include <QDateTime>
#include <QHash>
#include <QString>

// The local zone as iCalendar writes it: the system zone's name as TZID and its rules from the
// system's zone database as VTIMEZONE. A local zone that the database does not name (a POSIX
// TZ string) or that is UTC itself is written as UTC times instead.
class LocalZone
{
public:
    LocalZone();

    bool isNamed() const { return m_zone != nullptr; }
    QString tzid() const { return m_tzid; }
    // The VTIMEZONE, with the plain zone name as its TZID; null when the zone is not named.
    IcalComponentPtr vtimezone() const;
    // A planner time as an iCalendar DATE-TIME value: the clock time in the local zone (to be
    // written with the TZID), or the UTC time when the zone is not named.
    icaltimetype timeOf(const QDateTime &clock) const;

private:
    QString m_tzid;
    icaltimezone *m_zone = nullptr; // libical's built-in zone, not owned
};

// Finds the zones that the times of one calendar name, and turns those times into the planner's
// clock times.
class ZoneResolver
{
public:
    explicit ZoneResolver(icalcomponent *calendar) : m_calendar(calendar) {}

    // The zone named by a TZID: the calendar's own VTIMEZONE, else the zone database's zone of
    // that name, of a name ending it ("/mozilla.org/20050126_1/Europe/Warsaw") or of a Windows
    // zone name ("Central European Standard Time"). Null when none is known.
    icaltimezone *zone(const QString &tzid);

    // The clock time of the local zone at which a value happens. A floating value keeps its
    // clock time; a date is midnight. A time that the value's zone skips is read with the offset
    // before the gap, a time it repeats as its first occurrence (as RFC 5545 says).
    static QDateTime localClock(const icaltimetype &value, icaltimezone *zone);
    // The UTC seconds of a value; floating values and dates are taken in the local zone.
    static qint64 utcSeconds(const icaltimetype &value, icaltimezone *zone);
    // The clock time of the local zone at a UTC instant.
    static QDateTime clockOfUtc(qint64 utc);

private:
    icalcomponent *m_calendar;
    QHash<QString, icaltimezone *> m_known;
};
