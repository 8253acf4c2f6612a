#pragma once

#include <QObject>

class QWidget;

// Gives the controls of the program's windows keyboard access keys (Alt + the underlined letter)
// where their captions have none: buttons, check boxes, radio buttons, checkable group boxes and
// labels that name a field. Letters already taken in the window (its menus, tabs and captions that
// carry an access key of their own) are left to them; each new key is unique in its window, on
// the start of a word where possible, and the caption reads the same (the letter is only
// underlined). Like Qt's own controls, a key on a label moves the focus to its field.
class AccessKeys : public QObject
{
    Q_OBJECT
public:
    // Assigns the keys of every window of the program (the classes named T...) when first shown.
    static void Install(QObject *application);

    // Assigns the keys below root now.
    static void Assign(QWidget *root);
    // Gives keys to what was added to a window after it got its keys (a page built later); keys
    // given before stay as they are.
    static void Refresh(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
