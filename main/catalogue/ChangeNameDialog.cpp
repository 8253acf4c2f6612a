#include "ChangeNameDialog.h"

#include "DataSet.h"
#include "FieldLink.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both renamed columns are VARCHAR(255).
constexpr int NameLength = 255;

} // namespace

TbcChangeName::TbcChangeName(const QString &field, int maxLength, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dsMain(new TDataSource(this))
{
    setObjectName(QStringLiteral("bcChangeName"));
    setWindowTitle(QStringLiteral("Zmień nazwę ..."));
    resize(630, 140);

    lblNazwa = new QLabel(QStringLiteral("Nazwa:"), this);
    lblNazwa->setObjectName(QStringLiteral("lblNazwa"));
    edtNazwa = new QLineEdit(this);
    edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
    edtNazwa->setToolTip(QStringLiteral("Nazwa "));
    lblNazwa->setBuddy(edtNazwa);
    LinkField(edtNazwa, dsMain, field, maxLength);

    btnSave = new QPushButton(QStringLiteral("&Zapisz"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Z&rezygnuj"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *strip = new QFrame(this);
    strip->setFrameShape(QFrame::StyledPanel);
    auto *buttons = new QHBoxLayout(strip);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    auto *name = new QHBoxLayout;
    name->addWidget(lblNazwa);
    name->addWidget(edtNazwa, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(name);
    layout->addStretch();
    layout->addWidget(strip);
}

void TbcChangeName::BindDataSet(TDataSet *dataSet)
{
    dsMain->setDataSet(dataSet);
}

TZmianNazwyMojegoDok::TZmianNazwyMojegoDok(QWidget *owner) : TbcChangeName(QStringLiteral("MD_NAME"), NameLength, owner)
{
    setWindowTitle(QStringLiteral("Zmiana nazwy dokumentu"));
    setObjectName(QStringLiteral("ZmianNazwyMojegoDok"));
}

TZmienPodkategorie::TZmienPodkategorie(QWidget *owner) : TbcChangeName(QStringLiteral("KAT"), NameLength, owner)
{
    setWindowTitle(QStringLiteral("Zmień nazwę podkategorii"));
    setObjectName(QStringLiteral("ZmienPodkategorie"));
}
