/*
 * Keeps a published calendar file current. Changes restart a single-shot timer; when it fires, a
 * background thread writes the file on its own cloned connection, while requests arriving
 * meanwhile only set a flag for one more write. publishNow writes at once on the caller's
 * connection instead. report turns each outcome into published, or into one failed signal for a
 * run of failures.
 */
#include "PublishedCalendar.h"

#include "CalendarExchange.h"
#include "Database.h"
#include "ExchangeError.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>

namespace {

QDate firstDayPublished()
{
    return QDate::currentDate().addYears(-1);
}

// The file written on a clone of the connection, made, used and removed by the calling thread.
QString writeOnOwnConnection(const QString &source, const QString &name, const QString &path)
{
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(source, name);
        if (!db.open()) {
            error = QStringLiteral("Nie zapisano kalendarza w pliku „%1”: baza danych terminarza zgłosiła błąd: %2")
                        .arg(path, db.lastError().text());
        } else {
            try {
                ExportCalendarFile(name, path, firstDayPublished());
            } catch (const ExchangeError &failure) {
                error = failure.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

PublishedCalendar::PublishedCalendar(QString connectionName, QString path, QObject *parent)
    : QObject(parent), m_connectionName(std::move(connectionName)), m_path(std::move(path))
{
    // Each scheduleUpdate restarts the timer, so a burst of changes gives one write DelayMs after
    // the last.
    m_delay.setSingleShot(true);
    m_delay.setInterval(DelayMs);
    connect(&m_delay, &QTimer::timeout, this, &PublishedCalendar::startWriting);
}

PublishedCalendar::~PublishedCalendar()
{
    // The writer thread has to end before this object does.
    wait();
}

void PublishedCalendar::scheduleUpdate()
{
    m_delay.start();
}

void PublishedCalendar::wait()
{
    if (m_writer)
        m_writer->wait();
}

bool PublishedCalendar::publishNow()
{
    // The pending write is dropped and a running one awaited, so this write does not overlap a
    // background one on the same file.
    m_delay.stop();
    wait();
    try {
        ExportCalendarFile(m_connectionName, m_path, firstDayPublished());
    } catch (const ExchangeError &error) {
        report(error.message());
        return false;
    }
    report(QString());
    return true;
}

void PublishedCalendar::startWriting()
{
    if (m_writer) {
        // Requests during a write collapse into this flag and are served by one more write once it
        // ends.
        m_writeAgain = true;
        return;
    }
    m_writeAgain = false;
    // The address tells the connections of calendars alive at the same time apart.
    const QString own
        = m_connectionName + QStringLiteral("-published-") + QString::number(reinterpret_cast<quintptr>(this), 16);
    // Shared so the message outlives the thread's lambda and can be read by the finished handler.
    auto error = std::make_shared<QString>();
    QThread *writer = QThread::create(
        [source = m_connectionName, own, path = m_path, error] { *error = writeOnOwnConnection(source, own, path); });
    m_writer = writer;
    connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    // Runs in this object's thread and clears m_writer before writingFinished may start the next
    // write.
    connect(writer, &QThread::finished, this, [this, error] {
        m_writer = nullptr;
        writingFinished(*error);
    });
    writer->start();
}

void PublishedCalendar::writingFinished(const QString &error)
{
    report(error);
    if (m_writeAgain)
        startWriting();
}

void PublishedCalendar::report(const QString &error)
{
    if (error.isEmpty()) {
        m_failing = false;
        emit published();
        return;
    }
    // Only the first failure of a run is emitted, with a note that the next change retries; a
    // success ends the run.
    if (!m_failing)
        emit failed(error
                    + QStringLiteral("\nKalendarz publikowany dla telefonów i innych programów nie jest "
                                     "aktualny; Pilotex spróbuje zapisać go ponownie przy następnej zmianie "
                                     "terminarza."));
    m_failing = true;
}
