#pragma once

#include <QWidget>

class QPushButton;
class QVBoxLayout;

// Page 6 of the main window: a web browser above a row of four buttons, each loading one
// fixed web service.
class WebPage : public QWidget {
    Q_OBJECT
public:
    explicit WebPage(QWidget *parent = nullptr);

    QWidget *BrowserArea;            // holds WebBrowser1 once it exists
    QWidget *ButtonPanel;
    QPushButton *AdvGlowButton26;    // "Tłumacz"
    QPushButton *AdvGlowButton27;    // "Mapy"
    QPushButton *AdvGlowButton28;    // "Akty prawne"
    QPushButton *AdvGlowButton29;    // "Wiadomości"

private:
    QVBoxLayout *m_browserLayout;
};
