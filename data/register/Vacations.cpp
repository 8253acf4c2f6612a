/*
 * Accounts a vacation against an employee's balance. Run stores the pending vacation, measures it
 * from OD to DOK and, when the balance covers it, writes the reduced balance to the current
 * employee row and stores the vacation again.
 */
#include "Vacations.h"

#include "DataSet.h"
#include "Logging.h"

#include <QDate>
#include <cstdlib>

namespace {
const QString kBalance = QStringLiteral("URLOPUZAOST");
} // namespace

TVacationAccounting::TVacationAccounting(TDataSet *vacations, TDataSet *employees)
    : m_vacations(vacations), m_employees(employees)
{}

int TVacationAccounting::wholeDaysBetweenDates() const
{
    const QDate from = m_vacations->value(QStringLiteral("OD")).toDate();
    const QDate to = m_vacations->value(QStringLiteral("DOK")).toDate();
    if (!from.isValid() || !to.isValid())
        return 0;
    // Dates entered in either order give the same count. A vacation that starts and ends on the
    // same day gives 0, which Run reports as NoDays.
    return int(std::llabs(from.daysTo(to)));
}

// A balance of 0, below 0 or empty is counted as 1.
int TVacationAccounting::balanceForAccounting() const
{
    const QVariant balance = m_employees->value(kBalance);
    if (balance.isValid() && balance.toInt() > 0)
        return balance.toInt();
    return 1;
}

VacationOutcome TVacationAccounting::Run()
{
    m_vacations->post();
    const int days = wholeDaysBetweenDates();
    const int balance = balanceForAccounting();
    if (days == 0)
        return {VacationOutcome::Kind::NoDays};
    // Both end days are counted. The 3rd to the 7th gives days = 4 and takes 5 off a balance of
    // 10, leaving 5. A balance of 4 is refused, since 4 - 4 is 0.
    if (balance - days <= 0)
        return {VacationOutcome::Kind::NotEnoughDays};
    m_employees->edit();
    m_employees->setValue(kBalance, balance - (days + 1));
    m_employees->post();
    m_vacations->post();
    const int remaining = m_employees->value(kBalance).toInt();
    qCInfo(lcRegister) << "Vacation accounted:" << days + 1 << "days taken off a balance of" << balance << ","
                       << remaining << "left";
    return {VacationOutcome::Kind::Taken, remaining};
}
