#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <memory>

// A control of a window found by its object name (the designer name it keeps, or its own name
// where it has none), as a tester or assistive technology finds it: windows keep their controls
// private. Ends the test run when there is no such control.
template <typename T>
T *Control(const QObject *window, const QString &name)
{
    T *found = window ? window->findChild<T *>(name) : nullptr;
    if (!found)
        qFatal("no control %s of type %s", qPrintable(name), T::staticMetaObject.className());
    return found;
}

template <typename T, typename Window>
T *Control(const std::unique_ptr<Window> &window, const QString &name)
{
    return Control<T>(window.get(), name);
}

template <typename T, typename Window>
T *Control(const QPointer<Window> &window, const QString &name)
{
    return Control<T>(window.data(), name);
}
