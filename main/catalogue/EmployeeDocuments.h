#pragma once

#include <QObject>

class QPushButton;
class QTableView;
class TRegisterLists;

// The commands of the "Dokumenty" side page of the employees page: the employer's documents of
// the current employee (the list qmydoc), added with "Dodaj ", removed at once with "Usuń " and
// opened with a double click on the list. Owned by the list view.
class TEmployeeDocuments : public QObject
{
    Q_OBJECT
public:
    TEmployeeDocuments(QPushButton *addButton, QPushButton *removeButton, QTableView *grid, TRegisterLists *lists);

    void AddDocument();
    void RemoveDocument();
    // Opens the current row's file, or reports it missing; nothing without a current row.
    void OpenDocument();

private:
    QTableView *m_grid;
    TRegisterLists *m_lists;
};
