#pragma once

// Ends the program once the window has been painted for the first time: the start-up
// benchmarks time whole processes from exec to their first paint.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

class QuitAfterFirstPaint : public QObject
{
public:
    explicit QuitAfterFirstPaint(QWidget *window) : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            m_done = true;
            keepMemoryMap();
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return false;
    }

private:
    // BENCH_SMAPS=FILE keeps the process's memory map as it is at the first paint, for finding
    // where the memory goes.
    static void keepMemoryMap()
    {
        const QString target = qEnvironmentVariable("BENCH_SMAPS");
        if (target.isEmpty())
            return;
        QFile map(QStringLiteral("/proc/self/smaps"));
        QFile copy(target);
        if (map.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
            copy.write(map.readAll()); // a file of /proc reads as empty by its size
    }

    QWidget *m_window;
    bool m_done = false;
};
