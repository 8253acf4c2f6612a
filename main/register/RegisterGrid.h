#pragma once

#include "uDataSetModel.h"

class QTableView;
class QWidget;

// A read-only register grid over a data source: a narrow fixed first column, centred headers,
// the given columns and widths, one whole row selected at a time.
QTableView *NewRegisterGrid(QWidget *parent, TDataSource *source, const QList<TGridColumn> &columns);
