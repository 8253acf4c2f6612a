#pragma once

#include <QFileDevice>
#include <QString>

class WeekLayout;

// The days shown, as a standalone HTML page: the title, one column a day with its header, and in
// each column the day's events in the order of their times (time, subject, notes). Whole weeks
// beyond the first (a month's grid) go in a row a week under the names of the weekdays.
QString WeekHtml(const WeekLayout &layout, const QString &title);

// Writes the page to the file, replacing it only when the whole page was written. Returns
// QFileDevice::NoError, or what kept the page from being written.
QFileDevice::FileError WriteWeekHtml(const QString &path, const QString &html);
