/*
 * Two alarm handlers show a due planner event's text in an information box and return true, so the
 * alarm counts as handled. Without an item, the base handler shows the message it was given and
 * the planner's handler shows nothing.
 */
#include "AlarmHandler.h"

#include "Messages.h"
#include "PlannerItem.h"

bool TPlannerAlarmMessageHandler::HandleAlarm(const QString &, const QString &message, int, int, TPlannerItem *item)
{
    if (!item) {
        ShowInfo(message);
        return true;
    }
    // The text follows the alarm's notification kind; a kind outside these three shows nothing.
    switch (item->Alarm.NotifyType) {
    case TNotifyType::Subject:
        ShowInfo(item->Subject);
        break;
    case TNotifyType::Notes:
        ShowInfo(item->Notes.join(QLatin1Char('\n')));
        break;
    case TNotifyType::Message:
        ShowInfo(item->Alarm.Message);
        break;
    }
    return true;
}

bool TPlannerAlarmHandler::HandleAlarm(const QString &, const QString &, int, int, TPlannerItem *item)
{
    if (!item)
        return true;
    // A row written elsewhere may carry no message: the subject says what is due then.
    const QString message = item->Alarm.Message.trimmed().isEmpty() ? item->Subject : item->Alarm.Message;
    ShowInfoCaption(message, QStringLiteral("Alarm Ordeno"));
    return true;
}
