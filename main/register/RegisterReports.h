#pragma once

#include "RegisterLists.h"
#include "ReportRenderer.h"

// The five printed lists of the register, as data: which list they print, their title and
// their columns. A column's content names the fields it prints as {FIELD}; dates print as
// dd.MM.yyyy unless the column gives a format of its own.
struct TRegisterReportColumn
{
    QString header;
    QString content;
    double width; // millimetres
    Qt::Alignment alignment = Qt::AlignCenter;
    QString dateFormat;
};

struct TRegisterReport
{
    QString name;
    TDataSet *const TRegisterLists::*list; // the rows it prints
    QString title;
    bool titleNamesEmployee = false; // the title is followed by the current employee's name
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double rowHeight = 5; // millimetres
    QList<TRegisterReportColumn> columns;
};

namespace RegisterReports {
const TRegisterReport &frpracownicy();
const TRegisterReport &frkontrahenci();
const TRegisterReport &frspoznienia();
const TRegisterReport &frl4();
const TRegisterReport &frurlopy();

// The report filled from the current rows of `rows`, in the list's order, without moving it;
// `employees` gives the name for the titles that carry one.
TReportTable Prepare(const TRegisterReport &report, const TDataSet *rows, const TDataSet *employees = nullptr);

// Prepares the report anew from the register lists and shows it in the print preview.
void Show(const TRegisterReport &report, const TRegisterLists *lists, QWidget *parent);
} // namespace RegisterReports
