#pragma once

#include <QObject>

class TDataSet;

// The planner's data module: the events and the task list, both on the planner connection.
// tblPlan reads the events of one window of days: its parameters FIRSTDAY and DAYAFTER are set by
// the day view's item source, which reads the window again whenever the days shown change.
// tblAlarms reads the same way the days from today, for the alarms while another week is shown.
class TdmfPlanner : public QObject
{
    Q_OBJECT
public:
    explicit TdmfPlanner(QObject *parent = nullptr);

    TDataSet *tblPlan;
    TDataSet *tblAlarms;
    TDataSet *Zlista;
};
