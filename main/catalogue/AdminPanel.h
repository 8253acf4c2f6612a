#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;
class QSplitter;
class QTableView;
class QWidget;
class TDataSource;
class ImportFailure;
class TdmfKatDok;
class FullTextCatalogue;
class TLiveChanges;

// What the user is told of an import that failed while storing: why, what is stored, and how to
// complete it.
QString ImportFailureText(const ImportFailure &failure, const QString &folder);

// The administration panel: the catalogue's categories, the subcategories of the chosen category
// and the documents of the chosen subcategory, with the commands that build the catalogue from
// folder trees and keep it. Each panel has a catalogue data module of its own.
class TPanelAdm : public QDialog
{
    Q_OBJECT
public:
    // Changes of the catalogue bring the full-text index, when given, up to date in the background;
    // docsChanges: other desktops' changes of the document database, which the lists follow.
    explicit TPanelAdm(QWidget *owner = nullptr, FullTextCatalogue *fullText = nullptr,
                       TLiveChanges *docsChanges = nullptr);
    ~TPanelAdm() override;

    // Creates a panel, shows it modally and frees it when it closes.
    static void Execute(QWidget *owner, FullTextCatalogue *fullText = nullptr, TLiveChanges *docsChanges = nullptr);

    TdmfKatDok *dataModule() const { return m_dm; }

    TDataSource *dsKat;
    TDataSource *dsPodKat;
    TDataSource *dsPliki;

    // Imports a folder tree into the current category.
    void btnDodajPKClick();
    void RenameSubcategory();
    void btnUsunPKClick();
    void btnOtworzPlikClick();
    void btnUsunPlikPKClick();
    void btnUsunDBClick();

signals:
    // Documents were imported, deleted or wiped (also when an import stopped part way).
    void catalogueChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    QWidget *buildButtonColumn();

    TdmfKatDok *m_dm;
    QPointer<TLiveChanges> m_docsChanges;
    bool m_placed = false;

    QTableView *grdKat;
    QTableView *grdPodKategoria;
    QTableView *grdPliki;
    QSplitter *columnSplitter; // between the lists and the buttons
    QSplitter *documentSplitter; // above the document list
    QPushButton *btnDodajPK;
    QPushButton *btnPoprawPK;
    QPushButton *btnUsunPK;
    QPushButton *btnOtworzPlik;
    QPushButton *btnUsunPlikPK;
    QPushButton *btnUsunDB;
    QPushButton *btnClose;
};
