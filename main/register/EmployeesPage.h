#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class ContactsCommands;
class QSplitter;
class QTabWidget;
class QTableView;
class TRegisterLists;
class TRegisterWindows;

// Page 4 of the main window: the employee list with the selected employee's latenesses, sick
// leaves, vacations, documents and notes on side pages.
class EmployeesPage : public QWidget
{
    Q_OBJECT
public:
    explicit EmployeesPage(QWidget *parent = nullptr);

    // Binds the grids, the notes and the commands to the register lists and editor windows.
    void Bind(TRegisterLists *lists, TRegisterWindows *windows);

    void addEmployeeClicked();
    void editEmployeeClicked();
    void deleteEmployeeClicked();
    void addLatenessClicked();
    void editLatenessClicked();
    void deleteLatenessClicked();
    void addSickLeaveClicked();
    void editSickLeaveClicked();
    void deleteSickLeaveClicked();
    void addVacationClicked();
    void editVacationClicked();
    void deleteVacationClicked();
    void printEmployeesClicked();
    void printLatenessesClicked();
    void printSickLeavesClicked();
    void printVacationsClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

signals:
    // The commands of the "Dokumenty" side page, which the main window serves.
    void addDocumentClicked();
    void removeDocumentClicked();
    void documentDoubleClicked();

private:
    void bindGrids();
    void connectCommands();
    QVariant currentEmployee() const;

    TRegisterLists *m_lists = nullptr;
    TRegisterWindows *m_windows = nullptr;

    QLabel *lblTytul;
    QTableView *employeeGrid; // employees (qpracownik), object DBAdvGrid2
    QSplitter *splitter; // the list and the side pages: side by side, or one above the other
    QTabWidget *employeeSidePages; // the side pages, "Spóźnienia" in front, object AdvPageControl1
    QWidget *tsSpoznienia;
    QPushButton *addLatenessButton; // "Dodaj ", object AdvGlowButton8
    QPushButton *editLatenessButton; // "Edytuj", object AdvGlowButton9
    QPushButton *deleteLatenessButton; // "Usuń ", object AdvGlowButton10
    QPushButton *printLatenessesButton; // "Drukuj", object DBAdvGlowButton1
    QTableView *latenessGrid; // latenesses (qspoznien), object DBAdvGrid3
    QWidget *tsL4;
    QPushButton *addSickLeaveButton; // "Dodaj ", object AdvGlowButton11
    QPushButton *editSickLeaveButton; // "Edytuj ", object AdvGlowButton12
    QPushButton *deleteSickLeaveButton; // "Usuń ", object AdvGlowButton13
    QPushButton *printSickLeavesButton; // "Drukuj", object DBAdvGlowButton2
    QTableView *sickLeaveGrid; // sick leaves (ql4), object DBAdvGrid4
    QWidget *tsUrlopy;
    QPushButton *addVacationButton; // "Dodaj ", object AdvGlowButton19
    QPushButton *editVacationButton; // "Edytuj ", object AdvGlowButton20
    QPushButton *deleteVacationButton; // "Usuń ", object AdvGlowButton21
    QPushButton *printVacationsButton; // "Drukuj", object DBAdvGlowButton3
    QTableView *vacationGrid; // vacations (qurlopy), object DBAdvGrid5
    QWidget *tsDokumenty;
    QPushButton *addEmployeeDocumentButton; // "Dodaj ", object AdvGlowButton22
    QPushButton *deleteEmployeeDocumentButton; // "Usuń ", object AdvGlowButton24
    QTableView *employeeDocumentGrid; // the employee's documents (qmydoc), object DBAdvGrid9
    QWidget *tsNotatki;
    QPlainTextEdit *employeeNotesEdit; // the employee's field Notatki, object DBMemo1
    QPushButton *addEmployeeButton; // "Dodaj pracownika", object AdvGlowButton4
    QPushButton *editEmployeeButton; // "Edytuj pracownika", object AdvGlowButton5
    QPushButton *deleteEmployeeButton; // "Usuń pracownika", object AdvGlowButton6
    QPushButton *printEmployeesButton; // "Drukuj listę", object AdvGlowButton14
    QToolButton *exchangeButton; // "Wymiana danych": vCard and spreadsheets, object ExchangeButton
    ContactsCommands *contacts = nullptr;
};
