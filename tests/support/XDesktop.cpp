#include "XDesktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace {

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
    const qsizetype start = line.indexOf(QLatin1Char('"'));
    const qsizetype end = line.lastIndexOf(QLatin1Char('"'));
    if (start < 0 || end <= start)
        return {};
    QString text;
    const QString inner = line.mid(start + 1, end - start - 1);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size())
            ++i;
        text += inner.at(i);
    }
    return text;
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

// A server that was killed leaves its lock file and socket behind.
void XDesktop::removeLeftovers()
{
    if (m_display.isEmpty())
        return;
    const QString number = m_display.mid(1);
    QFile::remove(QStringLiteral("/tmp/.X%1-lock").arg(number));
    QFile::remove(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
}

bool XDesktop::start()
{
    // Other test runs on the machine may start displays at the same moment: a display number
    // that turns out to be taken (Xvfb ends at once) is left for the next one.
    for (int number = 150 + int(QCoreApplication::applicationPid() % 50) * 4, tries = 0; tries < 40;
         ++number, ++tries) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        m_display = QStringLiteral(":%1").arg(number);
        m_server = std::make_unique<QProcess>();
        m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server->setStandardOutputFile(QProcess::nullDevice());
        m_server->start(QStringLiteral("Xvfb"),
                        {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("%1x%2x24").arg(m_screen.width()).arg(m_screen.height()),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        if (m_server->waitForStarted(5000)
            && waitUntil([&] { return QFile::exists(socket) || m_server->state() == QProcess::NotRunning; }, 30000)
            && !m_server->waitForFinished(300))
            break;
        m_server.reset();
    }
    if (!m_server) {
        qWarning("Xvfb did not start");
        m_display.clear();
        return false;
    }
    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessEnvironment(environment());
    m_windowManager->setStandardOutputFile(QProcess::nullDevice());
    m_windowManager->setStandardErrorFile(QProcess::nullDevice());
    m_windowManager->start(QStringLiteral("openbox"), {});
    // The window manager announces itself on the root window once it manages the screen.
    if (!m_windowManager->waitForStarted(5000)
        || !waitUntil(
            [&] {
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
    process.start(QStringLiteral("xprop"), QStringList{QStringLiteral("-display"), m_display} + arguments);
    if (!process.waitForFinished(5000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList XDesktop::clientWindows() const
{
    const QString list = xprop({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    QStringList windows;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto match = id.globalMatch(list); match.hasNext();)
        windows << match.next().captured();
    return windows;
}

QString XDesktop::title(const QString &window) const
{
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

bool XDesktop::pressKeys(const QString &window, const QString &keys) const
{
    QProcess xdotool;
    xdotool.setProcessEnvironment(environment());
    xdotool.start(QStringLiteral("xdotool"),
                  QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                              QStringLiteral("--clearmodifiers")}
                      + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

void XDesktop::killServer()
{
    if (m_server) {
        m_server->kill();
        m_server->waitForFinished(3000);
    }
    removeLeftovers();
}
