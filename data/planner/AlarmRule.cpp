#include "AlarmRule.h"

#include "PlannerItem.h"

namespace {

// More than any zone's clocks ever move at once.
constexpr qint64 ClockShiftMargin = qint64(3) * 3600 * 1000;

// The time on the clock as if it were UTC: comparing two of these costs nothing, whereas the
// real distance between two local times looks up the zone for each.
QDateTime onTheClock(const QDateTime &value)
{
    return QDateTime(value.date(), value.time(), Qt::UTC);
}

} // namespace

bool AlarmDue(const TPlannerItem &item, const QDateTime &now)
{
    if (!item.Alarm.Active || !item.Start.isValid())
        return false;
    const QTime lead = item.Alarm.TimeBefore;
    const qint64 leadMSecs = lead.isValid() ? qint64(QTime(0, 0).msecsTo(lead)) : 0;
    if (leadMSecs <= 0)
        return false;
    // Most events are far from due: the clock alone tells so. Only the near ones are measured in
    // real time, which is what the lead time means also on the nights the clocks change.
    const qint64 onClock = onTheClock(now).msecsTo(onTheClock(item.Start));
    if (onClock < -ClockShiftMargin || onClock > leadMSecs + ClockShiftMargin)
        return false;
    const qint64 untilStart = now.msecsTo(item.Start);
    return untilStart >= 0 && untilStart < leadMSecs;
}

void TRungAlarms::remember(const TPlannerItem &item)
{
    m_starts.insert(item.Key, item.Start);
}

void TRungAlarms::forget(const TPlannerItem &item)
{
    m_starts.remove(item.Key);
}

bool TRungAlarms::rang(const TPlannerItem &item) const
{
    const auto found = m_starts.constFind(item.Key);
    return found != m_starts.constEnd() && *found == item.Start;
}
