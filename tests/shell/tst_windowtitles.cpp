// The titles of both programs' windows as a window manager reads them (_NET_WM_NAME of the real
// windows on an X display), where the platform may add to what the program set: each must be
// exactly the window's own caption.
#include "TestDatabases.h"
#include "XDesktop.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

const QString BinaryDir = QStringLiteral(KOMPENDO_BINARY_DIR "/bin/");

// The program copied into the installation folder: it reads its configuration beside itself.
QString installProgram(const QString &folder, const QString &name)
{
    const QString target = folder + name;
    QFile::remove(target);
    if (!QFile::copy(BinaryDir + name, target))
        qFatal("cannot copy %s to %s", qPrintable(name), qPrintable(folder));
    return target;
}

} // namespace

class TestWindowTitles : public QObject
{
    Q_OBJECT

    std::unique_ptr<XDesktop> m_desktop;

    // Starts the program on the desktop and returns the titles of the windows it shows once one
    // of them carries the expected text (so a suffix added to it is seen too).
    QStringList titlesShownBy(const QString &program, const QStringList &arguments, const QString &expected)
    {
        QProcess process;
        process.setProcessEnvironment(m_desktop->environment());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        if (!process.waitForStarted(5000))
            return {QStringLiteral("<not started>")};
        QStringList titles;
        m_desktop->waitForTitles([&](const QStringList &shown) {
            titles = shown;
            return std::any_of(shown.begin(), shown.end(),
                               [&](const QString &title) { return title.contains(expected); });
        });
        process.kill();
        process.waitForFinished(5000);
        m_desktop->waitForTitles([](const QStringList &shown) { return shown.isEmpty(); }, 5000);
        return titles;
    }

private slots:
    void initTestCase()
    {
        const QString missing = XDesktop::missingTools();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("The titles a window manager shows cannot be read here: this check ")
                             + missing));
        m_desktop = std::make_unique<XDesktop>();
        QVERIFY(m_desktop->start());
    }

    void cleanupTestCase() { m_desktop.reset(); }

    void pilotexMainWindow()
    {
        TestDatabases databases(DbMode::Embedded);
        const QString folder = databases.folder();
        TestDatabases::writeEmbeddedIni(folder);
        const QString pilotex = installProgram(folder, QStringLiteral("Pilotex"));
        QCOMPARE(titlesShownBy(pilotex, {}, QStringLiteral("KOMPENDO")), QStringList{QStringLiteral("KOMPENDO")});
    }

    // Without a configuration file Pilotex shows one error box before any window.
    void pilotexMessageBox()
    {
        QTemporaryDir folder;
        const QString pilotex = installProgram(folder.path() + QLatin1Char('/'), QStringLiteral("Pilotex"));
        QCOMPARE(titlesShownBy(pilotex, {}, QStringLiteral("Błąd")), QStringList{QStringLiteral("Błąd")});
    }

    void konfiguratorWindow()
    {
        QTemporaryDir folder;
        const QString ini = folder.filePath(QStringLiteral("Pilotex.ini"));
        QCOMPARE(titlesShownBy(BinaryDir + QStringLiteral("konfigurator"), {ini}, QStringLiteral("Konfigurator")),
                 QStringList{QStringLiteral("Konfigurator aplikacji Pilotex")});
    }
};

QTEST_GUILESS_MAIN(TestWindowTitles)
#include "tst_windowtitles.moc"
