#include "FirebirdLockFolder.h"
#include "TestDatabases.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <unistd.h>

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
        if (shared != QLatin1String("missing"))
            QVERIFY(QDir().mkdir(sharedFolder));
        const QString privateFolder = dir.filePath(QStringLiteral("mine"));
        QCOMPARE(FirebirdLockFolderFor(configured, sharedFolder, privateFolder),
                 usesPrivate ? privateFolder : QString());
    }

    // A user outside the group firebird, to whom the shared lock folder is closed, still opens
    // embedded databases: the configurator's check connects to both as the user nobody.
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
        chown.start(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody"), folder});
        QVERIFY(chown.waitForFinished() && chown.exitCode() == 0);
        // The temporary folder above the installation must be passable for nobody.
        QFile::setPermissions(QFileInfo(folder + QStringLiteral("..")).canonicalFilePath(),
                              QFile::permissions(QFileInfo(folder + QStringLiteral("..")).canonicalFilePath())
                                  | QFileDevice::ExeOther);

        QProcess check;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        check.setProcessEnvironment(env);
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(QStringLiteral("/usr/sbin/runuser"),
                    {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                     folder + QStringLiteral("konfigurator"), QStringLiteral("--check")});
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
        other.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
        QVERIFY(other.waitForStarted());
        other.write(QStringLiteral("CONNECT '%1'; DELETE FROM list; COMMIT;\n").arg(file).toUtf8());
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(30000));
        const QString output = QString::fromUtf8(other.readAll());
        QVERIFY2(output.contains(QLatin1String("Database already opened with engine instance")), qPrintable(output));

        QSqlQuery count(db);
        QVERIFY(count.exec(QStringLiteral("SELECT COUNT(*) FROM list WHERE OPIS = 'z pierwszego procesu'")));
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 1);
    }
};

KOMPENDO_TEST_MAIN(TestLockFolder)
#include "tst_lockfolder.moc"
