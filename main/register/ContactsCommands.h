#pragma once

#include <QObject>

class QTableView;
class QToolButton;
class QWidget;
class TRegisterLists;

// "Wymiana danych" of a register page: the contractors and employees to a vCard file for phones
// and address books, contractors from a vCard file, and the page's list to spreadsheets.
class ContactsCommands : public QObject
{
    Q_OBJECT
public:
    ContactsCommands(TRegisterLists *lists, QWidget *page);

    // The page's button with its menu; the import of contractors only where asked for.
    static QToolButton *MakeButton(QWidget *page);
    void AttachTo(QToolButton *button, QTableView *list, const QString &listTitle, bool withImport);

    // Every contractor and employee into the file; false after saying why.
    bool ExportContacts(const QString &path);
    // The file's cards as contractors, after the user has seen and confirmed what each card does.
    bool ImportContractors(const QString &path);

public slots:
    void exportContactsClicked();
    void importContractorsClicked();

private:
    TRegisterLists *m_lists;
    QWidget *m_page;
};
