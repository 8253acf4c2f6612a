#include "SmoothDock.h"

#include <QHBoxLayout>
#include <QToolButton>

TSmoothDock::TSmoothDock(const QList<PictureItem> &items, QWidget *parent) : QWidget(parent)
{
    setFixedHeight(DockHeight);
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addStretch();
    for (int i = 0; i < items.size(); ++i) {
        QToolButton *button = MakePictureButton(items.at(i), QSize(48, 48), CaptionLines::Two, this);
        button->setMinimumWidth(88);
        button->setFixedHeight(DockHeight - 14);
        button->setToolTip({}); // the dock's own hint shows over every item
        connect(button, &QToolButton::clicked, this, [this, i] { emit itemClicked(i); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
    layout->addStretch();
}
