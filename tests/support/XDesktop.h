#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

// A private X display (Xvfb) with the openbox window manager, for what only a real desktop
// shows: the titles a window manager reads from a program's windows, and a display that goes
// away under a running program. Everything it starts ends with it.
class XDesktop
{
public:
    // Empty when Xvfb, openbox and xprop are installed; otherwise a sentence saying what is
    // missing, for QSKIP.
    static QString missingTools(const QStringList &alsoNeeded = {});

    explicit XDesktop(QSize screen = QSize(1024, 768));
    ~XDesktop();
    XDesktop(const XDesktop &) = delete;
    XDesktop &operator=(const XDesktop &) = delete;

    // Starts the display and the window manager; false (with a warning) when they do not come up.
    bool start();

    QString display() const { return m_display; }
    // The environment of a program shown on this display through Qt's X11 platform.
    QProcessEnvironment environment() const;

    // The windows the window manager manages (_NET_CLIENT_LIST), in hexadecimal as xprop takes them.
    QStringList clientWindows() const;
    // A window's title as the window manager reads it (_NET_WM_NAME, else WM_NAME).
    QString title(const QString &window) const;
    // The titles of every managed window.
    QStringList titles() const;
    // Waits up to the timeout for the managed windows' titles to satisfy the condition.
    bool waitForTitles(const std::function<bool(const QStringList &)> &condition, int timeoutMs = 30000) const;

    // The first managed window whose title starts with the text; empty when there is none.
    QString windowTitled(const QString &start) const;
    // A property of a window as xprop writes its value ("0x1, 0x6, 0x0, 0x0, 0x0", "_NET_WM_ACTION_MOVE,
    // ..."); empty when the window has none.
    QString property(const QString &window, const QString &name) const;
    // Activates the window and types the keys one after another (xdotool's names, "alt+n k");
    // needs xdotool.
    bool pressKeys(const QString &window, const QString &keys) const;
    // Activates the window and clicks the left button at that fraction of its width and height.
    bool clickAt(const QString &window, double xFraction, double yFraction) const;

    // Takes the display away at once, as a logout or a lost connection does.
    void killServer();

private:
    QString xprop(const QStringList &arguments) const;
    void removeLeftovers();

    QSize m_screen;
    QString m_display;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
};
