#pragma once

#include "RoleDocuments.h"

#include <QDialog>

class QPushButton;
class QTableView;
class TDataSource;
class TRegisterLists;

// The window of the secretary's documents and of the accountant's documents of the current
// personnel file: one window for the run, shown modally in one of the two modes, which its title
// names. The grid shows each document's name and path. Documents are added and removed here; it
// offers no opening.
class TDokumenty : public QDialog
{
    Q_OBJECT
public:
    TDokumenty(TRegisterLists *lists, QWidget *mainWindow);

    // "Dokumenty sekretarki" (the list qmydoc2).
    void ShowSecretaryDocuments();
    // "Dokumenty księgowej" (the list qmydoc3 of the current personnel file).
    void ShowAccountantDocuments();

    DocumentRole mode() const { return m_mode; }

    TDataSource *dsDokumenty;

    void btnDodajClick();
    void btnUsunClick();

private:
    void showMode(DocumentRole mode);

    TRegisterLists *m_lists;
    DocumentRole m_mode = DocumentRole::Secretary;

    QTableView *grid;
    QPushButton *btnDodaj;
    QPushButton *btnUsun;
    QPushButton *btnZamknij;
};
