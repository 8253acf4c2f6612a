#pragma once

class TDataSet;

// What the vacation accounting did: nothing for a vacation of no whole day, nothing but the
// store when the balance is too small, or the days taken off the balance with what remains.
struct VacationOutcome
{
    enum class Kind { NoDays, NotEnoughDays, Taken };
    Kind kind = Kind::NoDays;
    int remainingDays = 0; // the balance after a vacation was taken
};

// The vacation accounting run by "Ok" of the vacation window: stores the pending vacation of
// `vacations` and takes its days off the balance (URLOPUZAOST) of the current row of
// `employees` when the balance allows it. Throws DbError; a failure while storing the vacation
// changes nothing else.
class TVacationAccounting
{
public:
    TVacationAccounting(TDataSet *vacations, TDataSet *employees);
    VacationOutcome Run();

private:
    int wholeDaysBetweenDates() const;
    int balanceForAccounting() const;

    TDataSet *m_vacations;
    TDataSet *m_employees;
};
