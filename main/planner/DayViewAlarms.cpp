// The alarm check of the day view: which alarms fall due, and their delivery one at a time.
#include "DayView.h"

#include "AlarmHandler.h"
#include "AlarmRule.h"
#include "ItemSource.h"
#include "Logging.h"
#include "PlannerItem.h"

#include <QMetaMethod>
#include <QScopedValueRollback>
#include <QSet>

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

void TPlannerView::setAlarmSource(TDBDaySource *source)
{
    m_alarmSource = source;
    m_alarmSourceStale = true;
}

// The events whose alarms the check looks at: the view's own and, when the days shown do not
// hold the whole next day from now, those of the alarm source that the view does not show.
std::vector<TPlannerItem *> TPlannerView::alarmItems(const QDateTime &now)
{
    // The occurrences of a recurring event share its key; their starts tell them apart.
    std::vector<TPlannerItem *> items;
    QSet<QPair<QString, QDateTime>> shown;
    for (const auto &item : m_source->items()) {
        items.push_back(item.get());
        shown.insert({item->Key, item->Start});
    }
    const bool shownHoldsNextDay = m_source->windowStart() <= now && now.addDays(1) <= m_source->windowEnd();
    if (!m_alarmSource || shownHoldsNextDay)
        return items;
    const bool outdated = m_alarmSourceStale || m_alarmSource->day() != now.date();
    if (outdated && (!m_alarmSourceRetry.isValid() || now >= m_alarmSourceRetry)) {
        try {
            m_alarmSource->setDay(now.date());
            m_alarmSourceStale = false;
            m_alarmSourceRetry = QDateTime();
        } catch (const std::exception &error) {
            // Nothing to tell the user every half second: the next read is tried in a minute,
            // and the week shown goes on being checked.
            qCWarning(lcPlanner) << "Alarms of today's events could not be read:" << error.what();
            m_alarmSourceRetry = now.addSecs(60);
        }
    }
    for (const auto &item : m_alarmSource->items()) {
        if (!shown.contains({item->Key, item->Start}))
            items.push_back(item.get());
    }
    return items;
}

// Found again by its key and start: a message left open a while may have outlived the event.
TPlannerItem *TPlannerView::alarmItem(const QString &key, const QDateTime &start) const
{
    for (const TDBDaySource *source : {m_source.data(), m_alarmSource.data()}) {
        if (!source)
            continue;
        for (const auto &item : source->items()) {
            if (item->Key == key && item->Start == start)
                return item.get();
        }
    }
    return nullptr;
}

bool TPlannerView::holdsAlarmItem(const TPlannerItem *item) const
{
    return (m_source && m_source->contains(item)) || (m_alarmSource && m_alarmSource->contains(item));
}

void TPlannerView::checkAlarms(const QDateTime &now)
{
    if (!m_source || m_deliveringAlarm || m_drag != DragKind::None)
        return;
    const bool sounds = isSignalConnected(QMetaMethod::fromSignal(&TPlannerView::itemAlarm));
    QList<QPair<QString, QDateTime>> due;
    for (const TPlannerItem *item : alarmItems(now)) {
        if ((item->Alarm.Handler || sounds) && !m_rungAlarms.rang(*item) && AlarmDue(*item, now))
            due.append({item->Key, item->Start});
    }
    if (due.isEmpty())
        return;
    // A message is modal and the timer goes on meanwhile: the next alarm waits for it.
    const QScopedValueRollback delivering(m_deliveringAlarm, true);
    for (const auto &[key, start] : due) {
        TPlannerItem *item = alarmItem(key, start);
        if (!item || !item->Alarm.Active || m_rungAlarms.rang(*item))
            continue;
        qCInfo(lcPlanner) << "Alarm of the event starting at" << item->Start.toString(Qt::ISODate);
        item->Alarm.Active = false;
        m_rungAlarms.remember(*item);
        viewport()->update();
        emit itemAlarm(item);
        if (!holdsAlarmItem(item) || !item->Alarm.Handler)
            continue;
        if (!item->Alarm.Handler->HandleAlarm(QString(), alarmText(*item), 0, 0, item)) {
            item->Alarm.Active = true;
            m_rungAlarms.forget(*item);
        }
    }
}
