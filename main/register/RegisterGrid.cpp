#include "RegisterGrid.h"

#include <QHeaderView>
#include <QTableView>

QTableView *NewRegisterGrid(QWidget *parent, TDataSource *source, const QList<TGridColumn> &columns)
{
    auto *grid = new QTableView(parent);
    new TGridBinder(grid, source, columns);
    QHeaderView *rows = grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    rows->setFixedWidth(12);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setAlternatingRowColors(true);
    return grid;
}
