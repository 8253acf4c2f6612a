#pragma once

class QAccessibleInterface;
class TPlannerMonthView;

// Assistive technology sees the painted month view as a table of its weeks, each day a cell named
// by its date ("środa 3 marca 2027") whose description lists all its events ("10:00 Narada"), those
// not drawn for want of room too, and whose children are those events, described as their tooltips.
// The selected day takes the focus. Made by DayViewAccessibleFactory.
QAccessibleInterface *NewMonthViewAccessible(TPlannerMonthView *view);
