/*
 * Synthesises mouse events and delivers them directly to a widget, either singly or as a
 * left-button drag.
 */
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Mouse input sent straight to a widget, as the day view tests drive it.
inline void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, modifiers);
    // sendEvent delivers synchronously, so the widget has handled the event when this returns.
    QApplication::sendEvent(widget, &event);
}

inline void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Both moves hold the left button; from (10,10) to (30,50) the first lands at (20,30).
    sendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    // The release names the left button but reports none held.
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}
