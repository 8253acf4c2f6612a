/*
 * Edits an event's recurrence through form fields and turns them back into a rule string. setRule
 * fills the fields from a rule through TRecurrenceChoice, and rule() builds a choice from the
 * fields and asks it for the text. A rule the choice cannot fully represent is kept verbatim in
 * m_keptRule and returned unchanged until the user picks another frequency. setStartDate should
 * come before setRule, because a weekly rule without weekdays takes the start's weekday and the
 * monthly texts need the start. Changes to the frequency, interval and ending run frequencyChanged
 * and endingChanged, which set which fields are shown and what the unit label says.
 */
#include "RecurrenceBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

using Choice = TRecurrenceChoice;

const char *const WeekdayShort[] = {"Pn", "Wt", "Śr", "Cz", "Pt", "So", "Nd"};
const char *const WeekdayLong[] = {"poniedziałek", "wtorek", "środa", "czwartek", "piątek", "sobota", "niedziela"};
const char *const WeekdayObjectNames[]
    = {"chkMonday", "chkTuesday", "chkWednesday", "chkThursday", "chkFriday", "chkSaturday", "chkSunday"};
// "w drugi wtorek", "w piątą sobotę": the ordinal agrees with the weekday's gender.
const char *const OrdinalMasculine[] = {"pierwszy", "drugi", "trzeci", "czwarty", "piąty"};
const char *const OrdinalFeminine[] = {"pierwszą", "drugą", "trzecią", "czwartą", "piątą"};
const char *const WeekdayAccusative[]
    = {"poniedziałek", "wtorek", "środę", "czwartek", "piątek", "sobotę", "niedzielę"};

// Indices of the pages of "details", in the order the constructor adds them: a blank widget, the
// weekday checkboxes, then cmbMonthlyBy.
enum Page { NoDetails, WeekdaysPage, MonthlyPage };

// Names the start's place among the same weekdays of its month. For example, 12 March 2024 is a
// Tuesday: (12-1)/7 gives place 1, and weekday 1 is masculine, so the text is "w drugi wtorek
// miesiąca". Days 29 to 31 give place 4, the fifth.
QString weekdayOfMonthText(const QDate &date)
{
    const int place = (date.day() - 1) / 7;
    const int weekday = date.dayOfWeek() - 1;
    // Weekdays 2, 5 and 6 (środa, sobota, niedziela) are the feminine ones.
    const bool feminine = weekday == 2 || weekday == 5 || weekday == 6;
    const char *ordinal = feminine ? OrdinalFeminine[place] : OrdinalMasculine[place];
    return QStringLiteral("w %1 %2 miesiąca")
        .arg(QString::fromUtf8(ordinal), QString::fromUtf8(WeekdayAccusative[weekday]));
}

} // namespace

TRecurrenceBox::TRecurrenceBox(QWidget *parent) : QGroupBox(QStringLiteral("Powtarzanie"), parent)
{
    setObjectName(QStringLiteral("grpbxRecurrence"));

    cmbFrequency = new QComboBox(this);
    cmbFrequency->setObjectName(QStringLiteral("cmbFrequency"));
    // The combo index is cast straight to Choice::Frequency, so these items must stay in the
    // enum's order. The same holds for cmbEnding and Choice::Ending, and for cmbMonthlyBy and
    // Choice::MonthlyBy.
    cmbFrequency->addItems({QStringLiteral("Nie powtarza się"), QStringLiteral("Codziennie"),
                            QStringLiteral("Co tydzień"), QStringLiteral("Co miesiąc"), QStringLiteral("Co rok")});
    cmbFrequency->setToolTip(QStringLiteral("Jak często wydarzenie się powtarza"));
    cmbFrequency->setAccessibleName(QStringLiteral("Powtarzanie"));
    spnInterval = new QSpinBox(this);
    spnInterval->setObjectName(QStringLiteral("spnInterval"));
    spnInterval->setRange(1, 99);
    spnInterval->setPrefix(QStringLiteral("co "));
    spnInterval->setToolTip(QStringLiteral("Co ile dni, tygodni, miesięcy lub lat"));
    spnInterval->setAccessibleName(QStringLiteral("Odstęp powtórzeń"));
    intervalUnit = new QLabel(this);
    auto *frequencyRow = new QHBoxLayout;
    frequencyRow->addWidget(cmbFrequency);
    frequencyRow->addWidget(spnInterval);
    frequencyRow->addWidget(intervalUnit);
    frequencyRow->addStretch();

    details = new QStackedWidget(this);
    details->addWidget(new QWidget(details));
    auto *weekdays = new QWidget(details);
    auto *weekdayRow = new QHBoxLayout(weekdays);
    weekdayRow->setContentsMargins(0, 0, 0, 0);
    for (int day = 0; day < 7; ++day) {
        chkWeekday[day] = new QCheckBox(QString::fromUtf8(WeekdayShort[day]), weekdays);
        chkWeekday[day]->setObjectName(QString::fromLatin1(WeekdayObjectNames[day]));
        chkWeekday[day]->setAccessibleName(QString::fromUtf8(WeekdayLong[day]));
        chkWeekday[day]->setToolTip(QStringLiteral("Powtarzaj w dniu: ") + QString::fromUtf8(WeekdayLong[day]));
        weekdayRow->addWidget(chkWeekday[day]);
    }
    weekdayRow->addStretch();
    details->addWidget(weekdays);
    cmbMonthlyBy = new QComboBox(details);
    cmbMonthlyBy->setObjectName(QStringLiteral("cmbMonthlyBy"));
    // Two empty items, one for each Choice::MonthlyBy value; updateMonthlyTexts writes their texts
    // once a start date is known.
    cmbMonthlyBy->addItems({QString(), QString()});
    cmbMonthlyBy->setAccessibleName(QStringLiteral("Dzień miesiąca"));
    details->addWidget(cmbMonthlyBy);
    details->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    cmbEnding = new QComboBox(this);
    cmbEnding->setObjectName(QStringLiteral("cmbEnding"));
    cmbEnding->addItems(
        {QStringLiteral("bez końca"), QStringLiteral("do dnia"), QStringLiteral("określoną liczbę razy")});
    cmbEnding->setAccessibleName(QStringLiteral("Koniec powtarzania"));
    dtpkrUntil = new QDateEdit(this);
    dtpkrUntil->setObjectName(QStringLiteral("dtpkrUntil"));
    dtpkrUntil->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpkrUntil->setCalendarPopup(true);
    dtpkrUntil->setAccessibleName(QStringLiteral("Ostatni dzień powtarzania"));
    spnCount = new QSpinBox(this);
    spnCount->setObjectName(QStringLiteral("spnCount"));
    spnCount->setRange(1, 999);
    spnCount->setSuffix(QStringLiteral(" razy"));
    spnCount->setAccessibleName(QStringLiteral("Liczba wystąpień"));
    auto *endingRow = new QHBoxLayout;
    endingRow->addWidget(cmbEnding);
    endingRow->addWidget(dtpkrUntil);
    endingRow->addWidget(spnCount);
    endingRow->addStretch();

    foreignRule = new QLabel(this);
    foreignRule->setObjectName(QStringLiteral("lblForeignRule"));
    foreignRule->setWordWrap(true);
    foreignRule->setTextFormat(Qt::PlainText);
    foreignRule->hide();

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Powtarzaj:"), frequencyRow);
    form->addRow(QString(), details);
    form->addRow(QStringLiteral("Koniec:"), endingRow);
    form->addRow(foreignRule);

    // Only a user's change of frequency drops a kept rule and its notice; setRule blocks this
    // signal while it fills the combo.
    connect(cmbFrequency, &QComboBox::currentIndexChanged, this, [this] {
        m_keptRule.clear();
        foreignRule->hide();
        frequencyChanged();
    });
    connect(cmbEnding, &QComboBox::currentIndexChanged, this, &TRecurrenceBox::endingChanged);
    connect(spnInterval, &QSpinBox::valueChanged, this, &TRecurrenceBox::frequencyChanged);
    // Run once so the first visibility of the interval, unit, details and ending fields matches
    // the initial indices.
    frequencyChanged();
    endingChanged();
}

void TRecurrenceBox::frequencyChanged()
{
    const auto frequency = Choice::Frequency(cmbFrequency->currentIndex());
    const bool repeats = frequency != Choice::Frequency::None;
    spnInterval->setVisible(repeats);
    intervalUnit->setVisible(repeats);
    cmbEnding->setEnabled(repeats);
    const int n = spnInterval->value();
    // Polish plurals: 1 dzień, 2-4 dni, 5 dni; 1 tydzień, 2-4 tygodnie, 5 tygodni ...
    const bool few = n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14);
    switch (frequency) {
    case Choice::Frequency::Daily:
        intervalUnit->setText(n == 1 ? QStringLiteral("dzień") : QStringLiteral("dni"));
        break;
    case Choice::Frequency::Weekly:
        intervalUnit->setText(n == 1    ? QStringLiteral("tydzień")
                                  : few ? QStringLiteral("tygodnie")
                                        : QStringLiteral("tygodni"));
        break;
    case Choice::Frequency::Monthly:
        intervalUnit->setText(n == 1    ? QStringLiteral("miesiąc")
                                  : few ? QStringLiteral("miesiące")
                                        : QStringLiteral("miesięcy"));
        break;
    case Choice::Frequency::Yearly:
        intervalUnit->setText(n == 1 ? QStringLiteral("rok") : few ? QStringLiteral("lata") : QStringLiteral("lat"));
        break;
    case Choice::Frequency::None:
        break;
    }
    details->setCurrentIndex(frequency == Choice::Frequency::Weekly        ? WeekdaysPage
                                 : frequency == Choice::Frequency::Monthly ? MonthlyPage
                                                                           : NoDetails);
    // The ending fields depend on the frequency too: with no repetition, neither the date nor the
    // count is shown.
    endingChanged();
}

void TRecurrenceBox::endingChanged()
{
    const bool repeats = cmbFrequency->currentIndex() != int(Choice::Frequency::None);
    dtpkrUntil->setVisible(repeats && cmbEnding->currentIndex() == int(Choice::Ending::OnDate));
    spnCount->setVisible(repeats && cmbEnding->currentIndex() == int(Choice::Ending::AfterCount));
}

void TRecurrenceBox::setStartDate(const QDate &date)
{
    m_startDate = date;
    updateMonthlyTexts();
    // An until date before the start is moved three months past it, so 10.03 becomes 10.06; a
    // later date is left as it is.
    if (dtpkrUntil->date() < date)
        dtpkrUntil->setDate(date.addMonths(3));
}

// Without a valid start date the monthly items keep their earlier texts, or stay empty.
void TRecurrenceBox::updateMonthlyTexts()
{
    if (!m_startDate.isValid())
        return;
    cmbMonthlyBy->setItemText(int(Choice::MonthlyBy::DayOfMonth),
                              QStringLiteral("%1. dnia miesiąca").arg(m_startDate.day()));
    cmbMonthlyBy->setItemText(int(Choice::MonthlyBy::WeekdayOfMonth), weekdayOfMonthText(m_startDate));
}

void TRecurrenceBox::setRule(const QString &rule)
{
    bool representable = true;
    const Choice choice = Choice::fromRule(rule, &representable);
    {
        // Blocked so that filling the combo is not taken as the user's choice, which would clear
        // the kept rule. frequencyChanged runs explicitly at the end, once every field is set.
        const QSignalBlocker quiet(cmbFrequency);
        cmbFrequency->setCurrentIndex(int(choice.frequency));
    }
    spnInterval->setValue(choice.interval);
    const QList<int> weekdays
        = choice.weekdays.isEmpty() && m_startDate.isValid() ? QList<int>{m_startDate.dayOfWeek()} : choice.weekdays;
    for (int day = 0; day < 7; ++day)
        chkWeekday[day]->setChecked(weekdays.contains(day + 1));
    cmbMonthlyBy->setCurrentIndex(int(choice.monthlyBy));
    cmbEnding->setCurrentIndex(int(choice.ending));
    // An invalid until date leaves the date edit as it was, so the value from setStartDate
    // remains.
    if (choice.until.isValid())
        dtpkrUntil->setDate(choice.until);
    spnCount->setValue(choice.count);
    // Keeping the rule verbatim makes rule() return it unchanged, so fields that cannot show it
    // never rewrite it.
    m_keptRule = representable ? QString() : rule;
    foreignRule->setText(representable ? QString()
                                       : QStringLiteral("Reguła powtarzania zapisana w innym programie: %1. "
                                                        "Zostaje bez zmian, dopóki nie wybierzesz innej.")
                                             .arg(rule));
    foreignRule->setVisible(!representable);
    frequencyChanged();
}

QString TRecurrenceBox::rule(const QDateTime &start) const
{
    if (!m_keptRule.isEmpty())
        return m_keptRule;
    // Weekdays are stored 1 to 7, Monday first, matching QDate::dayOfWeek. The until date and
    // count are copied whatever the ending is; which of them applies is left to the choice.
    Choice choice;
    choice.frequency = Choice::Frequency(cmbFrequency->currentIndex());
    choice.interval = spnInterval->value();
    for (int day = 0; day < 7; ++day) {
        if (chkWeekday[day]->isChecked())
            choice.weekdays.append(day + 1);
    }
    choice.monthlyBy = Choice::MonthlyBy(cmbMonthlyBy->currentIndex());
    choice.ending = Choice::Ending(cmbEnding->currentIndex());
    choice.until = dtpkrUntil->date();
    choice.count = spnCount->value();
    return choice.rule(start);
}

QString TRecurrenceBox::problem(const QDate &startDate) const
{
    // A kept rule or no repetition is never refused. Otherwise the only refusal is an until date
    // before the start; an until date equal to the start passes.
    if (!m_keptRule.isEmpty() || cmbFrequency->currentIndex() == int(Choice::Frequency::None))
        return {};
    if (cmbEnding->currentIndex() == int(Choice::Ending::OnDate) && dtpkrUntil->date() < startDate)
        return QStringLiteral("Ostatni dzień powtarzania nie może być wcześniejszy niż data wydarzenia");
    return {};
}
