#pragma once

#include <QString>

class WeekLayout;

// The week shown, as a standalone HTML page: the title, one column a day with its header, and in
// each column the day's events in the order of their times (time, subject, notes).
QString WeekHtml(const WeekLayout &layout, const QString &title);

// Writes the page to the file, replacing it only when the whole page was written. On failure
// returns false and says why in `error` (Polish, with the system's reason).
bool WriteWeekHtml(const QString &path, const QString &html, QString *error);
