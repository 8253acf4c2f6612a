#include "KompendoApplication.h"

#include "AccessibleRoles.h"
#include "Database.h"
#include "ErrorDisplay.h"

#include <QAccessible>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// However the program is asked to end, it is gone this many seconds later.
constexpr unsigned EndingSeconds = 5;
constexpr unsigned DetachMilliseconds = 3000;

// Self-pipe: the signal handler only writes a byte; the notifier acts on the UI thread.
int terminationPipe[2] = {-1, -1};
volatile sig_atomic_t endingLimitOnSignal = 0;
// Set when the application object goes: the program ended in order, its connections closed.
bool applicationEnded = false;

void onEndingLimit(int)
{
    ::_exit(EXIT_FAILURE);
}

void armEndingLimit()
{
    struct sigaction action = {};
    action.sa_handler = onEndingLimit;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    ::alarm(EndingSeconds);
}

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
    // Also when the interface thread is stuck and never reads the byte.
    if (endingLimitOnSignal) {
        endingLimitOnSignal = 0;
        ::alarm(EndingSeconds);
    }
}

// exit() called from inside an event loop (Xlib does so when the display goes away) skips the
// program's own ending: its attachments are still open, and the embedded engine's exit-time
// shutdown then can loop for ever while holding the lock that every other embedded Firebird
// process on the machine waits for. Registered after the engine is loaded, this runs before
// the engine's own exit handlers: it detaches everything within a time limit and ends there.
// After an orderly end it only bounds the time the remaining exit handlers may take.
void endBeforeTheEngineDoes()
{
    armEndingLimit();
    if (applicationEnded)
        return;
    ShutDownDatabaseClient(DetachMilliseconds);
    ::_exit(EXIT_FAILURE);
}

std::function<void()> &terminationAction()
{
    static std::function<void()> action;
    return action;
}

} // namespace

KompendoApplication::KompendoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallPolishTranslations(*this);
    QAccessible::installFactory(AccessibleRolesFactory);
    // Log lines with their time, so that an administrator can match them with what users saw.
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{if-category}%{category} %{endif}%{type}: "
                                      "%{message}"));
}

KompendoApplication::~KompendoApplication()
{
    applicationEnded = true;
}

bool KompendoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The last resort: every command reports its own failures (RunCommand), so one that gets
        // here is a command that does not yet.
        qCCritical(lcUi) << "A failure reached the event loop, delivering" << event->type() << "to" << receiver;
        ReportException(std::current_exception());
        return false;
    }
}

void InstallPolishTranslations(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void InstallTerminationHandler(std::function<void()> onTerminate)
{
    // Leaving every event loop, modal ones included, without asking any window: what follows
    // main's event loop then closes the windows and the connections in order.
    endingLimitOnSignal = onTerminate ? 0 : 1;
    terminationAction() = onTerminate ? std::move(onTerminate) : [] { QCoreApplication::exit(0); };
    RestoreTerminationHandler();
}

void RestoreTerminationHandler()
{
    if (!terminationAction())
        return;
    // Exit handlers run last registered first: registered again after each first use of the
    // engine, this one runs before the engine's own.
    std::atexit(endBeforeTheEngineDoes);
    if (terminationPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, terminationPipe) != 0)
            return;
        auto *notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char buffer[16];
            while (::read(terminationPipe[0], buffer, sizeof buffer) > 0) {}
            qCInfo(lcUi) << "Asked to end by a signal; ending";
            terminationAction()();
        });
    }
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
