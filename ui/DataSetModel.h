#pragma once

#include "DataSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPoint>
#include <QPointer>

class QTableView;

// One grid column: the field it shows, its header title, its width in pixels (0 leaves the
// view's default) and, for a field holding a file's full path, whether it shows the path (in
// full in its tooltip too) or only the file's name (the path in its tooltip).
struct TGridColumn
{
    enum class Shows { Value, Path, FileName };
    QString field;
    QString title;
    int width = 0;
    Shows shows = Shows::Value;
};

// A read-only table model over the dataset of a data source. It follows the dataset: a new,
// changed or removed row updates that row; opening, closing, refiltering or swapping the
// dataset resets the model. With no columns given it shows every visible field, titled with
// its name.
class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TDataSetModel(TDataSource *source, const QList<TGridColumn> &columns = {}, QObject *parent = nullptr);

    TDataSource *dataSource() const { return m_source; }
    TDataSet *dataSet() const { return m_dataSet; }
    void setColumns(const QList<TGridColumn> &columns);
    QList<TGridColumn> columns() const { return m_columns; } // the columns shown now

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // How a grid, an editor and a printed list write a date: day and month always with two
    // digits (04.03.2024), as Polish offices write them; Qt's Polish short form drops the day's
    // leading zero.
    static inline const QString DateFormat = QStringLiteral("dd.MM.yyyy");
    // How a grid (and a printed list) writes a value: dates as DateFormat, a timestamp at
    // midnight as its date alone, NULL as nothing.
    static QString displayText(const QVariant &value);

private:
    void attachDataSet();
    void reset();
    void resolveColumns();

    QPointer<TDataSource> m_source;
    QPointer<TDataSet> m_dataSet;
    QList<TGridColumn> m_given;
    QList<TGridColumn> m_columns;
    QList<int> m_fieldIndexes;
    int m_rows = 0;
    QList<QMetaObject::Connection> m_connections;
};

// The columns of a document list whose field holds each file's full path: "Nazwa", the file's
// name, and "Ścieżka", the path. ShowDocumentPaths makes the grid's columns share its width
// and elide long paths in the middle, where the folders are, keeping the file's name in view.
QList<TGridColumn> DocumentPathColumns(const QString &field);
void ShowDocumentPaths(QTableView *grid);

// Keeps a QTableView and a data source in step both ways: clicking a row moves the dataset
// A read-only list view as every list of the program shows one: whole rows, one at a time,
// alternating row colours. Callers add what is particular to their list.
QTableView *MakeListView(const QString &objectName, QWidget *parent);

// (a pending row that fails to store is reported and the view goes back), and a dataset move
// selects its row. Rows are selected whole, one at a time; the view is read-only. When the list
// is read again because another user changed it, the view stays where it was scrolled to. Owned
// by the view.
class TGridBinder : public QObject
{
    Q_OBJECT
public:
    TGridBinder(QTableView *view, TDataSource *source, const QList<TGridColumn> &columns = {});
    TDataSetModel *model() const { return m_model; }

private:
    void attachDataSet();
    void selectCurrent();
    void viewRowChanged(int row);
    void applyWidths();

    QTableView *m_view;
    TDataSetModel *m_model;
    QPointer<TDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_listConnections;
    bool m_syncing = false;
    bool m_modelChanging = false;
    // While the list is read again the view keeps its scroll position and its current row.
    bool m_keepScroll = false;
    QPoint m_scrollBefore;
};
