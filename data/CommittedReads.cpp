/*
 * Runs SELECT statements straight through the Firebird client API, on the attachment behind an
 * open Qt connection, and turns each row into QVariants. select() reuses prepared statements kept
 * per connection in a KeptStatements child of the driver. They are looked up by statement text,
 * and the one used longest ago is dropped once the limit is reached. forEachRow prepares its own
 * statement and streams rows to a visitor. Each read runs in its own read-only read-committed
 * transaction, unless a SharedReads scope is open; then all reads share one transaction, started
 * by the first read and committed when the outermost scope ends. Descriptors lays out the XSQLDA
 * buffers, and valueOf and bind convert between the client's binary forms and QVariant.
 */
#include "CommittedReads.h"

#include "Database.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSqlDriver>
#include <QSqlError>

#include <ibase.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Statements kept for one attachment; more than this and the one used longest ago is dropped.
constexpr int KeptStatementsLimit = 64;

// The dates of the client's day numbers start here.
const QDate DayZero(1858, 11, 17);

// A status vector reports an error when its first element is 1 and the second holds a nonzero
// error code. A zero there means success.
bool failed(const ISC_STATUS *status)
{
    return status[0] == 1 && status[1] > 0;
}

// fb_interpret moves the cursor through each message in the vector. The messages are joined with "
// - ", and the SQLCODE becomes the native error code.
QSqlError errorOf(const ISC_STATUS *status, const char *what)
{
    const ISC_LONG code = isc_sqlcode(status);
    QString text;
    char buffer[512];
    const ISC_STATUS *cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor)) {
        if (!text.isEmpty())
            text += QStringLiteral(" - ");
        text += QString::fromUtf8(buffer);
    }
    return QSqlError(QString::fromLatin1(what), text, QSqlError::StatementError, QString::number(code));
}

// A kept statement whose attachment is gone (the connection was opened again meanwhile).
class StaleStatementError : public DbError
{
public:
    using DbError::DbError;
};

// Errors on statement or request handles get their own type, so select() can drop the kept
// statements and try again. Every other error is a plain DbError.
void check(const ISC_STATUS *status, const char *what)
{
    if (!failed(status))
        return;
    if (status[1] == isc_bad_stmt_handle || status[1] == isc_bad_req_handle)
        throw StaleStatementError(errorOf(status, what));
    throw DbError(errorOf(status, what));
}

isc_db_handle attachmentOf(const QSqlDatabase &connection)
{
    // A connection without a driver gives an invalid QVariant, which fails the same check as a
    // closed connection.
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    // Qt's driver hands its attachment handle over as a plain unsigned number.
    if (!connection.isOpen() || !handle.isValid() || handle.metaType().sizeOf() != sizeof(isc_db_handle)
        || *static_cast<const isc_db_handle *>(handle.constData()) == 0)
        throw DbError(QSqlError(QStringLiteral("The connection is not open"), connection.lastError().databaseText(),
                                QSqlError::ConnectionError, QStringLiteral("-902")));
    // The handle is copied out of the QVariant's bytes. The size check above makes sure no value
    // of another width is read this way.
    return *static_cast<const isc_db_handle *>(handle.constData());
}

// A read-only, read-committed transaction that sees the latest committed version of each row
// without waiting for writers; rolled back when it goes uncommitted.
class ReadTransaction
{
public:
    explicit ReadTransaction(isc_db_handle &attachment)
    {
        static char options[]
            = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
        ISC_STATUS_ARRAY status;
        // check throws from the constructor, so a failed start never reaches the destructor.
        isc_start_transaction(status, &m_handle, 1, &attachment, short(sizeof options), options);
        check(status, "Unable to start a read transaction");
    }
    // A successful commit clears m_handle, so only transactions never committed, or whose commit
    // failed, are rolled back here.
    ~ReadTransaction()
    {
        if (m_handle) {
            ISC_STATUS_ARRAY status;
            isc_rollback_transaction(status, &m_handle);
        }
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

    isc_tr_handle *handle() { return &m_handle; }
    void commit()
    {
        ISC_STATUS_ARRAY status;
        isc_commit_transaction(status, &m_handle);
        check(status, "Unable to end a read transaction");
    }

private:
    isc_tr_handle m_handle = 0;
};

// An XSQLDA with a buffer and a null indicator for each of its variables.
class Descriptors
{
public:
    // Starts with room for count variables. The space grows later through fits() when the
    // statement describes more.
    explicit Descriptors(int count) { allocate(count); }

    XSQLDA *get() { return reinterpret_cast<XSQLDA *>(m_area.get()); }
    const XSQLDA *get() const { return reinterpret_cast<const XSQLDA *>(m_area.get()); }
    int count() const { return get()->sqld; }
    XSQLVAR &at(int i) { return get()->sqlvar[i]; }
    const XSQLVAR &at(int i) const { return get()->sqlvar[i]; }

    // Grows to the described count; true when the statement must be described again.
    bool fits()
    {
        if (get()->sqld <= get()->sqln)
            return true;
        // allocate() replaces the area, so earlier descriptions are lost, and the caller must
        // describe into the new area.
        allocate(get()->sqld);
        return false;
    }

    // Gives every variable its buffer, as the client expects for its type and length.
    void bindBuffers()
    {
        // Each variable gets its length, plus two bytes of length prefix for VARCHAR, rounded up
        // to 8. Example: VARCHAR(10) with sqllen 10 takes 12, rounded to 16, and an INTEGER after
        // it takes 4, rounded to 8. The offsets are then 0 and 16, and the size is 24.
        std::vector<size_t> offsets;
        size_t size = 0;
        for (int i = 0; i < count(); ++i) {
            offsets.push_back(size);
            size_t length = size_t(at(i).sqllen) + ((at(i).sqltype & ~1) == SQL_VARYING ? sizeof(short) : 0);
            size += (length + 7) & ~size_t(7);
        }
        // qint64 elements keep every offset 8-byte aligned. The +1 keeps the buffer non-empty when
        // there are no variables: 24 bytes give 4 elements.
        m_data.assign(size / sizeof(qint64) + 1, 0);
        m_nulls.assign(size_t(count()), 0);
        for (int i = 0; i < count(); ++i) {
            at(i).sqldata = reinterpret_cast<char *>(m_data.data()) + offsets[size_t(i)];
            at(i).sqlind = &m_nulls[size_t(i)];
        }
    }

    // Space for the bytes of a text parameter longer than its described buffer allows.
    char *textSpace(int i, size_t length)
    {
        // Each parameter has its own text space. It lives in the object, so it stays valid from
        // bind until the statement runs.
        m_texts.resize(size_t(count()));
        m_texts[size_t(i)].resize(length + sizeof(short));
        return m_texts[size_t(i)].data();
    }

private:
    void allocate(int count)
    {
        // The trailing () zero-fills the area. sqln records the capacity, and the client fills
        // sqld with the count it actually describes.
        m_area.reset(new char[XSQLDA_LENGTH(count)]());
        get()->version = SQLDA_VERSION1;
        get()->sqln = short(count);
    }

    std::unique_ptr<char[]> m_area;
    std::vector<qint64> m_data;
    std::vector<short> m_nulls;
    std::vector<std::vector<char>> m_texts;
};

// The low bit of sqltype only marks a nullable column and is masked off. Integers with a negative
// scale (exact decimals) become Double. Unknown types give an invalid QMetaType.
QMetaType columnType(const XSQLVAR &var)
{
    const bool scaled = var.sqlscale < 0;
    switch (var.sqltype & ~1) {
    case SQL_VARYING:
    case SQL_TEXT:
        return QMetaType(QMetaType::QString);
    case SQL_SHORT:
    case SQL_LONG:
        return QMetaType(scaled ? QMetaType::Double : QMetaType::Int);
    case SQL_INT64:
        return QMetaType(scaled ? QMetaType::Double : QMetaType::LongLong);
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QMetaType(QMetaType::Double);
    case SQL_TIMESTAMP:
        return QMetaType(QMetaType::QDateTime);
    case SQL_TYPE_TIME:
        return QMetaType(QMetaType::QTime);
    case SQL_TYPE_DATE:
        return QMetaType(QMetaType::QDate);
    case SQL_BLOB:
        return QMetaType(QMetaType::QByteArray);
    case SQL_BOOLEAN:
        return QMetaType(QMetaType::Bool);
    default:
        return QMetaType();
    }
}

QTime timeOf(ISC_TIME time)
{
    // ISC_TIME counts ten-thousandths of a second since midnight, so dividing by 10 gives
    // milliseconds. Example: 450000000 gives 45000000 ms, which is 12:30:00.
    return QTime(0, 0).addMSecs(int(time / 10));
}

// Example: 1235 with scale -2 gives 12.35. Callers only pass negative scales.
QVariant scaled(qint64 value, short scale)
{
    if (scale < 0)
        return double(value) * std::pow(10.0, scale);
    return QVariant();
}

QByteArray blobBytes(isc_db_handle *attachment, isc_tr_handle *transaction, ISC_QUAD *id)
{
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    // The column holds only the BLOB's id. Its content is read within the same transaction that
    // fetched the row.
    isc_open_blob2(status, attachment, transaction, &blob, id, 0, nullptr);
    check(status, "Unable to open BLOB");
    QByteArray bytes;
    char chunk[32768];
    for (;;) {
        unsigned short length = 0;
        const ISC_STATUS result = isc_get_segment(status, &blob, &length, sizeof chunk, chunk);
        // isc_segment means a segment larger than the 32 KB chunk was only partly returned; its
        // bytes are still appended, and reading goes on. Any other nonzero result ends the loop.
        if (result != 0 && status[1] != isc_segment)
            break;
        bytes.append(chunk, length);
    }
    const bool ended = status[1] == isc_segstr_eof;
    // A separate status array keeps the read's status intact while the BLOB is closed. Errors from
    // closing are ignored.
    ISC_STATUS_ARRAY closing;
    if (!ended) {
        const QSqlError error = errorOf(status, "Unable to read BLOB");
        isc_close_blob(closing, &blob);
        throw DbError(error);
    }
    isc_close_blob(closing, &blob);
    return bytes;
}

QVariant valueOf(const XSQLVAR &var, isc_db_handle *attachment, isc_tr_handle *transaction)
{
    // A null is returned as a null QVariant of the column's type, so callers can still tell which
    // type the column has.
    if ((var.sqltype & 1) && *var.sqlind < 0)
        return QVariant(columnType(var)); // a null of the column's type
    const char *data = var.sqldata;
    switch (var.sqltype & ~1) {
    case SQL_VARYING: {
        short length;
        memcpy(&length, data, sizeof length);
        return QString::fromUtf8(data + sizeof(short), length);
    }
    case SQL_TEXT:
        // Fixed-length text is returned with all of its sqllen bytes, padding included.
        return QString::fromUtf8(data, var.sqllen);
    case SQL_SHORT: {
        short value;
        memcpy(&value, data, sizeof value);
        return var.sqlscale < 0 ? scaled(value, var.sqlscale) : QVariant(int(value));
    }
    case SQL_LONG: {
        ISC_LONG value;
        memcpy(&value, data, sizeof value);
        return var.sqlscale < 0 ? scaled(value, var.sqlscale) : QVariant(int(value));
    }
    case SQL_INT64: {
        ISC_INT64 value;
        memcpy(&value, data, sizeof value);
        return var.sqlscale < 0 ? scaled(value, var.sqlscale) : QVariant(qlonglong(value));
    }
    case SQL_FLOAT: {
        float value;
        memcpy(&value, data, sizeof value);
        return double(value);
    }
    case SQL_DOUBLE: {
        double value;
        memcpy(&value, data, sizeof value);
        return value;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP value;
        memcpy(&value, data, sizeof value);
        return QDateTime(DayZero.addDays(value.timestamp_date), timeOf(value.timestamp_time));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME value;
        memcpy(&value, data, sizeof value);
        return timeOf(value);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE value;
        memcpy(&value, data, sizeof value);
        return DayZero.addDays(value);
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        memcpy(&id, data, sizeof id);
        return blobBytes(attachment, transaction, &id);
    }
    case SQL_BOOLEAN:
        return bool(*data);
    default:
        return QVariant();
    }
}

// Values for decimal columns are scaled up and rounded half up. Example: 12.345 with scale -2
// gives floor(0.5 + 1234.5) = 1235. A non-negative scale takes the value as a whole number and
// casts it to the column's width.
template <typename Integer>
Integer integerFor(const QVariant &value, short scale)
{
    if (scale < 0)
        return Integer(std::floor(0.5 + value.toDouble() * std::pow(10.0, -scale)));
    return Integer(value.toLongLong());
}

// Text goes as VARCHAR of its own length, which the engine converts to whatever the parameter
// stands for, as it does for a literal.
void bindText(Descriptors &parameters, int i, const QByteArray &bytes)
{
    XSQLVAR &var = parameters.at(i);
    // The length is capped at SHRT_MAX - 2, so it fits in the two-byte prefix and in sqllen.
    // Longer text is cut at that length.
    const short length = short(qMin<qsizetype>(bytes.size(), SHRT_MAX - 2));
    char *space = parameters.textSpace(i, size_t(length));
    memcpy(space, &length, sizeof length);
    memcpy(space + sizeof(short), bytes.constData(), size_t(length));
    // This changes the parameter's type and moves its data off the buffer bindBuffers gave it.
    // That is why execute restores the described parameters before each run. sqlind keeps pointing
    // at the null flag that bind has already set.
    var.sqltype = SQL_VARYING | 1;
    var.sqllen = length;
    var.sqlscale = 0;
    var.sqldata = space;
}

void bind(Descriptors &parameters, int i, const QVariant &value)
{
    XSQLVAR &var = parameters.at(i);
    // Every parameter is marked nullable, so a NULL can be sent through sqlind whatever type was
    // described.
    var.sqltype |= 1;
    if (!value.isValid() || value.isNull()) {
        *var.sqlind = -1;
        return;
    }
    *var.sqlind = 0;
    char *data = var.sqldata;
    switch (var.sqltype & ~1) {
    case SQL_SHORT: {
        const auto number = integerFor<short>(value, var.sqlscale);
        memcpy(data, &number, sizeof number);
        break;
    }
    case SQL_LONG: {
        const auto number = integerFor<ISC_LONG>(value, var.sqlscale);
        memcpy(data, &number, sizeof number);
        break;
    }
    case SQL_INT64: {
        const auto number = integerFor<ISC_INT64>(value, var.sqlscale);
        memcpy(data, &number, sizeof number);
        break;
    }
    case SQL_FLOAT: {
        const float number = float(value.toDouble());
        memcpy(data, &number, sizeof number);
        break;
    }
    case SQL_DOUBLE: {
        const double number = value.toDouble();
        memcpy(data, &number, sizeof number);
        break;
    }
    case SQL_TIMESTAMP: {
        const QDateTime time = value.toDateTime();
        ISC_TIMESTAMP stamp;
        stamp.timestamp_date = ISC_DATE(DayZero.daysTo(time.date()));
        // Days are counted from DayZero, and the time of day is in milliseconds times 10, the
        // client's unit.
        stamp.timestamp_time = ISC_TIME(QTime(0, 0).msecsTo(time.time()) * 10);
        memcpy(data, &stamp, sizeof stamp);
        break;
    }
    case SQL_TYPE_TIME: {
        const ISC_TIME time = ISC_TIME(QTime(0, 0).msecsTo(value.toTime()) * 10);
        memcpy(data, &time, sizeof time);
        break;
    }
    case SQL_TYPE_DATE: {
        const ISC_DATE date = ISC_DATE(DayZero.daysTo(value.toDate()));
        memcpy(data, &date, sizeof date);
        break;
    }
    case SQL_BOOLEAN:
        *data = value.toBool() ? 1 : 0;
        break;
    default: // text, blobs and what else the engine converts from text
        bindText(parameters, i,
                 value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8());
        break;
    }
}

// One SELECT prepared on an attachment, with its parameter and column descriptors.
class Statement
{
public:
    // Prepares the statement with the column descriptor, so the columns are described right away.
    // If there are more than 16 columns, the area grows and is described again. After checking
    // that the statement is a SELECT, it lays out the column buffers and describes the parameters
    // the same way.
    Statement(isc_db_handle *attachment, isc_tr_handle *transaction, const QString &text)
        : m_attachment(*attachment), m_parameters(4), m_columns(16)
    {
        ISC_STATUS_ARRAY status;
        isc_dsql_allocate_statement(status, attachment, &m_handle);
        check(status, "Could not allocate statement");
        const QByteArray bytes = text.toUtf8();
        isc_dsql_prepare(status, transaction, &m_handle, 0, bytes.constData(), SQL_DIALECT_V6, m_columns.get());
        check(status, "Could not prepare statement");
        if (!m_columns.fits()) {
            isc_dsql_describe(status, &m_handle, SQLDA_VERSION1, m_columns.get());
            check(status, "Could not describe statement");
        }
        checkIsSelect();
        m_columns.bindBuffers();
        isc_dsql_describe_bind(status, &m_handle, SQLDA_VERSION1, m_parameters.get());
        check(status, "Could not describe parameters");
        if (!m_parameters.fits()) {
            isc_dsql_describe_bind(status, &m_handle, SQLDA_VERSION1, m_parameters.get());
            check(status, "Could not describe parameters");
        }
        // Keeps a copy of the parameters as described, because bindText overwrites the type,
        // length and data pointer.
        m_described
            = std::vector<XSQLVAR>(m_parameters.get()->sqlvar, m_parameters.get()->sqlvar + m_parameters.count());
        for (int i = 0; i < m_columns.count(); ++i) {
            const XSQLVAR &var = m_columns.at(i);
            // Column names are aliases with runs of whitespace collapsed and the ends trimmed.
            m_names.append({QString::fromUtf8(var.aliasname, var.aliasname_length).simplified(), columnType(var)});
        }
    }
    ~Statement()
    {
        if (m_handle) {
            ISC_STATUS_ARRAY status;
            isc_dsql_free_statement(status, &m_handle, DSQL_drop);
        }
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    isc_db_handle attachment() const { return m_attachment; }
    // The attachment is gone, and the handle with it.
    void abandon() { m_handle = 0; }
    const QList<CommittedReads::Column> &columns() const { return m_names; }
    int width() const { return m_columns.count(); }

    void execute(isc_tr_handle *transaction, const QList<QVariant> &values)
    {
        // The value count must match exactly. Example: 2 values for 3 parameters throws before
        // anything is bound.
        if (values.size() != m_parameters.count())
            throw DbError(
                QSqlError(QStringLiteral("Parameter count mismatch"),
                          QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(m_parameters.count()),
                          QSqlError::StatementError));
        // Each run starts from the parameters as described: binding may have changed a type.
        for (int i = 0; i < m_parameters.count(); ++i)
            m_parameters.at(i) = m_described[size_t(i)];
        m_parameters.bindBuffers();
        for (int i = 0; i < m_parameters.count(); ++i)
            bind(m_parameters, i, values.at(i));
        ISC_STATUS_ARRAY status;
        // A null descriptor is passed when the statement has no parameters.
        isc_dsql_execute(status, transaction, &m_handle, SQLDA_VERSION1,
                         m_parameters.count() ? m_parameters.get() : nullptr);
        check(status, "Unable to execute query");
        // Set only after a successful execute, so closeCursor skips a cursor that was never
        // opened.
        m_open = true;
    }

    // The next row into the column buffers; false after the last one.
    bool fetch()
    {
        ISC_STATUS_ARRAY status;
        const ISC_STATUS result = isc_dsql_fetch(status, &m_handle, SQLDA_VERSION1, m_columns.get());
        // A fetch result of 100 means there are no more rows. Any other failure throws through
        // check.
        if (result == 100)
            return false;
        check(status, "Could not fetch next item");
        return true;
    }

    QVariant value(int column, isc_tr_handle *transaction)
    {
        return valueOf(m_columns.at(column), &m_attachment, transaction);
    }

    void closeCursor()
    {
        if (!m_open)
            return;
        m_open = false;
        ISC_STATUS_ARRAY status;
        // DSQL_close ends the cursor but keeps the prepared statement, so a kept statement can run
        // again.
        isc_dsql_free_statement(status, &m_handle, DSQL_close);
    }

private:
    void checkIsSelect()
    {
        static char items[] = {isc_info_sql_stmt_type};
        char answer[16] = {};
        ISC_STATUS_ARRAY status;
        // The answer holds the item code, then a two-byte length, then the value of that length,
        // which isc_vax_integer reads. SELECT ... FOR UPDATE counts as a read too.
        isc_dsql_sql_info(status, &m_handle, sizeof items, items, sizeof answer, answer);
        check(status, "Could not get statement info");
        const int type
            = answer[0] == isc_info_sql_stmt_type ? isc_vax_integer(answer + 3, isc_vax_integer(answer + 1, 2)) : 0;
        if (type != isc_info_sql_stmt_select && type != isc_info_sql_stmt_select_for_upd)
            throw DbError(QSqlError(QStringLiteral("Only SELECT statements are read here"), QString(),
                                    QSqlError::StatementError));
    }

    isc_db_handle m_attachment;
    isc_stmt_handle m_handle = 0;
    Descriptors m_parameters;
    Descriptors m_columns;
    std::vector<XSQLVAR> m_described;
    QList<CommittedReads::Column> m_names;
    bool m_open = false;
};

// Closes a statement's cursor however the read ends.
class OpenCursor
{
public:
    // Made before execute, so a throw from execute, fetch or value still closes the cursor.
    explicit OpenCursor(Statement &statement) : m_statement(statement) {}
    ~OpenCursor() { m_statement.closeCursor(); }
    OpenCursor(const OpenCursor &) = delete;
    OpenCursor &operator=(const OpenCursor &) = delete;

private:
    Statement &m_statement;
};

// The statements kept for one connection. A child of the connection's driver, so it lives as long
// as the connection and goes with it; it belongs to the driver's thread, as the connection does.
class KeptStatements : public QObject
{
public:
    explicit KeptStatements(QObject *driver) : QObject(driver) {}
    ~KeptStatements() override
    {
        // Freed only while the attachment that made them may still be there.
        for (const Entry &entry : std::as_const(m_entries))
            entry.statement->abandon();
    }

    // Looks for a direct child of the driver by type. With make false, callers can look without
    // creating one. Returns null when the connection has no driver.
    static KeptStatements *of(const QSqlDatabase &connection, bool make)
    {
        QSqlDriver *driver = connection.driver();
        if (!driver)
            return nullptr;
        auto *kept = driver->findChild<KeptStatements *>(QString(), Qt::FindDirectChildrenOnly);
        if (!kept && make)
            kept = new KeptStatements(driver);
        return kept;
    }

    std::shared_ptr<Statement> statement(isc_db_handle *attachment, isc_tr_handle *transaction, const QString &text)
    {
        // A new attachment makes every kept handle invalid, so they are abandoned rather than
        // freed.
        if (*attachment != m_attachment) {
            forget(false);
            m_attachment = *attachment;
        }
        // The clock advances on every request, so lastUse orders entries from the oldest use to
        // the newest.
        ++m_clock;
        auto found = m_entries.find(text);
        if (found != m_entries.end()) {
            found->lastUse = m_clock;
            return found->statement;
        }
        // Prepared before any eviction, so a statement that fails to prepare leaves the kept ones
        // as they were.
        auto made = std::make_shared<Statement>(attachment, transaction, text);
        // Example: once 64 statements are kept, a new text first drops the entry with the smallest
        // lastUse. Callers still holding that statement keep it alive through their shared_ptr.
        if (m_entries.size() >= KeptStatementsLimit)
            dropOldest();
        m_entries.insert(text, {made, m_clock});
        return made;
    }

    // free: the attachment is still there and the statements are freed on it.
    void forget(bool free)
    {
        if (!free) {
            for (const Entry &entry : std::as_const(m_entries))
                entry.statement->abandon();
        }
        // Freeing happens when the last shared_ptr goes: a Statement with a handle drops it on its
        // attachment, while an abandoned one does nothing.
        m_entries.clear();
    }

private:
    struct Entry
    {
        std::shared_ptr<Statement> statement;
        quint64 lastUse = 0;
    };

    void dropOldest()
    {
        // A linear scan over at most 64 entries. On a tie, the first one found is dropped.
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        }
        m_entries.erase(oldest);
    }

public:
    // The transaction the reads of a SharedReads scope share, started by the first of them.
    int sharingScopes = 0;

    ReadTransaction *sharedTransaction(isc_db_handle &attachment)
    {
        // Returns null outside any SharedReads scope, so the caller runs in its own transaction.
        if (sharingScopes == 0)
            return nullptr;
        if (m_shared && m_sharedAttachment != attachment)
            endShared(); // the connection was opened again meanwhile
        if (!m_shared) {
            m_shared = std::make_unique<ReadTransaction>(attachment);
            m_sharedAttachment = attachment;
        }
        return m_shared.get();
    }

    // Commits the shared transaction, or rolls it back after a failed read or a new attachment.
    void endShared(bool commit = false)
    {
        // A failed commit is ignored. Resetting then rolls back the transaction if it is still
        // open.
        if (m_shared && commit) {
            try {
                m_shared->commit();
            } catch (const DbError &) {
                // Nothing was written; the transaction is rolled back below.
            }
        }
        m_shared.reset();
        m_sharedAttachment = 0;
    }

private:
    isc_db_handle m_attachment = 0;
    std::unique_ptr<ReadTransaction> m_shared;
    isc_db_handle m_sharedAttachment = 0;
    QHash<QString, Entry> m_entries;
    quint64 m_clock = 0;
};

// Cells are stored row by row. With 3 columns and 2 rows there are 6 cells, and row 1, column 2 is
// at index 5. The inner block closes the cursor before the column list is copied.
CommittedReads::Rows readFrom(Statement &statement, isc_tr_handle *transaction, const QList<QVariant> &values)
{
    CommittedReads::Rows rows;
    {
        OpenCursor cursor(statement);
        statement.execute(transaction, values);
        const int width = statement.width();
        while (statement.fetch()) {
            for (int i = 0; i < width; ++i)
                rows.cells.append(statement.value(i, transaction));
            ++rows.count;
        }
    }
    rows.columns = statement.columns();
    return rows;
}

CommittedReads::Rows readAll(const QSqlDatabase &connection, const QString &text, const QList<QVariant> &values)
{
    isc_db_handle attachment = attachmentOf(connection);
    KeptStatements *kept = KeptStatements::of(connection, true);
    // Inside a SharedReads scope, a read does not commit. The scope's end commits the shared
    // transaction.
    if (ReadTransaction *shared = kept->sharedTransaction(attachment)) {
        try {
            return readFrom(*kept->statement(&attachment, shared->handle(), text), shared->handle(), values);
        } catch (...) {
            // The next read starts afresh, and a reconnection finds no transaction of ours open.
            kept->endShared();
            throw;
        }
    }
    // Without a shared transaction, the read commits its own transaction. A throw before the
    // commit leaves the rollback to the destructor.
    ReadTransaction transaction(attachment);
    CommittedReads::Rows rows
        = readFrom(*kept->statement(&attachment, transaction.handle(), text), transaction.handle(), values);
    transaction.commit();
    return rows;
}

} // namespace

namespace CommittedReads {

// Tries once more after a stale-handle error. forget(false) abandons all kept handles, so the
// second attempt prepares afresh. A second failure of any kind propagates.
Rows select(const QSqlDatabase &connection, const QString &text, const QList<QVariant> &values)
{
    try {
        return readAll(connection, text, values);
    } catch (const StaleStatementError &) {
        if (KeptStatements *kept = KeptStatements::of(connection, false))
            kept->forget(false);
    }
    return readAll(connection, text, values);
}

// Uses a statement of its own that is not kept, and a transaction of its own, even inside a
// SharedReads scope.
bool forEachRow(const QSqlDatabase &connection, const QString &text, const QList<QVariant> &values,
                const RowVisitor &visit, const std::atomic_bool *stop)
{
    isc_db_handle attachment = attachmentOf(connection);
    ReadTransaction transaction(attachment);
    Statement statement(&attachment, transaction.handle(), text);
    bool finished = true;
    {
        OpenCursor cursor(statement);
        statement.execute(transaction.handle(), values);
        const int width = statement.width();
        // One row buffer is reused for every row, so the visitor's pointer is valid only during
        // its call. At least one element keeps data() non-null when there are no columns.
        std::vector<QVariant> row(size_t(width > 0 ? width : 1));
        while (statement.fetch()) {
            // The stop flag is checked after each fetch, before any values of that row are read.
            if (stop && stop->load(std::memory_order_relaxed)) {
                finished = false;
                break;
            }
            for (int i = 0; i < width; ++i)
                row[size_t(i)] = statement.value(i, transaction.handle());
            if (!visit(row.data(), width)) {
                finished = false;
                break;
            }
        }
    }
    // The transaction commits even when the read stopped early. The return value tells the caller
    // whether every row was visited.
    transaction.commit();
    return finished;
}

SharedReads::SharedReads(const QSqlDatabase &connection) : m_connection(connection)
{
    if (!m_connection.isOpen())
        return; // its reads fail on their own; nothing to share
    if (KeptStatements *kept = KeptStatements::of(m_connection, true)) {
        m_counted = true;
        // Only the scope that raises the count from 0 becomes the outermost, and it commits the
        // shared transaction when it ends.
        m_outermost = kept->sharingScopes++ == 0;
    }
}

SharedReads::~SharedReads()
{
    // Looks without creating: if the driver has been replaced, there is no count to undo.
    KeptStatements *kept = m_counted ? KeptStatements::of(m_connection, false) : nullptr;
    if (!kept || kept->sharingScopes == 0)
        return; // the connection's driver went away meanwhile, and its transactions with it
    --kept->sharingScopes;
    if (m_outermost)
        kept->endShared(true);
}

void forgetStatements(const QSqlDatabase &connection)
{
    if (KeptStatements *kept = KeptStatements::of(connection, false)) {
        const QVariant handle = connection.driver()->handle();
        // The kept statements are freed only when the connection is still attached. Otherwise
        // their handles are abandoned.
        const bool attached
            = connection.isOpen() && handle.isValid() && *static_cast<const isc_db_handle *>(handle.constData()) != 0;
        kept->forget(attached);
    }
}

} // namespace CommittedReads
