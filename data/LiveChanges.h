#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

class QSqlDriver;

// What the databases announce: each table that the programs show has an AFTER INSERT OR UPDATE
// OR DELETE trigger <TABLE>_CHANGED posting the event KOMPENDO_<TABLE>; the server delivers it
// once for each committed transaction that changed the table to every attachment that
// subscribed to it. Table names here are upper case, as the database stores them.
namespace ChangeEvents {

QStringList docsTables(); // KATEGORIE, TREE2, KOMPO, MYDOCS
QStringList plannerTables(); // PLAN, LIST
QStringList registerTables(); // KLIENCI, PRACOWNICY, SPOZNIENIA, L4, URLOPY, AKTA, ZATRUDNIENIE, DZIECI, MYDOC

QString eventName(const QString &table);
QString triggerName(const QString &table);

} // namespace ChangeEvents

// Other desktops' changes of the tables of one database connection, announced as they are
// committed. On a connection to a server it subscribes to the tables' events; an embedded file
// is used by this process alone and is never watched. Changes are collected over a burst (a
// colleague importing thousands of files, deleting a week of events) and announced together:
// once the events have stopped for a moment, or at the latest a second after the first one.
//
// A database that lacks some of the triggers (made by an earlier version and not upgraded yet)
// gets a periodic check instead for those tables: they are announced as changed every few
// seconds, and whoever shows them reads them again and shows only what differs. Whether the
// triggers have arrived meanwhile (the administrator ran the upgrade) is looked at now and then.
//
// The subscription dies with the attachment: when the connection was opened again (by a command
// that found it broken) or the server no longer answers, it is opened again here and subscribed
// anew, and every table is announced as changed, since what happened meanwhile is unknown.
class TLiveChanges : public QObject
{
    Q_OBJECT
public:
    enum class Mode {
        Off, // embedded file, or a driver without events: nothing to watch
        Events, // every table announced by its event
        Checks, // some tables (tablesWithoutEvents) announced by the periodic check
    };
    Q_ENUM(Mode)

    struct Timing
    {
        int quietMs = 120; // a burst has ended when no event came for this long
        int longestWaitMs = 1000; // ... or this long after its first event
        int checkMs = 5000; // the periodic check of tables without events
        int triggerLookMs = 60000; // how often the check looks whether the triggers arrived
        int healthMs = 5000; // how often the subscription and the server are looked at
    };

    TLiveChanges(const QString &connectionName, const QStringList &tables, QObject *parent = nullptr);
    ~TLiveChanges() override;

    // Decides the mode and subscribes; call once the connection is open. A failure is logged and
    // leaves the tables to the periodic check; nothing is thrown.
    void start();
    void setTiming(const Timing &timing);

    Mode mode() const;
    QString connectionName() const { return m_connectionName; }
    const QStringList &tables() const { return m_tables; }
    // Tables of a server database that have no trigger announcing their changes.
    QStringList tablesWithoutEvents() const;

    // While a pause lives, changes are collected but not announced, and the connection is left
    // alone (no reconnection, no periodic check): an operation of this program is in the middle
    // of a transaction on it. What was collected is announced when the last pause ends.
    class Pause
    {
    public:
        explicit Pause(TLiveChanges *changes);
        ~Pause();
        Pause(Pause &&other) noexcept;
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;
        Pause &operator=(Pause &&) = delete;

    private:
        QPointer<TLiveChanges> m_changes;
    };
    [[nodiscard]] Pause pause() { return Pause(this); }

signals:
    // Tables (upper case) that changed since the last announcement.
    void tablesChanged(const QStringList &tables);
    // The events were subscribed again after the connection was opened anew.
    void resubscribed();

private:
    QSqlDriver *driver() const;
    bool serverConnection() const;
    QStringList tablesWithTriggers() const;
    void subscribe(const QStringList &tables);
    bool subscribed() const;
    void notified(const QString &name);
    void collect(const QStringList &tables);
    void announce();
    void check();
    void lookAtHealth();
    void reconnect();
    void updateTimers();

    QString m_connectionName;
    QStringList m_tables;
    QStringList m_withEvents; // subscribed tables
    QStringList m_withoutEvents; // tables of the periodic check
    bool m_started = false;
    bool m_watched = false; // a server connection with events
    Timing m_timing;
    QPointer<QSqlDriver> m_driver;

    QSet<QString> m_pending;
    QElapsedTimer m_firstPending;
    QTimer m_announce;
    QTimer m_check;
    QElapsedTimer m_sinceTriggerLook;
    QTimer m_health;
    int m_pauses = 0;
};
