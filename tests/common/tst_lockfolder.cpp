/*
 * Tests how the Firebird lock folder is chosen, and that the choice holds up with the real engine.
 * FirebirdLockFolderFor and PrivateLockFolder are called directly with folders built in temporary
 * directories. Two further cases run real processes: the configurator's check started as the user
 * nobody, and a second engine process pointed at a different lock folder. Cases that need root,
 * the user nobody, the installed binary or the Firebird packages skip themselves when these are
 * absent.
 */
#include "FirebirdLockFolder.h"
#include "TestDatabases.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user nobody's number; 0 when there is no such user.
uid_t nobodyUid()
{
    const passwd *entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : 0;
}

// True only for a real folder, not a link to one, since lstat does not follow links; it must be
// owned by the real uid and have no group or other permission bits.
bool ownPrivateFolder(const QString &folder)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

} // namespace

class TestLockFolder : public QObject
{
    Q_OBJECT

private slots:
    void choice_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("shared"); // "missing", "open" or "closed"
        QTest::addColumn<bool>("usesPrivate");
        QTest::newRow("shared folder open to the user") << QString() << "open" << false;
        QTest::newRow("shared folder missing: the engine makes it") << QString() << "missing" << false;
        QTest::newRow("FIREBIRD_LOCK set by the user wins") << "/srv/locks"
                                                            << "closed" << false;
    }

    void choice()
    {
        QFETCH(QString, configured);
        QFETCH(QString, shared);
        QFETCH(bool, usesPrivate);
        QTemporaryDir dir;
        const QString sharedFolder = dir.filePath(QStringLiteral("firebird"));
        // Any value but "missing" creates the shared folder.
        if (shared != QLatin1String("missing"))
            QVERIFY(QDir().mkdir(sharedFolder));
        const QString privateFolder = dir.filePath(QStringLiteral("mine"));
        // Every row has usesPrivate false, so every row expects an empty result, leaving the
        // folder to the configured value or the engine's own.
        QCOMPARE(FirebirdLockFolderFor(configured, sharedFolder, privateFolder),
                 usesPrivate ? privateFolder : QString());
    }

    // Without a runtime folder the private folder lies in the shared temporary folder, under a
    // name no one can foresee, kept for the next start while it is still the user's alone.
    void privateFolderInTheTemporaryFolder_data()
    {
        QTest::addColumn<QString>("recorded"); // what the record names before the start
        QTest::addColumn<bool>("keptAgain");
        QTest::newRow("nothing recorded yet") << "none" << false;
        QTest::newRow("the recorded folder is still the user's") << "own" << true;
        QTest::newRow("a link put in its place") << "link" << false;
        QTest::newRow("opened to others") << "open" << false;
        QTest::newRow("another user's folder") << "foreign" << false;
        QTest::newRow("outside the temporary folder") << "elsewhere" << false;
    }

    void privateFolderInTheTemporaryFolder()
    {
        QFETCH(QString, recorded);
        QFETCH(bool, keptAgain);
        // A nobodyUid() of 0 means there is no such user, and only root may give a folder to
        // another owner.
        if (recorded == QLatin1String("foreign") && (::geteuid() != 0 || nobodyUid() == 0))
            QSKIP("needs root and the user nobody to make another user's folder");
        QTemporaryDir temporary, home, elsewhere;
        // The record sits in folders that do not exist yet; they are made only when a row records
        // something.
        const QString record = home.filePath(QStringLiteral("cache/kompendo/firebird-lock-folder"));
        // Another user took the name a fixed scheme would use.
        const QString fixedName = temporary.filePath(QStringLiteral("kompendo-firebird-%1").arg(::getuid()));
        // Made by the running user; as root it is also given to nobody, so the name is truly taken
        // by someone else.
        QVERIFY(QDir().mkdir(fixedName));
        if (::geteuid() == 0 && nobodyUid() != 0)
            QCOMPARE(::chown(QFile::encodeName(fixedName).constData(), nobodyUid(), nobodyUid()), 0);

        QString before;
        if (recorded != QLatin1String("none")) {
            // Every recorded folder has the same name; only "elsewhere" puts it outside the
            // temporary folder.
            before = (recorded == QLatin1String("elsewhere") ? elsewhere.path() : temporary.path())
                + QStringLiteral("/kompendo-firebird-previous");
            // The link points at a real folder, so only refusing to follow links can reject it.
            if (recorded == QLatin1String("link"))
                QVERIFY(QFile::link(elsewhere.path(), before));
            else
                QVERIFY(QDir().mkdir(before));
            const QByteArray path = QFile::encodeName(before);
            // mkdir's mode depends on the umask, so the cases meant to look private set 0700
            // explicitly.
            if (recorded == QLatin1String("own") || recorded == QLatin1String("elsewhere"))
                QCOMPARE(::chmod(path.constData(), 0700), 0);
            if (recorded == QLatin1String("open"))
                QCOMPARE(::chmod(path.constData(), 0755), 0);
            if (recorded == QLatin1String("foreign")) {
                QCOMPARE(::chmod(path.constData(), 0700), 0);
                QCOMPARE(::chown(path.constData(), nobodyUid(), nobodyUid()), 0);
            }
            QVERIFY(QDir().mkpath(QFileInfo(record).path()));
            QFile file(record);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The record holds the encoded path followed by a newline.
            file.write(path + '\n');
        }

        // No runtime folder is passed, so the choice falls to the temporary folder and the record.
        const QString chosen = PrivateLockFolder(QString(), temporary.path(), record);
        QVERIFY(!chosen.isEmpty());
        QCOMPARE(chosen == before, keptAgain);
        QVERIFY(chosen != fixedName);
        // cleanPath normalises the temporary path so it can equal the parent that QFileInfo
        // reports for the chosen folder.
        QCOMPARE(QFileInfo(chosen).path(), QDir::cleanPath(temporary.path()));
        QVERIFY2(ownPrivateFolder(chosen), qPrintable(chosen));
        // The next start of the user's programs finds the same folder.
        QCOMPARE(PrivateLockFolder(QString(), temporary.path(), record), chosen);
    }

    // A runtime folder of the user's is used as it always was.
    void privateFolderInTheRuntimeFolder()
    {
        QTemporaryDir runtime, temporary, home;
        // Owner-only permissions on the runtime folder.
        QVERIFY(QFile::setPermissions(runtime.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QString chosen
            = PrivateLockFolder(runtime.path(), temporary.path(), home.filePath(QStringLiteral("record")));
        // Here the fixed name with the uid is used, unlike in the temporary folder; uid 1000, for
        // example, gives kompendo-firebird-1000.
        QCOMPARE(chosen, runtime.path() + QStringLiteral("/kompendo-firebird-%1").arg(::getuid()));
        QVERIFY(ownPrivateFolder(chosen));
    }

    // A user outside the group firebird, to whom the shared lock folder is closed, still opens
    // embedded databases: the configurator's check connects to both as the user nobody, and
    // does so although another user made the folder of the fixed name first.
    void userOutsideFirebirdGroupConnects()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run the configurator as another user");
        if (!QFileInfo(QStringLiteral("/tmp/firebird")).exists()
            || !QFileInfo::exists(QStringLiteral("/usr/sbin/runuser")))
            QSKIP("no shared lock folder of the Firebird packages here");
        TestDatabases databases(DbMode::Embedded);
        const QString folder = databases.folder();
        QVERIFY(QFile::copy(QStringLiteral(KOMPENDO_BINARY_DIR "/bin/konfigurator"),
                            folder + QStringLiteral("konfigurator")));
        TestDatabases::writeEmbeddedIni(folder);
        QProcess chown;
        // Gives the whole copied installation, ini included, to nobody, the user the check runs
        // as.
        chown.start(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody"), folder});
        QVERIFY(chown.waitForFinished() && chown.exitCode() == 0);
        // The temporary folder above the installation must be passable for nobody.
        QFile::setPermissions(QFileInfo(folder + QStringLiteral("..")).canonicalFilePath(),
                              QFile::permissions(QFileInfo(folder + QStringLiteral("..")).canonicalFilePath())
                                  | QFileDevice::ExeOther);

        QTemporaryDir temporary;
        // Open to everyone, so nobody can create its private folder inside.
        QVERIFY(QFile::setPermissions(temporary.path(),
                                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                                          | QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // Made by root, this folder holds the fixed name that nobody's uid would give, so the
        // check must pick another one.
        QVERIFY(QDir().mkdir(temporary.filePath(QStringLiteral("kompendo-firebird-%1").arg(nobodyUid()))));

        QProcess check;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // With FIREBIRD_LOCK and the runtime folder gone, the lock folder can only come from
        // TMPDIR, the folder prepared above.
        env.insert(QStringLiteral("TMPDIR"), temporary.path());
        check.setProcessEnvironment(env);
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(QStringLiteral("/usr/sbin/runuser"),
                    {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                     folder + QStringLiteral("konfigurator"), QStringLiteral("--check")});
        // Waits up to 60 seconds; the channels are merged, so a failure message includes stderr as
        // well.
        QVERIFY(check.waitForFinished(60000));
        const QString output = QString::fromUtf8(check.readAll());
        QVERIFY2(check.exitCode() == 0, qPrintable(output));
        QVERIFY2(!output.contains(QLatin1String("Permission denied")), qPrintable(output));
    }

    // Two processes with different lock folders never share a database file: the second is
    // refused by the engine's own lock on the file, and the first one's data stays whole.
    void secondProcessWithOtherLockFolderIsRefused()
    {
        QTemporaryDir locks;
        const QString ours = locks.filePath(QStringLiteral("ours"));
        const QString theirs = locks.filePath(QStringLiteral("theirs"));
        QVERIFY(QDir().mkdir(ours) && QDir().mkdir(theirs));
        TestDatabases databases(DbMode::Embedded);
        const QString file = databases.filePath(DbKind::Planner);

        // This process's engine is started with its own lock folder before it opens anything.
        qputenv("FIREBIRD_LOCK", QFile::encodeName(ours));
        QSqlDatabase db = databases.open(DbKind::Planner, QStringLiteral("ours"));
        QSqlQuery insert(db);
        QVERIFY(insert.exec(QStringLiteral("INSERT INTO list (OPIS) VALUES ('z pierwszego procesu')")));

        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD_LOCK"), theirs);
        other.setProcessEnvironment(env);
        other.setProcessChannelMode(QProcess::MergedChannels);
        // isql-fb reads its script from standard input, and closing the write channel ends that
        // input.
        other.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
        QVERIFY(other.waitForStarted());
        // Tries to delete every row, which would wipe out this process's insert if the second
        // engine were let in.
        other.write(QStringLiteral("CONNECT '%1'; DELETE FROM list; COMMIT;\n").arg(file).toUtf8());
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(30000));
        const QString output = QString::fromUtf8(other.readAll());
        QVERIFY2(output.contains(QLatin1String("Database already opened with engine instance")), qPrintable(output));

        // The count runs through the first connection after the other process has exited, so a
        // result of 1 shows the delete never took effect.
        QSqlQuery count(db);
        QVERIFY(count.exec(QStringLiteral("SELECT COUNT(*) FROM list WHERE OPIS = 'z pierwszego procesu'")));
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 1);
    }
};

KOMPENDO_TEST_MAIN(TestLockFolder)
#include "tst_lockfolder.moc"
