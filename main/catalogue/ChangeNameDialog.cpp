/*
 * Implements a rename dialog with one line edit linked to a field of the bound data set. Both
 * subclasses use a limit of 255 characters, one for MD_NAME and one for KAT. While the name is
 * blank or only spaces, Save is disabled and a red hint is shown, and accept refuses such a name
 * by any route. If the row changes elsewhere, a notice is shown, and the watch may reject the
 * dialog. BindDataSet updates the button and the hint to match the bound value.
 */
#include "ChangeNameDialog.h"

#include "ChangeNotice.h"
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
    // A dialog frame: only the close button, no resizing, so no maximise button either.
    setFixedSize(630, 140);

    lblNazwa = new QLabel(QStringLiteral("Nazwa:"), this);
    lblNazwa->setObjectName(QStringLiteral("lblNazwa"));
    edtNazwa = new QLineEdit(this);
    edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
    edtNazwa->setToolTip(QStringLiteral("Nazwa "));
    lblNazwa->setBuddy(edtNazwa);
    // The edit reads and writes the named field of whatever data set is bound to dsMain, and it
    // takes at most maxLength characters.
    LinkField(edtNazwa, dsMain, field, maxLength);

    btnSave = new QPushButton(QStringLiteral("&Zapisz"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    // Enter presses Save; Cancel never becomes the default while it has focus.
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

    // While the dialog is open the row may be changed or deleted elsewhere: this says so.
    auto *notice = new TChangeNotice(this);
    // The watch reports changes through the notice and calls the lambda, which rejects the dialog.
    new TEditedRowWatch(this, dsMain, notice, [this] { reject(); });

    lblBlankName = new QLabel(QStringLiteral("Nazwa nie może być pusta. Wpisz nazwę albo wybierz „Zrezygnuj”."), this);
    lblBlankName->setObjectName(QStringLiteral("lblBlankName"));
    QPalette warning = lblBlankName->palette();
    warning.setColor(QPalette::WindowText, QColor(176, 0, 32));
    lblBlankName->setPalette(warning);
    // The indent places the hint under the edit field rather than under the label.
    lblBlankName->setIndent(lblNazwa->sizeHint().width() + name->spacing());
    lblBlankName->hide();
    connect(edtNazwa, &QLineEdit::textChanged, this, &TbcChangeName::nameChanged);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addStretch();
    layout->addLayout(name);
    layout->addWidget(lblBlankName);
    layout->addStretch();
    layout->addWidget(strip);
}

bool TbcChangeName::nameIsBlank() const
{
    return edtNazwa->text().trimmed().isEmpty();
}

void TbcChangeName::nameChanged()
{
    btnSave->setEnabled(!nameIsBlank());
    lblBlankName->setVisible(nameIsBlank());
}

// A blank name is refused here as well, whatever route the accept came by.
void TbcChangeName::accept()
{
    if (!nameIsBlank())
        QDialog::accept();
}

void TbcChangeName::BindDataSet(TDataSet *dataSet)
{
    dsMain->setDataSet(dataSet);
    // The state is set explicitly because binding may fill the edit without the change being seen
    // beforehand.
    nameChanged();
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
