#include "PlannerStore.h"

#include "ColumnLengths.h"
#include "Database.h"
#include "ExchangeError.h"
#include "IcsReader.h"
#include "Transaction.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace {

// The date on which a lead time is stored as a time of day.
const QDate ZeroDate(1899, 12, 30);

QSqlQuery prepared(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw DbError(query.lastError());
    return query;
}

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
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n"));
    return QString(notes).replace(lineBreak, QStringLiteral("\r"));
}

} // namespace

PlannerStore::PlannerStore(QString connectionName) : m_connectionName(std::move(connectionName)) {}

bool PlannerStore::hasUidTable() const
{
    QSqlQuery query = prepared(QSqlDatabase::database(m_connectionName),
                               QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"));
    query.addBindValue(QString::fromLatin1(UidTable));
    ExecOrThrow(query);
    return query.next();
}

CalendarContents PlannerStore::read(const QDateTime &from, const QDateTime &to) const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    // Few events came from other calendars: their UIDs are read whole, not joined row by row.
    QHash<QString, std::pair<QString, QString>> uids;
    if (hasUidTable()) {
        QSqlQuery kept = prepared(db, QStringLiteral("SELECT KEY, ICAL_UID, RECURRENCE_ID FROM PLAN_UID"));
        ExecOrThrow(kept);
        while (kept.next())
            uids.insert(kept.value(0).toString(), {kept.value(1).toString(), kept.value(2).toString()});
    }
    QString statement = QStringLiteral("SELECT KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, "
                                       "ALARM_MESSAGE, ALARM_TIME_BEFORE FROM \"PLAN\" WHERE STARTTIME IS NOT NULL");
    // A row that ends at the first instant of the range does not overlap it, unless it has no length.
    if (from.isValid())
        statement += QStringLiteral(" AND (STARTTIME >= ? OR ENDTIME > ?)");
    if (to.isValid())
        statement += QStringLiteral(" AND STARTTIME < ?");
    statement += QStringLiteral(" ORDER BY STARTTIME, KEY");
    QSqlQuery events = prepared(db, statement);
    if (from.isValid()) {
        events.addBindValue(from);
        events.addBindValue(from);
    }
    if (to.isValid())
        events.addBindValue(to);
    ExecOrThrow(events);

    CalendarContents contents;
    while (events.next()) {
        CalendarEvent event;
        event.key = events.value(0).toString();
        event.start = events.value(1).toDateTime();
        event.end = events.value(2).toDateTime();
        event.subject = events.value(3).toString();
        event.notes = notesFromRow(events.value(4));
        event.alarmActive = !events.value(5).isNull() && events.value(5).toInt() == 1;
        event.alarmMessage = events.value(6).toString();
        const QTime before = events.value(7).toDateTime().time();
        event.alarmMinutesBefore = before.isValid() ? before.hour() * 60 + before.minute() : 0;
        const auto uid = uids.constFind(event.key);
        if (uid != uids.constEnd()) {
            event.uid = uid->first;
            event.recurrenceId = uid->second;
        }
        contents.events << event;
    }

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
        QString CalendarEvent::*field;
    };
    const QList<Limit> limits{
        {QStringLiteral("PLAN"), QStringLiteral("SUBJECT"), QStringLiteral("temat (SUMMARY)"), &CalendarEvent::subject},
        {QStringLiteral("PLAN"), QStringLiteral("ALARM_MESSAGE"), QStringLiteral("treść przypomnienia"),
         &CalendarEvent::alarmMessage},
        {QString::fromLatin1(UidTable), QStringLiteral("ICAL_UID"), QStringLiteral("identyfikator (UID)"),
         &CalendarEvent::uid},
    };
    for (const Limit &limit : limits) {
        const int length = TextColumnLengths(db, limit.table).value(limit.column);
        if (length <= 0)
            continue;
        for (const CalendarEvent &event : calendar.events) {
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
    constexpr int Batch = 100;
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    QSet<QString> stored;
    std::optional<QSqlQuery> full;
    for (qsizetype first = 0; first < events.size(); first += Batch) {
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

PlannerStore::WriteResult PlannerStore::write(const ImportedCalendar &calendar, const ProgressCallback &progress) const
{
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
        // Prepared only when needed: a file of the planner's own events needs no UIDs kept.
        std::optional<QSqlQuery> keepUid;
        QSet<QString> written;
        const qsizetype total = calendar.events.size();
        for (qsizetype i = 0; i < total; ++i) {
            if (progress && i % 200 == 0 && !progress(total + i, 2 * total))
                throw ExchangeCancelled();
            const CalendarEvent &event = calendar.events.at(i);
            const bool existed = stored.contains(event.key);
            QSqlQuery &store = existed ? update : insert;
            store.addBindValue(event.start);
            store.addBindValue(event.end);
            store.addBindValue(event.subject);
            store.addBindValue(notesForRow(event.notes));
            store.addBindValue(event.alarmActive ? 1 : 0);
            store.addBindValue(event.alarmMessage);
            store.addBindValue(QDateTime(ZeroDate, QTime(0, 0).addSecs(event.alarmMinutesBefore * 60)));
            store.addBindValue(event.key);
            ExecOrThrow(store);
            // A file may give one event twice: the second rewrites the first.
            stored.insert(event.key);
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
                keepUid->addBindValue(event.recurrenceId.isEmpty() ? QVariant() : QVariant(event.recurrenceId));
                ExecOrThrow(*keepUid);
            }
        }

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
    if (progress && !progress(calendar.events.size(), calendar.events.size()))
        throw ExchangeCancelled();
    transaction.commit();
    return result;
}
