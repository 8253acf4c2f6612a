#include "WebPage.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int ButtonPanelHeight = 69;
constexpr QSize ButtonSize(143, 51);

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
