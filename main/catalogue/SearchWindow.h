#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataSource;
class TdmfZnajdzDok;

// The search window: finds catalogue documents by a fragment of their name and opens the one
// picked. Reads the remembered search settings when created and writes them back when closed.
class TZnajdzDokument : public QDialog
{
    Q_OBJECT
public:
    explicit TZnajdzDokument(QWidget *owner = nullptr);
    ~TZnajdzDokument() override;

    // Creates a search window, shows it modally and frees it when it closes.
    static void Execute(QWidget *owner);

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

    TdmfZnajdzDok *m_dm;
    TDataSource *dsMain;

    QComboBox *cbSzukanaFraza;
    QCheckBox *chkSzukajWew;
    QLineEdit *edtMaksLiczPoz;
    QPushButton *btnSzukaj;
    QTableView *grdMain;
    QLabel *lblKomunikat;
    QPushButton *btnOtworzDok;
    QPushButton *btnZamknij;
};
