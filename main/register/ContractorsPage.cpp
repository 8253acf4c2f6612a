#include "ContractorsPage.h"

#include "PageParts.h"
#include "RegisterEditors.h"
#include "RegisterGrid.h"
#include "RegisterLists.h"
#include "RegisterWindows.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace RegisterPageParts;

ContractorsPage::ContractorsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet1"));
    lblTytul = makeTitle(QStringLiteral("         Lista klientów"), this);
    DBAdvGrid1 = makeGrid(QStringLiteral("DBAdvGrid1"), this);
    AdvGlowButton1 = makeButton(QStringLiteral("AdvGlowButton1"), QStringLiteral("Dodaj kontrahenta"),
                                QStringLiteral("list-add"), this);
    AdvGlowButton2 = makeButton(QStringLiteral("AdvGlowButton2"), QStringLiteral("Edytuj kontrahenta"),
                                QStringLiteral("document-edit"), this);
    AdvGlowButton3 = makeButton(QStringLiteral("AdvGlowButton3"), QStringLiteral("Usuń kontrahenta"),
                                QStringLiteral("list-remove"), this);
    AdvGlowButton7 = makeButton(QStringLiteral("AdvGlowButton7"), QStringLiteral("Drukuj kontrahentów"),
                                QStringLiteral("document-print"), this);
    AdvGlowButton23 = makeButton(QStringLiteral("AdvGlowButton23"), QStringLiteral("Dokumenty"),
                                 QStringLiteral("folder-documents"), this);

    lblSzukaj = new QLabel(QStringLiteral("Szukaj"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setClearButtonEnabled(true);
    // Narrower on a small screen, so that the page fits a 1024-pixel-wide window.
    Edit1->setMinimumWidth(120);
    Edit1->setMaximumWidth(220);
    Edit1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Edit1->setMaxLength(TRegisterLists::LongestSearchText);
    lblSzukaj->setBuddy(Edit1);

    auto *search = new QVBoxLayout;
    search->setSpacing(2);
    search->addWidget(lblSzukaj);
    search->addWidget(Edit1);

    QBoxLayout *bottom = makeButtonRow({AdvGlowButton1, AdvGlowButton2, AdvGlowButton3, AdvGlowButton7, AdvGlowButton23});
    bottom->addLayout(search);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(lblTytul);
    layout->addWidget(DBAdvGrid1, 1);
    layout->addLayout(bottom);
}

void ContractorsPage::Bind(TRegisterLists *lists, TRegisterWindows *windows)
{
    m_lists = lists;
    m_windows = windows;
    BindRegisterGrid(DBAdvGrid1, lists->Dsklienci,
                     {{QStringLiteral("NAZWA"), QStringLiteral("Nazwa firmy"), 200},
                      {QStringLiteral("ULICA"), QStringLiteral("Ulica"), 100},
                      {QStringLiteral("KOD"), QStringLiteral("Kod"), 50},
                      {QStringLiteral("MIEJSCOWOSC"), QStringLiteral("Miejscowość"), 100},
                      {QStringLiteral("TEL1"), QStringLiteral("Telefon"), 60},
                      {QStringLiteral("EMAIL"), QStringLiteral("E-mail"), 80},
                      {QStringLiteral("STRONA"), QStringLiteral("Strona www"), 80}});
    DBAdvGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBAdvGrid1->horizontalHeader()->setSectionsMovable(true);
    KeepColumnWidths(DBAdvGrid1, QStringLiteral("gridklienci"), QStringLiteral("pilot"));

    connect(AdvGlowButton1, &QPushButton::clicked, this, &ContractorsPage::AdvGlowButton1Click);
    connect(AdvGlowButton2, &QPushButton::clicked, this, &ContractorsPage::AdvGlowButton2Click);
    connect(AdvGlowButton3, &QPushButton::clicked, this, &ContractorsPage::AdvGlowButton3Click);
    connect(Edit1, &QLineEdit::textChanged, this, &ContractorsPage::Edit1Change);
}

void ContractorsPage::AdvGlowButton1Click()
{
    m_lists->qklienci->append();
    m_windows->Listakontakt->exec();
}

void ContractorsPage::AdvGlowButton2Click()
{
    m_windows->Listakontakt->exec();
}

void ContractorsPage::AdvGlowButton3Click()
{
    if (m_lists->qklienci->recordCount() > 0)
        m_lists->qklienci->remove();
}

void ContractorsPage::Edit1Change()
{
    m_lists->SearchContractors(Edit1->text());
}
