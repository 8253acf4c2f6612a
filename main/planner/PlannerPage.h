#pragma once

#include <QWidget>

#include "ViewSpan.h"

class QAction;
class QButtonGroup;
class QLabel;
#include <QMimeData>
class QPrinter;
class QToolButton;
class TForm4;
class TPlannerWaitList;
class QCalendarWidget;
class QDate;
class QMenu;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class PlannerCalendarCommands;
class TDataSet;
class TDataSource;
class TDBDaySource;
class TLiveChanges;
class TLiveView;
class TdmfPlanner;
class TPlannerAlarmHandler;
class TPlannerItem;
class TPlannerView;
class TPlannerMonthView;

// Page 1 of the main window: the task list, the month calendar and the planner buttons in a
// column on the left, the day view on the right.
class PlannerPage : public QWidget
{
    Q_OBJECT
public:
    explicit PlannerPage(QWidget *parent = nullptr);

    static constexpr int LeftColumnWidth = 217;

    TDataSource *dsPlan;
    TDataSource *dsZadania;
    TDBDaySource *DBDaySource;
    // Today's events for the alarms while the day view shows another week; read when needed.
    TDataSource *dsAlarms;
    TDBDaySource *AlarmSource;

    // Kept for the whole run; created by the main window's creation steps.
    TPlannerAlarmHandler *AlarmHandler = nullptr;
    TdmfPlanner *planner() const { return m_dmfPlanner; }

    // Creation steps of the main window that belong to the planner, in this order.
    void CreateAlarmHandler();
    void CreatePlannerModule();
    // The calendar goes to today, then the day view to the calendar's date.
    void ShowToday();
    // The span (day, week or month) before or after the one shown; the month calendar follows and
    // the view follows the calendar.
    void ShowPreviousWeek();
    void ShowNextWeek();
    // One day, the working week, seven days or the month; the days shown are those of the span
    // that holds the calendar's date. Seven days unless chosen otherwise.
    void ShowSpan(ViewSpan span);
    ViewSpan span() const { return m_span; }
    // The seven days of the date's week, Monday to Sunday, with the date's column selected: what a
    // double click on a day of the month opens.
    void ShowWeekOf(const QDate &date);
    // The task list gets the tasks stored in "list", in the order the table returns them.
    void FillTaskList();
    // The day view and the task list read the table again (after an import stored rows).
    void ReloadFromDatabase();
    // The iCalendar export and import and the published calendar.
    PlannerCalendarCommands *calendarCommands() const { return m_calendarCommands; }
    // The add-task window, hidden; owned by the main window.
    void CreateAddTaskWindow();
    // Other desktops' changes of the planner database show here: the week and the task list are
    // read again (when the page is hidden, once it is shown). Nothing for an embedded database.
    void WatchOthersChanges(TLiveChanges *planner);
    // The tasks of "list" as they are stored now, in the task list.
    void RefreshTaskList();
    TForm4 *addTaskWindow() const { return m_addTaskWindow; }

    // A task is stored in "list" and then shown; removing it deletes its row (found by its key).
    void AddTask(const QString &text);
    void RemoveTask(int row);
    // The task becomes a half-hour event starting there, stored, and leaves the list. The task's
    // row is deleted and the event's row inserted in one transaction; a task whose row another
    // desktop deleted meanwhile only leaves the list (the user is told).
    void MoveTaskToDayView(int row, const QDateTime &start);
    // The task goes to the cells selected in the day view, as if dragged there.
    void ScheduleTask(int row);

    // The days shown (the month in the month view), on one landscape page of the printer.
    void PrintPlan(QPrinter &printer);
    // Writes the days shown as an HTML page; false (after saying why) when it could not.
    bool ExportHtml(const QString &path);

    // A new event over the selected cells, filled in through the event dialog; gone again
    // unless the dialog saves it.
    void AddPlannerItem();
    // An occurrence of a recurring event asks first whether to change it alone or the whole series.
    void EditPlannerItem(TPlannerItem *item);
    void DeleteSeries(TPlannerItem *item);

public slots:
    void calendarClicked();
    void PlannerItemDblClick(TPlannerItem *item);
    void PlannerPlannerDblClick();
    void editItemActionTriggered();
    void addItemActionTriggered();
    void deleteSeriesActionTriggered();
    void addTaskClicked();
    void removeTaskClicked();
    void scheduleTaskClicked();
    void printPlanClicked();
    void printPreviewClicked();
    void exportHtmlClicked();
    void PlannerItemAlarm(TPlannerItem *item);
    // Whether a drag over the day view carries a task of the task list.
    bool PlannerDragOver(const QMimeData *data) const;

    void PlannerDragDrop(const QMimeData *data, const QDateTime &cellStart);
    void DBDaySourceFieldsToItem(TDBDaySource *sender, TDataSet *fields, TPlannerItem *item);
    void DBDaySourceItemToFields(TDBDaySource *sender, TDataSet *fields, TPlannerItem *item);

private:
    void BuildDayView();
    void forgetTaskRow(const QVariant &key);
    void BuildNavigation();
    void BuildSpanButtons(QWidget *bar);
    void showFirstDay(const QDate &day);
    void updateWeekRange();
    void updateStepButtons();

    ViewSpan m_span = ViewSpan::Week;
    TdmfPlanner *m_dmfPlanner = nullptr;
    TLiveView *m_liveView = nullptr;
    TForm4 *m_addTaskWindow = nullptr;
    PlannerCalendarCommands *m_calendarCommands = nullptr;

    QWidget *LeftColumn;
    QWidget *TaskListArea; // holds the task list
    QVBoxLayout *TaskListLayout;
    QLabel *taskListHeading;
    TPlannerWaitList *taskList;
    QPushButton *addTaskButton; // "Dodaj zadanie do listy"
    QPushButton *removeTaskButton; // "Usuń zadanie z listy"
    QPushButton *scheduleTaskButton; // "Zaplanuj zadanie": the selected task to the selected cells
    QCalendarWidget *calendar;
    QPushButton *printPlanButton; // "Drukuj plan"
    QToolButton *printPreviewButton; // the printout on screen first
    QPushButton *exportHtmlButton; // "Eksportuj do HTML"
    QWidget *DayViewArea; // holds the navigation bar and the day view
    QToolButton *previousWeekButton;
    QPushButton *todayButton; // "Dziś"
    QToolButton *nextWeekButton;
    QLabel *weekRangeLabel; // the days shown, "1–7 marca 2027"
    QButtonGroup *spanButtons; // "Dzień", "Tydzień roboczy", "Tydzień", "Miesiąc"
    QVBoxLayout *DayViewLayout;
    QStackedWidget *viewStack; // the day view, or the month view
    TPlannerView *Planner;
    TPlannerMonthView *MonthView;
    QMenu *pmnuPlannerItem;
    QAction *editItemAction; // "&Edytuj"
    QAction *deleteSeriesAction; // "Usuń &całą serię", on occurrences of recurring events
    QMenu *pmnuPlannerGrid;
    QAction *addItemAction; // "&Dodaj pozycję"
};
