// The title-bar buttons of the windows that ask for none (or for a close button only), as the
// window manager of a real desktop (openbox on Xvfb) reads them: the program's _MOTIF_WM_HINTS
// and the actions openbox then allows (_NET_WM_ALLOWED_ACTIONS). Each window is shown by this
// test's own program in a second process, on that desktop.
#include "KompendoApplication.h"
#include "XDesktop.h"
#include "catalogue/ChangeNameDialog.h"
#include "catalogue/DocumentsWindow.h"
#include "planner/AddTaskWindow.h"

#include "ConfiguratorWindow.h"

#include <QMainWindow>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Motif window-manager hints: the functions field and its bits.
constexpr unsigned MwmHintsFunctions = 1;
constexpr unsigned MwmFuncAll = 1;
constexpr unsigned MwmFuncMinimize = 8;
constexpr unsigned MwmFuncMaximize = 16;
constexpr unsigned MwmFuncClose = 32;

// Shows the named window of the program over a main window, as the program does, until killed.
int showWindow(const QString &name)
{
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("KOMPENDO"));
    main.resize(800, 600);
    main.show();
    QTemporaryDir folder;
    std::unique_ptr<QWidget> window;
    if (name == QStringLiteral("Dodaj do listy")) {
        window = std::make_unique<TForm4>(&main);
    } else if (name == QStringLiteral("Dokumenty sekretarki")) {
        window = std::make_unique<TDokumenty>(nullptr, &main);
        window->setWindowTitle(name);
    } else if (name == QStringLiteral("Zmiana nazwy dokumentu")) {
        window = std::make_unique<TZmianNazwyMojegoDok>(&main);
    } else if (name == QStringLiteral("Zmień nazwę podkategorii")) {
        window = std::make_unique<TZmienPodkategorie>(&main);
    } else if (name == QStringLiteral("Konfigurator aplikacji Pilotex")) {
        auto *configurator = new TMain(folder.filePath(QStringLiteral("Pilotex.ini")));
        configurator->setAttribute(Qt::WA_DeleteOnClose, false);
        window.reset(configurator);
    } else {
        return 2;
    }
    window->show();
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    return qApp->exec();
}

} // namespace

class TestWindowFrames : public QObject
{
    Q_OBJECT

    std::unique_ptr<XDesktop> m_desktop;

private slots:
    void initTestCase()
    {
        const QString missing = XDesktop::missingTools();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("The window manager's view cannot be read here: this check ") + missing));
        m_desktop = std::make_unique<XDesktop>();
        QVERIFY(m_desktop->start());
    }
    void cleanupTestCase() { m_desktop.reset(); }

    void titleBarButtons_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("add task") << QStringLiteral("Dodaj do listy") << false;
        QTest::newRow("role documents") << QStringLiteral("Dokumenty sekretarki") << false;
        QTest::newRow("rename my document") << QStringLiteral("Zmiana nazwy dokumentu") << true;
        QTest::newRow("rename subcategory") << QStringLiteral("Zmień nazwę podkategorii") << true;
        QTest::newRow("configurator") << QStringLiteral("Konfigurator aplikacji Pilotex") << true;
    }

    // The hints ask for no minimise and no maximise button, and for a close button only where
    // the window has one; window managers that follow them (KWin, Mutter, Xfwm) show just that.
    // Openbox never lets the hints take away minimise and close, so what it can be held to is no
    // maximising and no resizing, which the windows' fixed size asks for.
    void titleBarButtons()
    {
        QFETCH(QString, title);
        QFETCH(bool, closeButton);
        QProcess program;
        program.setProcessEnvironment(m_desktop->environment());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--show"), title});
        const auto stop = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished(5000);
        });
        QString window;
        QVERIFY(m_desktop->waitForTitles([&](const QStringList &) {
            window = m_desktop->windowTitled(title);
            return !window.isEmpty()
                && !m_desktop->property(window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")).isEmpty();
        }));

        const QStringList hints
            = m_desktop->property(window, QStringLiteral("_MOTIF_WM_HINTS")).split(QStringLiteral(", "));
        QCOMPARE(hints.size(), 5);
        bool ok = false;
        const unsigned flags = hints.at(0).toUInt(&ok, 16);
        const unsigned functions = hints.at(1).toUInt(&ok, 16);
        QVERIFY(flags & MwmHintsFunctions);
        QCOMPARE(functions & MwmFuncAll, 0u);
        QCOMPARE(functions & (MwmFuncMinimize | MwmFuncMaximize), 0u);
        QCOMPARE(bool(functions & MwmFuncClose), closeButton);

        const QString allowed = m_desktop->property(window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
        for (const char *action :
             {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
            QVERIFY2(!allowed.contains(QLatin1String(action)), qPrintable(allowed));
    }
};

int main(int argc, char *argv[])
{
    KompendoApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--show") == 0)
        return showWindow(QString::fromLocal8Bit(argv[2]));
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWindowFrames test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowframes.moc"
