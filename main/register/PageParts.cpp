/*
 * Builds the three shared pieces of the register pages: a title label named PageTitle, a list grid
 * with centred headers and 22-pixel rows, and a row of buttons packed to the left. The returned
 * row layout has no parent, so the caller must add it to a layout of its own.
 */
#include "PageParts.h"

#include "DataSetModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace RegisterPageParts {

QLabel *makeTitle(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("PageTitle"));
    return title;
}

QTableView *makeGrid(const QString &name, QWidget *parent)
{
    QTableView *grid = MakeListView(name, parent);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->verticalHeader()->setDefaultSectionSize(22);
    return grid;
}

QBoxLayout *makeButtonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *button : buttons)
        row->addWidget(button);
    // The trailing stretch takes the spare width, so the buttons keep their size at the left.
    row->addStretch();
    return row;
}

} // namespace RegisterPageParts
