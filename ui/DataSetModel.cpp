/*
 * Presents a TDataSet as a read-only table and keeps a QTableView in step with it. TDataSetModel
 * follows the dataset that its data source holds now: single-row insert, remove and change signals
 * become fine-grained model signals, and anything else resets the model and resolves its columns
 * to field indexes again. TGridBinder puts that model in a view and syncs the current row both
 * ways. Two flags stop the row moves that it or the view makes from coming back as user moves.
 * Across a refresh, the binder keeps the scroll position. Free helpers build list views and the
 * pair of columns for document paths.
 */
#include "DataSetModel.h"

#include "ErrorDisplay.h"

#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QScrollBar>
#include <QTableView>

TDataSetModel::TDataSetModel(TDataSource *source, const QList<TGridColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_source(source), m_given(columns)
{
    // When the source swaps its dataset, the model reattaches.
    if (m_source)
        connect(m_source, &TDataSource::dataSetChanged, this, &TDataSetModel::attachDataSet);
    // Attaching at once gives the model the rows of the current dataset, or none when there is no
    // dataset.
    attachDataSet();
}

void TDataSetModel::attachDataSet()
{
    // The old dataset's connections go first, so a replaced dataset no longer drives this model.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_dataSet = m_source ? m_source->dataSet() : nullptr;
    if (m_dataSet) {
        m_connections << connect(m_dataSet, &TDataSet::rowsChanged, this, &TDataSetModel::reset);
        // Only the count changes here, since values are read live from the dataset. m_rows must
        // track recordCount one-for-one, or rowCount would disagree with the data.
        m_connections << connect(m_dataSet, &TDataSet::rowInserted, this, [this](int row) {
            beginInsertRows(QModelIndex(), row, row);
            ++m_rows;
            endInsertRows();
        });
        m_connections << connect(m_dataSet, &TDataSet::rowRemoved, this, [this](int row) {
            beginRemoveRows(QModelIndex(), row, row);
            --m_rows;
            endRemoveRows();
        });
        m_connections << connect(m_dataSet, &TDataSet::rowChanged, this, [this](int row) {
            // Without columns there is no range to report, and index(row, -1) would be invalid.
            if (!m_columns.isEmpty())
                emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        });
        // Once the dataset is destroyed, the QPointer is null, so this reset leaves no rows.
        m_connections << connect(m_dataSet, &QObject::destroyed, this, &TDataSetModel::reset);
    }
    reset();
}

void TDataSetModel::setColumns(const QList<TGridColumn> &columns)
{
    m_given = columns;
    reset();
}

void TDataSetModel::reset()
{
    beginResetModel();
    // The count set here is then adjusted by one for each inserted or removed row.
    m_rows = m_dataSet ? m_dataSet->recordCount() : 0;
    resolveColumns();
    endResetModel();
}

void TDataSetModel::resolveColumns()
{
    m_columns = m_given;
    // With no columns given, each field name becomes a column titled by itself. A hidden field, or
    // any column when there is no dataset, maps to index -1.
    if (m_columns.isEmpty() && m_dataSet) {
        for (const QString &field : m_dataSet->fieldNames())
            m_columns.append({field, field, 0});
    }
    m_fieldIndexes.clear();
    for (const TGridColumn &column : std::as_const(m_columns)) {
        const bool shown = m_dataSet && !m_dataSet->isHidden(column.field);
        m_fieldIndexes.append(shown ? m_dataSet->fieldIndex(column.field) : -1);
    }
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    // This also covers a view asking before resolveColumns has filled the index list.
    if (!m_dataSet || !index.isValid() || index.column() >= m_fieldIndexes.size())
        return QVariant();
    const QVariant value = m_dataSet->valueAt(index.row(), m_fieldIndexes.at(index.column()));
    const TGridColumn::Shows shows = m_columns.at(index.column()).shows;
    switch (role) {
    case Qt::DisplayRole:
        if (shows == TGridColumn::Shows::FileName) {
            // Paths stored by installations on Windows use '\' as separator.
            const QString path = value.toString();
            // Takes the part after the last separator of either kind. For "C:\docs\a.pdf", '/' is
            // not found (-1) and '\' is at 7, so mid(8) gives "a.pdf". A path with no separator is
            // shown whole.
            return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
        }
        return displayText(value);
    case Qt::ToolTipRole:
        // Path and FileName columns show the full path as a tooltip; plain values get none.
        if (shows != TGridColumn::Shows::Value)
            return value.toString();
        return QVariant();
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        // Alignment depends on the value's type: numbers go right, while text and NULL values go
        // left.
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    // A header narrower than its title goes onto two lines where the header is high enough.
    if (role == Qt::TextAlignmentRole)
        return QVariant(int(Qt::AlignCenter | Qt::TextWordWrap));
    return QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    // There is no ItemIsEditable flag, so cells cannot be edited whatever the view's triggers are.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QString TDataSetModel::displayText(const QVariant &value)
{
    // The default locale formats times and doubles.
    const QLocale locale;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::QDate:
        return value.toDate().toString(DateFormat);
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // A timestamp at 00:00 shows as its date alone; one at 14:30 gets " 14:30" after the date.
        if (dateTime.time() == QTime(0, 0))
            return dateTime.date().toString(DateFormat);
        return dateTime.toString(DateFormat + QStringLiteral(" HH:mm"));
    }
    case QMetaType::QTime:
        return locale.toString(value.toTime(), QLocale::ShortFormat);
    case QMetaType::Double:
        return locale.toString(value.toDouble());
    default:
        return value.toString();
    }
}

namespace {

// Both MakeListView and TGridBinder apply this, so a bound view is read-only however it was made.
void makeRowSelectingAndReadOnly(QTableView *view)
{
    // Tab leaves the list for the next control, as in every other list; the arrows move the row.
    view->setTabKeyNavigation(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace

QList<TGridColumn> DocumentPathColumns(const QString &field)
{
    // Both columns read the same field and differ only in how they show it.
    return {{field, QStringLiteral("Nazwa"), 0, TGridColumn::Shows::FileName},
            {field, QStringLiteral("Ścieżka"), 0, TGridColumn::Shows::Path}};
}

void ShowDocumentPaths(QTableView *grid)
{
    grid->setTextElideMode(Qt::ElideMiddle);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

QTableView *MakeListView(const QString &objectName, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(objectName);
    makeRowSelectingAndReadOnly(view);
    view->setAlternatingRowColors(true);
    return view;
}

TGridBinder::TGridBinder(QTableView *view, TDataSource *source, const QList<TGridColumn> &columns)
    : QObject(view), m_view(view), m_model(new TDataSetModel(source, columns, this))
{
    // While rows come and go the view moves its own current row off a removed one; that move
    // is the view's bookkeeping, not the user's choice, so it must not move the dataset.
    // Connected before the view's selection model, which makes that move as rows are about to go.
    auto hold = [this] { m_modelChanging = true; };
    // The view's own move was ignored, so after the change the dataset's current row is selected
    // again.
    auto release = [this] {
        m_modelChanging = false;
        selectCurrent();
    };
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, hold);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, release);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, hold);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, release);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, hold);
    connect(m_model, &QAbstractItemModel::modelReset, this, release);
    // setModel creates the selection model, so the currentRowChanged connection below must come
    // after it.
    m_view->setModel(m_model);
    makeRowSelectingAndReadOnly(m_view);
    applyWidths();

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { viewRowChanged(current.row()); });
    if (source)
        connect(source, &TDataSource::dataSetChanged, this, &TGridBinder::attachDataSet);
    attachDataSet();
}

// The model connected to dataSetChanged first, in its own constructor, so by the time this runs
// m_model already holds the new dataset.
void TGridBinder::attachDataSet()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_listConnections))
        disconnect(connection);
    m_listConnections.clear();
    m_dataSet = m_model->dataSet();
    if (m_dataSet) {
        m_listConnections << connect(m_dataSet, &TDataSet::afterScroll, this, &TGridBinder::selectCurrent);
        // m_keepScroll stops selectCurrent from scrolling to the current row while the refresh
        // resets the model.
        m_listConnections << connect(m_dataSet, &TDataSet::aboutToRefresh, this, [this] {
            m_keepScroll = true;
            m_scrollBefore = QPoint(m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value());
        });
        m_listConnections << connect(m_dataSet, &TDataSet::refreshed, this, [this] {
            // The scroll position saved before the refresh is restored once the rows are back.
            m_view->horizontalScrollBar()->setValue(m_scrollBefore.x());
            m_view->verticalScrollBar()->setValue(m_scrollBefore.y());
            m_keepScroll = false;
        });
    }
    selectCurrent();
}

void TGridBinder::applyWidths()
{
    const QList<TGridColumn> columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        // A width of 0 keeps the view's default.
        if (columns.at(i).width > 0)
            m_view->setColumnWidth(i, columns.at(i).width);
    }
}

void TGridBinder::selectCurrent()
{
    QItemSelectionModel *selection = m_view->selectionModel();
    const int row = m_dataSet ? m_dataSet->currentRow() : -1;
    // While set, viewRowChanged ignores the currentRowChanged that this programmatic selection
    // emits.
    m_syncing = true;
    if (row < 0 || m_model->columnCount() == 0) {
        selection->clear();
    } else {
        // Keeps the user's column within range. With the current index at column 3 and only 2
        // columns, column 1 is used; with no current index, column -1 becomes 0.
        const int column = qMax(0, m_view->currentIndex().column());
        const QModelIndex index = m_model->index(row, qMin(column, m_model->columnCount() - 1));
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (!m_keepScroll)
            m_view->scrollTo(index);
    }
    m_syncing = false;
}

void TGridBinder::viewRowChanged(int row)
{
    // Ignores the binder's own moves, the view's moves during model changes, invalid rows, and
    // rows that are already current.
    if (m_syncing || m_modelChanging || !m_dataSet || row < 0 || row == m_dataSet->currentRow())
        return;
    // A move is the user's command: a pending row that fails to store is reported here.
    if (!RunCommand([&] { m_dataSet->setCurrentRow(row); }))
        selectCurrent();
}
