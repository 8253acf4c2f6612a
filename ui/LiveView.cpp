/*
 * Each watch pairs a TLiveChanges source and its tables with a refresh and a waiting flag. A
 * change announcement marks the matching watches as waiting, and it runs them at once only while
 * the widget is visible. The event filter on the widget's Show event, or an explicit catchUp(),
 * runs whatever is still waiting.
 */
#include "LiveView.h"

#include "DataSet.h"
#include "ErrorDisplay.h"
#include "LiveChanges.h"
#include "Logging.h"

#include <QEvent>
#include <QWidget>

TLiveView::TLiveView(QWidget *shownBy) : QObject(shownBy), m_shownBy(shownBy)
{
    m_shownBy->installEventFilter(this);
}

void TLiveView::watch(TLiveChanges *changes, const QStringList &tables, std::function<void()> refresh)
{
    if (!changes)
        return;
    m_watches.append({changes, tables, std::move(refresh), false});
    // One connection per TLiveChanges: several watches on the same source still get each
    // announcement once, because changed() walks every watch itself.
    if (!m_connected.contains(changes)) {
        m_connected.append(changes);
        connect(changes, &TLiveChanges::tablesChanged, this,
                [this, changes](const QStringList &tables) { this->changed(changes, tables); });
    }
}

void TLiveView::watchList(TLiveChanges *changes, const QString &table, TDataSet *list)
{
    const QPointer<TDataSet> watched(list);
    // Held through a QPointer, so a list deleted before the change arrives is skipped instead of
    // refreshed.
    watch(changes, {table}, [watched] {
        if (watched)
            watched->refresh();
    });
}

void TLiveView::changed(const TLiveChanges *changes, const QStringList &tables)
{
    const bool shown = m_shownBy->isVisible();
    for (Watch &watch : m_watches) {
        if (watch.changes != changes)
            continue;
        const bool concerned = std::any_of(watch.tables.begin(), watch.tables.end(),
                                           [&](const QString &table) { return tables.contains(table); });
        if (!concerned)
            continue;
        watch.waiting = true;
        if (shown)
            run(watch);
    }
}

void TLiveView::run(Watch &watch)
{
    // Cleared before running and set again only on failure, so a failed refresh is retried with
    // the next change or showing.
    watch.waiting = false;
    const bool done = RunCommand(watch.refresh, [](std::exception_ptr failure) {
        qCWarning(lcLive).noquote() << "A list could not be read again:" << FailureText(failure);
    });
    if (!done)
        watch.waiting = true;
}

void TLiveView::catchUp()
{
    for (Watch &watch : m_watches) {
        if (watch.waiting)
            run(watch);
    }
}

bool TLiveView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_shownBy && event->type() == QEvent::Show)
        catchUp();
    // The event is never consumed: the widget still handles its own Show.
    return QObject::eventFilter(watched, event);
}
