#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// The calendar file that Pilotex keeps up to date for phones and desktop calendars that
// subscribe to it read-only (in a shared folder, or served by a web server): every event from a
// year back on and the tasks, rewritten whole, and atomically, shortly after each change of the
// planner. Off unless the configuration file names the file (PublishedCalendarSetting).
class PublishedCalendar : public QObject
{
    Q_OBJECT
public:
    PublishedCalendar(QString connectionName, QString path, QObject *parent = nullptr);

    QString path() const { return m_path; }
    // Rewrites the file a moment after the last of a quick series of changes.
    void scheduleUpdate();
    // Rewrites the file now; false after emitting failed().
    bool publishNow();

    static constexpr int DelayMs = 700;

signals:
    void published();
    // The file could not be written (Polish message). Said once until the next success, so that
    // a shared folder that is away does not raise a message at every change.
    void failed(const QString &message);

private:
    QString m_connectionName;
    QString m_path;
    QTimer m_delay;
    bool m_failing = false;
};
