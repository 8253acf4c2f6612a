#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>

// The calendar file that Pilotex keeps up to date for phones and desktop calendars that
// subscribe to it read-only (in a shared folder, or served by a web server): every event from a
// year back on and the tasks, rewritten whole, and atomically, shortly after each change of the
// planner. Off unless the configuration file names the file (PublishedCalendarSetting).
//
// The file is written on a thread of its own, on a connection of its own made from the planner
// connection, so that a large planner never holds up the window; a change made while it is
// being written has it written once more afterwards. The object waits for that thread when it
// goes, so no connection of its outlives it.
class PublishedCalendar : public QObject
{
    Q_OBJECT
public:
    PublishedCalendar(QString connectionName, QString path, QObject *parent = nullptr);
    ~PublishedCalendar() override;

    QString path() const { return m_path; }
    // Rewrites the file in the background a moment after the last of a quick series of changes.
    void scheduleUpdate();
    // Rewrites the file now, on the planner connection itself; false after emitting failed().
    bool publishNow();
    // Waits until the file being written in the background is written.
    void wait();

    static constexpr int DelayMs = 700;

signals:
    void published();
    // The file could not be written (Polish message). Said once until the next success, so that
    // a shared folder that is away does not raise a message at every change.
    void failed(const QString &message);

private:
    void startWriting();
    void writingFinished(const QString &error);
    void report(const QString &error);

    QString m_connectionName;
    QString m_path;
    QTimer m_delay;
    QPointer<QThread> m_writer;
    bool m_writeAgain = false;
    bool m_failing = false;
};
