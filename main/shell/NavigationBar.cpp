#include "NavigationBar.h"

#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

TNavigationBar::TNavigationBar(const QString &panelCaption, const QList<PictureItem> &items, QWidget *parent)
    : QWidget(parent)
{
    m_caption = new QLabel(panelCaption, this);
    m_caption->setObjectName(QStringLiteral("NavigationBarCaption"));

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("NavigationBarItems"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(4, 4, 4, 4);
    columnLayout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        QToolButton *button = MakePictureButton(items.at(i), QSize(40, 40), CaptionLines::One, column);
        button->setFixedHeight(ItemHeight);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(button, &QToolButton::clicked, this, [this, i] { emit itemClicked(i); });
        columnLayout->addWidget(button);
        m_buttons.append(button);
    }
    columnLayout->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("NavigationBarScroll"));
    scroll->setWidget(column);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(scroll, 1);
}

QString TNavigationBar::panelCaption() const
{
    return m_caption->text();
}
