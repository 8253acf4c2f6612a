#pragma once

#include "DataSet.h"
#include "PlannerItem.h"
#include "Recurrence.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <exception>
#include <memory>
#include <vector>

// A store of an event found that another user changed or deleted its row since the days were
// read, or the event's row is not among the rows read: nothing was written. A row changed
// elsewhere has been read again, so that storing values once more puts them knowingly in place
// of that change; a single event's store reads the event again with it (eventReadAgain()).
class EventConflictError : public DbError
{
public:
    enum class Kind { Changed, Deleted, NotInList };
    enum class Event { AsGiven, ReadAgain };
    EventConflictError(Kind kind, const QString &subject, const QSqlError &cause = QSqlError(),
                       Event event = Event::AsGiven);
    Kind kind() const { return m_kind; }
    const QString &subject() const { return m_subject; }
    // Whether the event now shows its row as stored instead of the values the store tried.
    bool eventReadAgain() const { return m_event == Event::ReadAgain; }

private:
    Kind m_kind;
    QString m_subject;
    Event m_event;
};

// Whether the failure of a store left the event read again, holding what is stored now instead
// of what the store tried to write (another user changed its row meanwhile).
bool EventReadAgain(std::exception_ptr failure);

class TDBDaySource;

// What a delete took from the table, kept so that it can be put back as it was: the event's row of
// "PLAN" column by column (its key and alarm columns among them) and, for a series, its rule and
// exceptions.
struct TDeletedRow
{
    QVariantMap columns;
    QString rule; // empty for a single event
    QString exceptions;
};

// Holds an event of a day source while alive: an editor shows it or the mouse drags it.
class TEventHold
{
public:
    TEventHold(TDBDaySource *source, const TPlannerItem *item);
    ~TEventHold();
    TEventHold(const TEventHold &) = delete;
    TEventHold &operator=(const TEventHold &) = delete;
    const QString &key() const { return m_key; }

private:
    QPointer<TDBDaySource> m_source;
    QString m_key;
};

// Makes events of the rows of "PLAN" that overlap the days shown and writes events back through
// the dataset of its data source. The dataset reads one window of days at a time (parameters
// FIRSTDAY and DAYAFTER); moving the first day reads the new window.
class TDBDaySource : public QObject
{
    Q_OBJECT
public:
    // The days of a week; a source shows that many unless told otherwise (setDays()).
    static constexpr int Days = 7;
    // The longest span shown: six weeks, the most a month's grid needs.
    static constexpr int MaxDays = 42;

    explicit TDBDaySource(QObject *parent = nullptr);
    ~TDBDaySource() override;

    void setDataSource(TDataSource *source);
    TDataSource *dataSource() const { return m_source; }

    QDate day() const { return m_day; }
    // The first day shown (the time of day is dropped); rereads the events of the days shown.
    void setDay(const QDate &day);
    // How many days from the first are shown (1..MaxDays); takes effect with the next read
    // (setDay(), showOpenedDay(), reload()).
    void setDays(int days);
    int days() const { return m_days; }
    // Rereads the events of the days shown from the table.
    void reload();
    // Reads the days shown again after another user changed "PLAN", keeping what can be kept:
    // an event whose row is unchanged stays the same object as it was (the view keeps its
    // selection, an alarm that went off here stays off), an event whose row changed takes its
    // values, new rows become events and events whose row went are removed. Held events keep
    // their values: otherVersionFound() tells when their row changed or went. Throws DbError.
    void refresh();

    // An event that an editor shows or that is being dragged is held while that lasts (see
    // TEventHold); a store of it then still meets the check for others' changes.
    OtherVersion otherVersion(const TPlannerItem *item) const;
    // The held event takes its row's stored values, or, when the row was deleted elsewhere, the
    // event goes (itemAboutToBeRemoved; the pointer is invalid afterwards).
    void takeOtherVersion(TPlannerItem *item);
    // The event of the days shown with that key; nullptr when there is none.
    TPlannerItem *itemOfKey(const QString &key) const;
    // Gives the closed list the window of the days shown, so that whoever opens it reads those
    // days; showOpenedDay() then takes the rows it read instead of reading them again.
    void giveWindow();
    // As setDay(), without a second read when the list is open on the rows of giveWindow() for
    // that day and as many days.
    void showOpenedDay(const QDate &day);

    QDateTime windowStart() const;
    QDateTime windowEnd() const; // the start of the day after the last one shown

    const std::vector<std::unique_ptr<TPlannerItem>> &items() const { return m_items; }
    bool contains(const TPlannerItem *item) const;

    // Recurring events: the lists of the data module that read the series, change a series' row of
    // "PLAN" and its rule. Without them (a planner database without the rule table) every row is a
    // single event, as it always was.
    void setSeriesDataSets(TDataSet *seriesList, TDataSet *seriesEvent, TDataSet *seriesRule);
    bool hasSeries() const { return m_seriesList != nullptr; }
    // The series of an occurrence's key; null for a single event.
    const TSeries *series(const QString &key) const;

    // Store operations: each one reaches the table at once. They throw DbError, and
    // EventConflictError when another user changed or deleted the event meanwhile.
    TPlannerItem *insertItem(const QDateTime &start, const QDateTime &end, const QStringList &notes = {});
    // Stores the event: an event of newItem() gets its row now (and its key), any other one
    // writes its row. When another user changed the row meanwhile, the event is read again
    // (itemChanged) before EventConflictError is thrown; any other failure leaves it as given.
    // An occurrence changed on its own leaves its series: it becomes a single event with a key of
    // its own, and the series leaves that occurrence out.
    void updateItem(TPlannerItem *item);
    // Deletes the row and then the event; the pointer is invalid afterwards. An occurrence is left
    // out of its series; the series stays. An event of newItem() that was never stored only leaves
    // the view.
    void deleteItem(TPlannerItem *item);
    // Stores the event's values for its whole series with the given rule (an empty rule makes it a
    // single event again); a single event with a rule becomes a series. The series' first occurrence
    // moves as far as the occurrence was moved. The events shown are then out of date: the caller
    // reads the days again (reload()).
    void updateSeries(TPlannerItem *item, const QString &rule);
    // Deletes the series of the occurrence, its row and its rule; the caller reads the days again.
    void deleteSeries(TPlannerItem *item);

    // The stored row of the event (of an occurrence: its series' row and rule), read before a delete
    // so that restoreRow() can put it back.
    TDeletedRow storedRow(const TPlannerItem *item);
    // Inserts the row again under its own key, with every column as it was, and a series' rule with
    // it. A single event that falls into the days shown is shown again and returned; a series makes
    // the caller read the days again (nullptr). Throws DbError (a row with that key exists again).
    TPlannerItem *restoreRow(const TDeletedRow &deleted);
    // Takes an occurrence left out of its series (deleteItem()) back into it: its exception goes from
    // the rule's row and the occurrence is shown again. EventConflictError when the series is gone.
    TPlannerItem *restoreOccurrence(const TPlannerItem &occurrence);

    // A new event shown over [start, end) without a row yet (its key is empty): its first store
    // inserts the row, so that an event the user abandons never reaches the table, even when
    // the database cannot be reached to delete it.
    TPlannerItem *newItem(const QDateTime &start, const QDateTime &end);

    // The length in characters of a text column of "PLAN"; 0 when it has none or is unknown.
    int textLength(const QString &column) const;

    // Row and event mapping of the columns the source itself does not know.
    static void readStandardFields(const TDataSet &fields, TPlannerItem &item);
    static void writeStandardFields(const TPlannerItem &item, TDataSet &fields);
    static QStringList notesFromText(const QString &text);
    static QString notesToText(const QStringList &lines);

signals:
    // The remaining columns of the current row go into the event, and back (direct connections).
    void fieldsToItem(TDBDaySource *sender, TDataSet *fields, TPlannerItem *item);
    void itemToFields(TDBDaySource *sender, TDataSet *fields, TPlannerItem *item);
    // The events were read again (all pointers to the old ones are gone).
    void itemsReset();
    // One event changed, appeared or is about to go.
    void itemChanged(TPlannerItem *item);
    void itemAdded(TPlannerItem *item);
    void itemAboutToBeRemoved(TPlannerItem *item);
    // Another user changed or deleted the row of a held event.
    void otherVersionFound(TPlannerItem *item, OtherVersion kind);

private:
    friend class TEventHold;
    void hold(const QString &key);
    void release(const QString &key);
    TDataSet *dataSet() const;
    void watchList(TDataSet *data);
    // Makes the events match the list's rows again without reading anything.
    void mergeRows(const QHash<QString, bool> &alarmWasActive, const QString &taken = QString());
    QHash<QString, bool> alarmStates() const;
    static bool sameEvent(const TPlannerItem &a, const TPlannerItem &b);
    void locateRow(const TPlannerItem &item) const;
    void insertRow(TPlannerItem &item);
    void insertSeries(TPlannerItem &item, const QString &rule);

    QPointer<TDataSource> m_source;
    // Takes the list's rows as the events shown, reading them first if asked to.
    void refill(bool readAgain);
    void takeRows(TDataSet &data);
    void readSeries();
    void takeOccurrences(TDataSet &data, const TSeries &series);
    void storeExceptions(const TSeries &series);
    void storeRule(const QString &key, const QString &rule, const QList<QDateTime> &exceptions);
    void openSeriesRow(TDataSet &data, const QString &key, const QString &subject) const;
    void removeItem(TPlannerItem *item);

    QPointer<TDataSet> m_seriesList;
    QPointer<TDataSet> m_seriesEvent;
    QPointer<TDataSet> m_seriesRule;
    QHash<QString, TSeries> m_series; // the series that reach into the days shown, by key

    QHash<QString, int> m_held; // key -> holds
    QPointer<TDataSet> m_watchedList;
    QDate m_day;
    int m_days = Days;
    // The window the list was last given.
    QDateTime m_windowGiven;
    QDateTime m_windowGivenEnd;
    std::vector<std::unique_ptr<TPlannerItem>> m_items;
};
