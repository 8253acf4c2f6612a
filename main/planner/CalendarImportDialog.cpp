/*
 * Builds a dialog that asks for a calendar file path and a date range for recurring events. The
 * range starts at RecurrenceWindow::standard(). The Importuj button is enabled only while the
 * trimmed path is non-empty and the start date is not after the end date, and this is checked
 * again on every edit. The caller reads filePath and recurrenceWindow after exec returns Accepted.
 */
#include "CalendarImportDialog.h"

#include "Messages.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Date fields with a popup calendar and day.month.year display, named so they can be found by
// object name.
QDateEdit *dateEdit(const QDate &date, const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(date, parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

} // namespace

CalendarImportDialog::CalendarImportDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CalendarImportDialog"));
    setWindowTitle(QStringLiteral("Importuj z iCalendar"));
    // The default range, shown in the two date fields until the user changes them.
    const RecurrenceWindow standard = RecurrenceWindow::standard();

    fileEdit = new QLineEdit(this);
    fileEdit->setObjectName(QStringLiteral("CalendarFileEdit"));
    fileEdit->setMinimumWidth(360);
    chooseButton = new QPushButton(QStringLiteral("&Wybierz…"), this);
    chooseButton->setObjectName(QStringLiteral("ChooseCalendarFileButton"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit, 1);
    fileRow->addWidget(chooseButton);

    fromEdit = dateEdit(standard.from, QStringLiteral("RecurrenceFromEdit"), this);
    toEdit = dateEdit(standard.to, QStringLiteral("RecurrenceToEdit"), this);
    auto *window = new QHBoxLayout;
    auto *fromLabel = new QLabel(QStringLiteral("&od"), this);
    // Each label's mnemonic moves focus to its buddy date field.
    fromLabel->setBuddy(fromEdit);
    auto *toLabel = new QLabel(QStringLiteral("d&o"), this);
    toLabel->setBuddy(toEdit);
    window->addWidget(fromLabel);
    window->addWidget(fromEdit);
    window->addWidget(toLabel);
    window->addWidget(toEdit);
    window->addStretch();

    auto *explanation = new QLabel(
        QStringLiteral("Plik z programu Thunderbird, Evolution, KOrganizer, z Kalendarza Google albo z Outlooka. "
                       "Czasy z innych stref czasowych zostaną przeliczone na czas lokalny.\n\n"
                       "Wydarzenia powtarzające się, które mają wystąpienie w okresie poniżej (domyślnie od roku "
                       "wstecz do dwóch lat naprzód), zostaną dodane razem z regułą powtarzania; te, których reguł "
                       "terminarz nie przechowuje, jako osobne wydarzenia — każde wystąpienie z okresu:"),
        this);
    explanation->setWordWrap(true);
    auto *again = new QLabel(QStringLiteral("Wydarzenia zaimportowane wcześniej z tego samego kalendarza zostaną "
                                            "zaktualizowane, a nie zdublowane."),
                             this);
    again->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(this);
    // AcceptRole makes a click emit accepted, which is connected to accept below; RejectRole does
    // the same for Anuluj and reject.
    importButton = buttons->addButton(QStringLiteral("&Importuj"), QDialogButtonBox::AcceptRole);
    importButton->setObjectName(QStringLiteral("ImportCalendarButton"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelImportButton"));

    auto *fileLabel = new QLabel(QStringLiteral("&Plik kalendarza (.ics):"), this);
    fileLabel->setBuddy(fileEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fileLabel);
    layout->addLayout(fileRow);
    layout->addSpacing(8);
    layout->addWidget(explanation);
    layout->addLayout(window);
    layout->addWidget(again);
    layout->addWidget(buttons);

    connect(chooseButton, &QPushButton::clicked, this, &CalendarImportDialog::chooseFile);
    connect(fileEdit, &QLineEdit::textChanged, this, &CalendarImportDialog::updateButtons);
    connect(fromEdit, &QDateEdit::dateChanged, this, &CalendarImportDialog::updateButtons);
    connect(toEdit, &QDateEdit::dateChanged, this, &CalendarImportDialog::updateButtons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Run once so the button starts disabled for the empty path.
    updateButtons();
}

// Trimmed, so a path of only spaces counts as empty and surrounding spaces never reach the import.
QString CalendarImportDialog::filePath() const
{
    return fileEdit->text().trimmed();
}

void CalendarImportDialog::setFilePath(const QString &path)
{
    fileEdit->setText(path);
}

// Both dates as shown. The Importuj button stays disabled while from is after to.
RecurrenceWindow CalendarImportDialog::recurrenceWindow() const
{
    return {fromEdit->date(), toEdit->date()};
}

// Opens in the folder of the path already typed, or in the documents folder when the field is
// empty. A relative typed path resolves against the current directory through absolutePath.
void CalendarImportDialog::chooseFile()
{
    const QString start = filePath().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                               : QFileInfo(filePath()).absolutePath();
    const QString chosen = Presenter().chooseOpenFile(
        this, QStringLiteral("Wybierz plik kalendarza"), start,
        QStringLiteral("Kalendarz iCalendar (*.ics *.ical *.ifb *.icalendar);;Wszystkie pliki (*)"));
    // An empty result keeps the typed path. A new one goes through setText, whose textChanged
    // reruns updateButtons.
    if (!chosen.isEmpty())
        setFilePath(chosen);
}

// Rerun on every change of the path or either date.
void CalendarImportDialog::updateButtons()
{
    importButton->setEnabled(!filePath().isEmpty() && fromEdit->date() <= toEdit->date());
}
