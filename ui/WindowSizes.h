#pragma once

#include <QObject>

// Remembers the size of the program's own resizable windows between runs: each window class is
// shown at the size it had when it was last hidden. Windows of a fixed size, the main window
// (always maximised) and Qt's own dialogs (message boxes, file and print dialogs) are left alone.
// Sizes are kept per user in the program's settings, group "okna", key = the window's class.
class WindowSizes : public QObject
{
    Q_OBJECT
public:
    // Watches every window of the application from now on.
    static void Install(QObject *application);

    static bool Remembers(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
