#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TRegisterLists;
class TRegisterWindows;

// Page 3 of the main window: the contractor list.
class ContractorsPage : public QWidget {
    Q_OBJECT
public:
    explicit ContractorsPage(QWidget *parent = nullptr);

    // Binds the grid and the commands to the register lists and editor windows.
    void Bind(TRegisterLists *lists, TRegisterWindows *windows);

    QLabel *lblTytul;
    QTableView *DBAdvGrid1;          // contractors (qklienci)
    QPushButton *AdvGlowButton1;     // "Dodaj kontrahenta"
    QPushButton *AdvGlowButton2;     // "Edytuj kontrahenta"
    QPushButton *AdvGlowButton3;     // "Usuń kontrahenta"
    QPushButton *AdvGlowButton7;     // "Drukuj kontrahentów"
    QPushButton *AdvGlowButton23;    // "Dokumenty"
    QLabel *lblSzukaj;
    QLineEdit *Edit1;                // search field

    void AdvGlowButton1Click();
    void AdvGlowButton2Click();
    void AdvGlowButton3Click();
    void Edit1Change();

private:
    TRegisterLists *m_lists = nullptr;
    TRegisterWindows *m_windows = nullptr;
};
