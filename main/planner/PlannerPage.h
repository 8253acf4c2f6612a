#pragma once

#include <QWidget>

class QAction;
class QLabel;
#include <QMimeData>
class QPrinter;
class QToolButton;
class TForm4;
class TPlannerWaitList;
class QCalendarWidget;
class QMenu;
class QPushButton;
class QVBoxLayout;
class TDataSet;
class TDataSource;
class TDBDaySource;
class TdmfPlanner;
class TPlannerAlarmHandler;
class TPlannerItem;
class TPlannerView;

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
    // The task list gets the tasks stored in "list", in the order the table returns them.
    void FillTaskList();
    // The add-task window, hidden; owned by the main window.
    void CreateAddTaskWindow();
    TForm4 *addTaskWindow() const { return m_addTaskWindow; }

    // A task is stored in "list" and then shown; removing it deletes its row (found by its key).
    void AddTask(const QString &text);
    void RemoveTask(int row);
    // The task becomes a half-hour event starting there, stored, and leaves the list. The task's
    // row is deleted and the event's row inserted in one transaction; a task whose row another
    // desktop deleted meanwhile only leaves the list (the user is told).
    void MoveTaskToDayView(int row, const QDateTime &start);

    // The seven days shown, on one landscape page of the printer.
    void PrintPlan(QPrinter &printer);
    // Writes the seven days shown as an HTML page; false (after saying why) when it could not.
    bool ExportHtml(const QString &path);

    // A new event over the selected cells, filled in through the event dialog; gone again
    // unless the dialog saves it.
    void AddPlannerItem();
    void EditPlannerItem(TPlannerItem *item);

public slots:
    void calendarClicked();
    void PlannerItemDblClick(TPlannerItem *item);
    void PlannerPlannerDblClick();
    void editItemActionTriggered();
    void addItemActionTriggered();
    void addTaskClicked();
    void removeTaskClicked();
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

    TdmfPlanner *m_dmfPlanner = nullptr;
    TForm4 *m_addTaskWindow = nullptr;

    QWidget *LeftColumn;
    QWidget *TaskListArea; // holds the task list
    QVBoxLayout *TaskListLayout;
    QLabel *taskListHeading;
    TPlannerWaitList *taskList;
    QPushButton *addTaskButton; // "Dodaj zadanie do listy"
    QPushButton *removeTaskButton; // "Usuń zadanie z listy"
    QCalendarWidget *calendar;
    QPushButton *printPlanButton; // "Drukuj plan"
    QToolButton *printPreviewButton; // the printout on screen first
    QPushButton *exportHtmlButton; // "Eksportuj do HTML"
    QWidget *DayViewArea; // holds the day view
    QVBoxLayout *DayViewLayout;
    TPlannerView *Planner;
    QMenu *pmnuPlannerItem;
    QAction *editItemAction; // "&Edytuj"
    QMenu *pmnuPlannerGrid;
    QAction *addItemAction; // "&Dodaj pozycję"
};
