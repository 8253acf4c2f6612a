#pragma once

#include <QDateTime>

class TPlannerItem;

// Whether an event's alarm falls due at the given moment: the alarm is active, its lead time is
// not 00:00, and the event starts within the lead time from now (now itself included, the end of
// the lead time not). The lead time is real time before the start, so an alarm set an hour before
// 03:30 on the night the clocks go forward rings at 01:30, and one that reaches back past midnight
// rings on the evening before.
bool AlarmDue(const TPlannerItem &item, const QDateTime &now);
