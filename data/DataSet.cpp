/*
 * Runs the in-memory lists: rows come from CommittedReads on the named connection and sit in one
 * row-major cell list, with a current row and a state of Browse, Edit or Insert for the pending
 * row. Reads go open/reopen/reloadForMaster, then readRows, read and executedSql, which binds
 * parameters and the master's value in placeholder order. Each move first calls settle, which
 * settles the detail lists, drops an untouched new row or posts a changed one; only then does
 * m_current change and refreshDetails reload every detail. A detail joins its master's m_details
 * in setMaster and leaves it in its destructor, so masters reach their details through that list.
 */
#include "DataSet.h"

#include "CommittedReads.h"
#include "DataSetValues.h"
#include "Database.h"
#include "Logging.h"
#include "ServerFaults.h"
#include "SqlText.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>

using namespace SqlText;
using namespace DataSetValues;

namespace {

// Placeholders of the master's value and of a row's key inside the executed statement; no
// caller uses these names.
const QString kMasterParam = QStringLiteral("__MASTER_LINK");
const QString kRowKeyParam = QStringLiteral("__ROW_KEY");

// Two invalid values match each other, and an invalid value never matches a valid one. When the
// types differ, the wanted value is converted to the cell's type first: wanted QString "42"
// against an int cell 42 becomes 42 and matches, and a failed conversion is no match.
bool sameValue(const QVariant &cell, const QVariant &wanted)
{
    if (!cell.isValid() || !wanted.isValid())
        return !cell.isValid() && !wanted.isValid();
    if (cell.metaType() == wanted.metaType())
        return cell == wanted;
    QVariant converted = wanted;
    return converted.convert(cell.metaType()) && cell == converted;
}

} // namespace

TDataSet::TDataSet(QString connectionName, QObject *parent)
    : QObject(parent), m_connectionName(std::move(connectionName))
{}

TDataSet::~TDataSet()
{
    if (m_master)
        m_master->m_details.removeAll(this);
}

void TDataSet::setSql(const QString &sql)
{
    m_sql = sql;
}

// Stored upper case without a leading colon, so ":id", "ID" and "id" set the same parameter that
// executedSql looks up upper case.
void TDataSet::setParam(const QString &name, const QVariant &value)
{
    QString key = name.toUpper();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    m_params.insert(key, value);
}

// The state becomes Browse only after readRows returned, so a read that throws leaves the list
// Inactive.
void TDataSet::open()
{
    if (isActive())
        return;
    readRows();
    m_current = m_rowCount > 0 ? 0 : -1;
    m_eof = m_rowCount == 0;
    setState(DataSetState::Browse);
    emit rowsChanged();
    emit afterOpen();
    emit afterScroll();
    refreshDetails();
}

// A closed list is opened with the new text, and the old text comes back if that throws. An open
// list settles its pending row first (this may throw before anything changes); its state is not
// set again, because settle leaves it browsing.
void TDataSet::reopen(const QString &sql)
{
    if (!isActive()) {
        const QString previous = m_sql;
        m_sql = sql;
        try {
            open();
        } catch (...) {
            m_sql = previous;
            throw;
        }
        return;
    }
    settle();
    const QString previous = m_sql;
    m_sql = sql;
    try {
        readRows();
    } catch (...) {
        m_sql = previous; // the rows read before stay, and so does their statement
        throw;
    }
    // Versions noted for the rows held before do not apply to the rows just read.
    m_otherVersions.clear();
    m_current = m_rowCount > 0 ? 0 : -1;
    m_eof = m_rowCount == 0;
    emit rowsChanged();
    emit afterOpen();
    emit afterScroll();
    refreshDetails();
}

// Expects a whole number of rows: 2 fields with 6 cells give 3 rows. m_sql is cleared, so the list
// carries no statement text afterwards.
void TDataSet::openRows(const QStringList &fields, QList<QVariant> cells)
{
    const qsizetype width = fields.size();
    Q_ASSERT(width > 0 && cells.size() % width == 0);
    if (isActive())
        settle();
    QList<Field> columns;
    QHash<QString, int> index;
    for (int i = 0; i < width; ++i) {
        const QMetaType type = cells.isEmpty() ? QMetaType(QMetaType::QString) : cells.at(i).metaType();
        columns.append({fields.at(i), type});
        index.insert(fields.at(i).toUpper(), i);
    }
    m_sql.clear();
    m_fields = std::move(columns);
    m_fieldIndex = std::move(index);
    m_rowCount = int(cells.size() / width);
    m_cells = std::move(cells);
    m_current = m_rowCount > 0 ? 0 : -1;
    m_eof = m_rowCount == 0;
    m_modified = false;
    m_original.clear();
    setState(DataSetState::Browse);
    emit rowsChanged();
    emit afterOpen();
    emit afterScroll();
    refreshDetails();
}

void TDataSet::close()
{
    if (!isActive())
        return;
    settle();
    clearRows();
    m_fields.clear();
    m_fieldIndex.clear();
    setState(DataSetState::Inactive);
    emit rowsChanged();
    emit afterClose();
    emit afterScroll();
    refreshDetails();
}

// The connection is looked up by name without being opened, inside RunReconnecting. Byte-array
// (blob) columns are reported as QString.
TDataSet::ReadRows TDataSet::read() const
{
    QList<QVariant> values;
    const QString text = executedSql(values);
    // Committed rows, read on the connection's attachment in a read-only transaction of their own
    // with the statement prepared once (CommittedReads): following a master costs no write.
    CommittedReads::Rows read = RunReconnecting(m_connectionName, [&] {
        return CommittedReads::select(QSqlDatabase::database(m_connectionName, false), text, values);
    });

    ReadRows rows;
    for (const CommittedReads::Column &column : std::as_const(read.columns)) {
        QMetaType type = column.type;
        if (type.id() == QMetaType::QByteArray)
            type = QMetaType(QMetaType::QString);
        rows.index.insert(column.name.toUpper(), int(rows.fields.size()));
        rows.fields.append({column.name, type});
    }

    const int width = int(rows.fields.size());
    for (qsizetype at = 0; at < read.cells.size(); ++at) {
        QVariant &value = read.cells[at];
        value = normalized(value);
        // Sorted lists repeat names from row to row; sharing the text keeps big lists small.
        if (at >= width && value.typeId() == QMetaType::QString) {
            const QVariant &above = read.cells.at(at - width);
            if (above == value)
                value = above;
        }
    }
    rows.cells = std::move(read.cells);
    rows.count = read.count;
    return rows;
}

// Members are assigned only after read() returned, so a failing read leaves the rows, fields and
// count as they were. The current row is left to the caller.
void TDataSet::readRows()
{
    ReadRows rows = read();
    m_fields = std::move(rows.fields);
    m_fieldIndex = std::move(rows.index);
    m_cells = std::move(rows.cells);
    m_rowCount = rows.count;
}

// Field definitions stay; close clears them separately.
void TDataSet::clearRows()
{
    m_otherVersions.clear();
    m_cells.clear();
    m_rowCount = 0;
    m_current = -1;
    m_eof = true;
    m_modified = false;
    m_original.clear();
}

// stateChanged is emitted only on an actual change.
void TDataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

QStringList TDataSet::fieldNames() const
{
    QStringList names;
    for (const Field &field : m_fields) {
        if (!m_hidden.contains(field.name.toUpper()))
            names.append(field.name);
    }
    return names;
}

int TDataSet::fieldIndex(const QString &field) const
{
    return m_fieldIndex.value(field.toUpper(), -1);
}

bool TDataSet::isHidden(const QString &field) const
{
    return m_hidden.contains(field.toUpper());
}

QVariant TDataSet::value(const QString &field) const
{
    return valueAt(m_current, fieldIndex(field));
}

QVariant TDataSet::valueAt(int row, const QString &field) const
{
    return valueAt(row, fieldIndex(field));
}

// Cell index is row * width + field: width 4, row 2, field 1 gives 9. Any index outside the list
// gives an invalid QVariant.
QVariant TDataSet::valueAt(int row, int field) const
{
    const int width = int(m_fields.size());
    if (row < 0 || row >= m_rowCount || field < 0 || field >= width)
        return QVariant();
    return m_cells.at(row * width + field);
}

// Expects row and field inside the list; unlike valueAt, it does not check them.
void TDataSet::setCell(int row, int field, const QVariant &value)
{
    m_cells[row * m_fields.size() + field] = value;
}

// Steps in order: normalize; return invalid values, untyped columns and same-type values as they
// are; blank text in a non-text column becomes NULL; a date in a datetime column gets midnight;
// otherwise convert. "12" into an int column becomes 12, while "abc" stays text for the database
// to reject.
QVariant TDataSet::coerce(int field, const QVariant &value) const
{
    const QVariant plain = normalized(value);
    const QMetaType type = m_fields.at(field).type;
    if (!plain.isValid() || !type.isValid() || plain.metaType() == type)
        return plain;
    if (plain.typeId() == QMetaType::QString && plain.toString().trimmed().isEmpty())
        return QVariant();
    if (type.id() == QMetaType::QDateTime && plain.typeId() == QMetaType::QDate)
        return QDateTime(plain.toDate(), QTime(0, 0));
    QVariant converted = plain;
    return converted.convert(type) ? converted : plain;
}

// edit() resets m_modified and, on an empty list, appends instead, so the value then lands in a
// new row and only afterwards marks it modified.
void TDataSet::setValue(const QString &field, const QVariant &value)
{
    if (!isActive())
        fail(closedListText());
    const int index = fieldIndex(field);
    if (index < 0)
        fail(QStringLiteral("Lista nie ma pola %1.").arg(field));
    if (m_state == DataSetState::Browse)
        edit();
    setCell(m_current, index, coerce(index, value));
    m_modified = true;
    emit valueChanged(m_fields.at(index).name);
    emit rowChanged(m_current);
}

// The target is clamped: with 5 rows, row 9 becomes 4. eof is cleared even when the row does not
// change.
void TDataSet::setCurrentRow(int row)
{
    if (!isActive() || m_rowCount == 0)
        return;
    row = qBound(0, row, m_rowCount - 1);
    m_eof = false;
    if (row == m_current)
        return;
    // settle may drop an untouched new row at the end, leaving fewer rows, so the count is checked
    // again and the target clamped to it.
    settle();
    if (m_rowCount == 0)
        return;
    m_current = qMin(row, m_rowCount - 1);
    emit afterScroll();
    refreshDetails();
}

// setCurrentRow clears eof, so it is set again for an empty list.
void TDataSet::first()
{
    setCurrentRow(0);
    m_eof = m_rowCount == 0;
}

// On the last row, and on an empty list where m_current is -1, only eof is set and nothing moves.
void TDataSet::next()
{
    if (m_current >= m_rowCount - 1) {
        m_eof = true;
        return;
    }
    setCurrentRow(m_current + 1);
}

bool TDataSet::locate(const QString &field, const QVariant &value)
{
    const int index = fieldIndex(field);
    if (index < 0)
        return false;
    // The wanted value is normalized as cells were when read; the first match in row order wins,
    // and the move may throw while settling.
    const QVariant wanted = normalized(value);
    for (int row = 0; row < m_rowCount; ++row) {
        if (sameValue(valueAt(row, index), wanted)) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

void TDataSet::append()
{
    if (!isActive())
        fail(closedListText());
    settle();
    const int width = int(m_fields.size());
    // cancel returns to this row when the new row is dropped.
    m_rowBeforeInsert = m_current;
    const int row = m_rowCount;
    for (int i = 0; i < width; ++i)
        m_cells.append(QVariant());
    ++m_rowCount;
    m_current = row;
    m_eof = false;
    m_modified = false;
    // One invalid value per field, as a new row has no values as read.
    m_original = QList<QVariant>(width);
    // The master's key is taken whenever its current row has one, a new master row included
    // (some masters take their key when they are started).
    if (m_master && m_master->isActive()) {
        const int link = fieldIndex(m_linkField);
        const QVariant key = m_master->value(m_masterField);
        if (link >= 0 && key.isValid())
            setCell(row, link, coerce(link, key));
    }
    emit rowInserted(row);
    setState(DataSetState::Insert);
    emit afterScroll();
    refreshDetails();
    emit afterInsert();
}

void TDataSet::edit()
{
    if (!isActive())
        fail(closedListText());
    if (m_state != DataSetState::Browse)
        return;
    if (m_rowCount == 0) {
        append();
        return;
    }
    const int width = int(m_fields.size());
    // The snapshot serves cancel (restoreOriginal) and the values-as-read bindings of the write.
    m_original = m_cells.mid(m_current * width, width);
    m_modified = false;
    setState(DataSetState::Edit);
}

// Details are settled first, so their pending rows are stored before this row. An edit with
// nothing set returns to browsing without a write. If runWrite throws, the state and m_original
// stay, so the row remains pending.
void TDataSet::post()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    settleDetails();
    if (m_state == DataSetState::Edit && !m_modified) {
        m_original.clear();
        setState(DataSetState::Browse);
        return;
    }
    emit beforePost();
    const bool inserting = m_state == DataSetState::Insert;
    if (inserting)
        fillGeneratorKey();
    if (inserting)
        runWrite(!m_insertSql.isEmpty() ? statementFor(m_insertSql) : generatedInsert(), Write::Insert);
    else
        runWrite(m_updateSql.isEmpty() ? generatedUpdate() : statementFor(m_updateSql), Write::Update);
    m_original.clear();
    m_modified = false;
    // The stored row is now the user's version, so any other version noted for its key is
    // forgotten.
    m_otherVersions.remove(valueAt(m_current, fieldIndex(m_keyField)).toString());
    setState(DataSetState::Browse);
    emit rowChanged(m_current);
    emit afterPost();
    refreshDetails();
}

void TDataSet::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    settleDetails();
    const bool inserting = m_state == DataSetState::Insert;
    // Only a drop moves the current row, which is why afterScroll follows just for a new row.
    if (inserting)
        dropNewRow();
    else
        restoreOriginal();
    emit afterCancel();
    if (inserting)
        emit afterScroll();
    refreshDetails();
}

// The edited row gets its values as read back, and the list browses again.
void TDataSet::restoreOriginal()
{
    const int width = int(m_fields.size());
    for (int i = 0; i < width; ++i)
        setCell(m_current, i, m_original.at(i));
    m_original.clear();
    m_modified = false;
    setState(DataSetState::Browse);
    emit rowChanged(m_current);
}

// A pending edit is undone first, so the delete binds the values as read. The scope guard clears
// m_original even when runWrite throws; the row then stays in the list.
void TDataSet::remove()
{
    if (!isActive())
        return;
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_rowCount == 0)
        return;
    settleDetails();
    if (m_state == DataSetState::Edit)
        restoreOriginal();
    const int width = int(m_fields.size());
    m_original = m_cells.mid(m_current * width, width);
    {
        const auto forgetOriginal = qScopeGuard([this] { m_original.clear(); });
        runWrite(!m_deleteSql.isEmpty() ? statementFor(m_deleteSql) : generatedDelete(), Write::Delete);
    }
    m_otherVersions.remove(rowKey(m_current).toString());
    dropCurrentRow(true);
}

void TDataSet::dropCurrentRow(bool deleted)
{
    const int width = int(m_fields.size());
    const int removed = m_current;
    m_cells.remove(removed * width, width);
    --m_rowCount;
    // The row that moved into the removed place becomes current, or the new last row: with 3 rows
    // and current 2, current becomes 1; an emptied list gets -1.
    if (m_current >= m_rowCount)
        m_current = m_rowCount - 1;
    m_eof = m_rowCount == 0;
    emit rowRemoved(removed);
    if (deleted)
        emit afterDelete();
    emit afterScroll();
    refreshDetails();
}

// The list is back in browsing on the row it was on before the new row was started before
// anyone hears of the removal: a view that moves its selection off the removed row must find
// nothing pending that such a move would store or drop.
void TDataSet::dropNewRow()
{
    const int width = int(m_fields.size());
    const int removed = m_current;
    m_cells.remove(removed * width, width);
    --m_rowCount;
    // m_rowBeforeInsert is clamped to the shrunk list; a list that was empty before the insert
    // goes back to -1.
    m_current = m_rowCount == 0 ? -1 : qBound(0, m_rowBeforeInsert, m_rowCount - 1);
    m_eof = m_rowCount == 0;
    m_original.clear();
    m_modified = false;
    setState(DataSetState::Browse);
    emit rowRemoved(removed);
}

// Nothing happens in Browse. A changed pending row is posted, and if that throws the row stays
// pending and the caller's move is not made.
void TDataSet::settle()
{
    settleDetails();
    if (m_state == DataSetState::Insert && !m_modified) {
        dropNewRow();
        emit afterCancel();
    } else if (m_state == DataSetState::Insert || m_state == DataSetState::Edit) {
        post();
    }
}

void TDataSet::settleDetails()
{
    // Null pointers stand for details already destroyed and are skipped.
    for (const QPointer<TDataSet> &detail : std::as_const(m_details)) {
        if (detail && detail->isActive())
            detail->settle();
    }
}

void TDataSet::refreshDetails()
{
    if (m_details.isEmpty())
        return;
    // A move of this list reads all its detail lists in one read transaction.
    const CommittedReads::SharedReads oneTransaction(QSqlDatabase::database(m_connectionName, false));
    // Loops over a copy, so changes to m_details during a reload do not disturb the loop.
    const QList<QPointer<TDataSet>> details = m_details;
    for (const QPointer<TDataSet> &detail : details) {
        if (detail && detail->isActive())
            detail->reloadForMaster();
    }
}

void TDataSet::reloadForMaster()
{
    settle();
    // A list whose fields were never read still runs its statement: executedSql binds the link to
    // NULL, so "link = NULL" matches no rows but the columns become known. Otherwise the rows are
    // emptied and the columns kept.
    if (masterAllowsRows() || m_fields.isEmpty()) {
        readRows();
    } else {
        m_cells.clear();
        m_rowCount = 0;
    }
    m_current = m_rowCount > 0 ? 0 : -1;
    m_eof = m_rowCount == 0;
    emit rowsChanged();
    emit afterScroll();
    refreshDetails();
}

bool TDataSet::masterAllowsRows() const
{
    return m_master && m_master->isActive() && m_master->currentRow() >= 0 && m_master->state() != DataSetState::Insert;
}

// The link and row-key conditions are added before conversion, so their placeholders take places
// among the named ones. For "... WHERE KIND = :KIND" followed by the link condition, names [KIND,
// __MASTER_LINK] give values [m_params["KIND"], master value]. An unset parameter binds an invalid
// QVariant (NULL). positionalValues is appended to, not cleared.
QString TDataSet::executedSql(QList<QVariant> &positionalValues, const QVariant &rowKey) const
{
    QString text = withoutTrailingSemicolon(m_sql);
    if (m_master && !m_linkField.isEmpty())
        text = addCondition(text, m_linkField + QStringLiteral(" = :") + kMasterParam);
    if (rowKey.isValid())
        text = addCondition(text, quotedName(tableColumnFor(keyFieldIndex())) + QStringLiteral(" = :") + kRowKeyParam);
    const PositionalSql positional = toPositional(text);
    for (const QString &name : positional.names) {
        if (name == kMasterParam)
            positionalValues.append(masterAllowsRows() ? m_master->value(m_masterField) : QVariant());
        else if (name == kRowKeyParam)
            positionalValues.append(rowKey);
        else
            positionalValues.append(m_params.value(name.toUpper()));
    }
    return positional.text;
}

QString TDataSet::closedListText()
{
    return QStringLiteral("Lista nie jest otwarta: nie można w niej dodawać ani zmieniać wierszy.");
}

// The error carries only the given text and the StatementError type.
void TDataSet::fail(const QString &text) const
{
    throw DbError(QSqlError(QString(), text, QSqlError::StatementError));
}

void TDataSet::setUpdateSql(const QString &insertSql, const QString &updateSql, const QString &deleteSql)
{
    m_insertSql = insertSql;
    m_updateSql = updateSql;
    m_deleteSql = deleteSql;
}

// The table's column names are loaded again on next use; the statement text defaults to the whole
// table only when none was set.
void TDataSet::setTable(const QString &table, const QString &keyField)
{
    m_table = table.trimmed();
    m_keyField = keyField;
    m_tableColumnsLoaded = false;
    if (m_sql.trimmed().isEmpty())
        m_sql = QStringLiteral("SELECT * FROM ") + m_table;
}

void TDataSet::setKeyGenerator(const QString &field, const QString &generator)
{
    m_generatorField = field;
    m_generator = generator;
}

// Replaces any earlier list of hidden names.
void TDataSet::setHiddenFields(const QStringList &fields)
{
    m_hidden.clear();
    for (const QString &field : fields)
        m_hidden.append(field.toUpper());
}

// Leaves the old master's list first, and a null master just detaches. An open list reloads at
// once, which settles its pending row and may throw.
void TDataSet::setMaster(TDataSet *master, const QString &masterField, const QString &linkField)
{
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = master;
    m_masterField = masterField;
    m_linkField = linkField;
    if (m_master)
        m_master->m_details.append(this);
    if (isActive())
        reloadForMaster();
}

TDataSource::TDataSource(QObject *parent) : QObject(parent) {}

TDataSource::TDataSource(TDataSet *dataSet, QObject *parent) : QObject(parent), m_dataSet(dataSet) {}

// dataSetChanged is emitted only when the dataset actually changes.
void TDataSource::setDataSet(TDataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    m_dataSet = dataSet;
    emit dataSetChanged();
}

// A null source or a source without a dataset does nothing; open() may throw DbError.
void OpenIfClosed(TDataSource *source)
{
    if (source && source->dataSet() && !source->dataSet()->isActive())
        source->dataSet()->open();
}
