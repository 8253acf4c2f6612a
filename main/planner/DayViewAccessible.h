#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Assistive technology sees the painted day view as a table of the seven days shown, each day a
// list of its events named by their times and subjects ("10:00–11:00 Szkolenie BHP"). An event's
// default action opens it in the event dialog, as a double click does; focusing it selects it.
// The factory is installed once for the program (QAccessible::installFactory).
QAccessibleInterface *DayViewAccessibleFactory(const QString &className, QObject *object);
