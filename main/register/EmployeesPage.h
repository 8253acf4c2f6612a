#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TRegisterLists;
class TRegisterWindows;

// Page 4 of the main window: the employee list with the selected employee's latenesses, sick
// leaves, vacations, documents and notes on side pages.
class EmployeesPage : public QWidget {
    Q_OBJECT
public:
    explicit EmployeesPage(QWidget *parent = nullptr);

    // Binds the grids, the notes and the commands to the register lists and editor windows.
    void Bind(TRegisterLists *lists, TRegisterWindows *windows);

    QLabel *lblTytul;
    QTableView *DBAdvGrid2;          // employees (qpracownik)

    QTabWidget *AdvPageControl1;     // the side pages, "Spóźnienia" in front
    QWidget *tsSpoznienia;
    QPushButton *AdvGlowButton8;     // "Dodaj "
    QPushButton *AdvGlowButton9;     // "Edytuj"
    QPushButton *AdvGlowButton10;    // "Usuń "
    QPushButton *DBAdvGlowButton1;   // "Drukuj"
    QTableView *DBAdvGrid3;          // latenesses (qspoznien)

    QWidget *tsL4;
    QPushButton *AdvGlowButton11;    // "Dodaj "
    QPushButton *AdvGlowButton12;    // "Edytuj "
    QPushButton *AdvGlowButton13;    // "Usuń "
    QPushButton *DBAdvGlowButton2;   // "Drukuj"
    QTableView *DBAdvGrid4;          // sick leaves (ql4)

    QWidget *tsUrlopy;
    QPushButton *AdvGlowButton19;    // "Dodaj "
    QPushButton *AdvGlowButton20;    // "Edytuj "
    QPushButton *AdvGlowButton21;    // "Usuń "
    QPushButton *DBAdvGlowButton3;   // "Drukuj"
    QTableView *DBAdvGrid5;          // vacations (qurlopy)

    QWidget *tsDokumenty;
    QPushButton *AdvGlowButton22;    // "Dodaj "
    QPushButton *AdvGlowButton24;    // "Usuń "
    QTableView *DBAdvGrid9;          // the employee's documents (qmydoc)

    QWidget *tsNotatki;
    QPlainTextEdit *DBMemo1;         // the employee's field Notatki

    QPushButton *AdvGlowButton4;     // "Dodaj pracownika"
    QPushButton *AdvGlowButton5;     // "Edytuj pracownika"
    QPushButton *AdvGlowButton6;     // "Usuń pracownika"
    QPushButton *AdvGlowButton14;    // "Drukuj listę"

    void AdvGlowButton4Click();
    void AdvGlowButton5Click();
    void AdvGlowButton6Click();
    void AdvGlowButton8Click();
    void AdvGlowButton9Click();
    void AdvGlowButton10Click();
    void AdvGlowButton11Click();
    void AdvGlowButton12Click();
    void AdvGlowButton13Click();
    void AdvGlowButton19Click();
    void AdvGlowButton20Click();
    void AdvGlowButton21Click();

private:
    void bindGrids();
    void connectCommands();
    QVariant currentEmployee() const;

    TRegisterLists *m_lists = nullptr;
    TRegisterWindows *m_windows = nullptr;
};
