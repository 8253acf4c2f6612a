/*
 * Lets the user edit one path, the iCalendar file the planner is published to, in a field
 * prefilled with the value the caller passes. The "..." button opens a save-file chooser and
 * writes the chosen path back into the field. OK and Anuluj end the dialog through accept and
 * reject; the caller reads value() afterwards, and an empty value means no publishing, as the
 * explanation text says.
 */
#include "PublishedCalendarDialog.h"

#include "Database.h"
#include "Messages.h"
#include "Platform.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

PublishedCalendarDialog::PublishedCalendarDialog(const QString &value, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PublishedCalendarDialog"));
    setWindowTitle(QStringLiteral("Kalendarz dla telefonów i innych programów"));
    auto *explanation = new QLabel(
        QStringLiteral("Pilotex może zapisywać cały terminarz (od roku wstecz) w pliku iCalendar (.ics) i aktualizować "
                       "go po każdej zmianie. Umieść plik w folderze udostępnionym w sieci albo przez serwer WWW, a "
                       "telefony, Thunderbird i inne kalendarze mogą go subskrybować tylko do odczytu.\n\n"
                       "Pozostaw pole puste, aby nie publikować kalendarza. ${APP_DIR} oznacza folder programu."),
        this);
    explanation->setWordWrap(true);
    // The field shows the value exactly as given; value() trims it only when it is read.
    edtFile = new QLineEdit(value, this);
    edtFile->setObjectName(QStringLiteral("edtPublishedCalendarFile"));
    edtFile->setToolTip(QStringLiteral("Ścieżka pliku .ics publikowanego kalendarza"));
    edtFile->setMinimumWidth(380);
    btnFile = new QToolButton(this);
    btnFile->setObjectName(QStringLiteral("btnPublishedCalendarFile"));
    btnFile->setText(QStringLiteral("..."));
    btnFile->setToolTip(QStringLiteral("Wybierz plik publikowanego kalendarza"));
    auto *caption = new QLabel(QStringLiteral("&Plik kalendarza:"), this);
    // The buddy makes the caption's &P access key move focus to the path field.
    caption->setBuddy(edtFile);
    auto *row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(edtFile, 1);
    row->addWidget(btnFile);

    auto *buttons = new QDialogButtonBox(this);
    // Fixed object names let both buttons be found by name.
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOk"));
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(row);
    layout->addWidget(buttons);
    connect(btnFile, &QToolButton::clicked, this, &PublishedCalendarDialog::chooseFile);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString PublishedCalendarDialog::value() const
{
    return edtFile->text().trimmed();
}

void PublishedCalendarDialog::chooseFile()
{
    // The chooser starts at the current path with "${APP_DIR}" expanded; an empty field proposes
    // terminarz.ics instead. A path chosen here is written back in full, without "${APP_DIR}".
    const QString current = NativeLocalPath(ExpandAppDir(value()));
    const QString chosen = Presenter().chooseSaveFile(this, QStringLiteral("Plik publikowanego kalendarza"),
                                                      current.isEmpty() ? QStringLiteral("terminarz.ics") : current,
                                                      QStringLiteral("Kalendarz iCalendar (*.ics)"));
    // A cancelled chooser returns an empty string, and the field keeps its text.
    if (chosen.isEmpty())
        return;
    // Only a name with no suffix gets ".ics": "plan" becomes "plan.ics", while "plan.txt" is kept
    // as it is.
    edtFile->setText(QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".ics") : chosen);
}
