// The list layer's storing: the statements that write a row (given, or generated from the
// table's columns, with the check that the row is still as it was read), running them, and
// reading a row again when another user changed or deleted it meanwhile.
#include "DataSet.h"

#include "DataSetValues.h"
#include "Database.h"
#include "Logging.h"
#include "ServerFaults.h"
#include "SqlText.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace SqlText;
using namespace DataSetValues;

namespace {

// The cause's own texts and code, or, for a store that found no row to write, words for the log.
QSqlError conflictError(const QSqlError &cause)
{
    const QString driverText
        = cause.isValid() ? cause.driverText() : QStringLiteral("the row was changed or deleted since it was read");
    return QSqlError(driverText, cause.databaseText(), QSqlError::TransactionError, cause.nativeErrorCode());
}

} // namespace

RowConflictError::RowConflictError(Kind kind, TDataSet *dataSet, const QSqlError &cause)
    : DbError(conflictError(cause)), m_kind(kind), m_dataSet(dataSet)
{}

void TDataSet::fillGeneratorKey()
{
    const int key = fieldIndex(m_generatorField);
    if (m_generator.isEmpty() || key < 0 || valueAt(m_current, key).isValid())
        return;
    const qint64 id = RunReconnecting(m_connectionName,
                                      [&] { return NextId(m_generator, QSqlDatabase::database(m_connectionName)); });
    setCell(m_current, key, coerce(key, id));
    emit valueChanged(m_fields.at(key).name);
}

// The one place where a store learns that another user got there first: the statement waited for
// a row that another transaction changed and committed meanwhile (-913), or an update found the
// row neither under its key nor (for generated statements) with the values as read.
void TDataSet::runWrite(const WriteStatement &statement, Write write)
{
    const int width = int(m_fields.size());
    QSqlQuery query;
    try {
        query = RunReconnecting(m_connectionName, [&] {
            const QSqlDatabase connection = QSqlDatabase::database(m_connectionName);
            QSqlQuery query(connection);
            if (!query.prepare(statement.text))
                throw DbError(query.lastError());
            for (const Binding &binding : statement.bindings)
                query.addBindValue(
                    bindable(binding.old ? m_original.value(binding.field) : valueAt(m_current, binding.field)));
            // The interface waits on this statement: a row held by another user must not freeze it.
            const LockWaitLimit limit(connection);
            if (!query.exec())
                limit.fail(query.lastError());
            return query;
        });
    } catch (const DbError &error) {
        if (write != Write::Insert && error.sqlCode() == UpdateConflictCode
            && !dynamic_cast<const LockTimeoutError *>(&error))
            conflict(RowConflictError::Kind::Changed, error.error());
        throw;
    }
    const int written = query.numRowsAffected();
    if (write == Write::Update && written == 0) {
        const bool exists = !m_table.isEmpty() && rowExists(m_original.value(keyFieldIndex()));
        conflict(exists ? RowConflictError::Kind::Changed : RowConflictError::Kind::Deleted);
    }
    // A singleton RETURNING that matched no row still hands over one row, of NULLs.
    if (statement.returnsRow && written != 0 && query.next()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) {
            const int field = fieldIndex(record.fieldName(i));
            if (field >= 0 && field < width)
                setCell(m_current, field, normalized(query.value(i)));
        }
    }
}

// A list written through its table can read the row again to show the other user's version.
void TDataSet::conflict(RowConflictError::Kind kind, const QSqlError &cause)
{
    qCInfo(lcLists).noquote() << "A store in" << (m_table.isEmpty() ? QStringLiteral("a list") : m_table)
                              << "was refused: another user"
                              << (kind == RowConflictError::Kind::Changed ? "changed" : "deleted")
                              << "the row since it was read";
    throw RowConflictError(kind, m_table.isEmpty() ? nullptr : this, cause);
}

bool TDataSet::rowExists(const QVariant &key)
{
    const QString text = QStringLiteral("SELECT 1 FROM ") + m_table + QStringLiteral(" WHERE ")
        + quotedName(tableColumnFor(keyFieldIndex())) + QStringLiteral(" = ?");
    return RunReconnecting(m_connectionName, [&] {
        QSqlQuery query(QSqlDatabase::database(m_connectionName));
        query.setForwardOnly(true);
        if (!query.prepare(text))
            throw DbError(query.lastError());
        query.addBindValue(key);
        if (!query.exec())
            throw DbError(query.lastError());
        return query.next();
    });
}

void TDataSet::refreshRow()
{
    if (!isActive() || m_current < 0)
        return;
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    const int key = keyFieldIndex();
    const QVariant keyValue = m_state == DataSetState::Edit ? m_original.value(key) : valueAt(m_current, key);
    QList<QVariant> values;
    const QString text = executedSql(values, keyValue.isValid() ? keyValue : QVariant(QString()));
    QList<QVariant> row = RunReconnecting(m_connectionName, [&] {
        QSqlQuery query = RunSelect(m_connectionName, text, values);
        QList<QVariant> found;
        if (query.next()) {
            for (int i = 0; i < m_fields.size(); ++i)
                found.append(normalized(query.value(i)));
        }
        return found;
    });
    m_original.clear();
    m_modified = false;
    m_otherVersions.remove(keyValue.toString());
    setState(DataSetState::Browse);
    if (row.isEmpty()) {
        dropCurrentRow(false);
        return;
    }
    for (int i = 0; i < row.size(); ++i)
        setCell(m_current, i, row.at(i));
    emit rowChanged(m_current);
    emit afterScroll();
    refreshDetails();
}

TDataSet::WriteStatement TDataSet::statementFor(const QString &namedSql) const
{
    const PositionalSql positional = toPositional(withoutTrailingSemicolon(namedSql));
    WriteStatement statement;
    statement.text = positional.text;
    statement.returnsRow = hasTopLevelWord(positional.text, QStringLiteral("RETURNING"));
    for (const QString &name : positional.names) {
        int field = fieldIndex(name);
        bool old = false;
        if (field < 0 && name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            field = fieldIndex(name.mid(4));
            old = true;
        }
        if (field < 0)
            fail(QStringLiteral("Nieznany parametr :%1 w poleceniu zapisu.").arg(name));
        statement.bindings.append({field, old});
    }
    return statement;
}

void TDataSet::loadTableColumns() const
{
    if (m_tableColumnsLoaded)
        return;
    QSqlQuery query = RunReconnecting(m_connectionName, [&] {
        QSqlQuery query(QSqlDatabase::database(m_connectionName));
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT rf.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS rf "
                                     "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                     "WHERE rf.RDB$RELATION_NAME = ? AND f.RDB$COMPUTED_BLR IS NULL"));
        query.addBindValue(storedName(m_table));
        if (!query.exec())
            throw DbError(query.lastError());
        return query;
    });
    m_tableColumns.clear();
    while (query.next()) {
        const QString column = query.value(0).toString().trimmed(); // system names are blank-padded
        m_tableColumns.insert(column.toUpper(), column);
    }
    if (m_tableColumns.isEmpty())
        fail(QStringLiteral("Tabela %1 nie istnieje.").arg(m_table));
    m_tableColumnsLoaded = true;
}

QString TDataSet::tableColumnFor(int field) const
{
    loadTableColumns();
    return m_tableColumns.value(m_fields.at(field).name.toUpper());
}

int TDataSet::keyFieldIndex() const
{
    const int key = fieldIndex(m_keyField);
    if (key < 0 || tableColumnFor(key).isEmpty())
        fail(QStringLiteral("Tabela %1 nie ma klucza %2.").arg(m_table, m_keyField));
    return key;
}

TDataSet::WriteStatement TDataSet::generatedInsert() const
{
    if (m_table.isEmpty())
        fail(QStringLiteral("Tej listy nie można zapisywać."));
    WriteStatement statement;
    QStringList columns, marks, returned;
    for (int field = 0; field < m_fields.size(); ++field) {
        const QString column = tableColumnFor(field);
        if (column.isEmpty())
            continue;
        returned.append(quotedName(column));
        // NULLs are left out so that the database's defaults and triggers fill those columns.
        if (!valueAt(m_current, field).isValid())
            continue;
        columns.append(quotedName(column));
        marks.append(QStringLiteral("?"));
        statement.bindings.append({field, false});
    }
    statement.text = QStringLiteral("INSERT INTO ") + m_table
        + (columns.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                             : QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                   + marks.join(QStringLiteral(", ")) + QLatin1Char(')'))
        + QStringLiteral(" RETURNING ") + returned.join(QStringLiteral(", "));
    statement.returnsRow = true;
    return statement;
}

TDataSet::WriteStatement TDataSet::generatedUpdate() const
{
    if (m_table.isEmpty())
        fail(QStringLiteral("Tej listy nie można zapisywać."));
    const int key = keyFieldIndex();
    WriteStatement statement;
    QStringList assignments;
    for (int field = 0; field < m_fields.size(); ++field) {
        const QString column = tableColumnFor(field);
        if (column.isEmpty() || field == key)
            continue;
        assignments.append(quotedName(column) + QStringLiteral(" = ?"));
        statement.bindings.append({field, false});
    }
    // The row is written only while every column still holds the value read: a change made by
    // someone else since then leaves the row alone, and the count of rows written tells.
    // The stored values come back, so that the next comparison sees what the database holds.
    QStringList conditions = {quotedName(tableColumnFor(key)) + QStringLiteral(" = ?")};
    QStringList returned = {quotedName(tableColumnFor(key))};
    statement.bindings.append({key, true});
    for (int field = 0; field < m_fields.size(); ++field) {
        const QString column = tableColumnFor(field);
        if (column.isEmpty() || field == key)
            continue;
        returned.append(quotedName(column));
        if (m_fields.at(field).type.id() == QMetaType::QDateTime && m_original.value(field).isValid()) {
            // Firebird keeps tenths of a millisecond, the driver reads whole ones (cut, not rounded):
            // a time that another program wrote with a finer fraction still matches the time read.
            conditions.append(QStringLiteral("%1 >= ? AND %1 < DATEADD(MILLISECOND, 1, CAST(? AS TIMESTAMP))")
                                  .arg(quotedName(column)));
            statement.bindings.append({field, true});
        } else {
            conditions.append(quotedName(column) + QStringLiteral(" IS NOT DISTINCT FROM ?"));
        }
        statement.bindings.append({field, true});
    }
    statement.text = QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ")
        + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "))
        + QStringLiteral(" RETURNING ") + returned.join(QStringLiteral(", "));
    statement.returnsRow = true;
    return statement;
}

TDataSet::WriteStatement TDataSet::generatedDelete() const
{
    if (m_table.isEmpty())
        fail(QStringLiteral("Z tej listy nie można usuwać."));
    const int key = keyFieldIndex();
    WriteStatement statement;
    statement.text = QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE ")
        + quotedName(tableColumnFor(key)) + QStringLiteral(" = ?");
    statement.bindings.append({key, true});
    return statement;
}

TPendingRow::TPendingRow(TDataSet &list, Start start) : m_list(list)
{
    if (start == Start::NewRow)
        m_list.append();
    else
        m_list.edit();
}

TPendingRow::~TPendingRow()
{
    if (m_stored)
        return;
    try {
        m_list.cancel();
    } catch (const DbError &error) {
        // Only a detail list's own pending row can fail here; it stays pending and says so later.
        qCWarning(lcLists).noquote() << "A row could not be discarded:" << error.message();
    }
}

void TPendingRow::store()
{
    m_list.post();
    m_stored = true;
}
