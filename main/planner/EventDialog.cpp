/*
 * Builds and runs the modal editor for one planner event: the fields are made once in FormCreate,
 * filled from the item in FormShow, and written back only when the dialog closes with Accepted.
 * ShowModal runs FormShow's checks first, so SetItem and SetAlarmHandler must be called before it.
 * While the dialog is open, a TEventHold keeps the event, and the source's otherVersionFound
 * signal drives the change notice. Every way of closing passes through done, which validates and
 * writes on Save, and releases the hold and the source connection before the dialog goes.
 */
#include "EventDialog.h"

#include "AllDayLayout.h"
#include "ChangeNotice.h"
#include "Database.h"
#include "ErrorDisplay.h"
#include "EventFailure.h"
#include "ItemSource.h"
#include "Messages.h"
#include "PlannerItem.h"
#include "RecurrenceBox.h"
#include "WallClock.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The alarm lead time for a new event, and for an edited one whose stored lead is invalid or zero.
const QTime DefaultLeadTime(0, 30);
// The times an event gets when it stops covering whole days.
const QTime DefaultStart(8, 0);
const QTime DefaultEnd(9, 0);

// Paints a 40 by 40 transparent, antialiased pixmap: the closed path named bell plus two small
// circles. It is drawn anew for each dialog.
QPixmap alarmPicture()
{
    const int size = 40;
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bell;
    bell.moveTo(8, 29);
    bell.cubicTo(12, 25, 11, 20, 12, 15);
    bell.cubicTo(13, 8, 27, 8, 28, 15);
    bell.cubicTo(29, 20, 28, 25, 32, 29);
    bell.closeSubpath();
    painter.setPen(QPen(QColor(0x9a, 0x34, 0x12), 1.5));
    painter.setBrush(QColor(0xf5, 0x9e, 0x0b));
    painter.drawPath(bell);
    painter.drawEllipse(QPointF(20, 32), 3, 3);
    painter.drawEllipse(QPointF(20, 8), 2, 2);
    return picture;
}

// Every time field, including the alarm lead, shows 24-hour hours and minutes with no seconds.
QTimeEdit *timePicker(QWidget *parent)
{
    auto *picker = new QTimeEdit(parent);
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    return picker;
}

} // namespace

// Only the widgets are built here. The item, mode, scope and alarm handler arrive later through
// the setters and are checked in FormShow.
TEventDialog::TEventDialog(QWidget *centreOn) : QDialog(centreOn)
{
    FormCreate();
}

void TEventDialog::FormCreate()
{
    // The dialog frees itself when it closes, so the caller must not touch it after ShowModal
    // returns.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Edycja wydarzenia"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_mode = Mode::New;

    edtSubject = new QLineEdit(this);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    edtSubject->setToolTip(QStringLiteral("Przedmiot wydarzenia"));
    dtpkrDtWyd = new QDateEdit(this);
    dtpkrDtWyd->setObjectName(QStringLiteral("dtpkrDtWyd"));
    dtpkrDtWyd->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpkrDtWyd->setCalendarPopup(true);
    dtpkrDtWyd->setToolTip(QStringLiteral("Data wydarzenia"));
    // Created in the order Tab takes them: the date, the whole-day switch, the last day, the times.
    chkCalyDzien = new QCheckBox(QStringLiteral("&Cały dzień"), this);
    chkCalyDzien->setObjectName(QStringLiteral("chkCalyDzien"));
    chkCalyDzien->setAccessibleName(QStringLiteral("Cały dzień"));
    chkCalyDzien->setToolTip(
        QStringLiteral("Wydarzenie trwa całe dni, od północy pierwszego dnia do północy po ostatnim"));
    dtpkrDtWydEnd = new QDateEdit(this);
    dtpkrDtWydEnd->setObjectName(QStringLiteral("dtpkrDtWydEnd"));
    dtpkrDtWydEnd->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpkrDtWydEnd->setCalendarPopup(true);
    dtpkrDtWydEnd->setToolTip(QStringLiteral("Ostatni dzień wydarzenia"));
    dtpkrDtWydEnd->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // as wide as the first day
    dtpkrDtWydTimeStart = timePicker(this);
    dtpkrDtWydTimeStart->setObjectName(QStringLiteral("dtpkrDtWydTimeStart"));
    dtpkrDtWydTimeStart->setToolTip(QStringLiteral("Czas rozpoczęcia wydarzenia"));
    dtpkrDtWydTimeEnd = timePicker(this);
    dtpkrDtWydTimeEnd->setObjectName(QStringLiteral("dtpkrDtWydTimeEnd"));
    dtpkrDtWydTimeEnd->setToolTip(QStringLiteral("Czas zakończenia wydarzenia"));
    mmoNotatka = new QPlainTextEdit(this);
    mmoNotatka->setObjectName(QStringLiteral("mmoNotatka"));
    mmoNotatka->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next field instead of typing a tab into the notes.
    mmoNotatka->setTabChangesFocus(true);
    mmoNotatka->setToolTip(QStringLiteral("Notatka dotycząca wydarzenia"));

    auto *times = new QHBoxLayout;
    times->addWidget(dtpkrDtWydTimeStart);
    auto *untilLabel = new QLabel(QStringLiteral("do:"), this);
    untilLabel->setBuddy(dtpkrDtWydTimeEnd);
    times->addSpacing(8);
    times->addWidget(untilLabel);
    times->addWidget(dtpkrDtWydTimeEnd);
    times->addStretch();

    auto *date = new QHBoxLayout;
    date->addWidget(dtpkrDtWyd);
    date->addSpacing(8);
    date->addWidget(chkCalyDzien);
    date->addStretch();

    auto *form = new QFormLayout;
    m_form = form;
    form->addRow(QStringLiteral("Przedmiot:"), edtSubject);
    auto *dateLabel = new QLabel(QStringLiteral("Data:"), this);
    dateLabel->setBuddy(dtpkrDtWyd);
    form->addRow(dateLabel, date);
    auto *lastDayLabel = new QLabel(QStringLiteral("Ostatni dzień:"), this);
    lastDayLabel->setBuddy(dtpkrDtWydEnd);
    form->addRow(lastDayLabel, dtpkrDtWydEnd);
    // The last day row stays hidden until the whole-day switch is checked; showWholeDays shows it.
    form->setRowVisible(dtpkrDtWydEnd, false);
    // The label names the start time for assistive technology, as "do:" names the end.
    auto *fromLabel = new QLabel(QStringLiteral("od:"), this);
    fromLabel->setBuddy(dtpkrDtWydTimeStart);
    form->addRow(fromLabel, times);
    // For example, unchecking a loaded whole-day event, whose times are both 00:00, sets the times
    // to 08:00 and 09:00.
    connect(chkCalyDzien, &QCheckBox::toggled, this, [this](bool wholeDays) {
        showWholeDays(wholeDays);
        // Midnight to midnight means nothing within one day: the usual hour of the start day instead.
        if (!wholeDays && dtpkrDtWydTimeStart->time() == QTime(0, 0) && dtpkrDtWydTimeEnd->time() == QTime(0, 0)) {
            dtpkrDtWydTimeStart->setTime(DefaultStart);
            dtpkrDtWydTimeEnd->setTime(DefaultEnd);
        }
    });
    // The last day never comes before the first.
    connect(dtpkrDtWyd, &QDateEdit::dateChanged, this, [this](const QDate &first) {
        // For example, moving the first day to 12.05 while the last day is 10.05 also moves the
        // last day to 12.05.
        if (dtpkrDtWydEnd->date() < first)
            dtpkrDtWydEnd->setDate(first);
    });
    form->addRow(QStringLiteral("Notatka:"), mmoNotatka);

    grpbxAlarm = new QGroupBox(QStringLiteral("Alarm"), this);
    grpbxAlarm->setObjectName(QStringLiteral("grpbxAlarm"));
    chkAlarm = new QCheckBox(QStringLiteral("Aktywny"), grpbxAlarm);
    chkAlarm->setObjectName(QStringLiteral("chkAlarm"));
    chkAlarm->setToolTip(QStringLiteral("Alarm jest aktywny"));
    dtpkrTimeBeforeEvent = timePicker(grpbxAlarm);
    dtpkrTimeBeforeEvent->setObjectName(QStringLiteral("dtpkrTimeBeforeEvent"));
    dtpkrTimeBeforeEvent->setToolTip(QStringLiteral("Ile czasu przed wydarzeniem alarm ma zostać wywołany"));
    edtAlarmMessage = new QLineEdit(grpbxAlarm);
    edtAlarmMessage->setObjectName(QStringLiteral("edtAlarmMessage"));
    edtAlarmMessage->setToolTip(QStringLiteral("Treść komunikatu alarmu"));
    auto *picture = new QLabel(grpbxAlarm);
    picture->setPixmap(alarmPicture());
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto *alarmForm = new QFormLayout;
    alarmForm->addRow(chkAlarm);
    alarmForm->addRow(QStringLiteral("Czas alarmu:"), dtpkrTimeBeforeEvent);
    alarmForm->addRow(QStringLiteral("Komunikat:"), edtAlarmMessage);
    auto *alarmLayout = new QHBoxLayout(grpbxAlarm);
    alarmLayout->addWidget(picture);
    alarmLayout->addLayout(alarmForm, 1);

    grpbxRecurrence = new TRecurrenceBox(this);
    // The recurrence box works from the first day and follows each change of it.
    connect(dtpkrDtWyd, &QDateEdit::dateChanged, grpbxRecurrence, &TRecurrenceBox::setStartDate);

    pnlNav = new QFrame(this);
    pnlNav->setObjectName(QStringLiteral("pnlNav"));
    pnlNav->setFrameShape(QFrame::StyledPanel);
    btnSave = new QPushButton(QStringLiteral("&Zapisz"), pnlNav);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setToolTip(QStringLiteral("Zapisz dane zdarzenia"));
    btnSave->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Anuluj"), pnlNav);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setToolTip(QStringLiteral("Zamknij formularz bez zapisu"));
    auto *buttons = new QHBoxLayout(pnlNav);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    // Save does not close the dialog directly: done(Accepted) validates and writes first, and
    // keeps the dialog open if either step fails.
    ConnectCommand(btnSave, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    ConnectCommand(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    m_changeNotice = new TChangeNotice(this);
    // Choosing the other version in the notice reloads the fields through otherVersionTaken.
    connect(m_changeNotice, &TChangeNotice::otherVersionTaken, this, &TEventDialog::otherVersionTaken);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_changeNotice);
    layout->addLayout(form);
    layout->addWidget(grpbxAlarm);
    layout->addWidget(grpbxRecurrence);
    layout->addWidget(pnlNav);
    // The window's size is fixed to its layout, so it grows and shrinks as the last day row is
    // shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edtSubject->setMinimumWidth(320);
    mmoNotatka->setFixedHeight(110);
}

TEventDialog::Result TEventDialog::ShowModal()
{
    // When FormShow throws, exec never runs, so the dialog is never closed and would not free
    // itself; deleteLater frees it before the exception is passed on.
    try {
        FormShow();
    } catch (...) {
        deleteLater();
        throw;
    }
    return exec() == QDialog::Accepted ? Result::Saved : Result::Cancelled;
}

void TEventDialog::FormShow()
{
    // Preconditions: an item and an alarm handler must be set, and the mode must be one of the two
    // known values.
    if (!m_item)
        throw std::runtime_error("Nie wybrano pozycji terminarza.");
    if (!m_alarmHandler)
        throw std::runtime_error("Nie zadano uchwytu komunikatów alarmów.");
    if (m_mode != Mode::New && m_mode != Mode::Edit) // a mode cast from a number
        throw std::runtime_error("Nieznany tryb formularza wydarzeń.");

    // Limiting the columns needs m_item, so it runs only after the checks above.
    limitToColumn(edtSubject, QStringLiteral("SUBJECT"));
    limitToColumn(edtAlarmMessage, QStringLiteral("ALARM_MESSAGE"));
    showItem();
    // The hold starts only after the fields show the item, so a notice always refers to what is on
    // screen.
    holdItem();
    edtSubject->setFocus();
}

void TEventDialog::showItem()
{
    // The date and times come from the item in both modes, so the caller gives a new event its
    // start and end.
    dtpkrDtWyd->setDate(m_item->Start.date());
    dtpkrDtWydTimeStart->setTime(m_item->Start.time());
    dtpkrDtWydTimeEnd->setTime(m_item->End.time());
    const bool wholeDays = AllDayLayout::IsAllDay(*m_item);
    // For example, a whole-day event from 10.05 00:00 to 12.05 00:00 shows 11.05 as its last day.
    dtpkrDtWydEnd->setDate(wholeDays ? m_item->End.date().addDays(-1) : m_item->Start.date());
    // Blocking the switch's signal keeps the toggled handler from swapping loaded 00:00 times for
    // the defaults; showWholeDays is called directly in its place.
    const QSignalBlocker quiet(chkCalyDzien);
    chkCalyDzien->setChecked(wholeDays);
    showWholeDays(wholeDays);
    // Only an edited event brings its subject, notes and alarm. A new event keeps the subject and
    // notes already in the fields and gets an inactive alarm with the default lead.
    if (m_mode == Mode::Edit) {
        edtSubject->setText(m_item->Subject);
        mmoNotatka->setPlainText(m_item->Notes.join(QLatin1Char('\n')));
        chkAlarm->setChecked(m_item->Alarm.Active);
        edtAlarmMessage->setText(m_item->Alarm.Message);
        const QTime lead = m_item->Alarm.TimeBefore;
        dtpkrTimeBeforeEvent->setTime(lead.isValid() && lead > QTime(0, 0) ? lead : DefaultLeadTime);
    } else {
        chkAlarm->setChecked(false);
        dtpkrTimeBeforeEvent->setTime(DefaultLeadTime);
        edtAlarmMessage->clear();
    }
    showRecurrence();
    edtSubject->setFocus();
}

// Turning whole days on disables both times and shows the last day, which is moved forward if it
// lies before the first day.
void TEventDialog::showWholeDays(bool wholeDays)
{
    dtpkrDtWydTimeStart->setEnabled(!wholeDays);
    dtpkrDtWydTimeEnd->setEnabled(!wholeDays);
    m_form->setRowVisible(dtpkrDtWydEnd, wholeDays);
    if (wholeDays && dtpkrDtWydEnd->date() < dtpkrDtWyd->date())
        dtpkrDtWydEnd->setDate(dtpkrDtWyd->date());
}

void TEventDialog::holdItem()
{
    // An item without a source is edited unheld, and no change notices can appear for it.
    TDBDaySource *source = m_item->source();
    if (!source)
        return;
    m_hold = std::make_unique<TEventHold>(source, m_item);
    // The source reports changes for every item, so only reports about this dialog's item reach
    // the notice.
    connect(source, &TDBDaySource::otherVersionFound, this, [this](TPlannerItem *item, OtherVersion kind) {
        if (item == m_item)
            m_changeNotice->showFor(kind);
    });
}

// The stored version replaces what was typed; a deleted event leaves nothing to edit.
void TEventDialog::otherVersionTaken(OtherVersion kind)
{
    // The dialog closes as cancelled when the notice, or the source's current view, says the event
    // was deleted, and also when the item has no source.
    if (kind == OtherVersion::Deleted || !m_item->source()
        || m_item->source()->otherVersion(m_item) == OtherVersion::Deleted) {
        done(QDialog::Rejected);
        return;
    }
    m_item->source()->takeOtherVersion(m_item);
    // Switching to Edit makes showItem reload the subject, notes and alarm, even when the dialog
    // opened as New.
    m_mode = Mode::Edit;
    showItem();
}

// The rule can be changed only when the source has the series table, and not for an occurrence
// edited alone. A single event, or an occurrence in AllOccurrences scope, is editable.
bool TEventDialog::recurrenceEditable() const
{
    TDBDaySource *source = m_item->source();
    return source && source->hasSeries() && !(m_item->isOccurrence() && m_scope == Scope::ThisOccurrence);
}

// The series' rule, changeable for a single event and for a whole series; an occurrence changed on
// its own leaves its series, so its rule is shown but not changed. A planner database without the
// rule table has no recurring events.
void TEventDialog::showRecurrence()
{
    TDBDaySource *source = m_item->source();
    const TSeries *series = source ? source->series(m_item->Key) : nullptr;
    grpbxRecurrence->setStartDate(dtpkrDtWyd->date());
    // Only an occurrence with a known series shows a rule; a single event starts with an empty
    // one.
    grpbxRecurrence->setRule(m_item->isOccurrence() && series ? series->Rule : QString());
    grpbxRecurrence->setEnabled(recurrenceEditable());
    if (!source || !source->hasSeries())
        grpbxRecurrence->setToolTip(
            QStringLiteral("Baza terminarza nie ma jeszcze tabeli powtórzeń. Administrator dodaje ją skryptem "
                           "db/upgrade-databases.sh z folderu programu; do tego czasu wydarzenia się nie powtarzają."));
    else if (!grpbxRecurrence->isEnabled())
        grpbxRecurrence->setToolTip(QStringLiteral(
            "Zmieniasz tylko to wystąpienie: po zapisie stanie się osobnym wydarzeniem, a seria je pominie."));
    else
        grpbxRecurrence->setToolTip(QString());
}

// A long paste is cut as it is typed, rather than refused by the database on save.
void TEventDialog::limitToColumn(QLineEdit *edit, const QString &column)
{
    // A length of zero, or an item with no source, leaves the field's length as it is.
    const int length = m_item->source() ? m_item->source()->textLength(column) : 0;
    if (length > 0)
        edit->setMaxLength(length);
}

bool TEventDialog::ValidateInput()
{
    // Every check runs and reports its own error. An empty subject together with a start after the
    // end gives two messages.
    bool valid = true;
    if (TrimBlanksAndControls(edtSubject->text()).isEmpty()) {
        ShowError(QStringLiteral("Przedmiot nie może być pusty"));
        valid = false;
    }
    if (chkCalyDzien->isChecked()) {
        if (dtpkrDtWydEnd->date() < dtpkrDtWyd->date()) {
            ShowError(
                QStringLiteral("Ostatni dzień wydarzenia nie może poprzedzać jego pierwszego dnia. Popraw daty."));
            valid = false;
        }
    } else if (dtpkrDtWydTimeStart->time() > dtpkrDtWydTimeEnd->time()) {
        ShowError(QStringLiteral("Moment rozpoczęcia wydarzenia nie może następować po momencie jego zakończeniu"));
        valid = false;
    }
    // The problem is always computed, but it counts only when the rule can be changed.
    if (const QString problem = grpbxRecurrence->problem(dtpkrDtWyd->date());
        recurrenceEditable() && !problem.isEmpty()) {
        ShowError(problem);
        valid = false;
    }
    return valid;
}

void TEventDialog::reject()
{
    // Escape and the window's close button go through done, so the hold is released in the same
    // way as with Cancel.
    done(QDialog::Rejected);
}

void TEventDialog::done(int result)
{
    // A failed validation or store keeps the dialog open with what was typed.
    if (!FormCloseQuery(result))
        return;
    // The event shows its row again before whoever opened the dialog looks at it.
    if (m_item && m_item->source())
        disconnect(m_item->source(), nullptr, this, nullptr);
    m_hold.reset();
    QDialog::done(result);
}

bool TEventDialog::FormCloseQuery(int result)
{
    // Cancelling always closes and writes nothing.
    if (result != QDialog::Accepted)
        return true;
    // writeItem runs only when the input is valid.
    return ValidateInput() && writeItem();
}

bool TEventDialog::writeItem()
{
    // A store that fails leaves the event as it was (or, after another user's change, as it is
    // stored now), so that cancelling afterwards changes nothing.
    const TPlannerItem before = *m_item;
    const QDate day = dtpkrDtWyd->date();
    m_item->Subject = edtSubject->text();
    if (chkCalyDzien->isChecked()) {
        // Whole days are stored as they always were: from midnight to the midnight after the last day.
        m_item->Start = WallClock::at(day, QTime(0, 0));
        // For example, a last day of 11.05 is stored as an End of 12.05 00:00.
        m_item->End = WallClock::at(dtpkrDtWydEnd->date().addDays(1), QTime(0, 0));
    } else {
        m_item->Start = WallClock::at(day, dtpkrDtWydTimeStart->time());
        // Both times fall on the first day; validation has already made sure the start is not
        // after the end.
        m_item->End = WallClock::at(day, dtpkrDtWydTimeEnd->time());
    }
    m_item->Notes = TDBDaySource::notesFromText(mmoNotatka->toPlainText());
    m_item->Alarm.Active = chkAlarm->isChecked();
    const QString message = TrimBlanksAndControls(edtAlarmMessage->text());
    // An alarm message that is empty after trimming takes the subject as its text.
    m_item->Alarm.Message = message.isEmpty() ? edtSubject->text() : message;
    m_item->Alarm.Handler = m_alarmHandler;
    m_item->Alarm.NotifyType = TNotifyType::Message;
    m_item->Alarm.TimeBefore = dtpkrTimeBeforeEvent->time();
    // A series, or an event that becomes one, is stored with its rule; the days are then read
    // again, and the event given to the dialog is gone.
    const QString rule = recurrenceEditable() ? grpbxRecurrence->rule(m_item->Start) : QString();
    TDBDaySource *seriesSource
        = recurrenceEditable() && (m_item->isOccurrence() || !rule.isEmpty()) ? m_item->source() : nullptr;
    try {
        if (seriesSource)
            seriesSource->updateSeries(m_item, rule);
        else
            m_item->Update();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Unless EventReadAgain returns true for this failure, the snapshot is put back.
        if (!EventReadAgain(failure))
            *m_item = before;
        ReportEventDialogFailure(failure);
        return false;
    }
    if (seriesSource)
        RunCommand([seriesSource] { seriesSource->reload(); });
    return true;
}
