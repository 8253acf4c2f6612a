#pragma once

#include <QDate>

// How many days the planner shows at once.
enum class ViewSpan { Day, WorkWeek, Week, Month };

struct ShownDays
{
    QDate first;
    int days = 7;
};

// The days a view of that span shows for the date chosen (in the month calendar, by "Dziś"): the
// day itself; Monday to Friday of its week (of a Saturday or Sunday, the week that ends then);
// seven days from it, as the planner always showed; the weeks of its month, Monday to Sunday.
ShownDays DaysShown(ViewSpan span, const QDate &date);

// The date chosen for the span before (steps -1) or after (1) the one of `date`: a day, a week
// or a month further.
QDate SpanStep(ViewSpan span, const QDate &date, int steps);
