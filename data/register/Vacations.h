#pragma once

#include <QString>

class TDataSet;

// The vacation accounting run by "Ok" of the vacation window: stores the pending vacation of
// `vacations` and takes its days off the balance (URLOPUZAOST) of the current row of
// `employees` when the balance allows it. Tells the user the outcome in a plain message box.
// Throws DbError; a failure while storing the vacation changes nothing else.
class TVacationAccounting
{
public:
    TVacationAccounting(TDataSet *vacations, TDataSet *employees);
    void Run();

    static inline const QString NotEnoughDays = QStringLiteral("Pracownik nie ma tylu dostępnych dni urlopu.");

private:
    int wholeDaysBetweenDates() const;
    int balanceForAccounting() const;

    TDataSet *m_vacations;
    TDataSet *m_employees;
};
