#pragma once

#include <QUrl>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

// Page 6 of the main window: a web browser above a row of four buttons, each loading one
// fixed web service. The browser is made the first time the page is shown, never earlier:
// its engine is heavy and start-up must stay light.
class WebPage : public QWidget {
    Q_OBJECT
public:
    explicit WebPage(QWidget *parent = nullptr);

    // The browser, or nullptr until the page has been shown.
    QWidget *WebBrowser1() const { return m_browser; }
    // The address the browser was last asked to load; empty before the first button press.
    QUrl RequestedUrl() const { return m_requested; }

    QWidget *BrowserArea;
    QWidget *ButtonPanel;
    QPushButton *AdvGlowButton26;    // "Tłumacz"
    QPushButton *AdvGlowButton27;    // "Mapy"
    QPushButton *AdvGlowButton28;    // "Akty prawne"
    QPushButton *AdvGlowButton29;    // "Wiadomości"

public slots:
    void AdvGlowButton26Click();
    void AdvGlowButton27Click();
    void AdvGlowButton28Click();
    void AdvGlowButton29Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateBrowser();
    void Navigate(const char *address);

    QVBoxLayout *m_browserLayout;
    QWidget *m_browser = nullptr;
    QUrl m_requested;
};
