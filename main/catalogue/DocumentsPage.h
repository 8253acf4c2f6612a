#pragma once

#include <QWidget>

class QSplitter;
class QTableView;
class TDataSource;
class TdmfDocs;

// Page 0 of the main window: the subcategories of the chosen category above, its documents below.
class DocumentsPage : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentsPage(QWidget *parent = nullptr);

    // Binds the two views to the browsing lists of the documents module and opens them.
    void BindDocuments(TdmfDocs *docs);

    TDataSource *dsPodKat;
    TDataSource *dsPliki;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void subcategoryGridClicked();
    void documentGridDoubleClicked();

    TdmfDocs *m_docs = nullptr;

    QSplitter *splitter;
    QTableView *subcategoryGrid; // view dsPodKat
    QTableView *documentGrid; // view dsPliki
};
