#include "Buttons.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>

bool PressedByEnter(QAbstractButton *button, QKeyEvent *event)
{
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    button->animateClick();
    event->accept();
    return true;
}

namespace {

// Outside a dialog Qt's push button ignores Enter, and inside one Enter goes to the default
// button: a keyboard user who tabbed to a command expects Enter to press it, as Space does.
class CommandButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!PressedByEnter(this, event))
            QPushButton::keyPressEvent(event);
    }
};

} // namespace

QPushButton *MakeButton(const QString &objectName, const QString &caption, const QString &icon, QWidget *parent,
                        const QString &hint)
{
    auto *button = new CommandButton(caption, parent);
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
