#pragma once

#include <QString>

#include <initializer_list>

class QBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

// The pieces the register pages are built from, so that the three pages look alike.
namespace RegisterPageParts {

QLabel *makeTitle(const QString &text, QWidget *parent);
// A read-only list that selects whole rows.
QTableView *makeGrid(const QString &name, QWidget *parent);
// A row of buttons packed to the left.
QBoxLayout *makeButtonRow(std::initializer_list<QPushButton *> buttons);

} // namespace RegisterPageParts
