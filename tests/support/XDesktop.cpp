/*
 * Runs a private Xvfb display with openbox and inspects it through the xprop and xdotool
 * command-line tools. start launches Xvfb and reads the display number it announces, then starts
 * openbox and waits until openbox marks the root window. Every later query takes the display from
 * m_display, so start must have succeeded first. Window lists and titles come from parsing xprop's
 * output for the root window and for each client. The destructor and killServer end the processes
 * and delete a socket file left behind by a killed server, unless another server now answers on
 * that display.
 */
#include "XDesktop.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The condition is tested before the deadline is checked, so a timeout of 0 still tests it once.
// Polling every 50 ms blocks the calling thread without running an event loop.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// A null or already finished process is left alone. Otherwise terminate gets three seconds before
// kill is used.
void stop(std::unique_ptr<QProcess> &process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

// xprop's form of a string property: "name = "text"", with \" and \\ escaped.
QString unquoted(const QString &line)
{
    // The text between the first and the last quote is taken, so escaped quotes inside the value
    // survive. For WM_NAME = "say \"hi\"" the result is say "hi".
    const qsizetype start = line.indexOf(QLatin1Char('"'));
    const qsizetype end = line.lastIndexOf(QLatin1Char('"'));
    if (start < 0 || end <= start)
        return {};
    QString text;
    const QString inner = line.mid(start + 1, end - start - 1);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // A backslash makes the next character literal; a lone backslash at the end is kept as it
        // is.
        if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size())
            ++i;
        text += inner.at(i);
    }
    return text;
}

// X servers on Linux listen on an abstract socket of the same name as their socket file too;
// that one vanishes with the server.
bool serverAnswers(const QString &socketPath)
{
    // SOCK_CLOEXEC keeps the probe out of programs started meanwhile.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(socketPath);
    // The name must fit after the leading zero byte. The address length counts only the bytes
    // used, because an abstract name is not NUL-terminated and any extra bytes would become part
    // of the name.
    const size_t length = std::min(size_t(name.size()), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, name.constData(), length); // sun_path[0] == 0: abstract
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length);
    // A successful connect means some server now owns that display.
    const bool answered = ::connect(probe, reinterpret_cast<const sockaddr *>(&address), size) == 0;
    ::close(probe);
    return answered;
}

} // namespace

QString XDesktop::missingTools(const QStringList &alsoNeeded)
{
    QStringList missing;
    for (const QString &tool :
         QStringList{QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xprop")} + alsoNeeded) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral(
               "needs %1 (packages xvfb, openbox, x11-utils, xdotool; scripts/install-deps.sh installs them)")
        .arg(missing.join(QStringLiteral(", ")));
}

XDesktop::XDesktop(QSize screen) : m_screen(screen) {}

XDesktop::~XDesktop()
{
    stop(m_windowManager);
    stop(m_server);
    removeLeftovers();
}

// A server that was killed leaves its socket file behind (a server that chose its own display
// keeps no lock file). Another test's server may have taken the number again meanwhile: the file
// is removed only when no server answers on the display.
void XDesktop::removeLeftovers()
{
    // There is nothing to clean up before start has chosen a display.
    if (m_display.isEmpty())
        return;
    // m_display has the form ":N", so mid(1) gives N; ":7" becomes /tmp/.X11-unix/X7.
    const QString socketPath = QStringLiteral("/tmp/.X11-unix/X%1").arg(m_display.mid(1));
    if (!serverAnswers(socketPath))
        QFile::remove(socketPath);
}

bool XDesktop::start()
{
    // The server itself takes the first free display and says which one on its output: tests
    // that start displays at the same moment never race for a number.
    m_server = std::make_unique<QProcess>();
    // Errors go to the test's stderr while stdout stays readable, because -displayfd 1 makes Xvfb
    // write the display number there.
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server->start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(m_screen.width()).arg(m_screen.height()),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // A complete line means the number has been written; waitForReadyRead(50) sets the pace of the
    // polling.
    const auto displayAnnounced = [&] {
        m_server->waitForReadyRead(50);
        return m_server->canReadLine();
    };
    bool numbered = false;
    int number = -1;
    if (m_server->waitForStarted(5000) && waitUntil(displayAnnounced, 30000))
        number = m_server->readLine().trimmed().toInt(&numbered);
    if (!numbered) {
        qWarning("Xvfb did not start");
        return false;
    }
    m_display = QStringLiteral(":%1").arg(number);
    m_windowManager = std::make_unique<QProcess>();
    // openbox runs on the new display, and its output is discarded.
    m_windowManager->setProcessEnvironment(environment());
    m_windowManager->setStandardOutputFile(QProcess::nullDevice());
    m_windowManager->setStandardErrorFile(QProcess::nullDevice());
    m_windowManager->start(QStringLiteral("openbox"), {});
    // The window manager announces itself on the root window once it manages the screen.
    if (!m_windowManager->waitForStarted(5000)
        || !waitUntil(
            [&] {
                // openbox sets _NET_SUPPORTING_WM_CHECK to a window id on the root window; until
                // it does, the xprop output holds no "window id".
                return xprop({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QLatin1String("window id"));
            },
            30000)) {
        qWarning("openbox did not start on %s", qPrintable(m_display));
        return false;
    }
    return true;
}

QProcessEnvironment XDesktop::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM=xcb and the removed WAYLAND_DISPLAY keep Qt programs on this X display even
    // inside a Wayland session. LC_ALL fixes the locale as C.UTF-8.
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

QString XDesktop::xprop(const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    // The display is also given to xprop through -display. A timeout yields an empty string, which
    // callers read as no windows or no property; the exit code is not checked.
    process.start(QStringLiteral("xprop"), QStringList{QStringLiteral("-display"), m_display} + arguments);
    if (!process.waitForFinished(5000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList XDesktop::clientWindows() const
{
    const QString list = xprop({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    QStringList windows;
    // Every hex number in the output counts as a window id. "_NET_CLIENT_LIST(WINDOW): window id #
    // 0x400007, 0x600003" yields two ids.
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto match = id.globalMatch(list); match.hasNext();)
        windows << match.next().captured();
    return windows;
}

QString XDesktop::title(const QString &window) const
{
    // Both properties come from a single call. _NET_WM_NAME wins wherever it appears, and WM_NAME
    // is kept only as the fallback. -notype makes the lines read "name = value".
    const QString properties = xprop({QStringLiteral("-notype"), QStringLiteral("-id"), window,
                                      QStringLiteral("_NET_WM_NAME"), QStringLiteral("WM_NAME")});
    QString fallback;
    for (const QString &line : properties.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("_NET_WM_NAME = ")))
            return unquoted(line);
        if (line.startsWith(QLatin1String("WM_NAME = ")))
            fallback = unquoted(line);
    }
    return fallback;
}

QStringList XDesktop::titles() const
{
    QStringList titles;
    for (const QString &window : clientWindows())
        titles << title(window);
    return titles;
}

bool XDesktop::waitForTitles(const std::function<bool(const QStringList &)> &condition, int timeoutMs) const
{
    return waitUntil([&] { return condition(titles()); }, timeoutMs);
}

QString XDesktop::windowTitled(const QString &start) const
{
    for (const QString &window : clientWindows()) {
        if (title(window).startsWith(start))
            return window;
    }
    return {};
}

QString XDesktop::property(const QString &window, const QString &name) const
{
    // The trimmed answer must start with "name = ", and whatever follows is returned.
    // "_NET_WM_STATE = _NET_WM_STATE_ABOVE" gives _NET_WM_STATE_ABOVE, and any other answer gives
    // an empty string.
    const QString line = xprop({QStringLiteral("-notype"), QStringLiteral("-id"), window, name}).trimmed();
    const QString prefix = name + QStringLiteral(" = ");
    return line.startsWith(prefix) ? line.mid(prefix.size()) : QString();
}

bool XDesktop::pressKeys(const QString &window, const QString &keys) const
{
    QProcess xdotool;
    xdotool.setProcessEnvironment(environment());
    // --sync waits until the window is active before typing. --clearmodifiers releases held
    // modifiers so they do not combine with the keys. Splitting on spaces makes "alt+n k" send
    // alt+n, then k.
    xdotool.start(QStringLiteral("xdotool"),
                  QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                              QStringLiteral("key"), QStringLiteral("--clearmodifiers")}
                      + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

bool XDesktop::clickAt(const QString &window, double xFraction, double yFraction) const
{
    QProcess geometry;
    geometry.setProcessEnvironment(environment());
    // The --shell form prints lines such as WIDTH=640 and HEIGHT=480; the fields are read from
    // those.
    geometry.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    if (!geometry.waitForFinished(10000) || geometry.exitCode() != 0)
        return false;
    int width = 0;
    int height = 0;
    for (const QByteArray &line : geometry.readAllStandardOutput().split('\n')) {
        if (line.startsWith("WIDTH="))
            width = line.mid(6).toInt();
        else if (line.startsWith("HEIGHT="))
            height = line.mid(7).toInt();
    }
    // A missing or zero size stops here, before any click is sent.
    if (width <= 0 || height <= 0)
        return false;
    QProcess xdotool;
    xdotool.setProcessEnvironment(environment());
    // Coordinates are relative to the window and truncated. A fraction of 0.5 on both axes of a
    // 640x480 window clicks at 320,240.
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window, QStringLiteral("mousemove"),
                   QStringLiteral("--window"), window, QString::number(int(width * xFraction)),
                   QString::number(int(height * yFraction)), QStringLiteral("click"), QStringLiteral("1")});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

void XDesktop::killServer()
{
    if (m_server) {
        // kill gives the server no chance to clean up, as with a lost display. openbox keeps
        // running until the destructor stops it.
        m_server->kill();
        m_server->waitForFinished(3000);
    }
    removeLeftovers();
}
