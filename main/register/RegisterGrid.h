#pragma once

#include "DataSetModel.h"

class QTableView;
class QWidget;

// Makes a grid a read-only register grid over a data source: a narrow fixed first column,
// centred headers, the given columns and widths, one whole row selected at a time. In a grid
// narrower than those widths the columns share its width (headers going onto two lines), so that
// every column stays in sight.
void BindRegisterGrid(QTableView *grid, TDataSource *source, const QList<TGridColumn> &columns);
QTableView *NewRegisterGrid(QWidget *parent, TDataSource *source, const QList<TGridColumn> &columns);
// The width the grid needs to show every column at the width it wants.
int WantedGridWidth(const QTableView *grid);

// Restores the grid's column widths from the per-user settings (under key, then section) and
// keeps them there whenever the user resizes a column.
void KeepColumnWidths(QTableView *grid, const QString &key, const QString &section);
