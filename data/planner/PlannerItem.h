#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

class TDBDaySource;
class TPlannerAlarmHandler;

// What an alarm shows when it fires.
enum class TNotifyType { Subject = 0, Notes = 1, Message = 2 };

struct TPlannerAlarm
{
    bool Active = false;
    QString Message;
    // How long before the start the alarm fires, as a time of day (00:30 is thirty minutes).
    QTime TimeBefore = QTime(0, 0);
    TPlannerAlarmHandler *Handler = nullptr; // not owned
    TNotifyType NotifyType = TNotifyType::Subject;
};

// One event of the day view. Events exist only while their days are shown; the item source owns
// them and the table is the store.
class TPlannerItem
{
public:
    explicit TPlannerItem(TDBDaySource *source) : m_source(source) {}

    QString Key; // set once, when the row is inserted
    QDateTime Start;
    QDateTime End;
    QString Subject;
    QStringList Notes;
    TPlannerAlarm Alarm;
    // Of an occurrence of a recurring event: where the series' rule puts its start. Key is then
    // the series' key; the series itself is the item source's (TDBDaySource::series()).
    QDateTime OccurrenceStart;

    bool isOccurrence() const { return OccurrenceStart.isValid(); }

    TDBDaySource *source() const { return m_source; }
    // Writes the event back to its row.
    void Update();

    // The end the event is drawn with: never before its start.
    QDateTime shownEnd() const { return End < Start ? Start : End; }
    // Whether some part of [Start, End) lies in [from, to); an event of no length counts at its start.
    bool overlaps(const QDateTime &from, const QDateTime &to) const;

private:
    TDBDaySource *m_source;
};
