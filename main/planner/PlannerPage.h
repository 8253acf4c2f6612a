#pragma once

#include <QWidget>

class QCalendarWidget;
class QPushButton;
class QVBoxLayout;

// Page 1 of the main window: the task list, the month calendar and the planner buttons in a
// column on the left, the day view on the right.
class PlannerPage : public QWidget {
    Q_OBJECT
public:
    explicit PlannerPage(QWidget *parent = nullptr);

    static constexpr int LeftColumnWidth = 217;

    QWidget *LeftColumn;
    QWidget *TaskListArea;          // holds the task list
    QVBoxLayout *TaskListLayout;
    QPushButton *AdvGlassButton1;   // "Dodaj zadanie do listy"
    QPushButton *AdvGlassButton2;   // "Usuń zadanie z listy"
    QCalendarWidget *MonthCalendar1;
    QPushButton *AdvGlassButton3;   // "Drukuj plan"
    QPushButton *AdvGlassButton4;   // "Eksportuj do HTML"
    QWidget *DayViewArea;           // holds the day view
    QVBoxLayout *DayViewLayout;
};
