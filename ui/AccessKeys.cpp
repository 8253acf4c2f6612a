#include "AccessKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QWidget>

#include <functional>

namespace {

const char AssignedProperty[] = "kompendoAccessKeys";

// The letter after a single '&', lower case; a null character when there is none.
QChar accessKeyOf(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

// Only letters and digits that every keyboard layout has directly.
bool usableKey(QChar c)
{
    return c.isLetterOrNumber() && c.unicode() < 128;
}

// The caption with an access key on the first free letter (word starts first); unchanged when
// no letter is free.
QString withAccessKey(const QString &text, QSet<QChar> &used)
{
    const auto tryAt = [&](int i) {
        const QChar c = text.at(i).toLower();
        return usableKey(c) && !used.contains(c);
    };
    int chosen = -1;
    for (int i = 0; i < text.size() && chosen < 0; ++i)
        if ((i == 0 || !text.at(i - 1).isLetterOrNumber()) && tryAt(i))
            chosen = i;
    for (int i = 0; i < text.size() && chosen < 0; ++i)
        if (tryAt(i))
            chosen = i;
    if (chosen < 0)
        return text;
    used.insert(text.at(chosen).toLower());
    QString keyed = text;
    keyed.insert(chosen, QLatin1Char('&'));
    return keyed;
}

struct Caption
{
    std::function<QString()> get;
    std::function<void(const QString &)> set;
};

// A page of a stacked widget (or of a tab widget) is shown alone: its keys need only differ from
// each other and from what stays visible around it.
bool isPage(const QWidget *widget)
{
    return qobject_cast<const QStackedWidget *>(widget->parentWidget()) != nullptr;
}

// Whether the widget lies in the scope itself, not on one of the pages inside it nor in a window
// of its own (a window owned by another gets its keys when it is shown).
bool inScope(const QWidget *widget, const QWidget *scope)
{
    for (const QWidget *w = widget; w && w != scope; w = w->parentWidget())
        if (isPage(w) || w->isWindow())
            return false;
    return true;
}

template <typename T>
QList<T *> inScopeChildren(QWidget *scope)
{
    QList<T *> found;
    for (T *child : scope->findChildren<T *>())
        if (inScope(child, scope))
            found.append(child);
    return found;
}

QList<Caption> captionsOf(QWidget *scope)
{
    QList<Caption> captions;
    for (QAbstractButton *button : inScopeChildren<QAbstractButton>(scope)) {
        // Tool buttons of bars, tabs and spin boxes carry no caption of their own worth a key.
        if (button->text().isEmpty() || button->inherits("QToolButton"))
            continue;
        captions.append({[button] { return button->text(); }, [button](const QString &t) { button->setText(t); }});
    }
    for (QGroupBox *box : inScopeChildren<QGroupBox>(scope))
        if (box->isCheckable())
            captions.append({[box] { return box->title(); }, [box](const QString &t) { box->setTitle(t); }});
    for (QLabel *label : inScopeChildren<QLabel>(scope))
        if (label->buddy() && label->textFormat() != Qt::RichText && !label->text().isEmpty())
            captions.append({[label] { return label->text(); }, [label](const QString &t) { label->setText(t); }});
    return captions;
}

void takeKeysOf(QWidget *scope, const QList<Caption> &captions, QSet<QChar> &used)
{
    const auto take = [&used](const QString &text) {
        if (const QChar key = accessKeyOf(text); !key.isNull())
            used.insert(key);
    };
    for (const Caption &caption : captions)
        take(caption.get());
    // A tool button gets no key here, but one that its caption gives it is taken.
    for (const QAbstractButton *button : inScopeChildren<QAbstractButton>(scope))
        if (button->inherits("QToolButton"))
            take(button->text());
    for (QMenuBar *bar : inScopeChildren<QMenuBar>(scope))
        for (const QAction *action : bar->actions())
            take(action->text());
    for (QTabBar *tabs : inScopeChildren<QTabBar>(scope))
        for (int i = 0; i < tabs->count(); ++i)
            take(tabs->tabText(i));
}

void assignScope(QWidget *scope, QSet<QChar> used)
{
    const QList<Caption> captions = captionsOf(scope);
    takeKeysOf(scope, captions, used);
    for (const Caption &caption : captions) {
        const QString text = caption.get();
        if (!text.contains(QLatin1Char('&')))
            caption.set(withAccessKey(text, used));
    }
    for (QWidget *page : scope->findChildren<QWidget *>())
        if (isPage(page) && page != scope && inScope(page->parentWidget(), scope))
            assignScope(page, used);
}

} // namespace

void AccessKeys::Install(QObject *application)
{
    application->installEventFilter(new AccessKeys(application));
}

void AccessKeys::Assign(QWidget *root)
{
    assignScope(root, {});
}

void AccessKeys::Refresh(QWidget *window)
{
    if (window->property(AssignedProperty).toBool())
        Assign(window);
}

bool AccessKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isWindow() || window->metaObject()->className()[0] != 'T'
        || window->property(AssignedProperty).toBool())
        return false;
    window->setProperty(AssignedProperty, true);
    Assign(window);
    return false;
}
