#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ContactsCommands;
class QTableView;
class TRegisterLists;
class TRegisterWindows;

// Page 3 of the main window: the contractor list.
class ContractorsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ContractorsPage(QWidget *parent = nullptr);

    // Binds the grid and the commands to the register lists and editor windows.
    void Bind(TRegisterLists *lists, TRegisterWindows *windows);

    void addContractorClicked();
    void editContractorClicked();
    void deleteContractorClicked();
    void contractorSearchChanged();
    void printContractorsClicked();

signals:
    // "Dokumenty": the secretary's documents, which the main window shows.
    void documentsClicked();

private:
    TRegisterLists *m_lists = nullptr;
    TRegisterWindows *m_windows = nullptr;

    QLabel *lblTytul;
    QTableView *contractorGrid; // contractors (qklienci), object DBAdvGrid1
    QPushButton *addContractorButton; // "Dodaj kontrahenta", object AdvGlowButton1
    QPushButton *editContractorButton; // "Edytuj kontrahenta", object AdvGlowButton2
    QPushButton *deleteContractorButton; // "Usuń kontrahenta", object AdvGlowButton3
    QPushButton *printContractorsButton; // "Drukuj kontrahentów", object AdvGlowButton7
    QPushButton *contractorDocumentsButton; // "Dokumenty", object AdvGlowButton23
    QToolButton *exchangeButton; // "Wymiana danych": vCard and spreadsheets, object ExchangeButton
    ContactsCommands *contacts = nullptr;
    QLabel *lblSzukaj;
    QLineEdit *contractorSearchEdit; // search field, object Edit1
};
