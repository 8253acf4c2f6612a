#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Assistive technology sees the painted day view as a table of one row, the seven days shown, each
// day a list of its events named by their times and subjects ("10:00–11:00 Szkolenie BHP", or the
// notes of an event made from a task). The event selected from the keyboard takes the focus. An event's
// default action opens it in the event dialog, as a double click does; focusing it selects it.
// The factory also makes the month view's (MonthViewAccessible.h). It is installed once for the
// program (QAccessible::installFactory).
QAccessibleInterface *DayViewAccessibleFactory(const QString &className, QObject *object);
