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
    // A hint that only repeats the caption would be read twice by assistive technology: the
    // button's access key is said in its place.
    const qsizetype key = caption.indexOf(QLatin1Char('&'));
    if (hint == QString(caption).remove(QLatin1Char('&')) && key >= 0 && key + 1 < caption.size())
        button->setAccessibleDescription(QStringLiteral("Alt+") + caption.at(key + 1).toUpper());
    button->setAutoDefault(false);
    button->setMinimumHeight(ButtonHeight);
    return button;
}
