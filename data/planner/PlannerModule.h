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

    // Recurring events (the rule table beside "PLAN"): the series that start before the end of the
    // days shown with their rules (parameter DAYAFTER), one series' row of "PLAN" and one rule by
    // their key (parameter KEY).
    TDataSet *tblSeries;
    TDataSet *tblSeriesEvent;
    TDataSet *tblSeriesRule;
    // Whether the planner database has the rule table; one made before it has not until
    // db/upgrade/002-planner-recurrence.sql adds it.
    bool HasRecurrence() const;
};
