#include "CommandRibbon.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Four rows keep the seventeen category commands within a 1024-pixel-wide window.
constexpr int GridRows = 4;
const QSize LargeIcon(32, 32);
const QSize SmallIcon(16, 16);

QToolBar *makeToolBar(const QString &name, QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(LargeIcon);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return bar;
}

// A tooltip that only repeats the caption shown beside the icon goes: assistive technology
// would read the name twice.
void dropEchoedToolTip(QToolButton *button)
{
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    if (button->toolButtonStyle() != Qt::ToolButtonIconOnly && button->toolTip() == caption)
        button->setToolTip(QString());
}

// Every command of a bar is a Tab stop of its own, as in the rest of the window.
void makeReachable(QToolBar *bar)
{
    for (QAction *action : bar->actions()) {
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action))) {
            button->setFocusPolicy(Qt::TabFocus);
            dropEchoedToolTip(button);
        }
    }
}

QToolButton *makeSmallButton(QAction *action, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setIconSize(SmallIcon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    dropEchoedToolTip(button);
    return button;
}

} // namespace

TCommandRibbon::TCommandRibbon(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("CommandRibbon"));
    setDocumentMode(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Paski poleceń"));
    // The bar of tabs takes the focus; the tab widget itself would be an empty stop. The policy
    // passes on to the bar, its focus proxy, which gets its own back.
    setFocusPolicy(Qt::NoFocus);
    tabBar()->setFocusPolicy(Qt::TabFocus);
    m_quickAccess = makeToolBar(QStringLiteral("QuickAccessBar"), this);
    m_quickAccess->setIconSize(SmallIcon);
    m_quickAccess->setToolButtonStyle(Qt::ToolButtonIconOnly);
    setCornerWidget(m_quickAccess, Qt::TopLeftCorner);
}

QToolBar *TCommandRibbon::addBar(const QString &title, const QString &name, const QList<QAction *> &actions)
{
    QToolBar *bar = makeToolBar(name, this);
    for (QAction *action : actions) {
        if (action)
            bar->addAction(action);
        else
            bar->addSeparator();
    }
    makeReachable(bar);
    addTab(bar, title);
    return bar;
}

QWidget *TCommandRibbon::addGridBar(const QString &title, const QString &name, const QList<QAction *> &smallActions,
                                    const QList<QAction *> &largeActions)
{
    auto *page = new QWidget(this);
    page->setObjectName(name);
    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    for (int i = 0; i < smallActions.size(); ++i)
        grid->addWidget(makeSmallButton(smallActions.at(i), page), i % GridRows, i / GridRows);

    auto *separator = new QFrame(page);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);

    QToolBar *large = makeToolBar(name + QStringLiteral("Large"), page);
    large->addActions(largeActions);
    makeReachable(large);

    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addLayout(grid);
    layout->addWidget(separator);
    layout->addWidget(large);
    layout->addStretch();
    addTab(page, title);
    return page;
}
