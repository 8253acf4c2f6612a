#include "SearchWindow.h"

#include "DataSetModel.h"
#include "DocumentFolders.h"
#include "DocumentOpening.h"
#include "ErrorDisplay.h"
#include "Messages.h"
#include "SearchModule.h"
#include "SearchSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kPhraseHint = QStringLiteral("Fragment nazwy katalogu, rozdziału, tabeli lub pozycji katalogowej");
const QString kLimitHint = QStringLiteral("Zakończ wyszukiwanie po znalezieniu zadanej liczby pozycji");

} // namespace

TZnajdzDokument::TZnajdzDokument(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dm(new TdmfZnajdzDok(this)), dsMain(new TDataSource(m_dm->qrySzuk, this))
{
    buildControls();

    const SearchSettings &settings = RememberedSearch();
    chkSzukajWew->setChecked(settings.SearchInsideName);
    edtMaksLiczPoz->setText(QString::number(settings.SearchLimit));
    cbSzukanaFraza->addItems(settings.SearchHistory);
    if (!settings.SearchHistory.isEmpty())
        cbSzukanaFraza->setCurrentText(settings.SearchHistory.last());
    else
        cbSzukanaFraza->setCurrentText(QString());

    TDataSet *results = m_dm->qrySzuk;
    for (auto signal : {&TDataSet::afterOpen, &TDataSet::afterClose, &TDataSet::afterScroll, &TDataSet::rowsChanged})
        connect(results, signal, this, &TZnajdzDokument::updateOpenButton);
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
    cbSzukanaFraza->setInsertPolicy(QComboBox::NoInsert);
    cbSzukanaFraza->setToolTip(kPhraseHint);
    lblFraza->setBuddy(cbSzukanaFraza);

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
    new TGridBinder(grdMain, dsMain, {{QStringLiteral("NAZWA"), QStringLiteral("Nazwa dokumentu")}});
    grdMain->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdMain->horizontalHeader()->setStretchLastSection(true);
    grdMain->verticalHeader()->hide();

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

    auto *search = new QGridLayout;
    search->addWidget(lblFraza, 0, 0);
    search->addWidget(cbSzukanaFraza, 0, 1, 1, 3);
    search->addWidget(chkSzukajWew, 1, 1, 1, 3);
    search->addWidget(lblLimit, 2, 0);
    search->addWidget(edtMaksLiczPoz, 2, 1);
    search->addWidget(btnSzukaj, 2, 3);
    search->setColumnStretch(2, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblKomunikat, 1);
    bottom->addWidget(btnOtworzDok);
    bottom->addWidget(btnZamknij);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grdMain, 1);
    layout->addLayout(bottom);

    ConnectCommand(btnSzukaj, &QPushButton::clicked, this, &TZnajdzDokument::btnSzukajClick);
    ConnectCommand(btnOtworzDok, &QPushButton::clicked, this, &TZnajdzDokument::OpenSelected);
    connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    ConnectCommand(grdMain, &QTableView::doubleClicked, this, &TZnajdzDokument::grdMainDblClick);
}

void TZnajdzDokument::Execute(QWidget *owner)
{
    {
        TZnajdzDokument window(owner);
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
    if (AddToSearchHistory(RememberedSearch().SearchHistory, phrase))
        cbSzukanaFraza->addItem(phrase);
    cbSzukanaFraza->setCurrentText(phrase);

    const std::optional<int> limit = ParseSearchLimit(edtMaksLiczPoz->text());
    if (!limit) {
        ShowError(
            QStringLiteral("Pole \"Maksymalna liczba pozycji\" musi zawierać liczbę całkowitą, zero lub większą."));
        return;
    }

    showStatus(QStringLiteral("Trwa wyszukiwanie ..."));
    const auto clearStatus = qScopeGuard([this] { showStatus(QString()); });
    m_dm->RunSearch(phrase, chkSzukajWew->isChecked(), *limit);
    if (m_dm->qrySzuk->recordCount() == 0) {
        showStatus(QString());
        ShowInfo(QStringLiteral("Nie znaleziono danych ..."));
    }
}

void TZnajdzDokument::OpenSelected()
{
    showStatus(QStringLiteral("Trwa otwieranie dokumentu ..."));
    const auto clearStatus = qScopeGuard([this] { showStatus(QString()); });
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
    return m_dm->qrySzuk->isActive() && m_dm->qrySzuk->recordCount() > 0;
}

void TZnajdzDokument::updateOpenButton()
{
    btnOtworzDok->setEnabled(hasResults());
}

void TZnajdzDokument::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // While the user types the phrase, the names the first search needs are read.
    m_dm->PrepareNames();
}

void TZnajdzDokument::done(int result)
{
    SearchSettings &settings = RememberedSearch();
    settings.SearchInsideName = chkSzukajWew->isChecked();
    // A limit that is not a valid number is not remembered; the previous one stays.
    if (const std::optional<int> limit = ParseSearchLimit(edtMaksLiczPoz->text()))
        settings.SearchLimit = *limit;
    QDialog::done(result);
}
