#include "WebPage.h"

#include "BuildSettings.h"
#include "WebBrowserPlugin.h"
#include "Messages.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPluginLoader>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int ButtonPanelHeight = 69;
constexpr QSize ButtonSize(143, 51);
constexpr char PluginName[] = "kompendo_webengine";

QPushButton *makeButton(const QString &name, const QString &caption, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(QIcon::fromTheme(icon), caption, parent);
    button->setObjectName(name);
    button->setFixedSize(ButtonSize);
    button->setIconSize(QSize(24, 24));
    return button;
}

} // namespace

WebPage::WebPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet4"));

    BrowserArea = new QWidget(this);
    BrowserArea->setObjectName(QStringLiteral("BrowserArea"));
    m_browserLayout = new QVBoxLayout(BrowserArea);
    m_browserLayout->setContentsMargins(0, 0, 0, 0);

    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ButtonPanel->setFixedHeight(ButtonPanelHeight);
    AdvGlowButton26 = makeButton(QStringLiteral("AdvGlowButton26"), QStringLiteral("Tłumacz"),
                                 QStringLiteral("accessories-dictionary"), ButtonPanel);
    AdvGlowButton27 = makeButton(QStringLiteral("AdvGlowButton27"), QStringLiteral("Mapy"),
                                 QStringLiteral("mark-location"), ButtonPanel);
    AdvGlowButton28 = makeButton(QStringLiteral("AdvGlowButton28"), QStringLiteral("Akty prawne"),
                                 QStringLiteral("x-office-document"), ButtonPanel);
    AdvGlowButton29 = makeButton(QStringLiteral("AdvGlowButton29"), QStringLiteral("Wiadomości"),
                                 QStringLiteral("mail-message-new"), ButtonPanel);
    connect(AdvGlowButton26, &QPushButton::clicked, this, &WebPage::AdvGlowButton26Click);
    connect(AdvGlowButton27, &QPushButton::clicked, this, &WebPage::AdvGlowButton27Click);
    connect(AdvGlowButton28, &QPushButton::clicked, this, &WebPage::AdvGlowButton28Click);
    connect(AdvGlowButton29, &QPushButton::clicked, this, &WebPage::AdvGlowButton29Click);

    auto *buttons = new QHBoxLayout(ButtonPanel);
    buttons->setContentsMargins(8, 9, 8, 9);
    buttons->setSpacing(8);
    for (QPushButton *button : {AdvGlowButton26, AdvGlowButton27, AdvGlowButton28, AdvGlowButton29})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BrowserArea, 1);
    layout->addWidget(ButtonPanel);
}

void WebPage::AdvGlowButton26Click()
{
    Navigate(BuildSettings::TranslatorUrl);
}

void WebPage::AdvGlowButton27Click()
{
    Navigate(BuildSettings::MapsUrl);
}

void WebPage::AdvGlowButton28Click()
{
    Navigate(BuildSettings::LegalActsUrl);
}

void WebPage::AdvGlowButton29Click()
{
    Navigate(BuildSettings::NewsUrl);
}

void WebPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    CreateBrowser();
}

void WebPage::CreateBrowser()
{
    if (m_browser)
        return;
    // Looked for among the library paths, which start with the program's own folder.
    QPluginLoader loader(QString::fromLatin1(PluginName));
    auto *plugin = qobject_cast<WebBrowserPlugin *>(loader.instance());
    if (!plugin) {
        ShowError(QStringLiteral("Nie można uruchomić przeglądarki internetowej.\n") + loader.errorString());
        return;
    }
    m_browser = plugin->createBrowser(BrowserArea);
    m_browserLayout->addWidget(m_browser);
    m_browser->show();
}

// The request returns at once; the page loads inside the browser, which also shows its own
// error page when the address cannot be reached.
void WebPage::Navigate(const char *address)
{
    CreateBrowser();
    if (!m_browser)
        return;
    m_requested = QUrl(QString::fromUtf8(address));
    m_browser->setProperty("url", m_requested);
}
