/*
 * Builds the "Moje dokumenty" page: a grey title strip over a fixed-width column of four buttons
 * beside the list bound to qryMojeDok. Every command returns at once until BindMyDocuments sets
 * m_docs. Opening reads MD_PATH of the current row. Adding takes a file from ChooseDocumentFile
 * and hands it to the module. Renaming edits the current row in a dialog, then stores or cancels
 * the edit. Removing asks first. Adding and renaming store through storeMyDocument, which handles
 * a duplicate-key DbError on the page and rethrows every other one.
 */
#include "MyDocumentsPage.h"

#include "Buttons.h"
#include "ChangeNameDialog.h"
#include "DataSetModel.h"
#include "DocumentOpening.h"
#include "DocumentsModule.h"
#include "ErrorDisplay.h"
#include "Messages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Width in pixels of the button column; the list takes the rest.
constexpr int ButtonColumnWidth = 161;
constexpr int TitleStripHeight = 18;

// The store-error handler of my documents: a duplicate key is reported and the store abandoned;
// any other error goes on to the general error display. The data module has discarded the row.
void qryMojeDokPostError(const DbError &error)
{
    // The bare throw rethrows the DbError being handled. It is valid only because this runs inside
    // storeMyDocument's catch block; called with no active exception it would end the program.
    if (!IsDuplicateKey(QStringLiteral("Dokument"), error))
        throw;
}

// Store is any callable; exceptions other than DbError pass through untouched.
template <typename Store>
void storeMyDocument(Store store)
{
    try {
        store();
    } catch (const DbError &error) {
        qryMojeDokPostError(error);
    }
}

} // namespace

MyDocumentsPage::MyDocumentsPage(QWidget *parent) : QWidget(parent), dsMojeDok(new TDataSource(this))
{
    setObjectName(QStringLiteral("tsMojeDok"));
    lblTytul = new QLabel(QStringLiteral("Moje dokumenty"), this);
    lblTytul->setObjectName(QStringLiteral("MyDocumentsTitle"));
    lblTytul->setFixedHeight(TitleStripHeight);
    lblTytul->setStyleSheet(QStringLiteral("background: #808080; color: white; padding-left: 4px;"));

    // Top to bottom as the page has always shown them; the main window's list of its pages
    // names them in another order.
    btnPrzegladaj = MakeButton(QStringLiteral("btnPrzegladaj"), QStringLiteral("&Przeglądaj"),
                               QStringLiteral("document-open"), this, QStringLiteral("Przeglądaj dokument"));
    btnDodaj = MakeButton(QStringLiteral("btnDodaj"), QStringLiteral("&Dodaj"), QStringLiteral("list-add"), this,
                          QStringLiteral("Dodaj dokument do moich dokumentów"));
    btnZmienNazwe = MakeButton(QStringLiteral("btnZmienNazwe"), QStringLiteral("&Zmień nazwę"),
                               QStringLiteral("document-edit"), this, QStringLiteral("Zmień nazwę dokuemntu"));
    btnUsun = MakeButton(QStringLiteral("btnUsun"), QStringLiteral("&Usuń"), QStringLiteral("list-remove"), this,
                         QStringLiteral("Usuń dokument z listy moich dokumentów"));

    grdMojeDok = MakeListView(QStringLiteral("grdMojeDok"), this);
    grdMojeDok->setAccessibleName(QStringLiteral("Moje dokumenty"));
    grdMojeDok->horizontalHeader()->setStretchLastSection(true);
    new TGridBinder(grdMojeDok, dsMojeDok, {{QStringLiteral("MD_NAME"), QStringLiteral("Nazwa")}});

    auto *buttonColumn = new QWidget(this);
    buttonColumn->setFixedWidth(ButtonColumnWidth);
    auto *buttons = new QVBoxLayout(buttonColumn);
    buttons->setContentsMargins(4, 4, 4, 4);
    for (QPushButton *button : {btnPrzegladaj, btnDodaj, btnZmienNazwe, btnUsun})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(buttonColumn);
    body->addWidget(grdMojeDok, 1);

    auto *layout = new QVBoxLayout(this);
    // Margins only on the right and bottom, so the title strip and buttons touch the page's left
    // and top edges.
    layout->setContentsMargins(0, 0, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(lblTytul);
    layout->addLayout(body, 1);

    ConnectCommand(btnPrzegladaj, &QPushButton::clicked, this, &MyDocumentsPage::OpenMyDocument);
    // A double click on "&Przeglądaj" opens as its click does; the second click of it is eaten here
    // so that the file is not opened twice.
    btnPrzegladaj->installEventFilter(this);
    // A double click in the list opens the current document, as "&Przeglądaj" does.
    ConnectCommand(grdMojeDok, &QTableView::doubleClicked, this, &MyDocumentsPage::OpenMyDocument);
    ConnectCommand(btnDodaj, &QPushButton::clicked, this, &MyDocumentsPage::btnDodajClick);
    ConnectCommand(btnZmienNazwe, &QPushButton::clicked, this, &MyDocumentsPage::btnZmienNazweClick);
    ConnectCommand(btnUsun, &QPushButton::clicked, this, &MyDocumentsPage::btnUsunClick);
}

void MyDocumentsPage::BindMyDocuments(TdmfDocs *docs)
{
    m_docs = docs;
    dsMojeDok->setDataSet(docs->qryMojeDok);
}

bool MyDocumentsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only double clicks on "&Przeglądaj" are consumed; every other event goes on to the base
    // filter.
    return watched == btnPrzegladaj && event->type() == QEvent::MouseButtonDblClick
        ? true
        : QWidget::eventFilter(watched, event);
}

void MyDocumentsPage::OpenMyDocument()
{
    if (!m_docs)
        return;
    const QVariant path = m_docs->qryMojeDok->value(QStringLiteral("MD_PATH"));
    // An invalid value, as with no current row, opens nothing.
    if (path.isValid())
        OpenDocumentFile(path.toString(), window());
}

void MyDocumentsPage::btnDodajClick()
{
    if (!m_docs)
        return;
    const QString file = ChooseDocumentFile(window());
    // The lambda captures by reference; this is enough because storeMyDocument calls it before
    // file goes out of scope.
    if (!file.isEmpty())
        storeMyDocument([&] { m_docs->AddMyDocument(file); });
}

void MyDocumentsPage::btnZmienNazweClick()
{
    if (!m_docs || m_docs->qryMojeDok->currentRow() < 0)
        return;
    TDataSet *list = m_docs->qryMojeDok;
    // The dialog lives only for this call and is bound to the list before the row is put into
    // edit.
    TZmianNazwyMojegoDok dialog(window());
    dialog.BindDataSet(list);
    list->edit();
    // The dialog only reports the choice: Accepted stores the row through the module, and anything
    // else (Escape, the close box, "Z&rezygnuj") cancels the edit.
    if (dialog.exec() == QDialog::Accepted)
        storeMyDocument([&] { m_docs->PostMyDocument(); });
    else
        list->cancel();
}

void MyDocumentsPage::btnUsunClick()
{
    if (!m_docs || m_docs->qryMojeDok->currentRow() < 0)
        return;
    TDataSet *list = m_docs->qryMojeDok;
    const QString name = list->value(QStringLiteral("MD_NAME")).toString();
    // The row is removed only when the user answers yes; the question quotes the row's MD_NAME.
    if (AskYesNo(QStringLiteral("Czy napewno usunąć dokument \"") + name + QStringLiteral("\"?")))
        list->remove();
}
