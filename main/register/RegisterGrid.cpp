#include "RegisterGrid.h"

#include <QDate>
#include <QHeaderView>
#include <QStyle>

#include <QSettings>
#include <QTableView>
#include <algorithm>

namespace {

// The widths of the column table were chosen for a small 8-point face; with a larger desktop
// font a header or a date would be cut off, so a column is widened to hold its header and, when
// it is a narrow one, a date.
QList<TGridColumn> fittedToFont(const QTableView *grid, QList<TGridColumn> columns)
{
    QFont headerFont = grid->horizontalHeader()->font();
    headerFont.setBold(true);
    const QFontMetrics header(headerFont);
    const int padding = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    const int date = grid->fontMetrics().horizontalAdvance(TDataSetModel::displayText(QDate(2000, 12, 28))) + padding;
    for (TGridColumn &column : columns) {
        const int narrowest = column.width <= 64 ? date : 0;
        column.width = std::max({column.width, header.horizontalAdvance(column.title) + padding, narrowest});
    }
    return columns;
}

} // namespace

void BindRegisterGrid(QTableView *grid, TDataSource *source, const QList<TGridColumn> &columns)
{
    new TGridBinder(grid, source, fittedToFont(grid, columns));
    QHeaderView *rows = grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    rows->setFixedWidth(12);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setAlternatingRowColors(true);
}

QTableView *NewRegisterGrid(QWidget *parent, TDataSource *source, const QList<TGridColumn> &columns)
{
    auto *grid = new QTableView(parent);
    BindRegisterGrid(grid, source, columns);
    return grid;
}

namespace {
QString widthsKey(const QString &key, const QString &section)
{
    return key + QLatin1Char('/') + section + QStringLiteral("/ColumnWidths");
}
} // namespace

void KeepColumnWidths(QTableView *grid, const QString &key, const QString &section)
{
    const QString name = widthsKey(key, section);
    const QStringList stored = QSettings().value(name).toStringList();
    QHeaderView *header = grid->horizontalHeader();
    for (int column = 0; column < stored.size() && column < header->count(); ++column) {
        bool ok = false;
        const int width = stored.at(column).toInt(&ok);
        if (ok && width > 0)
            grid->setColumnWidth(column, width);
    }
    QObject::connect(header, &QHeaderView::sectionResized, grid, [grid, name] {
        QStringList widths;
        for (int column = 0; column < grid->horizontalHeader()->count(); ++column)
            widths << QString::number(grid->columnWidth(column));
        QSettings().setValue(name, widths);
    });
}
