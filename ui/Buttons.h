#pragma once

#include <QString>

class QAbstractButton;
class QKeyEvent;
class QPushButton;
class QWidget;

// The height of the program's command buttons, the same on every page and window.
inline constexpr int ButtonHeight = 32;

// A command button of a page or window: its designer name as object name, an icon of the
// desktop's theme (none when icon is empty), the caption, a tooltip when hint is given, and the
// program's button height. Enter presses it when it has the focus, as Space does; it never
// becomes a dialog's default button by taking the focus.
QPushButton *MakeButton(const QString &objectName, const QString &caption, const QString &icon, QWidget *parent,
                        const QString &hint = {});

// For a button's keyPressEvent: Enter or Return, without modifiers, presses the button as Space
// does. True when the key was taken.
bool PressedByEnter(QAbstractButton *button, QKeyEvent *event);
