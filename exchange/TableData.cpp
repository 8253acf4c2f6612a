/*
 * Copies a model's column headers and all its rows into a TableData, keeping only the chosen
 * columns and in the order given.
 */
#include "TableData.h"

#include <QAbstractItemModel>

TableData TableFromModel(const QAbstractItemModel &model, const QString &title, const QList<int> &columns)
{
    QList<int> shown = columns;
    if (shown.isEmpty()) {
        for (int column = 0; column < model.columnCount(); ++column)
            shown << column;
    }
    TableData table;
    table.title = title;
    for (int column : shown)
        table.headers << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    for (int row = 0; row < model.rowCount(); ++row) {
        QVariantList values;
        for (int column : shown) {
            const QModelIndex index = model.index(row, column);
            // EditRole comes first so that typed values such as a QDate stay typed; DisplayRole is
            // used only when the model gives no edit value.
            QVariant value = model.data(index, Qt::EditRole);
            if (!value.isValid())
                value = model.data(index, Qt::DisplayRole);
            values << value;
        }
        table.rows << values;
    }
    return table;
}
