#pragma once

#include <QList>
#include <QTabWidget>

class QAction;
class QToolBar;

// The command bars as a ribbon: one tab per bar, large buttons, and a small quick-access bar
// in the corner. The ribbon holds the window's actions; it runs nothing itself.
class TCommandRibbon : public QTabWidget
{
    Q_OBJECT
public:
    explicit TCommandRibbon(QWidget *parent = nullptr);

    // A bar of large buttons, one per action (nullptr: a separator).
    QToolBar *addBar(const QString &title, const QString &name, const QList<QAction *> &actions);
    // A bar whose many entries stand in rows of small buttons, followed by large buttons.
    QWidget *addGridBar(const QString &title, const QString &name, const QList<QAction *> &smallActions,
                        const QList<QAction *> &largeActions);
    QToolBar *quickAccessBar() const { return m_quickAccess; }

private:
    QToolBar *m_quickAccess;
};
