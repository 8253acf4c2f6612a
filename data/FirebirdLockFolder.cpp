#include "FirebirdLockFolder.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char SharedLockFolder[] = "/tmp/firebird";

bool usable(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return ::access(path.constData(), R_OK | W_OK | X_OK) == 0;
}

QString privateLockFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/kompendo-firebird-%1").arg(::getuid());
}

} // namespace

QString FirebirdLockFolderFor(const QString &configured, const QString &sharedFolder, const QString &privateFolder)
{
    if (!configured.isEmpty())
        return {};
    // A missing shared folder is made by the engine itself, with rights for everyone.
    if (!QFileInfo::exists(sharedFolder) || usable(sharedFolder))
        return {};
    return privateFolder;
}

QString ChooseFirebirdLockFolder()
{
    const QString folder = FirebirdLockFolderFor(qEnvironmentVariable("FIREBIRD_LOCK"),
                                                 QString::fromLatin1(SharedLockFolder), privateLockFolder());
    if (folder.isEmpty())
        return {};
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700);
    // In a shared temporary folder the name may have been taken by someone else: use only a
    // real folder of our own.
    struct stat info
    {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return {};
    qputenv("FIREBIRD_LOCK", path);
    return folder;
}
