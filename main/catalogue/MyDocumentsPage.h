#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;
class TDataSource;
class TdmfDocs;

// Page 2 of the main window: the user's own documents, opened, added, renamed and removed here.
class MyDocumentsPage : public QWidget
{
    Q_OBJECT
public:
    explicit MyDocumentsPage(QWidget *parent = nullptr);

    // Binds the list to my documents of the documents module (opening is left to the caller).
    void BindMyDocuments(TdmfDocs *docs);

    TDataSource *dsMojeDok;

    // Opens the current entry's file; nothing without a current entry.
    void OpenMyDocument();
    void btnDodajClick();
    void btnZmienNazweClick();
    void btnUsunClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TdmfDocs *m_docs = nullptr;

    QLabel *lblTytul;
    QPushButton *btnPrzegladaj;
    QPushButton *btnDodaj;
    QPushButton *btnZmienNazwe;
    QPushButton *btnUsun;
    QTableView *grdMojeDok;
};
