#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// Page 3 of the main window: the contractor list.
class ContractorsPage : public QWidget {
    Q_OBJECT
public:
    explicit ContractorsPage(QWidget *parent = nullptr);

    QLabel *lblTytul;
    QTableView *DBAdvGrid1;          // contractors (qklienci)
    QPushButton *AdvGlowButton1;     // "Dodaj kontrahenta"
    QPushButton *AdvGlowButton2;     // "Edytuj kontrahenta"
    QPushButton *AdvGlowButton3;     // "Usuń kontrahenta"
    QPushButton *AdvGlowButton7;     // "Drukuj kontrahentów"
    QPushButton *AdvGlowButton23;    // "Dokumenty"
    QLabel *lblSzukaj;
    QLineEdit *Edit1;                // search field
};
