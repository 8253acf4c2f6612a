// scripts/backup-databases.sh: gbak backups of the three databases, with the embedded engine and
// through the Firebird server, and a restore of one of them that holds what was committed.
#include "TestDatabases.h"

#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Outcome keeps exitCode at -1 unless the program finished normally, so a timeout or a crash fails
// any check against 0 or 1.
struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to 120 seconds for the process. On timeout it kills the process and waits again, so
// QProcess is not destroyed while the child still runs. Output is read only after the process
// finishes and is decoded as UTF-8.
Outcome run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Outcome outcome;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        outcome.err = QStringLiteral("<timed out>");
        return outcome;
    }
    // After a crash, exitCode() carries no meaning, so -1 is stored instead.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips every test in this class.
        if (QStandardPaths::findExecutable(QStringLiteral("gbak")).isEmpty())
            QSKIP("gbak is not installed (package firebird3.0-utils)");
    }

    void backupAndRestore_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("embedded") << false;
        QTest::newRow("through the server") << true;
    }

    void backupAndRestore()
    {
        QFETCH(bool, server);
        TestDatabases databases(server ? DbMode::Server : DbMode::Embedded);
        // The row holds Polish letters, so the check after the restore also covers non-ASCII text
        // passing through backup and restore.
        databases.runIsql(DbKind::Register,
                          QStringLiteral("insert into klienci (ROW_ID, NAZWA) values (9001, 'Zakład Łódź');"));

        QTemporaryDir backups;
        QStringList arguments;
        if (server)
            arguments << QStringLiteral("--server") << QStringLiteral("localhost");
        arguments << databases.folder() << backups.path();
        const Outcome backup = run(QStringLiteral(KOMPENDO_SOURCE_DIR "/scripts/backup-databases.sh"), arguments);
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
        const QStringList files = QDir(backups.path()).entryList({QStringLiteral("*.fbk")}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 3);
        // There must be exactly three .fbk files, one whose name starts with each prefix.
        for (const QString &name : {QStringLiteral("KOMPO-"), QStringLiteral("TERMIN-"), QStringLiteral("pilot-")})
            QVERIFY2(
                std::any_of(files.begin(), files.end(), [&](const QString &file) { return file.startsWith(name); }),
                qPrintable(name));

        // Restored with the embedded engine into a new file: the committed row is there.
        const QString pilotBackup = backups.filePath(*std::find_if(
            files.begin(), files.end(), [](const QString &file) { return file.startsWith(QStringLiteral("pilot-")); }));
        QTemporaryDir restored;
        const QString restoredPath = restored.filePath(QStringLiteral("pilot.gdb"));
        // gbak -c creates a new database file from the backup.
        const Outcome restore = run(QStringLiteral("gbak"), {QStringLiteral("-c"), pilotBackup, restoredPath});
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.err));
        {
            // A named connection keeps this check apart from the default connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("restored"));
            db.setDatabaseName(restoredPath);
            db.setUserName(QStringLiteral("SYSDBA"));
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("select NAZWA from klienci where ROW_ID = 9001")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("Zakład Łódź"));
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("restored"));
    }

    // An empty folder holds no databases. The script must exit with 1, report "Backup of " on
    // stderr and leave no .fbk file behind.
    void missingDatabaseFails()
    {
        QTemporaryDir empty;
        QTemporaryDir backups;
        const Outcome backup
            = run(QStringLiteral(KOMPENDO_SOURCE_DIR "/scripts/backup-databases.sh"), {empty.path(), backups.path()});
        QCOMPARE(backup.exitCode, 1);
        QVERIFY(backup.err.contains(QStringLiteral("Backup of ")));
        QCOMPARE(QDir(backups.path()).entryList({QStringLiteral("*.fbk")}, QDir::Files), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
