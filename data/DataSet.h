#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "Database.h"

enum class DataSetState { Inactive, Browse, Edit, Insert };

// What another user did to a row that this list keeps as it is (see TDataSet::refresh).
enum class OtherVersion { None, Changed, Deleted };

class TDataSet;

// A store found that another user changed or deleted the row since this list read it; nothing
// was written and the row stays pending with the user's values. The list can read the row
// again (TDataSet::refreshRow) when the user wants to see the other user's version.
class RowConflictError : public DbError
{
public:
    enum class Kind { Changed, Deleted };
    RowConflictError(Kind kind, TDataSet *dataSet, const QSqlError &cause = QSqlError());
    Kind kind() const { return m_kind; }
    // The list that can read the row again; null when it cannot (a list with its own statements).
    TDataSet *dataSet() const { return m_dataSet; }

private:
    Kind m_kind;
    QPointer<TDataSet> m_dataSet;
};

// A query on one named Qt SQL connection (QSqlDatabase::database(name)) whose rows are held in
// memory after open, with a current row, a pending row (new or edited) and the statements that
// write rows back.
//
// Values: field names are matched without regard to case. BLOB columns are presented as
// QString (the program keeps only text in blobs, which the driver hands over as UTF-8 bytes).
// A value set with setValue is converted to the column's type when it can be; an empty text
// in a non-text column becomes NULL; text that cannot be converted is kept as typed, so the
// database rejects it with its own message on store.
//
// Editing follows the list operations of the program:
// - append() starts a new row at the end of the list ("Start a new row"); edit() puts the
//   current row into editing, and on an empty list starts a new row instead; setValue() does
//   either by itself, like a data-aware control.
// - post() stores the pending row ("Store") and commits at once (the driver commits every
//   statement by itself; no transaction is ever opened here). A new row is always written;
//   an edited row only when a value was set. On failure it throws DbError and the row stays
//   pending with the user's values. The stored row keeps its place in the list.
//   An edited row is written only if it is still as it was read: a row that another user
//   changed or deleted meanwhile (or whose update changed no row) throws RowConflictError.
//   A row that another transaction holds is waited for LockWaitSeconds at most
//   (LockTimeoutError). A connection that broke (server restarted) is opened again and the
//   statement run once more (ConnectionLostError when the server still does not answer).
// - cancel() drops a new row or restores the edited row's values ("Discard").
// - remove() deletes the current row from the database and from the list ("Delete").
// - Moving to another row, closing, or any change of the master's current row first stores
//   a changed pending row; a new row in which nothing was set since it was started is dropped.
//   The link column prefilled from the master does not count as set; values set by afterInsert
//   handlers or by the caller do.
//
// Writing rows: either explicit statements (setUpdateSql) whose :FIELD parameters take the
// row's values and :OLD_FIELD parameters the values as read, or statements generated from the
// table's columns (setTable); an empty explicit statement is generated. Explicit updates match
// the key only: only a generated one checks that the row is still as it was read.
//
// Following a master (setMaster): the executed statement is the statement text with the
// condition "<link> = ?" added (joined with AND to an existing WHERE, placed before a top-level
// GROUP BY / HAVING / ORDER BY), bound to the master's current value of the master field. While
// the master has no current row or its current row is new, the list holds no rows.
//
// Reading the list again while it is shown (refresh): another user changed the table, and the
// list takes the rows as they are now stored, keeping its current row (found again by its key).
// A row the user is working on is never replaced: the pending row (edited or new) and the rows
// held by an editor (holdRow) keep their values and their place; when the stored row differs
// from the row as it was read, or is gone, otherVersionFound() says so, and the row keeps its
// values as read, so that a store still meets the conflict check. takeOtherVersion() then puts
// the stored row (or its absence) in its place, dropping the user's values.
//
// Exceptions: open(), post(), remove() and every operation that may store a pending row first
// (moves, append, edit, close, and the master's operations) throw DbError. Handlers connected
// to afterInsert/beforePost may throw DbError too; it reaches the caller of the operation.
class TDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TDataSet(QString connectionName, QObject *parent = nullptr);
    ~TDataSet() override;

    QString connectionName() const { return m_connectionName; }

    // Statement text with :name parameters. Takes effect at the next open().
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);

    void open(); // reads all rows; does nothing when already open; throws DbError
    void close(); // stores a changed pending row first (may throw DbError)
    // Reads the list anew with another statement text. A pending row is settled first; when the
    // statement fails the list keeps the rows and the statement it had (open or closed) and the
    // DbError reaches the caller.
    void reopen(const QString &sql);
    // Opens (or reopens) the list on rows made in memory instead of a statement's rows, for
    // browsing: fields name the columns, cells hold the rows one after another, each column's
    // type is its value's in the first row (text when there is none).
    void openRows(const QStringList &fields, QList<QVariant> cells);
    bool isActive() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }

    // Fields of the open dataset. fieldNames() leaves out hidden fields; the others know them.
    QStringList fieldNames() const;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }
    int fieldIndex(const QString &field) const; // -1 when unknown
    bool isHidden(const QString &field) const;

    // Value of the current row (the pending value while editing); invalid QVariant when there is
    // no current row or no such field.
    QVariant value(const QString &field) const;
    QVariant valueAt(int row, const QString &field) const;
    QVariant valueAt(int row, int fieldIndex) const;
    // Starts editing (or a new row on an empty list) and marks the row modified.
    // Throws DbError for an unknown field or a closed list.
    void setValue(const QString &field, const QVariant &value);

    int recordCount() const { return m_rowCount; } // "Count", a pending new row included
    int currentRow() const { return m_current; } // -1 when empty
    void setCurrentRow(int row); // clamped to the list; throws DbError when a pending row fails to store
    void first();
    void next(); // past the last row sets eof()
    bool eof() const { return m_eof; }
    bool locate(const QString &field, const QVariant &value); // false (and no move) when not found

    void append();
    void edit();
    void post();
    void cancel();
    void remove(); // on an empty list does nothing; on a pending new row it is cancel()
    bool isModified() const { return m_modified; }
    // Reads the current row again from the database, dropping its pending changes; a row that
    // is no longer there leaves the list. Only for lists written through setTable.
    void refreshRow();

    // Reads every row again with the statement and parameters of the last read (see above);
    // true when what the list holds changed. A list made with openRows() is not read again, nor
    // a detail list while its master has no row. Throws DbError; the list then stays as it was.
    bool refresh();
    // Rows an editor shows are held by their key: refresh() keeps them as they are. Holds count.
    void holdRow(const QVariant &key);
    void releaseRow(const QVariant &key);
    bool isHeld(const QVariant &key) const;
    // The key of a row (the key field's value; invalid for a list without a key field).
    QVariant rowKey(int row) const;
    // What another user did to a kept row since it was read: None, Changed or Deleted.
    OtherVersion otherVersion(const QVariant &key) const;
    // Gives up the user's values of a kept row for the other user's: its stored values replace
    // them (a pending edit is dropped), or, for a row deleted elsewhere, the row leaves the list.
    void takeOtherVersion(const QVariant &key);
    // The field that tells rows apart for refresh() in a list written through its own statements
    // (setTable gives its key field).
    void setKeyField(const QString &field) { m_keyField = field; }

    void setUpdateSql(const QString &insertSql, const QString &updateSql, const QString &deleteSql);
    // Statements generated from the columns of the table that the dataset's fields name; rows are
    // found by keyField. A NULL key is left to the database and read back with INSERT ... RETURNING.
    // The table may be a quoted name such as "\"PLAN\"". With no statement text set, the dataset
    // reads the whole table. A list that only ever appends rows needs no key field.
    void setTable(const QString &table, const QString &keyField);
    // On store, an empty field takes the generator's next value first.
    void setKeyGenerator(const QString &field, const QString &generator);
    void setHiddenFields(const QStringList &fields);

    void setMaster(TDataSet *master, const QString &masterField, const QString &linkField);
    TDataSet *master() const { return m_master; }

signals:
    void afterOpen();
    void afterClose();
    void afterScroll(); // the current row is another one (or was reread)
    void stateChanged(DataSetState state);
    void afterInsert();
    void beforePost();
    void afterPost();
    void afterDelete();
    void afterCancel();
    void valueChanged(const QString &field);
    // For views: the whole list changed (open, close, refilter) or one row did.
    void rowsChanged();
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    // Around a refresh() that changed the list; views keep their scroll position over it.
    void aboutToRefresh();
    void refreshed();
    // A kept row's stored version differs from the row as read (Changed) or is gone (Deleted).
    // Said once for each new version found.
    void otherVersionFound(const QVariant &key, OtherVersion kind);

private:
    struct Field
    {
        QString name;
        QMetaType type;
    };
    // A write statement turned into positional form: each '?' takes a field's current value or
    // its value as read.
    struct Binding
    {
        int field;
        bool old;
    };
    struct WriteStatement
    {
        QString text;
        QList<Binding> bindings;
        bool returnsRow = false;
    };

    struct ReadRows
    {
        QList<Field> fields;
        QHash<QString, int> index;
        QList<QVariant> cells;
        int count = 0;
    };
    ReadRows read() const;
    void readRows();
    QList<QVariant> rowCells(int row) const;
    bool keepsCurrentRow() const;
    int rowOfKey(const QString &key) const;
    void takeRefreshedRows(QList<QVariant> &&cells, int rows, int current);
    void noteOtherVersion(const QString &key, OtherVersion kind, const QList<QVariant> &stored);
    void clearRows();
    void setState(DataSetState state);
    void settle();
    void settleDetails();
    void refreshDetails();
    void reloadForMaster();
    bool masterAllowsRows() const;
    void dropNewRow();
    void moveTo(int row);
    QString executedSql(QList<QVariant> &positionalValues, const QVariant &rowKey = QVariant()) const;
    QVariant coerce(int field, const QVariant &value) const;
    void setCell(int row, int field, const QVariant &value);
    void fillGeneratorKey();
    void restoreOriginal();
    enum class Write { Insert, Update, Delete };
    void runWrite(const WriteStatement &statement, Write write);
    [[noreturn]] void conflict(RowConflictError::Kind kind, const QSqlError &cause = QSqlError());
    bool rowExists(const QVariant &key);
    // Takes the current row off the list; deleted: by the list's own delete (afterDelete follows).
    void dropCurrentRow(bool deleted);
    WriteStatement statementFor(const QString &namedSql) const;
    WriteStatement generatedInsert() const;
    WriteStatement generatedUpdate() const;
    WriteStatement generatedDelete() const;
    void loadTableColumns() const;
    QString tableColumnFor(int field) const;
    int keyFieldIndex() const;
    static QString closedListText();
    [[noreturn]] void fail(const QString &text) const;

    QString m_connectionName;
    QString m_sql;
    QHash<QString, QVariant> m_params; // keys upper case
    DataSetState m_state = DataSetState::Inactive;

    QList<Field> m_fields;
    QHash<QString, int> m_fieldIndex; // upper-case name -> index
    QStringList m_hidden; // upper case
    QList<QVariant> m_cells; // row-major, m_fields.size() per row
    int m_rowCount = 0;
    int m_current = -1;
    bool m_eof = true;

    bool m_modified = false;
    QList<QVariant> m_original; // the pending row's values as read
    int m_rowBeforeInsert = -1;

    QString m_insertSql, m_updateSql, m_deleteSql;
    QString m_table, m_keyField;
    mutable QHash<QString, QString> m_tableColumns; // upper-case name -> stored name
    mutable bool m_tableColumnsLoaded = false;
    QString m_generatorField, m_generator;

    QHash<QString, int> m_holds; // key text -> how many holds
    struct StoredVersion
    {
        OtherVersion kind = OtherVersion::None;
        QList<QVariant> cells; // the stored row, for Changed
    };
    QHash<QString, StoredVersion> m_otherVersions; // key text -> what is stored now

    QPointer<TDataSet> m_master;
    QString m_masterField, m_linkField;
    QList<QPointer<TDataSet>> m_details;
};

// A new or edited row that one operation fills in and stores, like a transaction: unless store()
// succeeded, the row is discarded (TDataSet::cancel) when the object goes, so an operation that
// fails or is abandoned leaves nothing pending that the list's next move would store.
class TPendingRow
{
public:
    enum class Start { NewRow, EditCurrent };
    // Starts the row (append() or edit()); throws DbError as they do.
    TPendingRow(TDataSet &list, Start start);
    ~TPendingRow();
    TPendingRow(const TPendingRow &) = delete;
    TPendingRow &operator=(const TPendingRow &) = delete;

    // Stores the row (post()); throws DbError, and the row is discarded when the object goes.
    void store();

private:
    TDataSet &m_list;
    bool m_stored = false;
};

// Holds a row of a list while alive (TDataSet::holdRow); the list may go first.
class TRowHold
{
public:
    TRowHold(TDataSet *list, const QVariant &key);
    ~TRowHold();
    TRowHold(const TRowHold &) = delete;
    TRowHold &operator=(const TRowHold &) = delete;
    const QVariant &key() const { return m_key; }

private:
    QPointer<TDataSet> m_list;
    QVariant m_key;
};

// The binding point of grids, entry fields and reports: a dataset that can be swapped.
class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(QObject *parent = nullptr);
    TDataSource(TDataSet *dataSet, QObject *parent);
    TDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(TDataSet *dataSet);
signals:
    void dataSetChanged();

private:
    QPointer<TDataSet> m_dataSet;
};

// Opens the data source's dataset when it has one and it is closed.
void OpenIfClosed(TDataSource *source);
