#pragma once

#include <QWidget>

class QAction;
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
class PlannerPage : public QWidget {
    Q_OBJECT
public:
    explicit PlannerPage(QWidget *parent = nullptr);

    static constexpr int LeftColumnWidth = 217;

    QWidget *LeftColumn;
    QWidget *TaskListArea;            // holds the task list
    QVBoxLayout *TaskListLayout;
    QPushButton *addTaskButton;       // "Dodaj zadanie do listy"
    QPushButton *removeTaskButton;    // "Usuń zadanie z listy"
    QCalendarWidget *calendar;
    QPushButton *printPlanButton;     // "Drukuj plan"
    QPushButton *exportHtmlButton;    // "Eksportuj do HTML"
    QWidget *DayViewArea;             // holds the day view
    QVBoxLayout *DayViewLayout;

    TDataSource *dsPlan;
    TDataSource *dsZadania;
    TDBDaySource *DBDaySource;
    TPlannerView *Planner;
    QMenu *pmnuPlannerItem;
    QAction *editItemAction;          // "&Edytuj"
    QMenu *pmnuPlannerGrid;
    QAction *addItemAction;           // "&Dodaj pozycję"

    // Kept for the whole run; created by the main window's creation steps.
    TPlannerAlarmHandler *AlarmHandler = nullptr;
    TdmfPlanner *planner() const { return m_dmfPlanner; }

    // Creation steps of the main window that belong to the planner, in this order.
    void CreateAlarmHandler();
    void CreatePlannerModule();
    // The calendar goes to today, then the day view to the calendar's date.
    void ShowToday();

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
    void DBDaySourceFieldsToItem(TDBDaySource *sender, TDataSet *fields, TPlannerItem *item);
    void DBDaySourceItemToFields(TDBDaySource *sender, TDataSet *fields, TPlannerItem *item);

private:
    void BuildDayView();

    TdmfPlanner *m_dmfPlanner = nullptr;
};
