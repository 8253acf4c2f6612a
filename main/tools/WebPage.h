#pragma once

#include <QUrl>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

// Page 6 of the main window: a web browser above a row of four buttons, each loading one
// fixed web service. The browser is made the first time the page is shown, never earlier:
// its engine is heavy and start-up must stay light.
class WebPage : public QWidget
{
    Q_OBJECT
public:
    explicit WebPage(QWidget *parent = nullptr);

    // The browser, or nullptr until the page has been shown.
    QWidget *Browser() const { return m_browser; }
    // The address the browser was last asked to load; empty before the first button press.
    QUrl RequestedUrl() const { return m_requested; }

public slots:
    void translatorButtonClick();
    void mapsButtonClick();
    void legalActsButtonClick();
    void newsButtonClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateBrowser();
    void Navigate(const char *address);

    QVBoxLayout *m_browserLayout;
    QWidget *m_browser = nullptr;
    QUrl m_requested;

    QWidget *BrowserArea;
    QWidget *ButtonPanel;
    QPushButton *translatorButton; // "Tłumacz"
    QPushButton *mapsButton; // "Mapy"
    QPushButton *legalActsButton; // "Akty prawne"
    QPushButton *newsButton; // "Wiadomości"
};
