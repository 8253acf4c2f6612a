#include "RegisterGrid.h"

#include <QHeaderView>
#include <QSettings>
#include <QTableView>

void BindRegisterGrid(QTableView *grid, TDataSource *source, const QList<TGridColumn> &columns)
{
    new TGridBinder(grid, source, columns);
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
