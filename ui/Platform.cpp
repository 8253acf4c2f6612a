/*
 * All access to the operating system goes through one Platform object: the real one, built on
 * first use, or one installed with SetPlatform. Starting a program or opening a document first
 * marks the inherited descriptors close-on-exec. The system sound is played through libcanberra,
 * whose completion callback on its own thread wakes the caller through a mutex and condition
 * variable. A Qt beep is the last fallback. The calculator and editor are the first match of a
 * fixed list of names found on PATH.
 */
#include "Platform.h"

#include "ErrorDisplay.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

#include <canberra.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

Platform &realPlatform()
{
    static Platform platform;
    return platform;
}

Platform *&installedPlatform()
{
    static Platform *platform = nullptr;
    return platform;
}

// Tries the names in order and returns the full path of the first executable found, or an empty
// string if none is present.
QString firstInPath(const QStringList &candidates)
{
    for (const QString &name : candidates) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// libcanberra reports the end of a sound through a callback on its own thread.
struct SoundWait
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

void soundFinished(ca_context *, uint32_t, int, void *userdata)
{
    auto *wait = static_cast<SoundWait *>(userdata);
    std::lock_guard lock(wait->mutex);
    wait->finished = true;
    wait->done.notify_all();
}

// A fresh context for each call. It returns true when playback started, even if the ten-second
// wait ran out before the sound ended; false lets the caller try another sound.
bool playThemeSound(const char *eventId)
{
    ca_context *context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS)
        return false;
    SoundWait wait;
    ca_proplist *properties = nullptr;
    // The event id, for example "bell", names a sound of the desktop's sound theme rather than a
    // file.
    ca_proplist_create(&properties);
    ca_proplist_sets(properties, CA_PROP_EVENT_ID, eventId);
    // The id 1 is required by ca_context_play_full; the callback gets the stack-held wait, which
    // the timed wait below keeps alive.
    const bool started = ca_context_play_full(context, 1, properties, soundFinished, &wait) == CA_SUCCESS;
    if (started) {
        std::unique_lock lock(wait.mutex);
        wait.done.wait_for(lock, std::chrono::seconds(10), [&] { return wait.finished; });
    }
    ca_proplist_destroy(properties);
    ca_context_destroy(context);
    return started;
}

void closeOnExec(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFD);
    // A failed F_GETFD, such as a closed descriptor, is skipped; flags already carrying the mark
    // are left unchanged.
    if (flags >= 0 && !(flags & FD_CLOEXEC))
        ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
}

} // namespace

void KeepDescriptorsFromStartedPrograms()
{
    // One call marks every descriptor from 3 up to the highest possible number; it returns 0 on
    // success.
    if (::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11 lack the flag: the descriptors are marked one by one.
    DIR *folder = ::opendir("/proc/self/fd");
    // Without /proc, every number below the open-files limit is tried, open or not.
    if (!folder) {
        const long limit = ::sysconf(_SC_OPEN_MAX);
        for (int descriptor = STDERR_FILENO + 1; descriptor < limit; ++descriptor)
            closeOnExec(descriptor);
        return;
    }
    while (const dirent *entry = ::readdir(folder)) {
        // The entries "." and ".." convert to 0 and are skipped by the check below, as are the
        // three standard descriptors.
        const int descriptor = std::atoi(entry->d_name);
        if (descriptor > STDERR_FILENO)
            closeOnExec(descriptor);
    }
    ::closedir(folder);
}

DocumentOpening Platform::openDocument(const QString &path, QWidget *)
{
    // The mark must be in place before the opener is started, since the started program inherits
    // the descriptors at exec.
    KeepDescriptorsFromStartedPrograms();
    const DocumentOpening opening = OpenWithDefaultApplication(path);
    if (opening.result == DocumentOpening::Result::NoProgram)
        qCWarning(lcUi).noquote() << "No program is set to open" << path << "of type" << opening.fileType;
    else if (opening.result == DocumentOpening::Result::Failed)
        qCWarning(lcUi).noquote() << "The desktop did not open" << path << ":" << opening.error;
    return opening;
}

bool Platform::startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    if (program.isEmpty())
        return false;
    KeepDescriptorsFromStartedPrograms();
    if (QProcess::startDetached(program, arguments, workingFolder))
        return true;
    qCWarning(lcUi).noquote() << "The program" << program << "could not be started";
    return false;
}

void Platform::playSystemSound()
{
    // Tries the login sound, then the bell, and beeps only if neither could be started.
    if (!playThemeSound("desktop-login") && !playThemeSound("bell"))
        QApplication::beep();
}

QString Platform::calculatorProgram() const
{
    return firstInPath({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("mate-calc"),
                        QStringLiteral("galculator"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")});
}

QString Platform::textEditorProgram() const
{
    return firstInPath({QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"),
                        QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("pluma"),
                        QStringLiteral("xed"), QStringLiteral("featherpad"), QStringLiteral("leafpad"),
                        QStringLiteral("xedit")});
}

Platform &CurrentPlatform()
{
    Platform *installed = installedPlatform();
    // The same fallback rule as for presenters: a null installed pointer means the real platform.
    return installed ? *installed : realPlatform();
}

Platform *SetPlatform(Platform *platform)
{
    Platform *previous = installedPlatform();
    installedPlatform() = platform;
    return previous;
}
