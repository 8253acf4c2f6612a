#include "Buttons.h"

#include <QIcon>
#include <QPushButton>

QPushButton *MakeButton(const QString &objectName, const QString &caption, const QString &icon, QWidget *parent,
                        const QString &hint)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    if (!icon.isEmpty())
        button->setIcon(QIcon::fromTheme(icon));
    if (!hint.isEmpty())
        button->setToolTip(hint);
    button->setAutoDefault(false);
    button->setMinimumHeight(ButtonHeight);
    return button;
}
