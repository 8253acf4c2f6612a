// Opening a file with the desktop's default application for its type, on a desktop of the
// test's own: its applications folder holds one viewer for plain text (CSV being a kind of plain
// text) and, for PDF, one that must run in a terminal, of which there is none; nothing opens ODF
// documents.
#include "DesktopApplications.h"
#include "KompendoApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The function-local static keeps one temporary folder for the whole run and removes it at program
// exit.
QTemporaryDir *desktop()
{
    static QTemporaryDir folder;
    return &folder;
}

QString desktopPath(const QString &name)
{
    return desktop()->filePath(name);
}

// Returns false if the file cannot be opened or is written short. Permissions are set only when
// some are given; otherwise the file keeps those it was created with.
bool writeFile(const QString &path, const QByteArray &text, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    return !permissions || file.setPermissions(permissions);
}

// Folders and desktop entries in place before the desktop's lists are first read.
void makeDesktop()
{
    QDir().mkpath(desktopPath(QStringLiteral("share/applications")));
    QDir().mkpath(desktopPath(QStringLiteral("config")));
    // Links the system MIME database so that .txt, .csv, .odt and .pdf are recognised, while the
    // applications and configuration are the test's own.
    QFile::link(QStringLiteral("/usr/share/mime"), desktopPath(QStringLiteral("share/mime")));
    const QString viewer = desktopPath(QStringLiteral("viewer.sh"));
    writeFile(viewer, "#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/opened\"\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(desktopPath(QStringLiteral("share/applications/kompendo-test-viewer.desktop")),
              "[Desktop Entry]\nType=Application\nName=Przeglądarka tekstu\nExec=" + viewer.toUtf8()
                  + " %f\nMimeType=text/plain;\n");
    writeFile(desktopPath(QStringLiteral("share/applications/kompendo-test-terminal.desktop")),
              "[Desktop Entry]\nType=Application\nName=W terminalu\nTerminal=true\nExec=" + viewer.toUtf8()
                  + " %f\nMimeType=application/pdf;\n");
    // The index that installing a program's desktop entry updates (update-desktop-database).
    writeFile(desktopPath(QStringLiteral("share/applications/mimeinfo.cache")),
              "[MIME Cache]\ntext/plain=kompendo-test-viewer.desktop;\n"
              "application/pdf=kompendo-test-terminal.desktop;\n");
    // The XDG variables point every lookup at this folder, so applications installed on the
    // machine are not offered.
    qputenv("XDG_DATA_DIRS", desktopPath(QStringLiteral("share")).toUtf8());
    qputenv("XDG_DATA_HOME", desktopPath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", desktopPath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", desktopPath(QStringLiteral("config")).toUtf8());
    // No terminal emulator to be found.
    qputenv("PATH", desktopPath(QStringLiteral("bin")).toUtf8());
}

} // namespace

class TestDesktopApplications : public QObject
{
    Q_OBJECT
private slots:
    void opensWithTheProgramOfItsType_data();
    void opensWithTheProgramOfItsType();
    void noProgramNamesTheType();
    void programThatDoesNotStartGivesTheDesktopsMessage();
};

void TestDesktopApplications::opensWithTheProgramOfItsType_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain text, a space and Polish letters") << QStringLiteral("Notatka ze spotkania łódź.txt");
    QTest::newRow("CSV, a kind of plain text") << QStringLiteral("Cennik.csv");
}

void TestDesktopApplications::opensWithTheProgramOfItsType()
{
    QFETCH(QString, name);
    const QString file = desktopPath(name);
    QVERIFY(writeFile(file, "a;b\n"));
    // Removes the record from the previous row, so the check below waits for this row's write.
    QFile::remove(desktopPath(QStringLiteral("opened")));
    const DocumentOpening opening = OpenWithDefaultApplication(file);
    QCOMPARE(opening.result, DocumentOpening::Result::Opened);
    const auto opened = [] {
        QFile record(desktopPath(QStringLiteral("opened")));
        return record.open(QIODevice::ReadOnly) ? QString::fromUtf8(record.readAll()) : QString();
    };
    // The viewer runs as a separate process and writes later, hence QTRY. The exact path, with its
    // space and Polish letters, must arrive as one argument.
    QTRY_COMPARE(opened(), file);
}

void TestDesktopApplications::noProgramNamesTheType()
{
    const QString file = desktopPath(QStringLiteral("umowa.odt"));
    QVERIFY(writeFile(file, "PK"));
    const DocumentOpening opening = OpenWithDefaultApplication(file);
    QCOMPARE(opening.result, DocumentOpening::Result::NoProgram);
    // The file type ends with its MIME name in parentheses and has a description before it, since
    // it must not start with '('.
    QVERIFY2(opening.fileType.endsWith(QStringLiteral("(application/vnd.oasis.opendocument.text)")),
             qPrintable(opening.fileType));
    QVERIFY(!opening.fileType.startsWith(QLatin1Char('(')));
}

void TestDesktopApplications::programThatDoesNotStartGivesTheDesktopsMessage()
{
    const QString file = desktopPath(QStringLiteral("faktura.pdf"));
    QVERIFY(writeFile(file, "%PDF-1.4\n"));
    const DocumentOpening opening = OpenWithDefaultApplication(file);
    // The PDF's only application needs a terminal, and PATH offers none, so the opening fails with
    // the desktop's message.
    QCOMPARE(opening.result, DocumentOpening::Result::Failed);
    QVERIFY(!opening.error.isEmpty());
}

int main(int argc, char *argv[])
{
    // Runs before KompendoApplication is built, so the XDG paths and PATH are set whenever they
    // are first read.
    makeDesktop();
    KompendoApplication app(argc, argv);
    TestDesktopApplications test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopapplications.moc"
