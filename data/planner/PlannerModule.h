#pragma once

#include <QObject>
#include <QVariant>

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

    // The column of a task's text, list.OPIS, is VARCHAR(1024).
    static constexpr int TaskTextLength = 1024;

    TDataSet *tblPlan;
    TDataSet *tblAlarms;
    TDataSet *Zlista;

    // Deletes the task's row from "list" (inside the caller's Transaction, when it plans the
    // task): false when the row is no longer there, because another desktop planned or removed
    // the task meanwhile. Waits at most LockWaitSeconds for a row that another transaction holds
    // (LockTimeoutError); throws DbError.
    bool TakeTask(const QVariant &rowKey);

    // Recurring events (the rule table beside "PLAN"): the series that start before the end of the
    // days shown with their rules (parameter DAYAFTER), one series' row of "PLAN" and one rule by
    // their key (parameter KEY).
    TDataSet *tblSeries;
    TDataSet *tblSeriesEvent;
    TDataSet *tblSeriesRule;
    // Whether the planner database has the rule table; one made before it has not until
    // db/upgrade-databases.sh adds it.
    bool HasRecurrence() const;
};
