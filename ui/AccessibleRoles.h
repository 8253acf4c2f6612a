#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Roles that say to assistive technology what a plain Qt widget stands for where Qt's own guess
// does not fit: a bare QFrame is a separator line or a panel that groups controls (Qt reports it
// as a "frame", which means a window), and a plain QWidget that is a program's window is a window
// (Qt reports it as a "filler"); a main window inside another window is a panel, and the print
// preview's page area is a document. Installed by the application object of both programs.
QAccessibleInterface *AccessibleRolesFactory(const QString &className, QObject *object);
