#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The planner works in wall-clock time: a row of the day view, a stored time and a time typed in
// the event dialog all mean the time printed on the clock of the local zone. On the night the
// clocks go forward some of those times do not exist; they are taken as the first time after them
// that does, as desktop calendars do, so that no event ever gets an invalid (stored as NULL) time.
namespace WallClock {

constexpr int MinutesPerDay = 24 * 60;

// The local time with that date and clock time; a time in the gap moves forward out of it.
QDateTime at(const QDate &date, const QTime &time);
// The same for a value read or computed elsewhere: a valid one is kept, one in the gap is moved
// forward, one without a date stays null.
QDateTime valid(const QDateTime &value);
// The clock time of a day given in minutes from midnight; MinutesPerDay is the next midnight.
QDateTime atMinute(const QDate &date, int minute);
// Minutes from midnight of the time shown on the clock.
int minuteOfDay(const QDateTime &value);
// The value with its date moved by whole days and its clock time by minutes (on the clock, not
// in elapsed time: 01:00 plus two hours is 03:00 on any night).
QDateTime shifted(const QDateTime &value, int days, int minutes);

} // namespace WallClock
