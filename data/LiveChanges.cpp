/*
 * Watches one connection for committed changes to a list of tables and announces them in batches
 * through tablesChanged. start decides once, per table, between the server's event (when its
 * trigger exists and the subscription succeeds) and the periodic check. Both notified and check
 * feed table names into collect, which gathers them in m_pending and restarts the single-shot
 * m_announce timer; announce then emits the set sorted. The health timer re-subscribes after the
 * connection was opened anew and then announces every table. While any Pause lives, announce,
 * check and the health look do nothing; the last Pause to end fires what is pending at once.
 */
#include "LiveChanges.h"

#include "Logging.h"
#include "ServerFaults.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace ChangeEvents {

namespace {
const QString EventPrefix = QStringLiteral("KOMPENDO_");
const QString TriggerSuffix = QStringLiteral("_CHANGED");
} // namespace

QStringList docsTables()
{
    return {QStringLiteral("KATEGORIE"), QStringLiteral("TREE2"), QStringLiteral("KOMPO"), QStringLiteral("MYDOCS")};
}

QStringList plannerTables()
{
    return {QStringLiteral("PLAN"), QStringLiteral("LIST")};
}

QStringList registerTables()
{
    return {QStringLiteral("KLIENCI"),      QStringLiteral("PRACOWNICY"), QStringLiteral("SPOZNIENIA"),
            QStringLiteral("L4"),           QStringLiteral("URLOPY"),     QStringLiteral("AKTA"),
            QStringLiteral("ZATRUDNIENIE"), QStringLiteral("DZIECI"),     QStringLiteral("MYDOC")};
}

// The table name is upper-cased first, so "plan" gives "KOMPENDO_PLAN"; with no table the result
// is the prefix alone, which notified uses to strip names.
QString eventName(const QString &table)
{
    return EventPrefix + table.toUpper();
}

// The table name is upper-cased first, so "plan" gives "PLAN_CHANGED"; with no table the result is
// the suffix alone, whose length tablesWithTriggers cuts off.
QString triggerName(const QString &table)
{
    return table.toUpper() + TriggerSuffix;
}

} // namespace ChangeEvents

TLiveChanges::TLiveChanges(const QString &connectionName, const QStringList &tables, QObject *parent)
    : QObject(parent), m_connectionName(connectionName)
{
    // Upper-cased so lookups against trigger results and event names, which are upper case, match.
    for (const QString &table : tables)
        m_tables.append(table.toUpper());
    // Single-shot, because collect restarts it on every change: the batch is emitted once, after
    // the quiet wait.
    m_announce.setSingleShot(true);
    connect(&m_announce, &QTimer::timeout, this, &TLiveChanges::announce);
    connect(&m_check, &QTimer::timeout, this, &TLiveChanges::check);
    connect(&m_health, &QTimer::timeout, this, &TLiveChanges::lookAtHealth);
}

TLiveChanges::~TLiveChanges()
{
    // Only names still in the driver's subscription list are dropped, so a subscription that died
    // with a lost attachment is not unsubscribed twice.
    QSqlDriver *events = driver();
    if (!events || !events->isOpen())
        return;
    const QStringList subscribedNow = events->subscribedToNotifications();
    for (const QString &table : std::as_const(m_withEvents)) {
        if (subscribedNow.contains(ChangeEvents::eventName(table)))
            events->unsubscribeFromNotification(ChangeEvents::eventName(table));
    }
}

void TLiveChanges::setTiming(const Timing &timing)
{
    m_timing = timing;
    updateTimers();
}

QSqlDriver *TLiveChanges::driver() const
{
    // m_driver is a QPointer, so this is null once the driver object is gone, and every user
    // checks for that.
    return m_driver;
}

bool TLiveChanges::serverConnection() const
{
    const QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
    // An embedded file has no host name, so a non-empty host is taken as a server connection.
    return connection.isValid() && !connection.hostName().isEmpty();
}

void TLiveChanges::start()
{
    // m_started is set before the connection checks, so after a start on a closed or embedded
    // connection later calls also return here, and m_driver stays null, keeping the timers
    // stopped.
    if (m_started)
        return;
    m_started = true;
    const QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
    if (!connection.isOpen() || !serverConnection())
        return; // an embedded file has one user: this program
    m_driver = connection.driver();
    // Without event support every table goes to the periodic check, and m_watched stays false, so
    // check never looks for triggers.
    if (m_driver->hasFeature(QSqlDriver::EventNotifications)) {
        m_watched = true;
        connect(m_driver, &QSqlDriver::notification, this, &TLiveChanges::notified);
        const QStringList announced = tablesWithTriggers();
        m_withoutEvents.clear();
        for (const QString &table : std::as_const(m_tables)) {
            if (!announced.contains(table))
                m_withoutEvents.append(table);
        }
        subscribe(announced);
    } else {
        m_withoutEvents = m_tables;
    }
    if (!m_withoutEvents.isEmpty())
        qCWarning(lcLive).noquote() << "The database of" << m_connectionName << "does not announce changes of"
                                    << m_withoutEvents.join(QStringLiteral(", "))
                                    << "(triggers missing): they are checked every" << m_timing.checkMs << "ms";
    // The trigger clock starts here, so the first look for new triggers comes triggerLookMs after
    // start, not at the first check.
    m_sinceTriggerLook.start();
    updateTimers();
}

TLiveChanges::Mode TLiveChanges::mode() const
{
    // Checks wins whenever any table lacks events, even if others have them; both lists empty, as
    // on an embedded file, gives Off.
    if (!m_withoutEvents.isEmpty())
        return Mode::Checks;
    return m_withEvents.isEmpty() ? Mode::Off : Mode::Events;
}

QStringList TLiveChanges::tablesWithoutEvents() const
{
    return m_withoutEvents;
}

QStringList TLiveChanges::tablesWithTriggers() const
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    QStringList marks;
    // One placeholder per table, so PLAN and LIST give "IN (?, ?)", bound in the same order to
    // PLAN_CHANGED and LIST_CHANGED.
    for (qsizetype i = 0; i < m_tables.size(); ++i)
        marks.append(QStringLiteral("?"));
    query.prepare(QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS "
                                 "WHERE COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0 AND RDB$TRIGGER_NAME IN (%1)")
                      .arg(marks.join(QStringLiteral(", "))));
    for (const QString &table : m_tables)
        query.addBindValue(ChangeEvents::triggerName(table));
    QStringList tables;
    // A failed lookup returns no tables, which sends every table to the periodic check in start.
    if (!query.exec()) {
        qCWarning(lcLive).noquote() << "The triggers of" << m_connectionName
                                    << "could not be looked up:" << query.lastError().text();
        return tables;
    }
    while (query.next()) {
        const QString trigger = query.value(0).toString();
        // The suffix is cut by length: "PLAN_CHANGED" has 12 characters, less 8 for "_CHANGED",
        // leaves "PLAN".
        tables.append(trigger.left(trigger.size() - ChangeEvents::triggerName(QString()).size()));
    }
    return tables;
}

void TLiveChanges::subscribe(const QStringList &tables)
{
    if (!m_driver)
        return;
    const QStringList already = m_driver->subscribedToNotifications();
    for (const QString &table : tables) {
        const QString name = ChangeEvents::eventName(table);
        // An event already subscribed counts as success, so subscribing again after a reconnection
        // or a trigger arrival does not fail on names the driver still holds.
        if (already.contains(name) || m_driver->subscribeToNotification(name)) {
            if (!m_withEvents.contains(table))
                m_withEvents.append(table);
            m_withoutEvents.removeAll(table);
        } else {
            qCWarning(lcLive).noquote() << "Could not subscribe to" << name << "on" << m_connectionName << ":"
                                        << m_driver->lastError().text();
            // A table that fails to subscribe moves to the periodic check, keeping each table in
            // exactly one of the two lists.
            m_withEvents.removeAll(table);
            if (!m_withoutEvents.contains(table))
                m_withoutEvents.append(table);
        }
    }
    updateTimers();
}

bool TLiveChanges::subscribed() const
{
    if (!m_driver)
        return false;
    const QStringList now = m_driver->subscribedToNotifications();
    // With no subscribed tables this is true, so lookAtHealth does not take an empty list for a
    // lost subscription.
    return std::all_of(m_withEvents.begin(), m_withEvents.end(),
                       [&](const QString &table) { return now.contains(ChangeEvents::eventName(table)); });
}

void TLiveChanges::updateTimers()
{
    if (!m_started || !m_driver) {
        m_check.stop();
        m_health.stop();
        return;
    }
    if (m_withoutEvents.isEmpty())
        m_check.stop();
    else if (!m_check.isActive() || m_check.interval() != m_timing.checkMs)
        m_check.start(m_timing.checkMs);
    if (m_withEvents.isEmpty())
        m_health.stop();
    else if (!m_health.isActive() || m_health.interval() != m_timing.healthMs)
        m_health.start(m_timing.healthMs);
}

void TLiveChanges::notified(const QString &name)
{
    const QString prefix = ChangeEvents::eventName(QString());
    if (!name.startsWith(prefix))
        return;
    // "KOMPENDO_PLAN" gives "PLAN"; names for tables this object does not watch are ignored.
    const QString table = name.mid(prefix.size());
    if (m_tables.contains(table))
        collect({table});
}

void TLiveChanges::collect(const QStringList &tables)
{
    // The longest-wait clock starts with the first change of a batch only; announce empties
    // m_pending, so the next change starts a new batch.
    if (m_pending.isEmpty())
        m_firstPending.start();
    for (const QString &table : tables)
        m_pending.insert(table);
    // While paused, changes accumulate but no timer runs; the last Pause to end starts the
    // announcement.
    if (m_pauses > 0)
        return;
    // With the defaults (quiet 120, longest 1000), a change arriving 950 ms after the batch began
    // leaves 50, so the timer fires in 50 ms; past 1000 ms it fires at once.
    const qint64 left = qMax<qint64>(0, m_timing.longestWaitMs - m_firstPending.elapsed());
    m_announce.start(int(qMin<qint64>(m_timing.quietMs, left)));
}

void TLiveChanges::announce()
{
    if (m_pauses > 0 || m_pending.isEmpty())
        return;
    // m_pending is a set, so a table changed many times in a burst is announced once.
    QStringList tables(m_pending.begin(), m_pending.end());
    m_pending.clear();
    tables.sort();
    qCDebug(lcLive).noquote() << "Changed in" << m_connectionName << ":" << tables.join(QStringLiteral(", "));
    emit tablesChanged(tables);
}

// Tables without events are announced as changed; now and then it is looked whether their
// triggers have arrived.
void TLiveChanges::check()
{
    if (m_pauses > 0 || m_withoutEvents.isEmpty())
        return;
    if (m_watched && m_sinceTriggerLook.elapsed() >= m_timing.triggerLookMs) {
        m_sinceTriggerLook.restart();
        QStringList arrived;
        const QStringList announced = tablesWithTriggers();
        for (const QString &table : std::as_const(m_withoutEvents)) {
            if (announced.contains(table))
                arrived.append(table);
        }
        if (!arrived.isEmpty()) {
            qCInfo(lcLive).noquote() << "The database of" << m_connectionName << "now announces changes of"
                                     << arrived.join(QStringLiteral(", "));
            // subscribe moves the arrived tables out of m_withoutEvents before the collect below,
            // so they are no longer announced by the check.
            subscribe(arrived);
        }
    }
    collect(m_withoutEvents);
}

void TLiveChanges::lookAtHealth()
{
    if (m_pauses > 0 || m_withEvents.isEmpty())
        return;
    const QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
    if (!connection.isValid())
        return;
    // An open connection whose subscriptions are gone means it was opened anew elsewhere; changes
    // made meanwhile are unknown, hence every table is announced.
    if (connection.isOpen() && !subscribed()) {
        // Opened again by a command that found it broken: the old subscription went with it.
        qCInfo(lcLive).noquote() << "Connection" << m_connectionName << "was opened again; subscribing anew";
        subscribe(m_withEvents);
        collect(m_tables);
        emit resubscribed();
        return;
    }
    // Reconnects when the connection is closed or ServerAnswers reports false for it.
    if (!connection.isOpen() || !ServerAnswers(connection))
        reconnect();
}

void TLiveChanges::reconnect()
{
    QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
    try {
        Reconnect(connection, connection.lastError());
    } catch (const ConnectionLostError &) {
        return; // logged; the next look tries again
    }
    // Reached only after Reconnect returned without throwing ConnectionLostError; the fresh
    // attachment has no subscriptions, and what changed meanwhile is unknown.
    subscribe(m_withEvents);
    qCInfo(lcLive).noquote() << "Connection" << m_connectionName << "is back; its events are subscribed again";
    collect(m_tables);
    emit resubscribed();
}

TLiveChanges::Pause::Pause(TLiveChanges *changes) : m_changes(changes)
{
    // A null target is allowed and makes the pause do nothing.
    if (m_changes)
        ++m_changes->m_pauses;
}

TLiveChanges::Pause::Pause(Pause &&other) noexcept : m_changes(other.m_changes)
{
    // The source gives up its target, so only one destructor decrements the count.
    other.m_changes = nullptr;
}

TLiveChanges::Pause::~Pause()
{
    // Only the last pause to end goes on; a target destroyed meanwhile leaves the QPointer null
    // and nothing is done.
    if (!m_changes || --m_changes->m_pauses > 0)
        return;
    if (!m_changes->m_pending.isEmpty())
        m_changes->m_announce.start(0);
}
