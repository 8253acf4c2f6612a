#include "WindowSizes.h"

#include <QDialog>
#include <QEvent>
#include <QSettings>
#include <QWidget>

namespace {

const char RestoredProperty[] = "kompendoSizeRestored";

QString keyFor(const QWidget *window)
{
    return QStringLiteral("okna/%1").arg(QString::fromLatin1(window->metaObject()->className()));
}

} // namespace

void WindowSizes::Install(QObject *application)
{
    application->installEventFilter(new WindowSizes(application));
}

bool WindowSizes::Remembers(const QWidget *window)
{
    // Our windows are the classes named T...; Qt's own dialogs start with Q.
    const char *className = window->metaObject()->className();
    return window->isWindow() && qobject_cast<const QDialog *>(window) && className[0] == 'T'
        && window->minimumSize() != window->maximumSize();
}

bool WindowSizes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
        return false;
    auto *window = qobject_cast<QWidget *>(watched);
    if (!window || !Remembers(window))
        return false;
    if (event->type() == QEvent::Show) {
        // Once per window object: a window hidden and shown again keeps the size it has.
        if (window->property(RestoredProperty).toBool())
            return false;
        window->setProperty(RestoredProperty, true);
        const QSize stored = QSettings().value(keyFor(window)).toSize();
        if (stored.isValid()) {
            window->resize(stored.expandedTo(window->minimumSizeHint()));
            // The dialog placed itself by its old size: centre it on its owner again.
            if (const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr)
                window->move(owner->geometry().center() - window->rect().center());
        }
    } else if (!window->isMaximized() && !window->isMinimized()) {
        QSettings().setValue(keyFor(window), window->size());
    }
    return false;
}
