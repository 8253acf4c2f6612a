// The alarm check of the day view: which alarms fall due, and their delivery one at a time.
#include "DayView.h"

#include "AlarmHandler.h"
#include "AlarmRule.h"
#include "ItemSource.h"
#include "Logging.h"
#include "PlannerItem.h"

#include <QMetaMethod>
#include <QScopedValueRollback>

#include <algorithm>

void TPlannerView::setAlarmsEnabled(bool enabled)
{
    if (enabled)
        m_alarmTimer.start();
    else
        m_alarmTimer.stop();
}

QString TPlannerView::alarmText(const TPlannerItem &item) const
{
    switch (item.Alarm.NotifyType) {
    case TNotifyType::Subject:
        return item.Subject;
    case TNotifyType::Notes:
        return item.Notes.join(QLatin1Char('\n'));
    case TNotifyType::Message:
        break;
    }
    return item.Alarm.Message;
}

void TPlannerView::checkAlarms(const QDateTime &now)
{
    if (!m_source || m_deliveringAlarm || m_drag != DragKind::None)
        return;
    const bool sounds = isSignalConnected(QMetaMethod::fromSignal(&TPlannerView::itemAlarm));
    // The occurrences of a recurring event share its key; their starts tell them apart.
    QList<QPair<QString, QDateTime>> due;
    for (const auto &item : m_source->items()) {
        if ((item->Alarm.Handler || sounds) && AlarmDue(*item, now))
            due.append({item->Key, item->Start});
    }
    if (due.isEmpty())
        return;
    // A message is modal and the timer goes on meanwhile: the next alarm waits for it.
    const QScopedValueRollback delivering(m_deliveringAlarm, true);
    for (const auto &[key, start] : due) {
        // Found again by its key: a message left open a while may have outlived the event.
        const auto &items = m_source->items();
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&](const auto &own) { return own->Key == key && own->Start == start; });
        if (found == items.end() || !(*found)->Alarm.Active)
            continue;
        TPlannerItem *item = found->get();
        qCInfo(lcPlanner) << "Alarm of the event starting at" << item->Start.toString(Qt::ISODate);
        item->Alarm.Active = false;
        viewport()->update();
        emit itemAlarm(item);
        if (!m_source || !m_source->contains(item) || !item->Alarm.Handler)
            continue;
        if (!item->Alarm.Handler->HandleAlarm(QString(), alarmText(*item), 0, 0, item))
            item->Alarm.Active = true;
    }
}
