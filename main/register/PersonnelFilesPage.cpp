#include "PersonnelFilesPage.h"

#include "PageParts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace RegisterPageParts;

PersonnelFilesPage::PersonnelFilesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet3"));
    lblTytul = makeTitle(QStringLiteral("         Lista Pracowników"), this);
    DBAdvGrid6 = makeGrid(QStringLiteral("DBAdvGrid6"), this);
    AdvGlowButton15 = makeButton(QStringLiteral("AdvGlowButton15"), QStringLiteral("Dodaj pracownika"),
                                 QStringLiteral("contact-new"), this);
    AdvGlowButton16 = makeButton(QStringLiteral("AdvGlowButton16"), QStringLiteral("Edytuj pracownika"),
                                 QStringLiteral("document-edit"), this);
    AdvGlowButton17 = makeButton(QStringLiteral("AdvGlowButton17"), QStringLiteral("Usuń pracownika"),
                                 QStringLiteral("list-remove"), this);
    AdvGlowButton25 = makeButton(QStringLiteral("AdvGlowButton25"), QStringLiteral("Dokumenty"),
                                 QStringLiteral("folder-documents"), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(lblTytul);
    layout->addWidget(DBAdvGrid6, 1);
    layout->addLayout(makeButtonRow({AdvGlowButton15, AdvGlowButton16, AdvGlowButton17, AdvGlowButton25}));
}
