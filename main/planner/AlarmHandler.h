#pragma once

#include <QObject>
#include <QString>

class TPlannerItem;

// The day view's standard alarm handler: shows the event's subject, notes or alarm message,
// according to the alarm's notification kind.
class TPlannerAlarmMessageHandler : public QObject
{
    Q_OBJECT
public:
    explicit TPlannerAlarmMessageHandler(QObject *owner = nullptr) : QObject(owner) {}
    // True when the alarm has been handled; false makes the alarm active again.
    virtual bool HandleAlarm(const QString &address, const QString &message, int tag, int id, TPlannerItem *item);
};

// The planner's alarm handler: one instance, owned by the main window (AlarmHandler) and given
// to every event the event dialog saves.
class TPlannerAlarmHandler : public TPlannerAlarmMessageHandler
{
    Q_OBJECT
public:
    using TPlannerAlarmMessageHandler::TPlannerAlarmMessageHandler;
    bool HandleAlarm(const QString &address, const QString &message, int tag, int id, TPlannerItem *item) override;
};
