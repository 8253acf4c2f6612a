/*
 * While an object lives, the calling thread's file checks run as user nobody through setfsuid and
 * setfsgid. First, others are given search permission on the folder and every folder below it. The
 * destructor switches back to root only if the constructor switched.
 */
#include "FileAccess.h"

#include <QDirIterator>
#include <QFile>

#include <pwd.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace {

void openForPassing(const QString &folder)
{
    QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ExeOther);
}

} // namespace

FileAccessAsNobody::FileAccessAsNobody(const QString &folder)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        return;
    openForPassing(folder);
    QDirIterator below(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (below.hasNext())
        openForPassing(below.next());
    ::setfsgid(nobody->pw_gid);
    ::setfsuid(nobody->pw_uid);
    m_switched = true;
}

FileAccessAsNobody::~FileAccessAsNobody()
{
    if (!m_switched)
        return;
    ::setfsuid(0);
    ::setfsgid(0);
}
