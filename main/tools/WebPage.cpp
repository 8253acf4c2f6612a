#include "WebPage.h"

#include "BuildSettings.h"
#include "Buttons.h"
#include "ErrorDisplay.h"
#include "Messages.h"
#include "WebBrowserPlugin.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QPushButton>
#include <QVBoxLayout>

// Qt's global GL context, which contexts made later share when AA_ShareOpenGLContexts is set.
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

constexpr int ButtonPanelHeight = 69;
constexpr QSize ButtonSize(143, 51);
constexpr char PluginName[] = "kompendo_webengine";

// The four services' buttons are larger than the program's other buttons.
QPushButton *makeServiceButton(const QString &name, const QString &caption, const QString &icon, QWidget *parent)
{
    QPushButton *button = MakeButton(name, caption, icon, parent);
    button->setFixedSize(ButtonSize);
    button->setIconSize(QSize(24, 24));
    return button;
}

// The browser engine draws through GL contexts shared with one global context, which Qt makes
// while the application object is created when AA_ShareOpenGLContexts is set before it. Made
// here instead, when the first browser is needed, the GL library (a software renderer of some
// 40 MB on a machine without a GPU) stays out of the program's start-up.
void shareGraphicsContexts()
{
    if (qt_gl_global_share_context())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Set even when it cannot be made (no GL at all): the engine then draws without GL, as it
    // does when Qt makes the context at start.
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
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
    translatorButton = makeServiceButton(QStringLiteral("AdvGlowButton26"), QStringLiteral("Tłumacz"),
                                         QStringLiteral("accessories-dictionary"), ButtonPanel);
    mapsButton = makeServiceButton(QStringLiteral("AdvGlowButton27"), QStringLiteral("Mapy"),
                                   QStringLiteral("mark-location"), ButtonPanel);
    legalActsButton = makeServiceButton(QStringLiteral("AdvGlowButton28"), QStringLiteral("Akty prawne"),
                                        QStringLiteral("x-office-document"), ButtonPanel);
    newsButton = makeServiceButton(QStringLiteral("AdvGlowButton29"), QStringLiteral("Wiadomości"),
                                   QStringLiteral("mail-message-new"), ButtonPanel);
    ConnectCommand(translatorButton, &QPushButton::clicked, this, &WebPage::translatorButtonClick);
    ConnectCommand(mapsButton, &QPushButton::clicked, this, &WebPage::mapsButtonClick);
    ConnectCommand(legalActsButton, &QPushButton::clicked, this, &WebPage::legalActsButtonClick);
    ConnectCommand(newsButton, &QPushButton::clicked, this, &WebPage::newsButtonClick);

    auto *buttons = new QHBoxLayout(ButtonPanel);
    buttons->setContentsMargins(8, 9, 8, 9);
    buttons->setSpacing(8);
    for (QPushButton *button : {translatorButton, mapsButton, legalActsButton, newsButton})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BrowserArea, 1);
    layout->addWidget(ButtonPanel);
}

void WebPage::translatorButtonClick()
{
    Navigate(BuildSettings::TranslatorUrl);
}

void WebPage::mapsButtonClick()
{
    Navigate(BuildSettings::MapsUrl);
}

void WebPage::legalActsButtonClick()
{
    Navigate(BuildSettings::LegalActsUrl);
}

void WebPage::newsButtonClick()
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
    shareGraphicsContexts();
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
