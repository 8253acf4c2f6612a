#include "VacationWindow.h"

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
    TVacationAccounting(m_lists->qurlopy, m_lists->qpracownik).Run();
    finish();
}
