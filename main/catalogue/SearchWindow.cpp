/*
 * A modal dialog that searches the catalogue in one of two ways: by document name through
 * TdmfZnajdzDok, whose qrySzuk data set fills grdMain, or by the words of the text through the
 * FullTextCatalogue, whose hits fill m_contentResults in grdTresc. A QStackedWidget shows one grid
 * at a time, chosen by chkSzukajWTresci, and searchesContent decides which branch each search,
 * open, export and button update takes. The constructor reads the remembered settings, done writes
 * them back, and the index label follows the catalogue's progress signals.
 */
#include "SearchWindow.h"

#include "ContentResults.h"
#include "DataSetModel.h"
#include "DocumentFolders.h"
#include "DocumentOpening.h"
#include "ErrorDisplay.h"
#include "LiveView.h"
#include "Messages.h"
#include "SearchModule.h"
#include "SearchSettings.h"
#include "TableData.h"
#include "TableExport.h"

#include "FullTextCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QString kPhraseHint = QStringLiteral("Fragment nazwy katalogu, rozdziału, tabeli lub pozycji katalogowej");
const QString kLimitHint = QStringLiteral("Zakończ wyszukiwanie po znalezieniu zadanej liczby pozycji");
const QString kContentHint
    = QStringLiteral("Szukaj dokumentów katalogu i moich dokumentów, których tekst lub nazwa zawiera wszystkie "
                     "wpisane słowa, w dowolnej odmianie, z polskimi znakami lub bez; frazę ujmij w cudzysłów");

} // namespace

TZnajdzDokument::TZnajdzDokument(QWidget *owner, FullTextCatalogue *fullText, TLiveChanges *docsChanges)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dm(new TdmfZnajdzDok(this)), dsMain(new TDataSource(m_dm->qrySzuk, this)), m_fullText(fullText),
      m_contentResults(new ContentResultsModel(this))
{
    // The widgets must exist before the settings and the connections below touch them.
    buildControls();
    (new TLiveView(this))->watch(docsChanges, {QStringLiteral("KOMPO")}, [this] { m_dm->RepeatSearch(); });

    const SearchSettings &settings = RememberedSearch();
    chkSzukajWew->setChecked(settings.SearchInsideName);
    edtMaksLiczPoz->setText(QString::number(settings.SearchLimit));
    cbSzukanaFraza->addItems(settings.SearchHistory);
    // addItems makes the first entry current, so the text is set explicitly: the last history
    // entry, or nothing when the history is empty.
    if (!settings.SearchHistory.isEmpty())
        cbSzukanaFraza->setCurrentText(settings.SearchHistory.last());
    else
        cbSzukanaFraza->setCurrentText(QString());
    chkSzukajWTresci->setVisible(m_fullText != nullptr);
    // Without an index the content search stays off, even if it was remembered as on.
    chkSzukajWTresci->setChecked(m_fullText && settings.SearchInContent);
    if (m_fullText) {
        connect(m_fullText, &FullTextCatalogue::progressChanged, this, &TZnajdzDokument::showIndexProgress);
        connect(m_fullText, &FullTextCatalogue::updateFinished, this, &TZnajdzDokument::showIndexProgress);
    }
    // Shows the index's present state once, before any progress signal arrives.
    showIndexProgress();

    TDataSet *results = m_dm->qrySzuk;
    // Opening, closing, scrolling or changing the name results, and each reset of the content
    // results, decide again whether Open and Export can be used.
    for (auto signal : {&TDataSet::afterOpen, &TDataSet::afterClose, &TDataSet::afterScroll, &TDataSet::rowsChanged})
        connect(results, signal, this, &TZnajdzDokument::updateOpenButton);
    connect(m_contentResults, &QAbstractItemModel::modelReset, this, &TZnajdzDokument::updateOpenButton);
    connect(chkSzukajWTresci, &QCheckBox::toggled, this, [this](bool content) {
        m_results->setCurrentWidget(content ? grdTresc : grdMain);
        updateOpenButton();
    });
    // The checkbox was set before the toggled handler was connected, so the starting grid is
    // chosen here.
    m_results->setCurrentWidget(chkSzukajWTresci->isChecked() ? grdTresc : grdMain);
    updateOpenButton();
}

TZnajdzDokument::~TZnajdzDokument() = default;

void TZnajdzDokument::buildControls()
{
    setWindowTitle(QStringLiteral("Znajdź dokument ..."));
    resize(620, 500);

    auto *lblFraza = new QLabel(QStringLiteral("Szukana fraza:"), this);
    cbSzukanaFraza = new QComboBox(this);
    cbSzukanaFraza->setObjectName(QStringLiteral("cbSzukanaFraza"));
    cbSzukanaFraza->setEditable(true);
    // NoInsert: Enter does not add the typed text to the list; btnSzukajClick adds a phrase only
    // when the history accepts it.
    cbSzukanaFraza->setInsertPolicy(QComboBox::NoInsert);
    cbSzukanaFraza->setToolTip(kPhraseHint);
    lblFraza->setBuddy(cbSzukanaFraza);
    // The field inside the box is what takes the typing: it is named like the box.
    cbSzukanaFraza->lineEdit()->setAccessibleName(QStringLiteral("Szukana fraza"));

    chkSzukajWew = new QCheckBox(QStringLiteral("Szukaj frazy wewnątrz nazwy"), this);
    chkSzukajWew->setObjectName(QStringLiteral("chkSzukajWew"));
    chkSzukajWew->setToolTip(
        QStringLiteral("Szukanie wewnątrz nazwy katalogu, rozdziału, tabeli lub pozycji katalogowej"));

    auto *lblLimit = new QLabel(QStringLiteral("Maksymalna liczba pozycji:"), this);
    lblLimit->setToolTip(kLimitHint);
    edtMaksLiczPoz = new QLineEdit(this);
    edtMaksLiczPoz->setObjectName(QStringLiteral("edtMaksLiczPoz"));
    edtMaksLiczPoz->setToolTip(kLimitHint);
    edtMaksLiczPoz->setMaximumWidth(70);
    lblLimit->setBuddy(edtMaksLiczPoz);

    btnSzukaj = new QPushButton(QStringLiteral("&Szukaj"), this);
    btnSzukaj->setObjectName(QStringLiteral("btnSzukaj"));
    btnSzukaj->setToolTip(QStringLiteral("Rozpocznij wyszukiwanie"));
    btnSzukaj->setDefault(true);

    grdMain = new QTableView(this);
    grdMain->setObjectName(QStringLiteral("grdMain"));
    grdMain->setAccessibleName(QStringLiteral("Znalezione dokumenty"));
    // Only NAZWA is bound to the grid; SCIEZKA is read from the data set when a row is opened or
    // exported.
    new TGridBinder(grdMain, dsMain, {{QStringLiteral("NAZWA"), QStringLiteral("Nazwa dokumentu")}});
    grdMain->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdMain->horizontalHeader()->setStretchLastSection(true);
    grdMain->verticalHeader()->hide();

    exportResultsButton = new QPushButton(QStringLiteral("&Eksportuj wyniki"), this);
    exportResultsButton->setObjectName(QStringLiteral("ExportResultsButton"));
    exportResultsButton->setToolTip(QStringLiteral("Zapisz znalezione dokumenty w arkuszu kalkulacyjnym"));
    exportResultsButton->setAutoDefault(false);
    auto *exportMenu = new QMenu(exportResultsButton);
    // The names and where each document lies in the catalogue folder.
    auto *results = new TDataSetModel(dsMain,
                                      {{QStringLiteral("NAZWA"), QStringLiteral("Nazwa dokumentu")},
                                       {QStringLiteral("SCIEZKA"), QStringLiteral("Ścieżka w katalogu dokumentów")}},
                                      this);
    // The table is built when an export is chosen, so it takes the phrase now in the field and the
    // result set that searchesContent selects at that moment.
    AddTableExportActions(exportMenu, this, [this, results] {
        const QString title = QStringLiteral("Wyniki wyszukiwania – ") + cbSzukanaFraza->currentText().trimmed();
        if (!searchesContent())
            return TableFromModel(*results, title);
        // Found in the text: each document with its category, the passage as plain text and its path.
        TableData table{title,
                        {QStringLiteral("Nazwa dokumentu"), QStringLiteral("Kategoria"), QStringLiteral("Fragment"),
                         QStringLiteral("Ścieżka")},
                        {}};
        // Each snippet is read as HTML and turned into plain text, so no markup reaches the
        // spreadsheet.
        for (const ContentHit &hit : m_contentResults->hits()) {
            QTextDocument passage;
            passage.setHtml(hit.snippet);
            table.rows << QVariantList{hit.name, hit.category, passage.toPlainText(), hit.storedPath};
        }
        return table;
    });
    exportResultsButton->setMenu(exportMenu);

    chkSzukajWTresci = new QCheckBox(QStringLiteral("Szukaj także w &treści dokumentów"), this);
    chkSzukajWTresci->setObjectName(QStringLiteral("chkSzukajWTresci"));
    chkSzukajWTresci->setToolTip(kContentHint);

    grdTresc = new QTableView(this);
    grdTresc->setObjectName(QStringLiteral("grdTresc"));
    grdTresc->setModel(m_contentResults);
    grdTresc->setItemDelegateForColumn(ContentResultsModel::SnippetColumn, new SnippetDelegate(grdTresc));
    grdTresc->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTresc->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTresc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTresc->setWordWrap(true);
    grdTresc->verticalHeader()->hide();
    grdTresc->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdTresc->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdTresc->horizontalHeader()->setStretchLastSection(true);
    grdTresc->setColumnWidth(ContentResultsModel::NameColumn, 170);
    grdTresc->setColumnWidth(ContentResultsModel::CategoryColumn, 110);

    // Both grids share one stack and only setCurrentWidget switches between them.
    m_results = new QStackedWidget(this);
    m_results->addWidget(grdMain);
    m_results->addWidget(grdTresc);

    lblIndeks = new QLabel(this);
    lblIndeks->setObjectName(QStringLiteral("lblIndeks"));
    lblIndeks->setEnabled(false); // greyed: it tells, it asks nothing

    lblKomunikat = new QLabel(this);
    lblKomunikat->setObjectName(QStringLiteral("lblKomunikat"));
    btnOtworzDok = new QPushButton(QStringLiteral("&Otwórz dokument"), this);
    btnOtworzDok->setObjectName(QStringLiteral("btnOtworzDok"));
    btnOtworzDok->setToolTip(QStringLiteral("Otwórz wskazany dokument"));
    btnOtworzDok->setAutoDefault(false);
    btnZamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
    btnZamknij->setObjectName(QStringLiteral("btnZamknij"));
    btnZamknij->setToolTip(QStringLiteral("Zamknij formularz"));
    btnZamknij->setAutoDefault(false);

    // Rows: 0 phrase, 1 inside-name option, 2 limit with the Search button, 3 content option;
    // stretching column 2 pushes the button to the right edge.
    auto *search = new QGridLayout;
    search->addWidget(lblFraza, 0, 0);
    search->addWidget(cbSzukanaFraza, 0, 1, 1, 3);
    search->addWidget(chkSzukajWew, 1, 1, 1, 3);
    search->addWidget(chkSzukajWTresci, 3, 1, 1, 3);
    search->addWidget(lblLimit, 2, 0);
    search->addWidget(edtMaksLiczPoz, 2, 1);
    search->addWidget(btnSzukaj, 2, 3);
    search->setColumnStretch(2, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblKomunikat);
    bottom->addWidget(lblIndeks, 1);
    bottom->addWidget(exportResultsButton);
    bottom->addWidget(btnOtworzDok);
    bottom->addWidget(btnZamknij);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(m_results, 1);
    layout->addLayout(bottom);

    ConnectCommand(btnSzukaj, &QPushButton::clicked, this, &TZnajdzDokument::btnSzukajClick);
    ConnectCommand(btnOtworzDok, &QPushButton::clicked, this, &TZnajdzDokument::OpenSelected);
    connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // Both grids open on a double-click through one handler, which first checks that there are
    // results.
    ConnectCommand(grdMain, &QTableView::doubleClicked, this, &TZnajdzDokument::grdMainDblClick);
    ConnectCommand(grdTresc, &QTableView::doubleClicked, this, &TZnajdzDokument::grdMainDblClick);
}

void TZnajdzDokument::Execute(QWidget *owner, FullTextCatalogue *fullText, TLiveChanges *docsChanges)
{
    {
        // The inner block destroys the window before the owner is activated.
        TZnajdzDokument window(owner, fullText, docsChanges);
        window.exec();
    }
    // Not every platform hands the activation back to the owner when a modal window closes,
    // and the owner's shortcuts work only while it is active.
    if (owner)
        owner->activateWindow();
}

void TZnajdzDokument::showStatus(const QString &text)
{
    lblKomunikat->setText(text);
    // repaint draws the text at once, because the search or opening that follows runs without
    // returning to the event loop.
    lblKomunikat->repaint();
}

void TZnajdzDokument::btnSzukajClick()
{
    if (edtMaksLiczPoz->text().trimmed().isEmpty())
        edtMaksLiczPoz->setText(QStringLiteral("25"));
    const QString phrase = cbSzukanaFraza->currentText().trimmed();
    if (phrase.isEmpty()) {
        ShowError(QStringLiteral("Pole \"Szukana fraza\" nie może być puste."));
        return;
    }
    // The box gets the phrase only when AddToSearchHistory reports that it added it, so the box
    // and the remembered history stay alike.
    if (AddToSearchHistory(RememberedSearch().SearchHistory, phrase))
        cbSzukanaFraza->addItem(phrase);
    cbSzukanaFraza->setCurrentText(phrase);

    // The limit is checked after the phrase has entered the history, so the phrase is kept even
    // when the limit is wrong.
    const std::optional<int> limit = ParseSearchLimit(edtMaksLiczPoz->text());
    if (!limit) {
        ShowError(
            QStringLiteral("Pole \"Maksymalna liczba pozycji\" musi zawierać liczbę całkowitą, zero lub większą."));
        return;
    }

    showStatus(QStringLiteral("Trwa wyszukiwanie ..."));
    // The guard clears the status on every way out, an exception from a search included.
    const auto clearStatus = qScopeGuard([this] { showStatus(QString()); });
    if (searchesContent()) {
        searchContent(phrase, *limit);
        return;
    }
    m_dm->RunSearch(phrase, chkSzukajWew->isChecked(), *limit);
    if (m_dm->qrySzuk->recordCount() == 0) {
        // The status is cleared before the message box, because the guard runs only after ShowInfo
        // returns.
        showStatus(QString());
        ShowInfo(QStringLiteral("Nie znaleziono danych ..."));
    }
}

void TZnajdzDokument::searchContent(const QString &phrase, int limit)
{
    try {
        m_contentResults->setHits(m_fullText->find(phrase, limit));
    } catch (const ContentSearchError &error) {
        // A refused or failed search empties the content grid, so no earlier hits stay beside the
        // message.
        m_contentResults->setHits({});
        showStatus(QString());
        // Failed means the search itself broke and its text is shown; any other reason is reported
        // as the index still being built.
        if (error.reason() == ContentSearchError::Reason::Failed)
            ShowError(QStringLiteral("Wyszukiwanie w treści dokumentów nie powiodło się: %1\nSpróbuj ponownie.")
                          .arg(QString::fromStdString(error.what())));
        else
            ShowInfo(QStringLiteral("Indeks treści dokumentów jest dopiero budowany. Spróbuj ponownie za chwilę "
                                    "albo wyłącz szukanie w treści, by szukać w nazwach."));
        return;
    }
    if (m_contentResults->hits().isEmpty()) {
        showStatus(QString());
        ShowInfo(QStringLiteral("Nie znaleziono danych ..."));
        return;
    }
    // Selecting the first hit gives grdTresc a current index, which OpenSelected needs.
    grdTresc->selectRow(0);
}

bool TZnajdzDokument::searchesContent() const
{
    return m_fullText && chkSzukajWTresci->isChecked();
}

void TZnajdzDokument::showIndexProgress()
{
    if (!m_fullText) {
        lblIndeks->clear();
        return;
    }
    // While updating, the label shows "done of total", or a plain notice while the total is still
    // 0; after an update that left unreadable documents it shows their count; otherwise it is
    // empty.
    if (m_fullText->isUpdating()) {
        lblIndeks->setText(m_fullText->total() > 0 ? QStringLiteral("Indeksowanie treści dokumentów: %1 z %2")
                                                         .arg(m_fullText->done())
                                                         .arg(m_fullText->total())
                                                   : QStringLiteral("Indeksowanie treści dokumentów ..."));
    } else if (m_fullText->hasUpdated() && m_fullText->lastSummary().unreadable > 0) {
        lblIndeks->setText(QStringLiteral("Nieodczytane dokumenty: %1 (lista w dzienniku programu)")
                               .arg(m_fullText->lastSummary().unreadable));
    } else {
        lblIndeks->clear();
    }
}

void TZnajdzDokument::OpenSelected()
{
    showStatus(QStringLiteral("Trwa otwieranie dokumentu ..."));
    const auto clearStatus = qScopeGuard([this] { showStatus(QString()); });
    if (searchesContent()) {
        const QModelIndex current = grdTresc->currentIndex();
        if (!current.isValid())
            return;
        // The row of the grid's current index is the hit's position in the model's list.
        const ContentHit &hit = m_contentResults->hits().at(current.row());
        // The user's own documents are opened by their stored file path; every other hit goes
        // through the catalogue.
        if (hit.kind == DocumentKind::MyDocument)
            OpenDocumentFile(hit.storedPath, this);
        else
            OpenCatalogueDocument(hit.storedPath, this);
        return;
    }
    // Takes the path from qrySzuk's current row; a path left empty after trimming is reported
    // instead of opened.
    const QString path = TrimBlanksAndControls(m_dm->qrySzuk->value(QStringLiteral("SCIEZKA")).toString());
    if (path.isEmpty())
        ShowError(QStringLiteral("Nie udało otworzyć dokumentu, ponieważ ścieżka do niego jest pusta."));
    else
        OpenCatalogueDocument(path, this);
}

void TZnajdzDokument::grdMainDblClick()
{
    if (hasResults())
        OpenSelected();
}

bool TZnajdzDokument::hasResults() const
{
    if (searchesContent())
        return !m_contentResults->hits().isEmpty();
    // Name results count only while qrySzuk is open and has rows; content results count whenever
    // the hit list is not empty.
    return m_dm->qrySzuk->isActive() && m_dm->qrySzuk->recordCount() > 0;
}

void TZnajdzDokument::updateOpenButton()
{
    btnOtworzDok->setEnabled(hasResults());
    exportResultsButton->setEnabled(hasResults());
}

void TZnajdzDokument::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // While the user types the phrase, the names the first search needs are read.
    m_dm->PrepareNames();
    if (m_fullText) {
        m_fullText->prepareSearch();
        // An update is requested only when none has finished and none is running, so reopening the
        // window starts no second one.
        if (!m_fullText->hasUpdated() && !m_fullText->isUpdating())
            m_fullText->requestUpdate();
    }
}

// Every way of closing ends here, since reject also calls done; the content option is saved only
// when there is an index, so a run without one keeps the remembered choice.
void TZnajdzDokument::done(int result)
{
    SearchSettings &settings = RememberedSearch();
    settings.SearchInsideName = chkSzukajWew->isChecked();
    if (m_fullText)
        settings.SearchInContent = chkSzukajWTresci->isChecked();
    // A limit that is not a valid number is not remembered; the previous one stays.
    if (const std::optional<int> limit = ParseSearchLimit(edtMaksLiczPoz->text()))
        settings.SearchLimit = *limit;
    // The base call hides the window and ends exec, after the settings have been written.
    QDialog::done(result);
}
