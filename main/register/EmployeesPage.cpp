#include "EmployeesPage.h"

#include "PageParts.h"
#include "RegisterEditors.h"
#include "RegisterGrid.h"
#include "RegisterLists.h"
#include "RegisterWindows.h"
#include "VacationWindow.h"
#include "FieldLink.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>

using namespace RegisterPageParts;

namespace {

// A side page: its buttons in a row above its list.
QWidget *makeSidePage(const QString &name, QBoxLayout *buttons, QTableView *&grid, const QString &gridName)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    grid = makeGrid(gridName, page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(grid, 1);
    return page;
}

} // namespace

EmployeesPage::EmployeesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet2"));
    lblTytul = makeTitle(QStringLiteral("         Lista Pracowników"), this);
    DBAdvGrid2 = makeGrid(QStringLiteral("DBAdvGrid2"), this);

    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));

    AdvGlowButton8 = makeButton(QStringLiteral("AdvGlowButton8"), QStringLiteral("Dodaj "), QStringLiteral("list-add"), nullptr);
    AdvGlowButton9 = makeButton(QStringLiteral("AdvGlowButton9"), QStringLiteral("Edytuj"), QStringLiteral("document-edit"), nullptr);
    AdvGlowButton10 = makeButton(QStringLiteral("AdvGlowButton10"), QStringLiteral("Usuń "), QStringLiteral("list-remove"), nullptr);
    DBAdvGlowButton1 = makeButton(QStringLiteral("DBAdvGlowButton1"), QStringLiteral("Drukuj"), QStringLiteral("document-print"), nullptr);
    tsSpoznienia = makeSidePage(QStringLiteral("tsSpoznienia"),
                                makeButtonRow({AdvGlowButton8, AdvGlowButton9, AdvGlowButton10, DBAdvGlowButton1}),
                                DBAdvGrid3, QStringLiteral("DBAdvGrid3"));

    AdvGlowButton11 = makeButton(QStringLiteral("AdvGlowButton11"), QStringLiteral("Dodaj "), QStringLiteral("list-add"), nullptr);
    AdvGlowButton12 = makeButton(QStringLiteral("AdvGlowButton12"), QStringLiteral("Edytuj "), QStringLiteral("document-edit"), nullptr);
    AdvGlowButton13 = makeButton(QStringLiteral("AdvGlowButton13"), QStringLiteral("Usuń "), QStringLiteral("list-remove"), nullptr);
    DBAdvGlowButton2 = makeButton(QStringLiteral("DBAdvGlowButton2"), QStringLiteral("Drukuj"), QStringLiteral("document-print"), nullptr);
    tsL4 = makeSidePage(QStringLiteral("tsL4"),
                        makeButtonRow({AdvGlowButton11, AdvGlowButton12, AdvGlowButton13, DBAdvGlowButton2}),
                        DBAdvGrid4, QStringLiteral("DBAdvGrid4"));

    AdvGlowButton19 = makeButton(QStringLiteral("AdvGlowButton19"), QStringLiteral("Dodaj "), QStringLiteral("list-add"), nullptr);
    AdvGlowButton20 = makeButton(QStringLiteral("AdvGlowButton20"), QStringLiteral("Edytuj "), QStringLiteral("document-edit"), nullptr);
    AdvGlowButton21 = makeButton(QStringLiteral("AdvGlowButton21"), QStringLiteral("Usuń "), QStringLiteral("list-remove"), nullptr);
    DBAdvGlowButton3 = makeButton(QStringLiteral("DBAdvGlowButton3"), QStringLiteral("Drukuj"), QStringLiteral("document-print"), nullptr);
    tsUrlopy = makeSidePage(QStringLiteral("tsUrlopy"),
                            makeButtonRow({AdvGlowButton19, AdvGlowButton20, AdvGlowButton21, DBAdvGlowButton3}),
                            DBAdvGrid5, QStringLiteral("DBAdvGrid5"));

    AdvGlowButton22 = makeButton(QStringLiteral("AdvGlowButton22"), QStringLiteral("Dodaj "), QStringLiteral("list-add"), nullptr);
    AdvGlowButton24 = makeButton(QStringLiteral("AdvGlowButton24"), QStringLiteral("Usuń "), QStringLiteral("list-remove"), nullptr);
    tsDokumenty = makeSidePage(QStringLiteral("tsDokumenty"), makeButtonRow({AdvGlowButton22, AdvGlowButton24}),
                               DBAdvGrid9, QStringLiteral("DBAdvGrid9"));

    tsNotatki = new QWidget;
    tsNotatki->setObjectName(QStringLiteral("tsNotatki"));
    DBMemo1 = new QPlainTextEdit(tsNotatki);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    auto *notes = new QVBoxLayout(tsNotatki);
    notes->setContentsMargins(4, 4, 4, 4);
    notes->addWidget(DBMemo1);

    AdvPageControl1->addTab(tsSpoznienia, QStringLiteral("Spóźnienia"));
    AdvPageControl1->addTab(tsL4, QStringLiteral("Zwolnienia L4"));
    AdvPageControl1->addTab(tsUrlopy, QStringLiteral("Urlopy"));
    AdvPageControl1->addTab(tsDokumenty, QStringLiteral("Dokumenty"));
    AdvPageControl1->addTab(tsNotatki, QStringLiteral("Notatki"));
    AdvPageControl1->setCurrentIndex(0);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(DBAdvGrid2);
    splitter->addWidget(AdvPageControl1);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    AdvGlowButton4 = makeButton(QStringLiteral("AdvGlowButton4"), QStringLiteral("Dodaj pracownika"),
                                QStringLiteral("contact-new"), this);
    AdvGlowButton5 = makeButton(QStringLiteral("AdvGlowButton5"), QStringLiteral("Edytuj pracownika"),
                                QStringLiteral("document-edit"), this);
    AdvGlowButton6 = makeButton(QStringLiteral("AdvGlowButton6"), QStringLiteral("Usuń pracownika"),
                                QStringLiteral("list-remove"), this);
    AdvGlowButton14 = makeButton(QStringLiteral("AdvGlowButton14"), QStringLiteral("Drukuj listę"),
                                 QStringLiteral("document-print"), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(lblTytul);
    layout->addWidget(splitter, 1);
    layout->addLayout(makeButtonRow({AdvGlowButton4, AdvGlowButton5, AdvGlowButton6, AdvGlowButton14}));
}

void EmployeesPage::Bind(TRegisterLists *lists, TRegisterWindows *windows)
{
    m_lists = lists;
    m_windows = windows;
    bindGrids();
    LinkField(DBMemo1, lists->dspracownik, QStringLiteral("NOTATKI"));
    connectCommands();
}

void EmployeesPage::bindGrids()
{
    BindRegisterGrid(DBAdvGrid2, m_lists->dspracownik,
                     {{QStringLiteral("NAZWISKOIMIE"), QStringLiteral("Nazwisko i imię"), 300},
                      {QStringLiteral("DATAZAT"), QStringLiteral("Data zatrudnienia"), 64},
                      {QStringLiteral("DATAKONCAUMOWY"), QStringLiteral("Data końca umowy"), 64},
                      {QStringLiteral("URLOP"), QStringLiteral("Dni urlopu"), 64},
                      {QStringLiteral("URLOPUZAOST"), QStringLiteral("Urlop dostępny"), 64},
                      {QStringLiteral("STANOWISKO"), QString(), 64}});
    BindRegisterGrid(DBAdvGrid3, m_lists->dsspoznien,
                     {{QStringLiteral("DATA"), QStringLiteral("Data"), 64},
                      {QStringLiteral("OPIS"), QStringLiteral("Opis"), 352}});
    BindRegisterGrid(DBAdvGrid4, m_lists->dsl4,
                     {{QStringLiteral("DATAROZ"), QStringLiteral("Data rozpoczęcia"), 150},
                      {QStringLiteral("DATAZAK"), QStringLiteral("Data zakończenia"), 150},
                      {QStringLiteral("ILEDNI"), QStringLiteral("Ilość dni"), 120}});
    BindRegisterGrid(DBAdvGrid5, m_lists->dsurlop,
                     {{QStringLiteral("OD"), QStringLiteral("Od"), 210}, {QStringLiteral("DOK"), QStringLiteral("Do"), 200}});
    BindRegisterGrid(DBAdvGrid9, m_lists->dsmydoc, {{QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 400}});
}

void EmployeesPage::connectCommands()
{
    const QList<QPair<QPushButton *, void (EmployeesPage::*)()>> commands = {
        {AdvGlowButton4, &EmployeesPage::AdvGlowButton4Click},   {AdvGlowButton5, &EmployeesPage::AdvGlowButton5Click},
        {AdvGlowButton6, &EmployeesPage::AdvGlowButton6Click},   {AdvGlowButton8, &EmployeesPage::AdvGlowButton8Click},
        {AdvGlowButton9, &EmployeesPage::AdvGlowButton9Click},   {AdvGlowButton10, &EmployeesPage::AdvGlowButton10Click},
        {AdvGlowButton11, &EmployeesPage::AdvGlowButton11Click}, {AdvGlowButton12, &EmployeesPage::AdvGlowButton12Click},
        {AdvGlowButton13, &EmployeesPage::AdvGlowButton13Click}, {AdvGlowButton19, &EmployeesPage::AdvGlowButton19Click},
        {AdvGlowButton20, &EmployeesPage::AdvGlowButton20Click}, {AdvGlowButton21, &EmployeesPage::AdvGlowButton21Click},
    };
    for (const auto &[button, handler] : commands)
        connect(button, &QPushButton::clicked, this, handler);
}

QVariant EmployeesPage::currentEmployee() const
{
    return m_lists->qpracownik->value(QStringLiteral("ID"));
}

void EmployeesPage::AdvGlowButton4Click()
{
    TDataSet *employees = m_lists->qpracownik;
    employees->append();
    employees->setValue(QStringLiteral("DATAZAT"), QDateTime::currentDateTime());
    employees->setValue(QStringLiteral("DATAKONCAUMOWY"), QDateTime::currentDateTime());
    m_windows->Pracownicy->exec();
}

void EmployeesPage::AdvGlowButton5Click()
{
    m_windows->Pracownicy->exec();
}

void EmployeesPage::AdvGlowButton6Click()
{
    if (m_lists->qpracownik->recordCount() > 0)
        m_lists->qpracownik->remove();
}

void EmployeesPage::AdvGlowButton8Click()
{
    const QVariant employee = currentEmployee();
    TDataSet *latenesses = m_lists->qspoznien;
    latenesses->append();
    latenesses->setValue(QStringLiteral("DATA"), QDateTime::currentDateTime());
    latenesses->setValue(QStringLiteral("IDPRAC"), employee);
    m_windows->spoznienia->exec();
}

void EmployeesPage::AdvGlowButton9Click()
{
    if (m_lists->qspoznien->recordCount() > 0)
        m_windows->spoznienia->exec();
}

void EmployeesPage::AdvGlowButton10Click()
{
    if (m_lists->qspoznien->recordCount() > 0)
        m_lists->qspoznien->remove();
}

void EmployeesPage::AdvGlowButton11Click()
{
    const QVariant employee = currentEmployee();
    TDataSet *sickLeaves = m_lists->ql4;
    sickLeaves->append();
    sickLeaves->setValue(QStringLiteral("DATAROZ"), QDateTime::currentDateTime());
    sickLeaves->setValue(QStringLiteral("DATAZAK"), QDateTime::currentDateTime());
    sickLeaves->setValue(QStringLiteral("ID"), employee);
    m_windows->l4->exec();
}

void EmployeesPage::AdvGlowButton12Click()
{
    m_windows->l4->exec();
}

void EmployeesPage::AdvGlowButton13Click()
{
    if (m_lists->ql4->recordCount() > 0)
        m_lists->ql4->remove();
}

void EmployeesPage::AdvGlowButton19Click()
{
    const QVariant employee = currentEmployee();
    TDataSet *vacations = m_lists->qurlopy;
    vacations->append();
    vacations->setValue(QStringLiteral("OD"), QDateTime::currentDateTime());
    vacations->setValue(QStringLiteral("DOK"), QDateTime::currentDateTime());
    vacations->setValue(QStringLiteral("ID"), employee);
    m_windows->urlopy->exec();
}

void EmployeesPage::AdvGlowButton20Click()
{
    m_lists->qurlopy->edit();
    m_windows->urlopy->exec();
}

void EmployeesPage::AdvGlowButton21Click()
{
    if (m_lists->qurlopy->recordCount() > 0)
        m_lists->qurlopy->remove();
}
