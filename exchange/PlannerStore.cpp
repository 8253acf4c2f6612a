/*
 * Reads and writes the planner's tables on a named Qt SQL connection. read takes the single events
 * with one ordered statement, adds recurring series from PLAN_RECURRENCE when reaches finds one of
 * their occurrences in the range, attaches kept UIDs and then lists every task. write checks each
 * value against its column length first, then in one transaction looks up the stored keys in
 * batches, updates or inserts each event with its UID and rule, deletes occurrences their rule now
 * stands for, and appends new tasks. Every statement goes through prepared and ExecOrThrow, so a
 * refusal by the database surfaces as DbError.
 */
#include "PlannerStore.h"

#include "ColumnLengths.h"
#include "Database.h"
#include "ExchangeError.h"
#include "IcsReader.h"
#include "Transaction.h"
#include "planner/Recurrence.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <optional>

namespace {

// The date on which a lead time is stored as a time of day.
const QDate ZeroDate(1899, 12, 30);

// Forward-only suits every query here, each read once from first row to last; a statement the
// database cannot prepare throws at once rather than at execution.
QSqlQuery prepared(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw DbError(query.lastError());
    return query;
}

// The column may come back as bytes or as text; both end with LF breaks. CR LF is tried before a
// lone CR, so "a\r\nb\rc" becomes "a\nb\nc" and one break never turns into two.
QString notesFromRow(const QVariant &value)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    const QString text
        = value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
    return QString(text).replace(lineBreak, QStringLiteral("\n"));
}

// The planner joins the lines of its notes with one CR.
QString notesForRow(const QString &notes)
{
    // CR LF is matched before a lone LF, so "a\r\nb\nc" becomes "a\rb\rc" and each line break
    // becomes exactly one CR.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n"));
    return QString(notes).replace(lineBreak, QStringLiteral("\r"));
}

using KeptUids = QHash<QString, std::pair<QString, QString>>;

// The columns of an event, read by the statements below in this order.
const QString EventColumns = QStringLiteral("P.KEY, P.STARTTIME, P.ENDTIME, P.SUBJECT, P.NOTES, P.ALARM_F_AKTYWNY, "
                                            "P.ALARM_MESSAGE, P.ALARM_TIME_BEFORE");

// Takes the eight columns in EventColumns order; a null ALARM_F_AKTYWNY counts as off. UID and
// recurrence id are filled in only for keys found in uids.
CalendarEvent eventOf(const QSqlQuery &row, const KeptUids &uids)
{
    CalendarEvent event;
    event.key = row.value(0).toString();
    event.start = row.value(1).toDateTime();
    event.end = row.value(2).toDateTime();
    event.subject = row.value(3).toString();
    event.notes = notesFromRow(row.value(4));
    event.alarmActive = !row.value(5).isNull() && row.value(5).toInt() == 1;
    event.alarmMessage = row.value(6).toString();
    // The lead time is the time of day of ALARM_TIME_BEFORE: 01:30 gives 90 minutes; a null value
    // gives an invalid time and so 0.
    const QTime before = row.value(7).toDateTime().time();
    event.alarmMinutesBefore = before.isValid() ? before.hour() * 60 + before.minute() : 0;
    const auto uid = uids.constFind(event.key);
    if (uid != uids.constEnd()) {
        event.uid = uid->first;
        event.recurrenceId = uid->second;
    }
    return event;
}

// Whether an occurrence of the series overlaps [from, to). The days are searched in growing
// steps, so that a daily series of many years is not expanded whole to find one occurrence.
bool reaches(const TSeries &series, const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid())
        return true; // the statement asked for a start before the end of the range
    // A rule libical cannot read goes out as the single event of its row.
    if (!TSeries::isValidRule(series.Rule))
        return series.Start >= from || series.End > from;
    // Windows of 1, 10, 100 and 1000 years from from, each cut at to: with to three months after
    // from, the first window already ends at to and one search decides.
    for (const int years : {1, 10, 100, 1000}) {
        QDateTime end = from.addYears(years);
        if (to.isValid() && to < end)
            end = to;
        if (!series.occurrences(from, end).isEmpty())
            return true;
        if (end == to)
            return false;
    }
    // Reached only when to is open or more than 1000 years away: a series with no occurrence in
    // that span counts as outside.
    return false;
}

} // namespace

PlannerStore::PlannerStore(QString connectionName) : m_connectionName(std::move(connectionName)) {}

// A row back from the relations catalogue means a table of that name exists.
bool PlannerStore::hasTable(const char *name) const
{
    QSqlQuery query = prepared(QSqlDatabase::database(m_connectionName),
                               QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"));
    query.addBindValue(QString::fromLatin1(name));
    ExecOrThrow(query);
    return query.next();
}

bool PlannerStore::hasUidTable() const
{
    return hasTable(UidTable);
}

bool PlannerStore::hasRecurrenceTable() const
{
    return hasTable(RecurrenceTable);
}

// Only the upper bound goes into the statement; the lower one needs the rule, so reaches decides
// row by row. Events come back unsorted and without UIDs, which read adds.
QList<CalendarEvent> PlannerStore::readSeries(const QDateTime &from, const QDateTime &to) const
{
    QString statement = QStringLiteral("SELECT %1, R.RRULE, R.EXDATE FROM \"PLAN\" P JOIN PLAN_RECURRENCE R ON R.KEY = "
                                       "P.KEY WHERE P.STARTTIME IS NOT NULL")
                            .arg(EventColumns);
    if (to.isValid())
        statement += QStringLiteral(" AND P.STARTTIME < ?");
    QSqlQuery rows = prepared(QSqlDatabase::database(m_connectionName), statement);
    if (to.isValid())
        rows.addBindValue(to);
    ExecOrThrow(rows);
    QList<CalendarEvent> found;
    while (rows.next()) {
        TSeries series;
        series.Key = rows.value(0).toString();
        series.Start = rows.value(1).toDateTime();
        series.End = rows.value(2).toDateTime();
        // RRULE and EXDATE are columns 8 and 9, after the eight event columns.
        series.Rule = rows.value(8).toString();
        // EXDATE also goes through notesFromRow, which takes bytes or text and makes its line
        // breaks LF before parsing.
        series.Exceptions = TSeries::exceptionsFromText(notesFromRow(rows.value(9)));
        if (!reaches(series, from, to))
            continue;
        CalendarEvent event = eventOf(rows, {});
        event.rule = series.Rule;
        event.exceptions = series.Exceptions;
        found << event;
    }
    return found;
}

CalendarContents PlannerStore::read(const QDateTime &from, const QDateTime &to) const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    // Few events came from other calendars: their UIDs are read whole, not joined row by row.
    KeptUids uids;
    // Without PLAN_UID every event is read with an empty UID.
    if (hasUidTable()) {
        QSqlQuery kept = prepared(db, QStringLiteral("SELECT KEY, ICAL_UID, RECURRENCE_ID FROM PLAN_UID"));
        ExecOrThrow(kept);
        while (kept.next())
            uids.insert(kept.value(0).toString(), {kept.value(1).toString(), kept.value(2).toString()});
    }
    const bool recurring = hasRecurrenceTable();
    QString statement = QStringLiteral("SELECT %1 FROM \"PLAN\" P WHERE P.STARTTIME IS NOT NULL").arg(EventColumns);
    // A row that ends at the first instant of the range does not overlap it, unless it has no length.
    if (from.isValid())
        statement += QStringLiteral(" AND (P.STARTTIME >= ? OR P.ENDTIME > ?)");
    if (to.isValid())
        statement += QStringLiteral(" AND P.STARTTIME < ?");
    // A series' row is its first occurrence only; the series is read with its rule below.
    if (recurring)
        statement += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM PLAN_RECURRENCE R WHERE R.KEY = P.KEY)");
    statement += QStringLiteral(" ORDER BY P.STARTTIME, P.KEY");
    QSqlQuery events = prepared(db, statement);
    // Values bind in placeholder order: from twice for the two sides of the OR, then to.
    if (from.isValid()) {
        events.addBindValue(from);
        events.addBindValue(from);
    }
    if (to.isValid())
        events.addBindValue(to);
    ExecOrThrow(events);

    CalendarContents contents;
    while (events.next())
        contents.events << eventOf(events, uids);
    // The series were left out of the first statement; once merged, all events are sorted again by
    // start and then key, the same order as the ORDER BY.
    if (recurring) {
        QList<CalendarEvent> series = readSeries(from, to);
        for (CalendarEvent &event : series) {
            const auto uid = uids.constFind(event.key);
            if (uid != uids.constEnd())
                event.uid = uid->first;
        }
        contents.events << series;
        std::stable_sort(contents.events.begin(), contents.events.end(),
                         [](const CalendarEvent &a, const CalendarEvent &b) {
                             return a.start != b.start ? a.start < b.start : a.key < b.key;
                         });
    }

    // Tasks ignore the range: every row of the list comes back, in row order.
    QSqlQuery tasks = prepared(db, QStringLiteral("SELECT ROW_ID, OPIS FROM list ORDER BY ROW_ID"));
    ExecOrThrow(tasks);
    while (tasks.next())
        contents.tasks << CalendarTask{tasks.value(0).toLongLong(), tasks.value(1).toString()};
    return contents;
}

// A value longer than its column would be refused by the database halfway through; all are
// checked first, so that the message can say which event of the file is at fault.
void PlannerStore::checkFits(const ImportedCalendar &calendar) const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    struct Limit
    {
        QString table;
        QString column;
        QString what;
        // A pointer to member lets one loop check the same text field of every event.
        QString CalendarEvent::*field;
    };
    const QList<Limit> limits{
        {QStringLiteral("PLAN"), QStringLiteral("SUBJECT"), QStringLiteral("temat (SUMMARY)"), &CalendarEvent::subject},
        {QStringLiteral("PLAN"), QStringLiteral("ALARM_MESSAGE"), QStringLiteral("treść przypomnienia"),
         &CalendarEvent::alarmMessage},
        {QString::fromLatin1(UidTable), QStringLiteral("ICAL_UID"), QStringLiteral("identyfikator (UID)"),
         &CalendarEvent::uid},
        {QString::fromLatin1(RecurrenceTable), QStringLiteral("RRULE"), QStringLiteral("regułę powtarzania (RRULE)"),
         &CalendarEvent::rule},
    };
    for (const Limit &limit : limits) {
        const int length = TextColumnLengths(db, limit.table).value(limit.column);
        // A length of zero or less, as for a column the lengths do not list, skips the check.
        if (length <= 0)
            continue;
        for (const CalendarEvent &event : calendar.events) {
            // QString length against the column's length: a 300-character subject for a
            // 255-character column stops the import and names the event's line in the file.
            const qsizetype size = (event.*limit.field).size();
            if (size > length)
                throw ExchangeError(QStringLiteral("wydarzenie w wierszu %1 ma %2 o długości %L3 znaków, a terminarz "
                                                   "mieści najwyżej %L4. Skróć je w programie, z którego pochodzi "
                                                   "plik, i wyeksportuj go ponownie.")
                                        .arg(event.sourceLine)
                                        .arg(limit.what)
                                        .arg(size)
                                        .arg(length));
        }
    }
    // A task is named in the message by its first 40 characters, as tasks carry no line of the
    // file.
    const int taskLength = TextColumnLengths(db, QStringLiteral("LIST")).value(QStringLiteral("OPIS"));
    for (const CalendarTask &task : calendar.tasks) {
        if (taskLength > 0 && task.text.size() > taskLength)
            throw ExchangeError(QStringLiteral("zadanie „%1…” ma %L2 znaków, a lista zadań mieści najwyżej %L3.")
                                    .arg(task.text.left(40))
                                    .arg(task.text.size())
                                    .arg(taskLength));
    }
}

// The keys among these that the table holds already, asked for in batches: one statement for
// every event would cost as much as writing it.
QSet<QString> PlannerStore::storedKeys(const QList<CalendarEvent> &events, const ProgressCallback &progress) const
{
    // Keys go out 100 at a time: 250 events make two full batches on one statement prepared once
    // and reused, then a batch of 50 on a statement with 50 marks.
    constexpr int Batch = 100;
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    QSet<QString> stored;
    std::optional<QSqlQuery> full;
    for (qsizetype first = 0; first < events.size(); first += Batch) {
        // Progress is reported every ten batches, out of twice the event count, as this lookup is
        // the first half of write's work; a false answer cancels.
        if (progress && first % (10 * Batch) == 0 && !progress(first, 2 * events.size()))
            throw ExchangeCancelled();
        const qsizetype count = std::min<qsizetype>(Batch, events.size() - first);
        const auto statement = [](qsizetype n) {
            QStringList marks(n, QStringLiteral("?"));
            return QStringLiteral("SELECT KEY FROM \"PLAN\" WHERE KEY IN (%1)").arg(marks.join(QLatin1Char(',')));
        };
        std::optional<QSqlQuery> last;
        if (count == Batch && !full)
            full = prepared(db, statement(Batch));
        if (count != Batch)
            last = prepared(db, statement(count));
        QSqlQuery &query = count == Batch ? *full : *last;
        for (qsizetype i = first; i < first + count; ++i)
            query.addBindValue(events.at(i).key);
        ExecOrThrow(query);
        while (query.next())
            stored.insert(query.value(0).toString());
    }
    return stored;
}

// The occurrences of the recurring event with that UID that are events of their own, less those
// this import wrote, deleted with their UIDs.
int PlannerStore::removeOccurrencesOf(const QString &uid, const QSet<QString> &written) const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    QSqlQuery kept
        = prepared(db, QStringLiteral("SELECT KEY FROM PLAN_UID WHERE ICAL_UID = ? AND RECURRENCE_ID IS NOT NULL"));
    kept.addBindValue(uid);
    ExecOrThrow(kept);
    QStringList stale;
    while (kept.next()) {
        // An occurrence this import wrote stays: the file gave it on its own.
        if (!written.contains(kept.value(0).toString()))
            stale << kept.value(0).toString();
    }
    QSqlQuery remove = prepared(db, QStringLiteral("DELETE FROM \"PLAN\" WHERE KEY = ?"));
    for (const QString &key : stale) {
        remove.addBindValue(key);
        ExecOrThrow(remove);
    }
    // The count adds to occurrencesReplaced in write.
    return int(stale.size());
}

PlannerStore::WriteResult PlannerStore::write(const ImportedCalendar &calendar, const ProgressCallback &progress) const
{
    // Lengths are checked before the transaction opens, so a value that does not fit stops the
    // import before anything is written.
    checkFits(calendar);
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    WriteResult result;
    Transaction transaction(db);
    {
        // Finding the keys the table holds is the first half of the work, writing the second.
        QSet<QString> stored = storedKeys(calendar.events, progress);
        QSqlQuery update = prepared(db,
                                    QStringLiteral("UPDATE \"PLAN\" SET STARTTIME = ?, ENDTIME = ?, SUBJECT = ?, "
                                                   "NOTES = ?, ALARM_F_AKTYWNY = ?, ALARM_MESSAGE = ?, "
                                                   "ALARM_TIME_BEFORE = ? WHERE KEY = ?"));
        QSqlQuery insert = prepared(db,
                                    QStringLiteral("INSERT INTO \"PLAN\" (STARTTIME, ENDTIME, SUBJECT, NOTES, "
                                                   "ALARM_F_AKTYWNY, ALARM_MESSAGE, ALARM_TIME_BEFORE, KEY) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        // Prepared only when needed: a file of the planner's own events needs no UIDs kept, and
        // one without recurring events no rules.
        std::optional<QSqlQuery> keepUid;
        std::optional<QSqlQuery> keepRule;
        QSet<QString> seriesUids;
        QSet<QString> written;
        const qsizetype total = calendar.events.size();
        for (qsizetype i = 0; i < total; ++i) {
            // Progress goes on from total to 2*total every 200 events; a false answer throws
            // before the commit.
            if (progress && i % 200 == 0 && !progress(total + i, 2 * total))
                throw ExchangeCancelled();
            const CalendarEvent &event = calendar.events.at(i);
            const bool existed = stored.contains(event.key);
            // Both statements take the same eight values in the same order, key last, so one
            // sequence of binds serves either.
            QSqlQuery &store = existed ? update : insert;
            store.addBindValue(event.start);
            store.addBindValue(event.end);
            store.addBindValue(event.subject);
            store.addBindValue(notesForRow(event.notes));
            store.addBindValue(event.alarmActive ? 1 : 0);
            store.addBindValue(event.alarmMessage);
            // The lead time is stored as a time of day on ZeroDate: 90 minutes becomes 01:30,
            // which eventOf reads back as 90.
            store.addBindValue(QDateTime(ZeroDate, QTime(0, 0).addSecs(event.alarmMinutesBefore * 60)));
            store.addBindValue(event.key);
            ExecOrThrow(store);
            // A file may give one event twice: the second rewrites the first.
            stored.insert(event.key);
            // Counted once per key: a new key given twice counts one added, though its second copy
            // runs through the update.
            if (!written.contains(event.key)) {
                written.insert(event.key);
                ++(existed ? result.updated : result.added);
            }
            if (!event.uid.isEmpty()) {
                if (!keepUid)
                    keepUid = prepared(db,
                                       QStringLiteral("UPDATE OR INSERT INTO PLAN_UID (KEY, ICAL_UID, RECURRENCE_ID) "
                                                      "VALUES (?, ?, ?) MATCHING (KEY)"));
                keepUid->addBindValue(event.key);
                keepUid->addBindValue(event.uid);
                // Null for an event that is not one occurrence, which lets removeOccurrencesOf
                // tell occurrences from series.
                keepUid->addBindValue(event.recurrenceId.isEmpty() ? QVariant() : QVariant(event.recurrenceId));
                ExecOrThrow(*keepUid);
            }
            if (!event.rule.isEmpty()) {
                if (!keepRule)
                    keepRule = prepared(db,
                                        QStringLiteral("UPDATE OR INSERT INTO PLAN_RECURRENCE (KEY, RRULE, EXDATE) "
                                                       "VALUES (?, ?, ?) MATCHING (KEY)"));
                const QString exceptions = TSeries::exceptionsText(event.exceptions);
                keepRule->addBindValue(event.key);
                keepRule->addBindValue(event.rule);
                // No exception dates are stored as null, not as empty text.
                keepRule->addBindValue(exceptions.isEmpty() ? QVariant() : QVariant(exceptions));
                ExecOrThrow(*keepRule);
                // Stored occurrences are found by UID, so only a series with one can have any to
                // delete.
                if (!event.uid.isEmpty())
                    seriesUids.insert(event.uid);
            }
        }
        // Deleting comes after every event is written, so written holds every key of the file, and
        // an occurrence given later in the file than its series is kept.
        for (const QString &uid : std::as_const(seriesUids))
            result.occurrencesReplaced += removeOccurrencesOf(uid, written);

        // Tasks are matched by exact text against the list and against those already added from
        // this file, so a repeated text is added once.
        QSet<QString> listed;
        QSqlQuery tasks = prepared(db, QStringLiteral("SELECT OPIS FROM list"));
        ExecOrThrow(tasks);
        while (tasks.next())
            listed.insert(tasks.value(0).toString());
        QSqlQuery addTask = prepared(db, QStringLiteral("INSERT INTO list (OPIS) VALUES (?)"));
        for (const CalendarTask &task : calendar.tasks) {
            if (listed.contains(task.text))
                continue;
            listed.insert(task.text);
            addTask.addBindValue(task.text);
            ExecOrThrow(addTask);
            ++result.tasksAdded;
        }
    }
    // A last callback reports completion; cancelling there still throws before the commit.
    if (progress && !progress(calendar.events.size(), calendar.events.size()))
        throw ExchangeCancelled();
    // Reached only when no step above threw, so the import is stored whole or not at all.
    transaction.commit();
    return result;
}
