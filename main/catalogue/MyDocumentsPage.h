#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

// Page 2 of the main window: the user's own documents.
class MyDocumentsPage : public QWidget {
    Q_OBJECT
public:
    explicit MyDocumentsPage(QWidget *parent = nullptr);

    QLabel *lblTytul;
    QPushButton *btnPrzegladaj;
    QPushButton *btnDodaj;
    QPushButton *btnUsun;
    QPushButton *btnZmienNazwe;
    QTableView *grdMojeDok; // view dsMojeDok
};
