/*
 * Edits the start and end dates of a vacation row; Ok runs the vacation accounting over the
 * vacation and employee lists, reports its outcome and then finishes.
 */
#include "VacationWindow.h"

#include "Messages.h"
#include "RegisterLists.h"
#include "Vacations.h"

#include <QDateEdit>

Turlopy::Turlopy(TRegisterLists *lists, QWidget *parent)
    : TRegisterEditor(lists->dsurlop, QStringLiteral("Urlopy"), CloseBox::Hidden, parent), m_lists(lists)
{
    addRow({{QStringLiteral("Urlop od"), dateField(QStringLiteral("OD"))},
            {QStringLiteral("Urlop do"), dateField(QStringLiteral("DOK"))}});
    resize(340, sizeHint().height());
}

void Turlopy::Ok()
{
    const VacationOutcome outcome = TVacationAccounting(m_lists->qurlopy, m_lists->qpracownik).Run();
    // NoDays shows nothing and NotEnoughDays shows the fixed warning. Taken with 12 remaining days
    // shows "Pozostało 12 dni urlopu". finish() runs in each case.
    switch (outcome.kind) {
    case VacationOutcome::Kind::NoDays:
        break;
    case VacationOutcome::Kind::NotEnoughDays:
        ShowMessage(NotEnoughDays);
        break;
    case VacationOutcome::Kind::Taken:
        ShowMessage(QStringLiteral("Pozostało ") + QString::number(outcome.remainingDays)
                    + QStringLiteral(" dni urlopu"));
        break;
    }
    finish();
}
