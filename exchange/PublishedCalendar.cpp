#include "PublishedCalendar.h"

#include "CalendarExchange.h"
#include "ExchangeError.h"

PublishedCalendar::PublishedCalendar(QString connectionName, QString path, QObject *parent)
    : QObject(parent), m_connectionName(std::move(connectionName)), m_path(std::move(path))
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(DelayMs);
    connect(&m_delay, &QTimer::timeout, this, &PublishedCalendar::publishNow);
}

void PublishedCalendar::scheduleUpdate()
{
    m_delay.start();
}

bool PublishedCalendar::publishNow()
{
    m_delay.stop();
    try {
        ExportCalendarFile(m_connectionName, m_path, QDate::currentDate().addYears(-1));
    } catch (const ExchangeError &error) {
        if (!m_failing)
            emit failed(error.message()
                        + QStringLiteral("\nKalendarz publikowany dla telefonów i innych programów "
                                         "nie jest aktualny; Pilotex spróbuje zapisać go ponownie "
                                         "przy następnej zmianie terminarza."));
        m_failing = true;
        return false;
    }
    m_failing = false;
    emit published();
    return true;
}
