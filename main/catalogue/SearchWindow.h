#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class TDataSource;
class TdmfZnajdzDok;
class ContentResultsModel;
class FullTextCatalogue;
class TLiveChanges;

// The search window: finds catalogue documents by a fragment of their name and opens the one
// picked. Reads the remembered search settings when created and writes them back when closed.
// Given the catalogue's full-text index, it also finds documents by the words of their text
// (and of their names), in any Polish form, with a passage of the text for each.
class TZnajdzDokument : public QDialog
{
    Q_OBJECT
public:
    // docsChanges: other desktops' changes of the document database; the results follow them.
    explicit TZnajdzDokument(QWidget *owner = nullptr, FullTextCatalogue *fullText = nullptr,
                             TLiveChanges *docsChanges = nullptr);
    ~TZnajdzDokument() override;

    // Creates a search window, shows it modally and frees it when it closes.
    static void Execute(QWidget *owner, FullTextCatalogue *fullText = nullptr, TLiveChanges *docsChanges = nullptr);

    void OpenSelected();
    TdmfZnajdzDok *dataModule() const { return m_dm; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void btnSzukajClick();
    void grdMainDblClick();
    void updateOpenButton();
    bool hasResults() const;
    void showStatus(const QString &text);
    bool searchesContent() const;
    void searchContent(const QString &phrase, int limit);
    void showIndexProgress();

    TdmfZnajdzDok *m_dm;
    TDataSource *dsMain;
    FullTextCatalogue *m_fullText;
    ContentResultsModel *m_contentResults;
    QStackedWidget *m_results;

    QComboBox *cbSzukanaFraza;
    QCheckBox *chkSzukajWew;
    QLineEdit *edtMaksLiczPoz;
    QPushButton *btnSzukaj;
    QTableView *grdMain;
    QLabel *lblKomunikat;
    QPushButton *btnOtworzDok;
    QPushButton *exportResultsButton; // "Eksportuj wyniki": the results to a spreadsheet
    QPushButton *btnZamknij;
    QCheckBox *chkSzukajWTresci; // shown only with a full-text index
    QTableView *grdTresc; // the results of a search in the text
    QLabel *lblIndeks; // how far the index update has come
};
