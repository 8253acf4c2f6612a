#pragma once

#include "DataSet.h"
#include "PlannerItem.h"

#include <QDate>
#include <QObject>
#include <QPointer>

#include <exception>
#include <memory>
#include <vector>

// A store of an event found that another user changed or deleted its row since the days were
// read, or the event's row is not among the rows read: nothing was written. A row changed
// elsewhere has been read again, and the event with it (it shows what is stored), so that
// storing values once more puts them knowingly in place of that change.
class EventConflictError : public DbError
{
public:
    enum class Kind { Changed, Deleted, NotInList };
    EventConflictError(Kind kind, const QString &subject, const QSqlError &cause = QSqlError());
    Kind kind() const { return m_kind; }
    const QString &subject() const { return m_subject; }

private:
    Kind m_kind;
    QString m_subject;
};

// Whether the failure of a store left the event read again, holding what is stored now instead
// of what the store tried to write (another user changed its row meanwhile).
bool EventReadAgain(std::exception_ptr failure);

// Makes events of the rows of "PLAN" that overlap the days shown and writes events back through
// the dataset of its data source. The dataset reads one window of days at a time (parameters
// FIRSTDAY and DAYAFTER); moving the first day reads the new window.
class TDBDaySource : public QObject
{
    Q_OBJECT
public:
    static constexpr int Days = 7;

    explicit TDBDaySource(QObject *parent = nullptr);
    ~TDBDaySource() override;

    void setDataSource(TDataSource *source);
    TDataSource *dataSource() const { return m_source; }

    QDate day() const { return m_day; }
    // The first day shown (the time of day is dropped); rereads the events of the seven days.
    void setDay(const QDate &day);
    // Rereads the events of the days shown from the table.
    void reload();
    // Gives the closed list the window of the days shown, so that whoever opens it reads those
    // days; showOpenedDay() then takes the rows it read instead of reading them again.
    void giveWindow();
    // As setDay(), without a second read when the list is open on the rows of giveWindow() for
    // that day.
    void showOpenedDay(const QDate &day);

    QDateTime windowStart() const;
    QDateTime windowEnd() const; // the start of the day after the last one shown

    const std::vector<std::unique_ptr<TPlannerItem>> &items() const { return m_items; }
    bool contains(const TPlannerItem *item) const;

    // Store operations: each one reaches the table at once. They throw DbError, and
    // EventConflictError when another user changed or deleted the event meanwhile.
    TPlannerItem *insertItem(const QDateTime &start, const QDateTime &end, const QStringList &notes = {});
    // Stores the event: an event of newItem() gets its row now (and its key), any other one
    // writes its row. When another user changed the row meanwhile, the event is read again
    // (itemChanged) before EventConflictError is thrown; any other failure leaves it as given.
    void updateItem(TPlannerItem *item);
    // Deletes the row and then the event; the pointer is invalid afterwards. An event of
    // newItem() that was never stored only leaves the view.
    void deleteItem(TPlannerItem *item);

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

private:
    TDataSet *dataSet() const;
    void locateRow(const TPlannerItem &item) const;
    void insertRow(TPlannerItem &item);
    void forget(TPlannerItem *item);

    QPointer<TDataSource> m_source;
    // Takes the list's rows as the events shown, reading them first if asked to.
    void refill(bool readAgain);
    void takeRows(TDataSet &data);

    QDate m_day;
    QDateTime m_windowGiven; // the start of the window the list was last given
    std::vector<std::unique_ptr<TPlannerItem>> m_items;
};
