#pragma once

#include "ContentSearch.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

// The documents a content search found: name, category and the passage with the found words.
class ContentResultsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, CategoryColumn, SnippetColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setHits(QList<ContentHit> hits);
    const QList<ContentHit> &hits() const { return m_hits; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ContentHit> m_hits;
};

// Paints the passage's HTML, the found words in bold, wrapped within its cell.
class SnippetDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
