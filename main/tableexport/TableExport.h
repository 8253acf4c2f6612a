#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QTableView;
class QWidget;
struct TableData;

enum class TableFormat { Csv, Ods };

// Asks where to save the list (the title as the file's name) and writes it; says where it went,
// or why it could not. False when nothing was written.
bool ExportTable(QWidget *parent, const TableData &table, TableFormat format);

// "Eksportuj do CSV…" and "Eksportuj do arkusza ODS…" on the menu, each writing the list that
// table() gives at the time.
void AddTableExportActions(QMenu *menu, QWidget *parent, const std::function<TableData()> &table);

// The same two commands in the list's context menu (right button or the menu key), for the list
// as the view shows it: its visible columns in their order on the screen, its headers, all rows.
void AddTableExportMenu(QTableView *view, const QString &title);
// The same with a title made at the time (a detail list named after its master row).
void AddTableExportMenu(QTableView *view, const std::function<QString()> &title);
// The list as the view shows it.
TableData TableOfView(const QTableView &view, const QString &title);
