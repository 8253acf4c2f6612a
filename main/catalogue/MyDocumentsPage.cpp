#include "MyDocumentsPage.h"

#include "DataSetModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QPushButton *makeButton(const QString &name, const QString &caption, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(QIcon::fromTheme(icon), caption, parent);
    button->setObjectName(name);
    button->setMinimumHeight(36);
    return button;
}

} // namespace

MyDocumentsPage::MyDocumentsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsMojeDok"));
    lblTytul = new QLabel(QStringLiteral("Moje dokumenty"), this);
    lblTytul->setObjectName(QStringLiteral("PageTitle"));

    btnPrzegladaj = makeButton(QStringLiteral("btnPrzegladaj"), QStringLiteral("&Przeglądaj"),
                               QStringLiteral("document-open"), this);
    btnDodaj = makeButton(QStringLiteral("btnDodaj"), QStringLiteral("&Dodaj"), QStringLiteral("list-add"), this);
    btnUsun = makeButton(QStringLiteral("btnUsun"), QStringLiteral("&Usuń"), QStringLiteral("list-remove"), this);
    btnZmienNazwe = makeButton(QStringLiteral("btnZmienNazwe"), QStringLiteral("&Zmień nazwę"),
                               QStringLiteral("document-edit"), this);

    grdMojeDok = MakeListView(QStringLiteral("grdMojeDok"), this);
    grdMojeDok->horizontalHeader()->setStretchLastSection(true);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {btnPrzegladaj, btnDodaj, btnUsun, btnZmienNazwe}) {
        button->setFixedWidth(150);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto *body = new QHBoxLayout;
    body->addLayout(buttons);
    body->addWidget(grdMojeDok, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(lblTytul);
    layout->addLayout(body, 1);
}
