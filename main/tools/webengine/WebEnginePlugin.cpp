/*
 * Implements WebBrowserPlugin in a Qt plugin: createBrowser returns a QWebEngineView, named
 * WebBrowser1, under the given parent.
 */
#include "WebBrowserPlugin.h"

#include <QObject>
#include <QWebEngineView>

class WebEnginePlugin : public QObject, public WebBrowserPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WebBrowserPlugin_iid)
    Q_INTERFACES(WebBrowserPlugin)
public:
    QWidget *createBrowser(QWidget *parent) override
    {
        auto *view = new QWebEngineView(parent);
        view->setObjectName(QStringLiteral("WebBrowser1"));
        return view;
    }
};

#include "WebEnginePlugin.moc"
