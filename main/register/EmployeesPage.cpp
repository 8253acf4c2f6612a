#include "EmployeesPage.h"

#include "PageParts.h"

#include <QBoxLayout>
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
