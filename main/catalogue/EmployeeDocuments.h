#pragma once

#include <QObject>

class QWidget;
class TRegisterLists;

// The commands of the "Dokumenty" side page of the employees page: the employer's documents of
// the current employee (the list qmydoc), added with "Dodaj ", removed at once with "Usuń " and
// opened with a double click on the list. The main window connects the page's signals to them.
// Owned by the page it serves, whose window owns the dialogs.
class TEmployeeDocuments : public QObject
{
    Q_OBJECT
public:
    TEmployeeDocuments(QWidget *page, TRegisterLists *lists);

    void AddDocument();
    void RemoveDocument();
    // Opens the current row's file, or reports it missing; nothing without a current row.
    void OpenDocument();

private:
    QWidget *m_page;
    TRegisterLists *m_lists;
};
