#include "AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QFrame>

// Asked from the most derived class down: a widget reaches QFrame or QWidget here only when no
// interface of Qt's fits a class of its own.
QAccessibleInterface *AccessibleRolesFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("QFrame") && !widget->isWindow()) {
        const QFrame::Shape shape = static_cast<QFrame *>(widget)->frameShape();
        const bool line = shape == QFrame::HLine || shape == QFrame::VLine;
        return new QAccessibleWidget(widget, line ? QAccessible::Separator : QAccessible::Grouping);
    }
    if (className == QLatin1String("QWidget") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    // A main window used as a part of another window (as Qt's print preview does).
    if (className == QLatin1String("QMainWindow") && !widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    // The only graphics view is the print preview's page area: a document to look at.
    if (className == QLatin1String("QGraphicsView"))
        return new QAccessibleWidget(widget, QAccessible::Document);
    return nullptr;
}
