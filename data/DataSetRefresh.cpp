// The list layer's reading again while a list is shown: another user changed its table. The
// rows are taken as they are now stored, except the rows someone here is working on.
#include "DataSet.h"

#include "Logging.h"

#include <algorithm>

namespace {

// A null or invalid key becomes an empty string, and callers treat that as no key. holdRow ignores
// it, rowOfKey returns -1, and refresh keeps no such row.
QString keyText(const QVariant &key)
{
    return key.isValid() && !key.isNull() ? key.toString() : QString();
}

} // namespace

// Returns an invalid variant when the key field is not among the fields. The current row in Edit
// state answers with the key it was read with, so it is still found after its key cell was
// changed.
QVariant TDataSet::rowKey(int row) const
{
    const int key = fieldIndex(m_keyField);
    if (key < 0)
        return QVariant();
    // The edited row is known by the key it was read with.
    if (row == m_current && m_state == DataSetState::Edit)
        return m_original.value(key);
    return valueAt(row, key);
}

// Cells are stored row by row in one flat list. For example, with 3 fields, row 2 is the cells at
// indexes 6 to 8.
QList<QVariant> TDataSet::rowCells(int row) const
{
    const int width = int(m_fields.size());
    return m_cells.mid(qsizetype(row) * width, width);
}

// Linear scan over all rows. The row being inserted is skipped because it has no stored
// counterpart yet.
int TDataSet::rowOfKey(const QString &key) const
{
    if (key.isEmpty())
        return -1;
    for (int row = 0; row < m_rowCount; ++row) {
        if (!(m_state == DataSetState::Insert && row == m_current) && keyText(rowKey(row)) == key)
            return row;
    }
    return -1;
}

// Holds are counted per key, so two holders of one row need two releases before the row is free
// again.
void TDataSet::holdRow(const QVariant &key)
{
    const QString text = keyText(key);
    if (!text.isEmpty())
        ++m_holds[text];
}

void TDataSet::releaseRow(const QVariant &key)
{
    const QString text = keyText(key);
    const auto found = m_holds.find(text);
    if (found == m_holds.end())
        return;
    // Only the last release goes on. For example, a count of 2 drops to 1 and returns here.
    if (--found.value() > 0)
        return;
    m_holds.erase(found);
    // Nobody shows the row in an editor any more: the list shows what is stored now, unless the
    // row is still being edited.
    const bool edited = m_state == DataSetState::Edit && keyText(rowKey(m_current)) == text;
    // A version noted while the row was held is applied once nobody holds it. While the row is
    // still edited, the note stays for a later refresh or refreshRow.
    if (m_otherVersions.contains(text) && !edited)
        takeOtherVersion(key);
}

bool TDataSet::isHeld(const QVariant &key) const
{
    return m_holds.contains(keyText(key));
}

OtherVersion TDataSet::otherVersion(const QVariant &key) const
{
    return m_otherVersions.value(keyText(key)).kind;
}

// Recurses through detail lists. A detail counts when it is active and either editing, inserting,
// holding rows, or has details of its own that keep their current row. Detail pointers that became
// null are skipped.
bool TDataSet::keepsCurrentRow() const
{
    return std::any_of(m_details.begin(), m_details.end(), [](const QPointer<TDataSet> &detail) {
        return detail && detail->isActive()
            && (detail->m_state == DataSetState::Edit || detail->m_state == DataSetState::Insert
                || !detail->m_holds.isEmpty() || detail->keepsCurrentRow());
    });
}

void TDataSet::noteOtherVersion(const QString &key, OtherVersion kind, const QList<QVariant> &stored)
{
    // None removes the note, so a row that again matches what was stored stops being flagged.
    if (kind == OtherVersion::None) {
        m_otherVersions.remove(key);
        return;
    }
    m_otherVersions.insert(key, {kind, stored});
}

// Returns true when the shown rows, the current row or the columns changed. Returns false without
// reading when there is nothing to read, the master has no row to follow, or pending work could
// not be matched by key.
bool TDataSet::refresh()
{
    if (!isActive() || m_sql.trimmed().isEmpty() || m_fields.isEmpty())
        return false;
    if (m_master && !masterAllowsRows())
        return false;
    const int key = fieldIndex(m_keyField);
    const bool pending = m_state == DataSetState::Edit || m_state == DataSetState::Insert;
    // Without a key a row being worked on could not be found among the rows read.
    if (key < 0 && (pending || !m_holds.isEmpty()))
        return false;
    ReadRows fresh = read();
    const int width = int(m_fields.size());
    bool sameFields = fresh.fields.size() == width;
    for (int i = 0; sameFields && i < width; ++i)
        sameFields = fresh.fields.at(i).name.compare(m_fields.at(i).name, Qt::CaseInsensitive) == 0;
    // Columns compared by name and position, ignoring case. When they differ, the rows cannot be
    // merged, so they are replaced only while nothing here is pending, and the first row becomes
    // current.
    if (!sameFields) {
        if (pending || !m_holds.isEmpty())
            return false;
        m_fields = std::move(fresh.fields);
        m_fieldIndex = std::move(fresh.index);
        const int rows = fresh.count;
        takeRefreshedRows(std::move(fresh.cells), rows, rows > 0 ? 0 : -1);
        return true;
    }

    // Rows kept as they are: the edited row and the held rows (whose other versions are told),
    // and the current row while a detail list works on rows of it.
    QHash<QString, int> kept; // key -> row now
    QSet<QString> told;
    // Keys are collected before reading, so kept rows can be matched against the fresh rows.
    for (int row = 0; row < m_rowCount; ++row) {
        if (m_state == DataSetState::Insert && row == m_current)
            continue;
        const QString text = keyText(rowKey(row));
        if (text.isEmpty())
            continue;
        const bool edited = m_state == DataSetState::Edit && row == m_current;
        if (edited || m_holds.contains(text)) {
            kept.insert(text, row);
            told.insert(text);
        } else if (row == m_current && keepsCurrentRow()) {
            kept.insert(text, row);
        }
    }
    // Empty during an insert, so no stored row is taken for the current one.
    const QString currentKey = m_state == DataSetState::Insert ? QString() : keyText(rowKey(m_current));
    // Used when there is no key field: the current row is then recognised by identical cells.
    const QList<QVariant> currentCells = m_current >= 0 ? rowCells(m_current) : QList<QVariant>();
    // Snapshot used at the end to announce only notes that are new or different.
    const QHash<QString, StoredVersion> versionsBefore = m_otherVersions;

    QList<QVariant> cells;
    cells.reserve(fresh.cells.size() + qsizetype(kept.size() + 1) * width);
    int rows = 0;
    int current = -1;
    QSet<QString> placed;
    for (int row = 0; row < fresh.count; ++row) {
        const QList<QVariant> stored = fresh.cells.mid(qsizetype(row) * width, width);
        const QString text = key >= 0 ? keyText(stored.at(key)) : QString();
        const auto keptRow = kept.constFind(text);
        // placed lets a kept row appear once. If the read returns the same key twice, the second
        // copy is shown as stored.
        if (!text.isEmpty() && keptRow != kept.cend() && !placed.contains(text)) {
            const int old = keptRow.value();
            if (told.contains(text)) {
                const bool edited = m_state == DataSetState::Edit && old == m_current;
                // The stored row is compared with the values as read. For the edited row those are
                // m_original, because its cells hold the edits.
                const QList<QVariant> asRead = edited ? m_original : rowCells(old);
                noteOtherVersion(text, stored == asRead ? OtherVersion::None : OtherVersion::Changed, stored);
            }
            cells.append(rowCells(old));
            placed.insert(text);
            if (old == m_current)
                current = rows;
        } else {
            cells.append(stored);
            const bool wasCurrent = key >= 0 ? !text.isEmpty() && text == currentKey : stored == currentCells;
            if (current < 0 && m_current >= 0 && m_state != DataSetState::Insert && wasCurrent)
                current = rows;
        }
        ++rows;
    }
    // Kept rows that are no longer stored stay where they were.
    QList<QPair<int, QString>> gone;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        if (!placed.contains(it.key()))
            gone.append({it.value(), it.key()});
    }
    // Sorted by old position so earlier inserts shift the later ones correctly. For example, kept
    // rows 1 and 4 with 2 fresh rows: row 1 goes to 1 (now 3 rows), and row 4 goes to min(4, 3) =
    // 3.
    std::sort(gone.begin(), gone.end());
    for (const auto &[old, text] : std::as_const(gone)) {
        const int at = qMin(old, rows);
        const QList<QVariant> values = rowCells(old);
        for (int i = 0; i < width; ++i)
            cells.insert(qsizetype(at) * width + i, values.at(i));
        // An insert at or before the chosen current row pushes it down by one.
        if (current >= at)
            ++current;
        if (old == m_current)
            current = at;
        ++rows;
        if (told.contains(text))
            noteOtherVersion(text, OtherVersion::Deleted, {});
    }
    // The new row being filled in stays last.
    if (m_state == DataSetState::Insert) {
        cells.append(rowCells(m_current));
        current = rows++;
    }
    if (current < 0 && rows > 0)
        current = m_current >= 0 ? qMin(m_current, rows - 1) : 0; // the current row went: its neighbour

    // takeRefreshedRows and its signals run only when something visible differs.
    const bool changed = rows != m_rowCount || current != m_current || cells != m_cells;
    if (changed)
        takeRefreshedRows(std::move(cells), rows, current);
    // Removed notes are not announced; only added or altered ones are logged and signalled.
    for (auto it = m_otherVersions.cbegin(); it != m_otherVersions.cend(); ++it) {
        const StoredVersion before = versionsBefore.value(it.key());
        if (before.kind != it->kind || before.cells != it->cells) {
            qCInfo(lcLive).noquote() << "Another user" << (it->kind == OtherVersion::Deleted ? "deleted" : "changed")
                                     << "a row being worked on in" << (m_table.isEmpty() ? m_sql : m_table);
            emit otherVersionFound(QVariant(it.key()), it->kind);
        }
    }
    return changed;
}

// The current row's key and cells are captured before the swap, so the code can tell afterwards
// whether the same row is still current.
void TDataSet::takeRefreshedRows(QList<QVariant> &&cells, int rows, int current)
{
    const QString currentKey = keyText(rowKey(m_current));
    const QList<QVariant> currentCells = m_current >= 0 ? rowCells(m_current) : QList<QVariant>();
    const QString beforeInsertKey = m_state == DataSetState::Insert ? keyText(rowKey(m_rowBeforeInsert)) : QString();
    const bool wasEmpty = m_current < 0;
    emit aboutToRefresh();
    m_cells = std::move(cells);
    m_rowCount = rows;
    m_current = current;
    m_eof = rows == 0;
    if (m_state == DataSetState::Insert) {
        const int before = rowOfKey(beforeInsertKey);
        // The row the insert started from is found again by key. Otherwise its old position is
        // clamped to the last stored row, which is m_rowCount - 2 because the new row is last.
        m_rowBeforeInsert = before >= 0 ? before : qMin(m_rowBeforeInsert, m_rowCount - 2);
    }
    emit rowsChanged();
    // Views select the current row again; details follow only a current row that is another one.
    emit afterScroll();
    // Without a usable key field, the current row counts as the same only when its cells are
    // identical.
    const bool sameRow = m_keyField.isEmpty() || fieldIndex(m_keyField) < 0
        ? m_current >= 0 && rowCells(m_current) == currentCells
        : !currentKey.isEmpty() && keyText(rowKey(m_current)) == currentKey;
    // Details are reloaded when the current row is another one, or when there was no current row
    // before.
    if (!sameRow || wasEmpty)
        refreshDetails();
    emit refreshed();
}

void TDataSet::takeOtherVersion(const QVariant &key)
{
    const QString text = keyText(key);
    // The note is removed before applying, so each version is applied at most once.
    const StoredVersion version = m_otherVersions.take(text);
    if (version.kind == OtherVersion::None)
        return;
    const int row = rowOfKey(text);
    if (row < 0)
        return;
    // Applying the stored version discards the edit in progress and returns to Browse.
    if (row == m_current && m_state == DataSetState::Edit) {
        m_original.clear();
        m_modified = false;
        setState(DataSetState::Browse);
    }
    if (version.kind == OtherVersion::Deleted) {
        if (row == m_current) {
            dropCurrentRow(false);
            return;
        }
        const int width = int(m_fields.size());
        // Deleting a row that is not current shifts the current row and the insert's origin up
        // when they lie below it.
        m_cells.remove(qsizetype(row) * width, width);
        --m_rowCount;
        if (row < m_current)
            --m_current;
        if (m_state == DataSetState::Insert && row < m_rowBeforeInsert)
            --m_rowBeforeInsert;
        emit rowRemoved(row);
        return;
    }
    // A changed row takes the stored cells. afterScroll lets views and details reread it when it
    // is current.
    for (int i = 0; i < version.cells.size(); ++i)
        setCell(row, i, version.cells.at(i));
    emit rowChanged(row);
    if (row == m_current)
        emit afterScroll();
}

// Holds the row for the object's lifetime; the destructor releases it. A null list makes both
// no-ops.
TRowHold::TRowHold(TDataSet *list, const QVariant &key) : m_list(list), m_key(key)
{
    if (m_list)
        m_list->holdRow(m_key);
}

TRowHold::~TRowHold()
{
    if (m_list)
        m_list->releaseRow(m_key);
}
