/*
 * Keeps the planner items for a window of days in step with database data sets, owning each item.
 * refill reads the series first, expanding each into occurrences in the window, and then the plain
 * rows, skipping each row a series already stands for. refresh, release and takeOtherVersion merge
 * rows read again into the existing item objects, so the view's pointers stay valid. Writes go
 * through TPendingRow, and row conflicts are raised as EventConflictError. Every item read or
 * written passes through fieldsToItem and itemToFields, and per-key hold counts keep an event's
 * values while its row is read again.
 */
#include "ItemSource.h"

#include "DataSet.h"
#include "Database.h"
#include "Logging.h"
#include "WallClock.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

#include <QHash>

#include <algorithm>
#include <stdexcept>

namespace {

// Column names shared by the day list, the series event list and the rule list. The key column
// ties a series' row to its rule row, and each occurrence carries its series' key.
const QString FieldKey = QStringLiteral("KEY");
const QString FieldStart = QStringLiteral("STARTTIME");
const QString FieldEnd = QStringLiteral("ENDTIME");
const QString FieldSubject = QStringLiteral("SUBJECT");
const QString FieldNotes = QStringLiteral("NOTES");
const QString FieldRule = QStringLiteral("RRULE");
const QString FieldExceptions = QStringLiteral("EXDATE");

// A new event's key: a GUID as 38 characters, braces and upper-case hexadecimal digits.
QString newGuidText()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QSqlError withoutRow()
{
    return QSqlError(QStringLiteral("the event's row is not among the rows read"), QString(),
                     QSqlError::StatementError);
}

} // namespace

// A conflict raised without a database error gets withoutRow's statement error instead, so the
// DbError base always holds a valid error.
EventConflictError::EventConflictError(Kind kind, const QString &subject, const QSqlError &cause, Event event)
    : DbError(cause.isValid() ? cause : withoutRow()), m_kind(kind), m_subject(subject), m_event(event)
{}

// Rethrowing is how the stored exception's type is tested. Any failure that is not an
// EventConflictError gives false.
bool EventReadAgain(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EventConflictError &conflict) {
        return conflict.eventReadAgain();
    } catch (...) {
        return false;
    }
}

bool TPlannerItem::overlaps(const QDateTime &from, const QDateTime &to) const
{
    // An event with a length counts when any part of it lies in [from, to), so 10:00–11:00 does
    // not overlap a range starting at 11:00. A zero-length or backward event counts by its start
    // alone.
    if (End > Start)
        return Start < to && End > from;
    return Start >= from && Start < to;
}

void TPlannerItem::Update()
{
    // All the work and every exception come from the source's updateItem.
    m_source->updateItem(this);
}

// The window starts on today until setDay or showOpenedDay moves it.
TDBDaySource::TDBDaySource(QObject *parent) : QObject(parent), m_day(QDate::currentDate()) {}

TDBDaySource::~TDBDaySource() = default;

void TDBDaySource::setDataSource(TDataSource *source)
{
    m_source = source;
}

TDataSet *TDBDaySource::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

QDateTime TDBDaySource::windowStart() const
{
    return m_day.startOfDay();
}

QDateTime TDBDaySource::windowEnd() const
{
    // The end is exclusive: a Monday with 7 days ends at the next Monday's 00:00.
    return m_day.addDays(m_days).startOfDay();
}

void TDBDaySource::setDays(int days)
{
    // For example, 0 becomes 1 and anything above MaxDays becomes MaxDays.
    m_days = qBound(1, days, MaxDays);
}

void TDBDaySource::setDay(const QDate &day)
{
    m_day = day;
    // Unlike showOpenedDay, this always reads the rows again.
    reload();
}

void TDBDaySource::giveWindow()
{
    if (TDataSet *data = dataSet()) {
        data->setParam(QStringLiteral("FIRSTDAY"), windowStart());
        data->setParam(QStringLiteral("DAYAFTER"), windowEnd());
        // The window handed to the data set is recorded, so showOpenedDay can tell whether the
        // rows already read cover the current window.
        m_windowGiven = windowStart();
        m_windowGivenEnd = windowEnd();
    }
}

void TDBDaySource::showOpenedDay(const QDate &day)
{
    m_day = day;
    TDataSet *data = dataSet();
    // Rows are read again only when there is no open data set or the window differs from the one
    // the rows were read for. Otherwise the items are rebuilt from the rows already read.
    refill(!data || !data->isActive() || m_windowGiven != windowStart() || m_windowGivenEnd != windowEnd());
}

void TDBDaySource::reload()
{
    refill(true);
}

void TDBDaySource::watchList(TDataSet *data)
{
    // Connecting only once per data set, and disconnecting the previous one, keeps each signal
    // from arriving twice.
    if (m_watchedList == data)
        return;
    if (m_watchedList)
        disconnect(m_watchedList, &TDataSet::otherVersionFound, this, nullptr);
    m_watchedList = data;
    if (data)
        connect(data, &TDataSet::otherVersionFound, this, [this](const QVariant &key, OtherVersion kind) {
            // A key with no item in the list is ignored, and for a series key the first of its
            // occurrences is reported.
            if (TPlannerItem *item = itemOfKey(key.toString()))
                emit otherVersionFound(item, kind);
        });
}

TPlannerItem *TDBDaySource::itemOfKey(const QString &key) const
{
    // Linear search; the first item with that key wins.
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto &own) { return own->Key == key; });
    return found == m_items.end() ? nullptr : found->get();
}

void TDBDaySource::refresh()
{
    TDataSet *data = dataSet();
    if (!data || !data->isActive())
        return;
    watchList(data);
    // The alarm states are taken before refresh so that mergeRows can compare against the rows as
    // they were.
    const QHash<QString, bool> alarms = alarmStates();
    // The items are merged only when refresh reports that it read the rows.
    if (data->refresh())
        mergeRows(alarms);
}

// Whether each row has its alarm on, to tell an alarm that went off here from one switched off.
QHash<QString, bool> TDBDaySource::alarmStates() const
{
    // Maps each row's key to whether its alarm column is 1.
    QHash<QString, bool> active;
    if (TDataSet *data = dataSet()) {
        for (int row = 0; row < data->recordCount(); ++row)
            active.insert(data->valueAt(row, FieldKey).toString(),
                          data->valueAt(row, QStringLiteral("ALARM_F_AKTYWNY")).toInt() == 1);
    }
    return active;
}

bool TDBDaySource::sameEvent(const TPlannerItem &a, const TPlannerItem &b)
{
    // Key and OccurrenceStart are not compared. Only what the view shows decides whether
    // itemChanged is sent.
    return a.Start == b.Start && a.End == b.End && a.Subject == b.Subject && a.Notes == b.Notes
        && a.Alarm.Active == b.Alarm.Active && a.Alarm.Message == b.Alarm.Message
        && a.Alarm.TimeBefore == b.Alarm.TimeBefore;
}

// Rebuilds m_items from the current rows while reusing the object already shown for each key, so
// pointers held elsewhere survive. Removals are signalled first, then additions and changes, once
// the list is complete.
void TDBDaySource::mergeRows(const QHash<QString, bool> &alarmWasActive, const QString &taken)
{
    TDataSet &data = *dataSet();
    // Matched entries are moved back out of before and leave empty pointers there. Whatever is
    // left over afterwards had no row.
    std::vector<std::unique_ptr<TPlannerItem>> before = std::move(m_items);
    m_items.clear();
    QList<TPlannerItem *> added, changed;
    for (int row = 0; row < data.recordCount(); ++row) {
        data.setCurrentRow(row);
        // A series' row is its first occurrence; the series has made its occurrences already.
        if (m_series.contains(data.value(FieldKey).toString()))
            continue;
        auto fresh = std::make_unique<TPlannerItem>(this);
        readStandardFields(data, *fresh);
        emit fieldsToItem(this, &data, fresh.get());
        // Only non-occurrence items are matched by key, since occurrences share their series' key.
        const auto old = std::find_if(before.begin(), before.end(), [&](const auto &item) {
            return item && !item->isOccurrence() && item->Key == fresh->Key;
        });
        if (old == before.end()) {
            added.append(fresh.get());
            m_items.push_back(std::move(fresh));
            continue;
        }
        std::unique_ptr<TPlannerItem> item = std::move(*old);
        // A held event keeps its own values and is not reported as changed, except for the key
        // whose other version is being taken.
        if (!m_held.contains(item->Key) || item->Key == taken) {
            // An alarm that went off here stays off while its row still has it on for that time.
            const bool wentOff = alarmWasActive.value(item->Key) && !item->Alarm.Active;
            if (wentOff && fresh->Alarm.Active && fresh->Start == item->Start
                && fresh->Alarm.TimeBefore == item->Alarm.TimeBefore)
                fresh->Alarm.Active = false;
            if (!sameEvent(*item, *fresh)) {
                *item = *fresh;
                changed.append(item.get());
            }
        }
        m_items.push_back(std::move(item));
    }
    for (auto &gone : before) {
        // Occurrences come from their series, not from rows; a new event has no row yet.
        if (gone && (gone->isOccurrence() || gone->Key.isEmpty())) {
            m_items.push_back(std::move(gone));
            continue;
        }
        if (gone) {
            // The signal comes before the object is destroyed, so listeners can drop their
            // pointers.
            emit itemAboutToBeRemoved(gone.get());
            gone.reset();
        }
    }
    for (TPlannerItem *item : std::as_const(added))
        emit itemAdded(item);
    for (TPlannerItem *item : std::as_const(changed))
        emit itemChanged(item);
}

// Holds are counted per key, so each hold needs its own release. An empty key or a missing data
// set does nothing.
void TDBDaySource::hold(const QString &key)
{
    TDataSet *data = dataSet();
    if (!data || key.isEmpty())
        return;
    watchList(data);
    ++m_held[key];
    // The data set is asked to hold the row on every hold, not only on the first one.
    data->holdRow(key);
}

void TDBDaySource::release(const QString &key)
{
    const auto found = m_held.find(key);
    // Releasing a key that is not held does nothing.
    if (found == m_held.end())
        return;
    if (--found.value() == 0)
        m_held.erase(found);
    TDataSet *data = dataSet();
    if (!data)
        return;
    // The states are taken before the row is released, because the release may bring in another
    // version of the row.
    const QHash<QString, bool> alarms = alarmStates();
    data->releaseRow(key);
    // The event shows its row again: the other user's version, or the row as read again after a
    // refused store.
    if (!m_held.contains(key))
        mergeRows(alarms);
}

OtherVersion TDBDaySource::otherVersion(const TPlannerItem *item) const
{
    TDataSet *data = dataSet();
    // Without a data set or an item there is never another version.
    return data && item ? data->otherVersion(item->Key) : OtherVersion::None;
}

void TDBDaySource::takeOtherVersion(TPlannerItem *item)
{
    TDataSet *data = dataSet();
    // Nothing happens when there is no other version to take.
    if (!data || !item || data->otherVersion(item->Key) == OtherVersion::None)
        return;
    const QString key = item->Key;
    // The states are read before the other version replaces the row.
    const QHash<QString, bool> alarms = alarmStates();
    data->takeOtherVersion(key);
    mergeRows(alarms, key); // the event takes its row's values though it is held
}

// Holds the event's key for the object's lifetime and releases it in the destructor. A null item
// gives an empty key, which hold ignores and release does not find, and a null source does
// nothing.
TEventHold::TEventHold(TDBDaySource *source, const TPlannerItem *item)
    : m_source(source), m_key(item ? item->Key : QString())
{
    if (m_source)
        m_source->hold(m_key);
}

TEventHold::~TEventHold()
{
    if (m_source)
        m_source->release(m_key);
}

void TDBDaySource::refill(bool readAgain)
{
    // Old items and series are dropped before reading, so a failed read leaves the list empty.
    m_items.clear();
    m_series.clear();
    TDataSet *data = dataSet();
    if (data)
        try {
            if (readAgain) {
                // The data set is closed before the window parameters change, and opened again so
                // the new window applies.
                data->close();
                giveWindow();
                data->open();
            }
            // Series come first so that takeRows can skip their rows.
            readSeries();
            takeRows(*data);
        } catch (...) {
            // The view must let go of the old events even when the new ones could not be read.
            emit itemsReset();
            throw;
        }
    emit itemsReset();
}

void TDBDaySource::takeRows(TDataSet &data)
{
    // Each row whose key is not a known series becomes one item.
    for (data.first(); !data.eof(); data.next()) {
        // A series' row is its first occurrence; the series has made its occurrences already.
        if (m_series.contains(data.value(FieldKey).toString()))
            continue;
        auto item = std::make_unique<TPlannerItem>(this);
        readStandardFields(data, *item);
        emit fieldsToItem(this, &data, item.get());
        m_items.push_back(std::move(item));
    }
}

void TDBDaySource::setSeriesDataSets(TDataSet *seriesList, TDataSet *seriesEvent, TDataSet *seriesRule)
{
    // Any of these may be null. readSeries then reads no series, and the methods that write series
    // throw logic_error.
    m_seriesList = seriesList;
    m_seriesEvent = seriesEvent;
    m_seriesRule = seriesRule;
}

const TSeries *TDBDaySource::series(const QString &key) const
{
    const auto found = m_series.constFind(key);
    // The pointer points into m_series and stays usable only until m_series changes, for example
    // on the next refill.
    return found == m_series.constEnd() ? nullptr : &found.value();
}

// The series that start before the end of the days shown; those with a rule that libical cannot
// read stay single events (their row is read as one).
void TDBDaySource::readSeries()
{
    if (!m_seriesList)
        return;
    TDataSet &data = *m_seriesList;
    data.close();
    // Only the window's end is given, so series that started long before the window are read too.
    data.setParam(QStringLiteral("DAYAFTER"), windowEnd());
    data.open();
    for (data.first(); !data.eof(); data.next()) {
        TSeries series;
        series.Key = data.value(FieldKey).toString();
        series.Rule = data.value(FieldRule).toString();
        series.Exceptions = TSeries::exceptionsFromText(data.value(FieldExceptions).toString());
        series.Start = WallClock::valid(data.value(FieldStart).toDateTime());
        series.End = WallClock::valid(data.value(FieldEnd).toDateTime());
        // Such a series is not entered in m_series, so takeRows reads its row as a single event.
        if (!TSeries::isValidRule(series.Rule) || !series.Start.isValid())
            continue;
        takeOccurrences(data, series);
        // The series is entered after its occurrences, the order that readSeries's own comment
        // relies on.
        m_series.insert(series.Key, series);
    }
}

void TDBDaySource::takeOccurrences(TDataSet &data, const TSeries &series)
{
    // Each occurrence copies the series row's fields before its own times replace Start and End.
    // fieldsToItem then sees the occurrence's times. OccurrenceStart records which occurrence it
    // is.
    for (const QDateTime &start : series.occurrences(windowStart(), windowEnd())) {
        auto item = std::make_unique<TPlannerItem>(this);
        readStandardFields(data, *item);
        item->Start = start;
        item->End = series.occurrenceEnd(start);
        item->OccurrenceStart = start;
        emit fieldsToItem(this, &data, item.get());
        m_items.push_back(std::move(item));
    }
}

bool TDBDaySource::contains(const TPlannerItem *item) const
{
    // Matches by pointer identity, not by key.
    return std::any_of(m_items.begin(), m_items.end(), [item](const auto &own) { return own.get() == item; });
}

// The row is stored before the item joins the list. If insertRow throws, the new item is destroyed
// and nothing is signalled.
TPlannerItem *TDBDaySource::insertItem(const QDateTime &start, const QDateTime &end, const QStringList &notes)
{
    auto item = std::make_unique<TPlannerItem>(this);
    item->Start = WallClock::valid(start);
    item->End = WallClock::valid(end);
    item->Notes = notes;
    insertRow(*item);
    TPlannerItem *added = item.get();
    m_items.push_back(std::move(item));
    emit itemAdded(added);
    return added;
}

// The item gets no key and no row until updateItem stores it, and mergeRows keeps it meanwhile.
TPlannerItem *TDBDaySource::newItem(const QDateTime &start, const QDateTime &end)
{
    auto item = std::make_unique<TPlannerItem>(this);
    item->Start = WallClock::valid(start);
    item->End = WallClock::valid(end);
    TPlannerItem *added = item.get();
    m_items.push_back(std::move(item));
    emit itemAdded(added);
    return added;
}

void TDBDaySource::insertRow(TPlannerItem &item)
{
    TDataSet *data = dataSet();
    if (!data)
        throw std::logic_error("day source without a dataset");
    // The key is set before the row is written, so itemToFields already sees it.
    item.Key = newGuidText();
    try {
        TPendingRow row(*data, TPendingRow::Start::NewRow);
        data->setValue(FieldKey, item.Key);
        writeStandardFields(item, *data);
        emit itemToFields(this, data, &item);
        row.store();
    } catch (...) {
        item.Key.clear(); // still without a row
        throw;
    }
}

// Besides checking that the row exists, locate makes it the data set's current row, which
// updateItem and deleteItem then edit or remove.
void TDBDaySource::locateRow(const TPlannerItem &item) const
{
    TDataSet *data = dataSet();
    if (!data || !data->locate(FieldKey, item.Key))
        throw EventConflictError(EventConflictError::Kind::NotInList, item.Subject);
}

void TDBDaySource::updateItem(TPlannerItem *item)
{
    // Editing one occurrence detaches it. Moving a Tuesday occurrence makes a new row with a new
    // key, and the series gets an exception at the Tuesday's original start.
    if (item->isOccurrence()) {
        auto found = m_series.find(item->Key);
        if (found == m_series.end())
            throw EventConflictError(EventConflictError::Kind::NotInList, item->Subject);
        TDataSet *data = dataSet();
        if (!data)
            throw std::logic_error("day source without a dataset");
        // The occurrence first becomes an event of its own, then leaves the series: a failure in
        // between must not lose it.
        TPlannerItem single = *item;
        single.Key = newGuidText();
        single.OccurrenceStart = QDateTime();
        single.Start = WallClock::valid(single.Start);
        single.End = WallClock::valid(single.End);
        {
            TPendingRow row(*data, TPendingRow::Start::NewRow);
            data->setValue(FieldKey, single.Key);
            writeStandardFields(single, *data);
            emit itemToFields(this, data, &single);
            row.store();
        }
        TSeries changed = found.value();
        // The exception is the occurrence's original start, not its edited one.
        changed.Exceptions.append(item->OccurrenceStart);
        try {
            storeExceptions(changed);
        } catch (...) {
            // If the exception cannot be stored, the new row is removed so the occurrence does not
            // appear twice.
            if (data->locate(FieldKey, single.Key))
                data->remove();
            throw;
        }
        // m_series and the item change only after both stores succeed. The item object becomes the
        // single event, so its address stays the same.
        found.value() = changed;
        *item = single;
        emit itemChanged(item);
        return;
    }
    // Times are made valid before any path writes them.
    item->Start = WallClock::valid(item->Start);
    item->End = WallClock::valid(item->End);
    // An event from newItem has no row yet, so the update inserts one.
    if (item->Key.isEmpty()) {
        insertRow(*item);
        emit itemChanged(item);
        return;
    }
    locateRow(*item);
    TDataSet *data = dataSet();
    try {
        // This edits the row that locateRow made current.
        TPendingRow row(*data, TPendingRow::Start::EditCurrent);
        writeStandardFields(*item, *data);
        emit itemToFields(this, data, item);
        row.store();
    } catch (const RowConflictError &conflict) {
        // A deleted row is not read again; the conflict is raised at once.
        if (conflict.kind() == RowConflictError::Kind::Deleted)
            throw EventConflictError(EventConflictError::Kind::Deleted, item->Subject, conflict.error());
        // The row and the event are read again, held or not: the event shows what is stored, and
        // a store once more (the event window's values) knowingly replaces the other user's change.
        const QString subject = item->Subject;
        // The item takes the stored values and the view is told before ReadAgain is thrown, so
        // EventReadAgain can report it to the caller.
        data->refreshRow();
        if (!data->locate(FieldKey, item->Key))
            throw EventConflictError(EventConflictError::Kind::Changed, subject, conflict.error());
        readStandardFields(*data, *item);
        emit fieldsToItem(this, data, item);
        emit itemChanged(item);
        throw EventConflictError(EventConflictError::Kind::Changed, subject, conflict.error(),
                                 EventConflictError::Event::ReadAgain);
    }
    emit itemChanged(item);
}

void TDBDaySource::deleteItem(TPlannerItem *item)
{
    // Deleting an occurrence only stores an exception; the series row remains.
    if (item->isOccurrence()) {
        auto found = m_series.find(item->Key);
        if (found == m_series.end())
            throw EventConflictError(EventConflictError::Kind::NotInList, item->Subject);
        TSeries changed = found.value();
        changed.Exceptions.append(item->OccurrenceStart);
        storeExceptions(changed);
        found.value() = changed;
    } else if (!item->Key.isEmpty()) {
        locateRow(*item);
        dataSet()->remove();
    }
    // Any throw above leaves the item in the list.
    removeItem(item);
}

void TDBDaySource::removeItem(TPlannerItem *item)
{
    // The signal comes before erasing, because erasing destroys the item.
    emit itemAboutToBeRemoved(item);
    const auto found
        = std::find_if(m_items.begin(), m_items.end(), [item](const auto &own) { return own.get() == item; });
    if (found != m_items.end())
        m_items.erase(found);
}

// Opens the one-row list on the row of that key; the row gone means another user deleted it.
void TDBDaySource::openSeriesRow(TDataSet &data, const QString &key, const QString &subject) const
{
    data.close();
    data.setParam(QStringLiteral("KEY"), key);
    data.open();
    // Reaching here means the list is open on that row.
    if (data.eof() && data.recordCount() == 0)
        throw EventConflictError(EventConflictError::Kind::Deleted, subject);
}

void TDBDaySource::storeExceptions(const TSeries &series)
{
    // Only the exceptions change; the rule text is stored as it is.
    if (!m_seriesRule)
        throw std::logic_error("day source without the series' lists");
    storeRule(series.Key, series.Rule, series.Exceptions);
}

// Writes the rule row of the key: inserted when there is none, deleted for an empty rule.
void TDBDaySource::storeRule(const QString &key, const QString &rule, const QList<QDateTime> &exceptions)
{
    TDataSet &data = *m_seriesRule;
    data.close();
    data.setParam(QStringLiteral("KEY"), key);
    data.open();
    // The rule list is open on the key, so existence decides between editing the row and inserting
    // one.
    const bool exists = data.recordCount() > 0;
    if (rule.isEmpty()) {
        if (exists)
            data.remove();
        return;
    }
    const QString exceptionsText = TSeries::exceptionsText(exceptions);
    TPendingRow row(data, exists ? TPendingRow::Start::EditCurrent : TPendingRow::Start::NewRow);
    if (!exists)
        data.setValue(FieldKey, key);
    data.setValue(FieldRule, rule);
    // An empty exception list is stored as NULL, not as an empty text.
    data.setValue(FieldExceptions, exceptionsText.isEmpty() ? QVariant() : QVariant(exceptionsText));
    try {
        row.store();
    } catch (const RowConflictError &conflict) {
        // Row conflicts become event conflicts here, carrying the key in the subject's place.
        throw EventConflictError(conflict.kind() == RowConflictError::Kind::Deleted ? EventConflictError::Kind::Deleted
                                                                                    : EventConflictError::Kind::Changed,
                                 key, conflict.error());
    }
}

namespace {

QDateTime clockReading(const QDateTime &local)
{
    // Gives the local date and time read as UTC, so that differences are clock differences,
    // unaffected by clock changes.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QDateTime shiftedOnTheClock(const QDateTime &local, qint64 seconds)
{
    // For example, 09:00 plus 3600 s gives 10:00 on the clock, even on a day the clocks change.
    // WallClock::at then turns it back into a local time.
    const QDateTime moved = clockReading(local).addSecs(seconds);
    return WallClock::at(moved.date(), moved.time());
}

} // namespace

void TDBDaySource::updateSeries(TPlannerItem *item, const QString &rule)
{
    if (!m_seriesEvent || !m_seriesRule)
        throw std::logic_error("day source without the series' lists");
    // An event that has no row yet becomes a new series.
    if (item->Key.isEmpty()) {
        insertSeries(*item, rule);
        return;
    }
    // The series' first occurrence moves as far on the clock as this occurrence was moved.
    const TSeries *old = series(item->Key);
    TPlannerItem first = *item;
    QList<QDateTime> exceptions;
    if (item->isOccurrence() && old) {
        // If the Wednesday 09:00 occurrence was moved to 10:30, moved is 5400 s and the series'
        // first start moves by the same amount. The length comes from the edited occurrence.
        const qint64 moved = clockReading(item->OccurrenceStart).secsTo(clockReading(item->Start));
        const qint64 length = clockReading(item->Start).secsTo(clockReading(item->End));
        first.Start = shiftedOnTheClock(old->Start, moved);
        first.End = shiftedOnTheClock(first.Start, length);
        // Exceptions move too, so they still match the shifted occurrences. Without an occurrence
        // or a known series, the rule is stored with no exceptions.
        for (const QDateTime &exception : old->Exceptions)
            exceptions.append(shiftedOnTheClock(exception, moved));
    }
    first.Start = WallClock::valid(first.Start);
    first.End = WallClock::valid(first.End);

    TDataSet &event = *m_seriesEvent;
    // A series row that has gone raises a Deleted conflict before anything is written.
    openSeriesRow(event, item->Key, item->Subject);
    try {
        TPendingRow row(event, TPendingRow::Start::EditCurrent);
        writeStandardFields(first, event);
        emit itemToFields(this, &event, &first);
        row.store();
    } catch (const RowConflictError &conflict) {
        throw EventConflictError(conflict.kind() == RowConflictError::Kind::Deleted ? EventConflictError::Kind::Deleted
                                                                                    : EventConflictError::Kind::Changed,
                                 item->Subject, conflict.error());
    }
    // The rule is stored only after the event row; an empty rule deletes the rule row.
    storeRule(item->Key, rule, exceptions);
}

// A new event stored as a series: its row, then its rule. A rule that cannot be stored takes the
// row away again, so that the event is still new and a store once more makes the series.
void TDBDaySource::insertSeries(TPlannerItem &item, const QString &rule)
{
    item.Start = WallClock::valid(item.Start);
    item.End = WallClock::valid(item.End);
    insertRow(item);
    try {
        storeRule(item.Key, rule, {});
    } catch (...) {
        try {
            TDataSet *data = dataSet();
            if (data->locate(FieldKey, item.Key))
                data->remove();
            // With its key cleared, the event counts as new again.
            item.Key.clear();
        } catch (const DbError &error) {
            // A failed cleanup is only logged, and the original failure is still the one rethrown.
            qCWarning(lcPlanner).noquote() << "A new event stayed without its rule:" << error.message();
        }
        throw;
    }
}

void TDBDaySource::deleteSeries(TPlannerItem *item)
{
    if (!m_seriesEvent || !m_seriesRule)
        throw std::logic_error("day source without the series' lists");
    const QString key = item->Key;
    // The rule row goes first, then the event row.
    storeRule(key, QString(), {});
    TDataSet &event = *m_seriesEvent;
    openSeriesRow(event, key, item->Subject);
    event.remove();
}

TDeletedRow TDBDaySource::storedRow(const TPlannerItem *item)
{
    TDeletedRow stored;
    TDataSet *row = dataSet();
    // For an occurrence, the whole series row is captured together with its rule and exceptions,
    // so restoring brings back the series.
    if (item->isOccurrence()) {
        if (!m_seriesEvent || !m_seriesRule)
            throw std::logic_error("day source without the series' lists");
        openSeriesRow(*m_seriesEvent, item->Key, item->Subject);
        row = m_seriesEvent;
        TDataSet &rule = *m_seriesRule;
        rule.close();
        rule.setParam(QStringLiteral("KEY"), item->Key);
        rule.open();
        stored.rule = rule.value(FieldRule).toString();
        stored.exceptions = rule.value(FieldExceptions).toString();
    } else {
        // A single event is captured from its located row in the day list.
        locateRow(*item);
    }
    // Every column is kept, the key included.
    for (const QString &field : row->fieldNames())
        stored.columns.insert(field, row->value(field));
    return stored;
}

TPlannerItem *TDBDaySource::restoreRow(const TDeletedRow &deleted)
{
    TDataSet *data = dataSet();
    if (!data)
        throw std::logic_error("day source without a dataset");
    const QString key = deleted.columns.value(FieldKey).toString();
    {
        // The row is inserted with all saved columns, so it comes back under its old key.
        TPendingRow row(*data, TPendingRow::Start::NewRow);
        for (auto column = deleted.columns.cbegin(); column != deleted.columns.cend(); ++column)
            data->setValue(column.key(), column.value());
        row.store();
    }
    if (!deleted.rule.isEmpty()) {
        // Without its rule the row would be a single event: both or neither.
        try {
            storeRule(key, deleted.rule, TSeries::exceptionsFromText(deleted.exceptions));
        } catch (...) {
            if (data->locate(FieldKey, key))
                data->remove();
            throw;
        }
        // A restored series gives no item; its occurrences appear on the next read.
        return nullptr;
    }
    if (!data->locate(FieldKey, key))
        return nullptr;
    auto item = std::make_unique<TPlannerItem>(this);
    readStandardFields(*data, *item);
    emit fieldsToItem(this, data, item.get());
    // A row that lies outside the window stays stored, but no item is added.
    if (!item->overlaps(windowStart(), windowEnd()))
        return nullptr;
    TPlannerItem *added = item.get();
    m_items.push_back(std::move(item));
    emit itemAdded(added);
    return added;
}

TPlannerItem *TDBDaySource::restoreOccurrence(const TPlannerItem &occurrence)
{
    if (!m_seriesRule)
        throw std::logic_error("day source without the series' lists");
    TDataSet &data = *m_seriesRule;
    data.close();
    data.setParam(QStringLiteral("KEY"), occurrence.Key);
    data.open();
    // No rule row means the series itself was deleted.
    if (data.recordCount() == 0)
        throw EventConflictError(EventConflictError::Kind::Deleted, occurrence.Subject);
    QList<QDateTime> exceptions = TSeries::exceptionsFromText(data.value(FieldExceptions).toString());
    // Removing the occurrence's start from the exceptions brings the occurrence back in the stored
    // series.
    exceptions.removeAll(occurrence.OccurrenceStart);
    storeRule(occurrence.Key, data.value(FieldRule).toString(), exceptions);
    const auto series = m_series.find(occurrence.Key);
    // When the series is not among those read, only the stored rule changes.
    if (series == m_series.end())
        return nullptr;
    series.value().Exceptions = exceptions;
    if (!occurrence.overlaps(windowStart(), windowEnd()))
        return nullptr;
    // The item is a copy of the given occurrence.
    auto item = std::make_unique<TPlannerItem>(occurrence);
    TPlannerItem *added = item.get();
    m_items.push_back(std::move(item));
    emit itemAdded(added);
    return added;
}

int TDBDaySource::textLength(const QString &column) const
{
    TDataSet *data = dataSet();
    if (!data)
        return 0;
    // Reads the declared character length of a column of the PLAN table from Firebird's system
    // tables. Gives 0 when there is no data set, the query fails, or the column is unknown.
    QSqlQuery query(QSqlDatabase::database(data->connectionName()));
    query.prepare(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                                 "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                 "WHERE R.RDB$RELATION_NAME = 'PLAN' AND R.RDB$FIELD_NAME = ?"));
    // System table names are stored in upper case, so the column name is upper-cased for the
    // lookup.
    query.addBindValue(column.toUpper());
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toInt();
}

void TDBDaySource::readStandardFields(const TDataSet &fields, TPlannerItem &item)
{
    item.Key = fields.value(FieldKey).toString();
    // A time that the clock skips (written by another program) reads as the first valid one after it.
    item.Start = WallClock::valid(fields.value(FieldStart).toDateTime());
    item.End = WallClock::valid(fields.value(FieldEnd).toDateTime());
    item.Subject = fields.value(FieldSubject).toString();
    // The notes text is split into lines here, and notesToText joins them again when writing.
    item.Notes = notesFromText(fields.value(FieldNotes).toString());
}

void TDBDaySource::writeStandardFields(const TPlannerItem &item, TDataSet &fields)
{
    fields.setValue(FieldStart, item.Start);
    fields.setValue(FieldEnd, item.End);
    fields.setValue(FieldSubject, item.Subject);
    fields.setValue(FieldNotes, notesToText(item.Notes));
}

QStringList TDBDaySource::notesFromText(const QString &text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // For example, "a\r\nb\n" splits into "a", "b" and "", and the trailing "" is dropped. A lone
    // "\n" gives one empty line.
    QStringList lines = text.split(lineBreak);
    // A break after the last line ends that line; it does not start another one.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString TDBDaySource::notesToText(const QStringList &lines)
{
    // Lines are joined with CR alone. ["a", "b"] writes "a\rb" and reads back the same, while a
    // single empty line writes "" and reads back as no lines.
    return lines.join(QLatin1Char('\r'));
}
