/*
 * Reports an item's alarm as due when it is active, its lead time is positive and now falls after
 * start minus lead, up to and including the start.
 */
#include "AlarmRule.h"

#include "PlannerItem.h"

bool AlarmDue(const TPlannerItem &item, const QDateTime &now)
{
    if (!item.Alarm.Active || !item.Start.isValid())
        return false;
    const QTime lead = item.Alarm.TimeBefore;
    const qint64 leadSeconds = lead.isValid() ? QTime(0, 0).secsTo(lead) : 0;
    if (leadSeconds <= 0)
        return false;
    const qint64 untilStart = now.msecsTo(item.Start);
    return untilStart >= 0 && untilStart < leadSeconds * 1000;
}
