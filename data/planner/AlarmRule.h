#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

class TPlannerItem;

// Whether an event's alarm falls due at the given moment: the alarm is active, its lead time is
// not 00:00, and the event starts within the lead time from now (now itself included, the end of
// the lead time not). The lead time is real time before the start, so an alarm set an hour before
// 03:30 on the night the clocks go forward rings at 01:30, and one that reaches back past midnight
// rings on the evening before.
bool AlarmDue(const TPlannerItem &item, const QDateTime &now);

// The alarms that rang during this run, by event key and start. An event's alarm rings once even
// when its event is read again (another week shown and back, a click on the calendar): its rung
// alarm is still known. It may ring again when its event starts at another time, or after the
// user stored it with an active alarm again (forget). Nothing of this outlives the run.
class TRungAlarms
{
public:
    void remember(const TPlannerItem &item);
    void forget(const TPlannerItem &item);
    bool rang(const TPlannerItem &item) const;

private:
    QHash<QString, QDateTime> m_starts;
};
