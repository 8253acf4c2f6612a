#include "FirebirdLockFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char SharedLockFolder[] = "/tmp/firebird";

bool usable(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return ::access(path.constData(), R_OK | W_OK | X_OK) == 0;
}

// A real folder (no link) of this user's that no one else may enter.
bool ownPrivateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat info
    {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString recordedFolder(const QString &recordFile, const QString &temporaryFolder)
{
    QFile record(recordFile);
    if (!record.open(QIODevice::ReadOnly))
        return {};
    const QString folder = QFile::decodeName(record.readAll().trimmed());
    if (QFileInfo(folder).path() != QDir::cleanPath(temporaryFolder) || !ownPrivateFolder(folder))
        return {};
    return folder;
}

void recordFolder(const QString &recordFile, const QString &folder)
{
    QDir().mkpath(QFileInfo(recordFile).path());
    QSaveFile record(recordFile);
    if (record.open(QIODevice::WriteOnly) && record.write(QFile::encodeName(folder) + '\n') > 0)
        record.commit();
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

QString PrivateLockFolder(const QString &runtimeFolder, const QString &temporaryFolder, const QString &recordFile)
{
    if (!runtimeFolder.isEmpty() && ownPrivateFolder(runtimeFolder)) {
        const QString folder = runtimeFolder + QStringLiteral("/kompendo-firebird-%1").arg(::getuid());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
        if (ownPrivateFolder(folder))
            return folder;
    }
    // Any fixed name in the shared temporary folder can be taken by another user first. The
    // folder gets a name no one can foresee, kept in a file of the user's for the next starts,
    // so that the user's programs keep sharing one lock folder.
    const QString recorded = recordedFolder(recordFile, temporaryFolder);
    if (!recorded.isEmpty())
        return recorded;
    QByteArray pattern = QFile::encodeName(QDir::cleanPath(temporaryFolder)
                                           + QStringLiteral("/kompendo-firebird-%1-XXXXXX").arg(::getuid()));
    if (!::mkdtemp(pattern.data()))
        return {};
    const QString folder = QFile::decodeName(pattern);
    recordFolder(recordFile, folder);
    return folder;
}

QString ChooseFirebirdLockFolder()
{
    const QString configured = qEnvironmentVariable("FIREBIRD_LOCK");
    const QString shared = QString::fromLatin1(SharedLockFolder);
    if (FirebirdLockFolderFor(configured, shared, QStringLiteral("private")).isEmpty())
        return {};
    const QString folder = PrivateLockFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(),
                                             QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                                                 + QStringLiteral("/kompendo/firebird-lock-folder"));
    if (folder.isEmpty())
        return {};
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    return folder;
}
