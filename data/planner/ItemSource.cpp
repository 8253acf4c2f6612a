#include "ItemSource.h"

#include "DataSet.h"
#include "Database.h"
#include "WallClock.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace {

const QString FieldKey = QStringLiteral("KEY");
const QString FieldStart = QStringLiteral("STARTTIME");
const QString FieldEnd = QStringLiteral("ENDTIME");
const QString FieldSubject = QStringLiteral("SUBJECT");
const QString FieldNotes = QStringLiteral("NOTES");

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

EventConflictError::EventConflictError(Kind kind, const QString &subject, const QSqlError &cause)
    : DbError(cause.isValid() ? cause : withoutRow()), m_kind(kind), m_subject(subject)
{}

bool EventReadAgain(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EventConflictError &conflict) {
        return conflict.kind() == EventConflictError::Kind::Changed;
    } catch (...) {
        return false;
    }
}

bool TPlannerItem::overlaps(const QDateTime &from, const QDateTime &to) const
{
    if (End > Start)
        return Start < to && End > from;
    return Start >= from && Start < to;
}

void TPlannerItem::Update()
{
    m_source->updateItem(this);
}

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
    return m_day.addDays(Days).startOfDay();
}

void TDBDaySource::setDay(const QDate &day)
{
    m_day = day;
    reload();
}

void TDBDaySource::giveWindow()
{
    if (TDataSet *data = dataSet()) {
        data->setParam(QStringLiteral("FIRSTDAY"), windowStart());
        data->setParam(QStringLiteral("DAYAFTER"), windowEnd());
        m_windowGiven = windowStart();
    }
}

void TDBDaySource::showOpenedDay(const QDate &day)
{
    m_day = day;
    TDataSet *data = dataSet();
    refill(!data || !data->isActive() || m_windowGiven != windowStart());
}

void TDBDaySource::reload()
{
    refill(true);
}

void TDBDaySource::refill(bool readAgain)
{
    m_items.clear();
    TDataSet *data = dataSet();
    if (data)
        try {
            if (readAgain) {
                data->close();
                giveWindow();
                data->open();
            }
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
    for (data.first(); !data.eof(); data.next()) {
        auto item = std::make_unique<TPlannerItem>(this);
        readStandardFields(data, *item);
        emit fieldsToItem(this, &data, item.get());
        m_items.push_back(std::move(item));
    }
}

bool TDBDaySource::contains(const TPlannerItem *item) const
{
    return std::any_of(m_items.begin(), m_items.end(), [item](const auto &own) { return own.get() == item; });
}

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

void TDBDaySource::locateRow(const TPlannerItem &item) const
{
    TDataSet *data = dataSet();
    if (!data || !data->locate(FieldKey, item.Key))
        throw EventConflictError(EventConflictError::Kind::NotInList, item.Subject);
}

void TDBDaySource::updateItem(TPlannerItem *item)
{
    item->Start = WallClock::valid(item->Start);
    item->End = WallClock::valid(item->End);
    if (item->Key.isEmpty()) {
        insertRow(*item);
        emit itemChanged(item);
        return;
    }
    locateRow(*item);
    TDataSet *data = dataSet();
    try {
        TPendingRow row(*data, TPendingRow::Start::EditCurrent);
        writeStandardFields(*item, *data);
        emit itemToFields(this, data, item);
        row.store();
    } catch (const RowConflictError &conflict) {
        if (conflict.kind() == RowConflictError::Kind::Deleted)
            throw EventConflictError(EventConflictError::Kind::Deleted, item->Subject, conflict.error());
        // The row and the event are read again: the event shows what is stored, and a store
        // once more (the event window's values) knowingly replaces the other user's change.
        const QString subject = item->Subject;
        data->refreshRow();
        if (data->locate(FieldKey, item->Key)) {
            readStandardFields(*data, *item);
            emit fieldsToItem(this, data, item);
            emit itemChanged(item);
        }
        throw EventConflictError(EventConflictError::Kind::Changed, subject, conflict.error());
    }
    emit itemChanged(item);
}

void TDBDaySource::deleteItem(TPlannerItem *item)
{
    if (!item->Key.isEmpty()) {
        locateRow(*item);
        dataSet()->remove();
    }
    forget(item);
}

void TDBDaySource::forget(TPlannerItem *item)
{
    emit itemAboutToBeRemoved(item);
    const auto found
        = std::find_if(m_items.begin(), m_items.end(), [item](const auto &own) { return own.get() == item; });
    if (found != m_items.end())
        m_items.erase(found);
}

int TDBDaySource::textLength(const QString &column) const
{
    TDataSet *data = dataSet();
    if (!data)
        return 0;
    QSqlQuery query(QSqlDatabase::database(data->connectionName()));
    query.prepare(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                                 "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                 "WHERE R.RDB$RELATION_NAME = 'PLAN' AND R.RDB$FIELD_NAME = ?"));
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
    QStringList lines = text.split(lineBreak);
    // A break after the last line ends that line; it does not start another one.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString TDBDaySource::notesToText(const QStringList &lines)
{
    return lines.join(QLatin1Char('\r'));
}
