/*
 * Turns a span and a chosen date into the days shown, and steps the chosen date by one span.
 */
#include "ViewSpan.h"

#include "MonthLayout.h"

ShownDays DaysShown(ViewSpan span, const QDate &date)
{
    switch (span) {
    case ViewSpan::Day:
        return {date, 1};
    case ViewSpan::WorkWeek:
        // dayOfWeek is 1 for Monday, so a Sunday (7) goes back six days.
        return {date.addDays(1 - date.dayOfWeek()), 5};
    case ViewSpan::Week:
        return {date, 7};
    case ViewSpan::Month:
        return {MonthLayout::gridStart(date), MonthLayout::gridDays(date)};
    }
    return {date, 7};
}

QDate SpanStep(ViewSpan span, const QDate &date, int steps)
{
    switch (span) {
    case ViewSpan::Day:
        return date.addDays(steps);
    case ViewSpan::Month:
        // Counted from the first of the month, so no day is clamped.
        return QDate(date.year(), date.month(), 1).addMonths(steps);
    case ViewSpan::WorkWeek:
    case ViewSpan::Week:
        break;
    }
    return date.addDays(7 * steps);
}
