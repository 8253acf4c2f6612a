#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;
class TDataSet;
class TLiveChanges;

// Keeps what a page or a window shows in step with other desktops' changes: when a watched table
// is announced as changed, the refresh given for it runs at once while the widget is visible,
// or else the first time the widget is shown again, so a hidden page costs nothing. A refresh
// that fails (the server does not answer) is logged, not shown: nobody asked for it, and it is
// tried again with the next change or the next showing. Owned by the widget.
class TLiveView : public QObject
{
    Q_OBJECT
public:
    explicit TLiveView(QWidget *shownBy);

    // Tables are named as TLiveChanges announces them (upper case). A null `changes` watches
    // nothing (no database to watch).
    void watch(TLiveChanges *changes, const QStringList &tables, std::function<void()> refresh);

    // The list is read again (TDataSet::refresh) when the table changes.
    void watchList(TLiveChanges *changes, const QString &table, TDataSet *list);

    // Runs the refreshes that wait for the widget to be shown (for a widget shown by other means).
    void catchUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Watch
    {
        QPointer<TLiveChanges> changes;
        QStringList tables;
        std::function<void()> refresh;
        bool waiting = false;
    };

    void changed(const TLiveChanges *changes, const QStringList &tables);
    void run(Watch &watch);

    QWidget *m_shownBy;
    QList<Watch> m_watches;
    QList<QPointer<TLiveChanges>> m_connected;
};
