#pragma once

#include <QtPlugin>

class QWidget;

// The browser engine lives in a plugin of its own (kompendo_webengine) so that the program
// loads it only when the web page is shown for the first time. The browser it makes is a
// plain widget: its "url" property is the page shown, and setting it loads a page.
class WebBrowserPlugin
{
public:
    virtual ~WebBrowserPlugin() = default;
    virtual QWidget *createBrowser(QWidget *parent) = 0;
};

#define WebBrowserPlugin_iid "pl.kompendo.WebBrowserPlugin/1"
Q_DECLARE_INTERFACE(WebBrowserPlugin, WebBrowserPlugin_iid)
