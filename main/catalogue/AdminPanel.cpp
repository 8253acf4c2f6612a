/*
 * Implements the administration dialog on a data module of its own, with three lists linked master
 * to detail: categories, the subcategories of the current category and the documents of the
 * current subcategory. Each list follows other desktops' changes to its table through a live view.
 * The commands act on the current row of the relevant list. Importing, deleting a document and
 * wiping the catalogue emit catalogueChanged, which the constructor ties to the full-text update
 * when a catalogue is given. A failed import is turned by ImportFailureText into a message saying
 * why it stopped, what was stored and how to finish.
 */
#include "AdminPanel.h"

#include "Buttons.h"
#include "CatalogueImport.h"
#include "CatalogueModule.h"
#include "ChangeNameDialog.h"
#include "DataSetModel.h"
#include "Database.h"
#include "DocumentOpening.h"
#include "ErrorDisplay.h"
#include "FullTextCatalogue.h"
#include "ImportProgressDialog.h"
#include "LiveChanges.h"
#include "LiveView.h"
#include "Messages.h"
#include "RowIndicator.h"
#include "ServerFaults.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int ButtonColumnWidth = 130;
constexpr int CategoryListHeight = 192;
constexpr int SubcategoryListHeight = 173;

// The grid shows one field, with its title from TdmfKatDok::fieldTitle as the header. Its last
// column is stretched to the grid's width, rows are 22 pixels high and a row indicator is drawn.
QTableView *makeGrid(const QString &name, TDataSource *source, const QString &field, QWidget *parent)
{
    QTableView *grid = MakeListView(name, parent);
    new TGridBinder(grid, source, {{field, TdmfKatDok::fieldTitle(field)}});
    grid->horizontalHeader()->setStretchLastSection(true);
    ShowRowIndicator(grid, 14);
    grid->verticalHeader()->setDefaultSectionSize(22);
    return grid;
}

// Why an import stopped, in a few words, and the database's own text.
QString importFailureCause(std::exception_ptr cause, QString &details)
{
    // Rethrowing the stored exception lets the handlers below pick the cause. The first handler
    // whose type matches wins, so their order matters when one error type derives from another.
    // Each branch fills details with the text to show under "Szczegóły błędu".
    try {
        std::rethrow_exception(cause);
    } catch (const LockTimeoutError &error) {
        details = error.message();
        return QStringLiteral("inny użytkownik zbyt długo blokował dane, które import miał zmienić.");
    } catch (const DbError &error) {
        details = error.message();
        // A lost connection gets its own cause; any other database error is reported as a refused
        // write.
        if (IsConnectionLost(error.error()))
            return QStringLiteral("połączenie z serwerem bazy danych zostało przerwane.");
        return QStringLiteral("baza danych odmówiła zapisu.");
    } catch (...) {
        // For anything that is not a database error, the details come from FailureText.
        details = FailureText(cause);
        return QStringLiteral("wystąpił błąd.");
    }
}

// A negative current row means the list has no row selected; a closed list counts as having none.
bool hasCurrentRow(const TDataSet *list)
{
    return list->isActive() && list->currentRow() >= 0;
}

} // namespace

// For example, 3 stored documents, new subcategories A and B, and last document x.pdf give
// "Zapisane zostały: nowe podkategorie: 2 (A, B); dokumenty: 3, do pliku „x.pdf” włącznie.
// Pozostałe pliki nie zostały zapisane." The resume hint follows, then the details when there are
// any.
QString ImportFailureText(const ImportFailure &failure, const QString &folder)
{
    QString details;
    QString text = QStringLiteral("Import folderu „%1” przerwano: ").arg(QDir::toNativeSeparators(folder))
        + importFailureCause(failure.cause(), details) + QLatin1Char('\n');
    // Only when neither a document nor a subcategory was stored does the text say nothing was
    // saved.
    if (failure.documents() == 0 && failure.subcategories().isEmpty()) {
        text += QStringLiteral("Nic z tego importu nie zostało zapisane.");
    } else {
        // The second argument is empty when there are no subcategories, so 5 documents alone read
        // "nowe podkategorie: 0; dokumenty: 5".
        text += QStringLiteral("Zapisane zostały: nowe podkategorie: %1%2; dokumenty: %3")
                    .arg(failure.subcategories().size())
                    .arg(failure.subcategories().isEmpty() ? QString()
                                                           : QStringLiteral(" (")
                                 + failure.subcategories().join(QStringLiteral(", ")) + QLatin1Char(')'))
                    .arg(failure.documents());
        if (!failure.lastDocument().isEmpty())
            text += QStringLiteral(", do pliku „%1” włącznie").arg(QDir::toNativeSeparators(failure.lastDocument()));
        text += QStringLiteral(". Pozostałe pliki nie zostały zapisane.");
    }
    text += QStringLiteral("\nAby dokończyć import, wybierz ten sam folder ponownie (gdy baza danych będzie znów "
                           "dostępna): zostaną dodane tylko brakujące dokumenty, bez powtórzeń.");
    // details was filled by importFailureCause while the opening sentence was being built.
    if (!details.isEmpty())
        text += QStringLiteral("\nSzczegóły błędu: ") + details;
    return text;
}

TPanelAdm::TPanelAdm(QWidget *owner, FullTextCatalogue *fullText, TLiveChanges *docsChanges)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_dm(new TdmfKatDok(this)), m_docsChanges(docsChanges)
{
    // Each list follows other desktops' changes to its own table: categories, tree2 and kompo.
    auto *live = new TLiveView(this);
    live->watchList(docsChanges, QStringLiteral("KATEGORIE"), m_dm->qryKat);
    live->watchList(docsChanges, QStringLiteral("TREE2"), m_dm->qryTree2);
    live->watchList(docsChanges, QStringLiteral("KOMPO"), m_dm->qryKompo);
    setObjectName(QStringLiteral("PanelAdm"));
    setWindowTitle(QStringLiteral("Panel administracyjny"));
    resize(910, 570);
    // The data sources must exist before buildControls, which binds the grids to them. The data is
    // opened only after the grids are built.
    dsKat = new TDataSource(m_dm->qryKat, this);
    dsPodKat = new TDataSource(m_dm->qryTree2, this);
    dsPliki = new TDataSource(m_dm->qryKompo, this);
    buildControls();
    m_dm->OpenCatalogue();
    // Without a full-text catalogue the signal goes unheard here.
    if (fullText)
        connect(this, &TPanelAdm::catalogueChanged, fullText, &FullTextCatalogue::requestUpdate);
}

TPanelAdm::~TPanelAdm() = default;

void TPanelAdm::buildControls()
{
    auto *lists = new QWidget(this);
    grdKat = makeGrid(QStringLiteral("grdKat"), dsKat, QStringLiteral("KAT_NAZWA"), lists);
    grdKat->setFixedHeight(CategoryListHeight);
    grdKat->setAccessibleName(QStringLiteral("Kategorie"));
    grdKat->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdKat->setAlternatingRowColors(false);
    // The category list is painted in tooltip colours, which sets it apart from the two lists
    // below it.
    QPalette tooltipColours = grdKat->palette();
    tooltipColours.setColor(QPalette::Base, tooltipColours.color(QPalette::ToolTipBase));
    tooltipColours.setColor(QPalette::Text, tooltipColours.color(QPalette::ToolTipText));
    grdKat->setPalette(tooltipColours);

    documentSplitter = new QSplitter(Qt::Vertical, lists);
    documentSplitter->setObjectName(QStringLiteral("Splitter2"));
    grdPodKategoria = makeGrid(QStringLiteral("grdPodKategoria"), dsPodKat, QStringLiteral("KAT"), documentSplitter);
    grdPliki = makeGrid(QStringLiteral("grdPliki"), dsPliki, QStringLiteral("NAZWA"), documentSplitter);
    grdPodKategoria->setAccessibleName(QStringLiteral("Podkategorie"));
    grdPliki->setAccessibleName(QStringLiteral("Dokumenty podkategorii"));
    documentSplitter->addWidget(grdPodKategoria);
    documentSplitter->addWidget(grdPliki);
    documentSplitter->setChildrenCollapsible(false);
    // Extra height goes to the document list; 173 and 200 pixels are only the starting sizes.
    documentSplitter->setStretchFactor(1, 1);
    documentSplitter->setSizes({SubcategoryListHeight, 200});

    auto *listLayout = new QVBoxLayout(lists);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(grdKat);
    listLayout->addWidget(documentSplitter, 1);

    columnSplitter = new QSplitter(Qt::Horizontal, this);
    columnSplitter->setObjectName(QStringLiteral("Splitter1"));
    columnSplitter->addWidget(lists);
    columnSplitter->addWidget(buildButtonColumn());
    columnSplitter->setChildrenCollapsible(false);
    // Extra width goes to the lists; the button column keeps its width.
    columnSplitter->setStretchFactor(0, 1);
    columnSplitter->setStretchFactor(1, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(columnSplitter);

    // A double-click renames the subcategory, or opens the document, exactly as the matching
    // button does.
    ConnectCommand(grdPodKategoria, &QTableView::doubleClicked, this, &TPanelAdm::RenameSubcategory);
    ConnectCommand(grdPliki, &QTableView::doubleClicked, this, &TPanelAdm::btnOtworzPlikClick);
}

QWidget *TPanelAdm::buildButtonColumn()
{
    auto *column = new QWidget(this);
    btnDodajPK = MakeButton(QStringLiteral("btnDodajPK"), QStringLiteral("&Dodaj pokategorie"), {}, column,
                            QStringLiteral("Dodaj podkategorie wskazanej kategorii na postawie wskazanej ściezki do "
                                           "folderu na dysku"));
    btnPoprawPK = MakeButton(QStringLiteral("btnPoprawPK"), QStringLiteral("&Popraw podkategorię"), {}, column,
                             QStringLiteral("Popraw nazwę podkategorii"));
    btnUsunPK = MakeButton(QStringLiteral("btnUsunPK"), QStringLiteral("&Usuń podkategorię"), {}, column,
                           QStringLiteral("Usuń podkategorię"));
    btnOtworzPlik = MakeButton(QStringLiteral("btnOtworzPlik"), QStringLiteral("&Otwórz plik"), {}, column,
                               QStringLiteral("Otwórz plik podkategorii"));
    btnUsunPlikPK = MakeButton(QStringLiteral("btnUsunPlikPK"), QStringLiteral("U&suń plik"), {}, column,
                               QStringLiteral("Usuń jeden plik podkategorii"));
    btnUsunDB = MakeButton(QStringLiteral("btnUsunDB"), QStringLiteral("Usuń &bazę danych"), {}, column,
                           QStringLiteral("Usuń bazę danych"));
    btnClose = MakeButton(QStringLiteral("btnClose"), QStringLiteral("&Zamknij"), {}, column,
                          QStringLiteral("Zamknij panel administracyjny"));

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(4, 0, 0, 0);
    for (QPushButton *button : {btnDodajPK, btnPoprawPK, btnUsunPK, btnOtworzPlik, btnUsunPlikPK})
        layout->addWidget(button);
    layout->addSpacing(24);
    layout->addWidget(btnUsunDB);
    layout->addStretch();
    layout->addWidget(btnClose);
    // The column is at least 130 pixels wide, or wider if the buttons need it. Since the
    // splitter's children cannot collapse, it cannot squeeze the buttons below this width.
    column->setMinimumWidth(qMax(ButtonColumnWidth, column->sizeHint().width()));

    ConnectCommand(btnDodajPK, &QPushButton::clicked, this, &TPanelAdm::btnDodajPKClick);
    ConnectCommand(btnPoprawPK, &QPushButton::clicked, this, &TPanelAdm::RenameSubcategory);
    ConnectCommand(btnUsunPK, &QPushButton::clicked, this, &TPanelAdm::btnUsunPKClick);
    ConnectCommand(btnOtworzPlik, &QPushButton::clicked, this, &TPanelAdm::btnOtworzPlikClick);
    ConnectCommand(btnUsunPlikPK, &QPushButton::clicked, this, &TPanelAdm::btnUsunPlikPKClick);
    ConnectCommand(btnUsunDB, &QPushButton::clicked, this, &TPanelAdm::btnUsunDBClick);
    // Close only rejects the dialog; each command stores its own changes when it runs.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    return column;
}

void TPanelAdm::Execute(QWidget *owner, FullTextCatalogue *fullText, TLiveChanges *docsChanges)
{
    {
        // The inner scope destroys the panel, with its data module and queries, before the owner
        // is activated.
        TPanelAdm panel(owner, fullText, docsChanges);
        panel.exec();
    }
    // Not every platform hands the activation back to the owner when a modal window closes.
    if (owner)
        owner->activateWindow();
}

void TPanelAdm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The panel is centred on the first show only, and only when it has a screen; later shows keep
    // the place the user chose.
    if (m_placed || !screen())
        return;
    m_placed = true;
    // The frame geometry includes the title bar, so the whole window, decorations included, ends
    // up centred on the available area.
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}

void TPanelAdm::btnDodajPKClick()
{
    // New subcategories join the current category through the master link, so an import needs one.
    if (!hasCurrentRow(m_dm->qryKat))
        return;
    // The chooser starts in the "dane" folder of the program folder; an empty result means it was
    // cancelled.
    const QString chosen = Presenter().chooseFolder(this, QStringLiteral("Wybierz folder kategorii"),
                                                    GetAppDir() + QStringLiteral("dane"));
    if (chosen.isEmpty())
        return;
    const QString folder = PathInProgramFolder(chosen);
    if (folder.isEmpty()) {
        // Document paths are stored relative to the program folder; cut from any other folder
        // they would name nothing.
        ShowError(QStringLiteral("Folder \"%1\" nie leży w folderze programu (%2), więc jego dokumentów nie można "
                                 "dodać do katalogu: ścieżki dokumentów są zapisywane względem folderu programu.\n"
                                 "Skopiuj dokumenty do folderu \"dane\" w folderze programu i wskaż folder tam.")
                      .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(GetAppDir())));
        return;
    }
    ImportProgressDialog progress(this);
    // The guard emits catalogueChanged on every way out from here, including a failed import and
    // any other exception passing through. The pause is declared after the guard and so ends
    // first, which means the lists are read again before the signal goes out.
    const auto changed = qScopeGuard([this] { emit catalogueChanged(); });
    // The import keeps a transaction open on the document connection while the progress window
    // lets events through: the lists are read again once it has ended, not in the middle of it.
    std::optional<TLiveChanges::Pause> pause;
    if (m_docsChanges)
        pause.emplace(m_docsChanges);
    try {
        ImportFolder(m_dm, folder, progress);
    } catch (const ImportFailure &failure) {
        // The progress window is hidden first so that it does not stay above the error message.
        // The same text is logged as well.
        progress.dialog()->hide();
        qCWarning(lcUi).noquote() << "Reported:" << ImportFailureText(failure, folder);
        ShowError(ImportFailureText(failure, folder));
    }
}

void TPanelAdm::RenameSubcategory()
{
    // An invalid TR_ID means there is no current subcategory to rename.
    TDataSet *subcategories = m_dm->qryTree2;
    if (!subcategories->value(QStringLiteral("TR_ID")).isValid())
        return;
    // Unless it is stored, the new name is discarded and the list shows the stored one again.
    TPendingRow rename(*subcategories, TPendingRow::Start::EditCurrent);
    // The dialog edits the field of the pending row directly through its binding.
    TZmienPodkategorie dialog(this);
    dialog.BindDataSet(subcategories);
    if (dialog.exec() == QDialog::Accepted)
        rename.store();
}

void TPanelAdm::btnUsunPKClick()
{
    // The deletion runs only after the user confirms it, on the current subcategory row.
    if (hasCurrentRow(m_dm->qryTree2)
        && AskYesNo(QStringLiteral("Czy napewno usunąć wskazaną podkategorię z bazy danych?")))
        m_dm->qryTree2->remove();
}

void TPanelAdm::btnOtworzPlikClick()
{
    if (hasCurrentRow(m_dm->qryKompo))
        OpenCatalogueDocument(m_dm->qryKompo->value(QStringLiteral("SCIEZKA")).toString(), this);
}

void TPanelAdm::btnUsunPlikPKClick()
{
    // The current document row is removed only after confirmation, and the signal then brings the
    // full-text index up to date.
    if (hasCurrentRow(m_dm->qryKompo) && AskYesNo(QStringLiteral("Czy napewno usunąć wskazany plik z bazy danych?"))) {
        m_dm->qryKompo->remove();
        emit catalogueChanged();
    }
}

void TPanelAdm::btnUsunDBClick()
{
    if (!AskYesNo(QStringLiteral("Czy napewno usunąć wszystkie dane z bazy danych?")))
        return;
    // If ClearCatalogue throws, no signal is sent and the list is not reopened. Otherwise the
    // subcategory list is closed and reopened to read the emptied table, since the deletion
    // bypassed the data sets.
    m_dm->ClearCatalogue();
    emit catalogueChanged();
    m_dm->qryTree2->close();
    m_dm->qryTree2->open();
}
