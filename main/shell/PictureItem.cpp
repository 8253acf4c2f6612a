#include "PictureItem.h"

#include "Buttons.h"

#include <QIcon>
#include <QKeyEvent>
#include <QSize>
#include <QToolButton>

namespace {

// Enter presses it as Space does: it stands for a link or an item of a bar, not for a button
// among fields, where Enter would belong to the window's default button.
class PictureButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!PressedByEnter(this, event))
            QToolButton::keyPressEvent(event);
    }
};

constexpr int LongCaption = 14;

// Breaks at the blank nearest the middle.
QString wrapped(const QString &caption)
{
    if (caption.size() <= LongCaption)
        return caption;
    const int middle = caption.size() / 2;
    int best = -1;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char(' ') && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
            best = i;
    }
    if (best < 0)
        return caption;
    QString text = caption;
    text[best] = QLatin1Char('\n');
    return text;
}

} // namespace

QToolButton *MakePictureButton(const PictureItem &item, const QSize &iconSize, CaptionLines lines, QWidget *parent)
{
    auto *button = new PictureButton(parent);
    button->setText(lines == CaptionLines::Two ? wrapped(item.caption) : item.caption);
    // No tooltip: the caption is shown whole, and assistive technology would read it twice.
    button->setAccessibleName(item.caption);
    button->setIcon(QIcon::fromTheme(item.icon));
    button->setIconSize(iconSize);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}
