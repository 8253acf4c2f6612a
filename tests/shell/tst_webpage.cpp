// The web page: its browser engine is loaded only when the page is first shown, each button
// loads its address, and the page keeps what it shows while the user is elsewhere.
#include "BuildSettings.h"
#include "Controls.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "shell/NavigationBar.h"
#include "tools/WebPage.h"

#include <QFile>
#include <QPushButton>
#include <QToolButton>

namespace {

// Reads this process's own memory map, so it is true only once the WebEngine core library is
// mapped into the test process; if /proc cannot be opened it reports false.
bool webEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// Reads the browser widget's "url" property through Qt's property system, so Browser() must
// already be non-null when this is called.
QUrl browserUrl(WebPage *page)
{
    return page->Browser()->property("url").toUrl();
}

} // namespace

class TestWebPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingPresenter> m_presenter;
    std::unique_ptr<ShellInstallation> m_installation;

    TForm1 *form() const { return m_installation->form.get(); }
    WebPage *page() const { return form()->webPage(); }

private slots:
    // The presenter is made before the installation and reset after it in cleanupTestCase, so it
    // records every text the program shows for the whole run.
    void initTestCase()
    {
        m_presenter = std::make_unique<RecordingPresenter>();
        m_installation = std::make_unique<ShellInstallation>();
        QVERIFY(m_installation->start());
    }

    void cleanupTestCase()
    {
        m_installation.reset();
        m_presenter.reset();
    }

    // The slots run in the order written and share one installation, so this check holds only
    // while no earlier step has shown the web page.
    void startUpLeavesTheEngineUnloaded()
    {
        QVERIFY(!page()->Browser());
        QVERIFY(!webEngineLoaded());
    }

    // Clicking navigation item 9 is the first show, which creates the browser; an empty URL and no
    // presenter texts mean nothing loads or is reported until a button is pressed.
    void firstShowMakesAnEmptyBrowser()
    {
        QTest::mouseClick(Control<TNavigationBar>(form(), "InspectorBar1")->item(9),
                          Qt::LeftButton); // "Dodatki online"
        QCOMPARE(form()->CurrentPage(), int(TForm1::PageWeb));
        QVERIFY(page()->Browser());
        QVERIFY(page()->Browser()->isVisible());
        QVERIFY(webEngineLoaded());
        QVERIFY(browserUrl(page()).isEmpty());
        QCOMPARE(m_presenter->texts(), QStringList{});
    }

    void buttonsLoadTheirAddresses_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("address");
        QTest::newRow("26") << QStringLiteral("Tłumacz") << QString::fromUtf8(BuildSettings::TranslatorUrl);
        QTest::newRow("27") << QStringLiteral("Mapy") << QString::fromUtf8(BuildSettings::MapsUrl);
        QTest::newRow("28") << QStringLiteral("Akty prawne") << QString::fromUtf8(BuildSettings::LegalActsUrl);
        QTest::newRow("29") << QStringLiteral("Wiadomości") << QString::fromUtf8(BuildSettings::NewsUrl);
    }

    void buttonsLoadTheirAddresses()
    {
        QFETCH(QString, caption);
        QFETCH(QString, address);
        // The button's object name comes from the row tag: row "27" finds AdvGlowButton27, whose
        // caption must be "Mapy" and whose address is MapsUrl.
        auto *button = page()->findChild<QPushButton *>(QStringLiteral("AdvGlowButton") + QTest::currentDataTag());
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->size(), QSize(143, 51));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(page()->RequestedUrl(), QUrl(address));
        QCOMPARE(browserUrl(page()), QUrl(address));
        QCOMPARE(m_presenter->texts(), QStringList{}); // whatever the network does, the program says nothing
    }

    void aLaterPressReplacesAPageStillLoading()
    {
        // The second click comes without waiting for the first page to finish, so the browser must
        // end on MapsUrl, the later request.
        QTest::mouseClick(Control<QPushButton>(page(), "AdvGlowButton26"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(page(), "AdvGlowButton27"), Qt::LeftButton);
        QCOMPARE(browserUrl(page()), QUrl(QString::fromUtf8(BuildSettings::MapsUrl)));
    }

    void leavingAndComingBackKeepsThePage()
    {
        // This relies on the previous slot leaving MapsUrl loaded; coming back through item 9 must
        // reuse this same widget, not build a new one.
        QWidget *browser = page()->Browser();
        form()->ShowPage(TForm1::PagePlanner);
        QTest::mouseClick(Control<TNavigationBar>(form(), "InspectorBar1")->item(9), Qt::LeftButton);
        QCOMPARE(page()->Browser(), browser);
        QCOMPARE(browserUrl(page()), QUrl(QString::fromUtf8(BuildSettings::MapsUrl)));
    }
};

SHELL_TEST_MAIN(TestWebPage)
#include "tst_webpage.moc"
