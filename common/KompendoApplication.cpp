/*
 * Sets up the application for both programs and gives it a clean way to end on a signal. The
 * constructor sets the Polish locale and translations, and notify() catches any exception an event
 * handler lets escape and hands it to ReportException. For SIGTERM, SIGINT and SIGHUP, the handler
 * only writes a byte into a socket pair. A QSocketNotifier on the read end then runs the installed
 * action on the thread of the event loop. The socket pair and the action are file-level state
 * shared by the handler, the notifier and InstallTerminationHandler.
 */
#include "KompendoApplication.h"

#include "Database.h"
#include "Messages.h"

#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QLocale>
#include <QTranslator>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Self-pipe: the signal handler only writes a byte; the notifier acts on the UI thread.
int terminationPipe[2] = {-1, -1};

// Writes one byte and nothing else, since write() is safe to call inside a signal handler. The
// result is ignored: if the nonblocking socket is full, bytes already waiting still wake the
// notifier.
void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
}

// A function-local static, returned by reference, so the notifier's lambda always runs whatever
// action the latest InstallTerminationHandler call stored.
std::function<void()> &terminationAction()
{
    static std::function<void()> action;
    return action;
}

} // namespace

KompendoApplication::KompendoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallPolishTranslations(*this);
}

// An exception leaving an event handler is reported here instead of ending the program. Returning
// false marks the event as not handled, and the event loop goes on.
bool KompendoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportException(std::current_exception());
        return false;
    }
}

void InstallPolishTranslations(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // The translator is a child of the application, which deletes it. If loading fails, it is
    // deleted at once and Qt's built-in texts stay, while the Polish default locale is kept either
    // way.
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// Rethrowing sorts the failure by type. Handlers are tried in order, so the two types with their
// own message() are checked before the general std::exception. Anything else gets a fixed Polish
// text.
void ReportException(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DbError &error) {
        ShowError(error.message());
    } catch (const ConfigurationError &error) {
        ShowError(error.message());
    } catch (const std::exception &error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowError(QStringLiteral("Nieoczekiwany błąd programu."));
    }
}

void InstallTerminationHandler(std::function<void()> onTerminate)
{
    // An empty function falls back to quitting the event loop.
    terminationAction() = onTerminate ? std::move(onTerminate) : [] { QCoreApplication::quit(); };
    // The socket pair and notifier are made only once. Later calls only replace the action and put
    // the signal handlers back. If socketpair fails, the function returns before installing any
    // handler.
    if (terminationPipe[0] < 0) {
        // Nonblocking, so the handler's write never blocks and the drain loop below ends once the
        // socket is empty. CLOEXEC keeps child processes from inheriting the descriptors.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, terminationPipe) != 0)
            return;
        auto *notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char buffer[16];
            // Draining every waiting byte means signals that arrive together run the action once,
            // and old bytes do not fire the notifier again.
            while (::read(terminationPipe[0], buffer, sizeof buffer) > 0) {
            }
            terminationAction()();
        });
    }
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    // Each call installs the handlers again, replacing any that were put on these signals since
    // the last call.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
