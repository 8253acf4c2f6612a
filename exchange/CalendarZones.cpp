#include "CalendarZones.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace {

constexpr qint64 SecondsPerDay = 24 * 60 * 60;

// Zone names are looked up only when the system's zone database lists them: the library reads
// a file of that name from the database's folder, and the name comes from the file imported.
icaltimezone *databaseZone(const QString &name)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_+-]+(/[A-Za-z0-9_+-]+)*$"));
    if (!plainName.match(name).hasMatch() || !QTimeZone::isTimeZoneIdAvailable(name.toLatin1()))
        return nullptr;
    return icaltimezone_get_builtin_timezone(name.toLatin1().constData());
}

qint64 naiveSeconds(const icaltimetype &value)
{
    const QDateTime naive(QDate(value.year, value.month, value.day),
                          value.is_date ? QTime(0, 0) : QTime(value.hour, value.minute, value.second), Qt::UTC);
    return naive.toSecsSinceEpoch();
}

// The UTC instant of a clock time in a zone whose offset at any instant is known. A clock time
// that happens twice is its first occurrence; one that the zone skips is read with the offset in
// force before the gap.
qint64 utcOfClock(qint64 naive, const std::function<int(qint64)> &offsetAt)
{
    const int before = offsetAt(naive - SecondsPerDay);
    const int after = offsetAt(naive + SecondsPerDay);
    std::optional<qint64> first;
    for (const int offset : {before, after}) {
        const qint64 utc = naive - offset;
        if (offsetAt(utc) == offset && (!first || utc < *first))
            first = utc;
    }
    return first ? *first : naive - before;
}

int libicalOffset(icaltimezone *zone, qint64 utc)
{
    icaltimetype at = icaltime_from_timet_with_zone(utc, 0, icaltimezone_get_utc_timezone());
    int daylight = 0;
    return icaltimezone_get_utc_offset_of_utc_time(zone, &at, &daylight);
}

int localOffset(qint64 utc)
{
    return QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, Qt::UTC));
}

} // namespace

LocalZone::LocalZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    const QTimeZone system(id);
    const bool utcItself
        = system.isValid() && !system.hasTransitions() && system.offsetFromUtc(QDateTime::currentDateTimeUtc()) == 0;
    if (id.isEmpty() || utcItself)
        return;
    m_zone = databaseZone(QString::fromLatin1(id));
    if (m_zone)
        m_tzid = QString::fromLatin1(id);
}

IcalComponentPtr LocalZone::vtimezone() const
{
    if (!m_zone)
        return nullptr;
    IcalComponentPtr copy(icalcomponent_new_clone(icaltimezone_get_component(m_zone)));
    // The library's own name carries a prefix of its origin; other programs know the plain one.
    if (icalproperty *tzid = icalcomponent_get_first_property(copy.get(), ICAL_TZID_PROPERTY))
        icalproperty_set_tzid(tzid, m_tzid.toUtf8().constData());
    return copy;
}

icaltimetype LocalZone::timeOf(const QDateTime &clock) const
{
    if (!m_zone)
        return icaltime_from_timet_with_zone(clock.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
    icaltimetype value = icaltime_null_time();
    value.year = clock.date().year();
    value.month = clock.date().month();
    value.day = clock.date().day();
    value.hour = clock.time().hour();
    value.minute = clock.time().minute();
    value.second = clock.time().second();
    return value;
}

icaltimezone *ZoneResolver::zone(const QString &tzid)
{
    const auto known = m_known.constFind(tzid);
    if (known != m_known.constEnd())
        return known.value();
    icaltimezone *found = icalcomponent_get_timezone(m_calendar, tzid.toUtf8().constData());
    for (qsizetype slash = -1; !found;) {
        found = databaseZone(tzid.mid(slash + 1));
        slash = tzid.indexOf(QLatin1Char('/'), slash + 1);
        if (slash < 0)
            break;
    }
    if (!found) {
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid.toLatin1());
        if (!iana.isEmpty())
            found = databaseZone(QString::fromLatin1(iana));
    }
    m_known.insert(tzid, found);
    return found;
}

qint64 ZoneResolver::utcSeconds(const icaltimetype &value, icaltimezone *zone)
{
    const qint64 naive = naiveSeconds(value);
    if (icaltime_is_utc(value))
        return naive;
    if (value.is_date || !zone)
        return utcOfClock(naive, localOffset);
    return utcOfClock(naive, [zone](qint64 utc) { return libicalOffset(zone, utc); });
}

QDateTime ZoneResolver::localClock(const icaltimetype &value, icaltimezone *zone)
{
    if (value.is_date)
        return QDateTime(QDate(value.year, value.month, value.day), QTime(0, 0));
    return clockOfUtc(utcSeconds(value, zone));
}

QDateTime ZoneResolver::clockOfUtc(qint64 utc)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(utc, Qt::LocalTime);
    return QDateTime(local.date(), local.time());
}
