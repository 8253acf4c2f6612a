#include "PlannerPage.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *makeButton(const QString &name, const QString &caption, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(QIcon::fromTheme(icon), caption, parent);
    button->setObjectName(name);
    button->setMinimumHeight(30);
    return button;
}

QWidget *makeArea(const QString &name, QVBoxLayout *&layout, QWidget *parent)
{
    auto *area = new QWidget(parent);
    area->setObjectName(name);
    layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    return area;
}

} // namespace

PlannerPage::PlannerPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsTerminarz"));

    LeftColumn = new QWidget(this);
    LeftColumn->setObjectName(QStringLiteral("LeftColumn"));
    LeftColumn->setFixedWidth(LeftColumnWidth);

    TaskListArea = makeArea(QStringLiteral("TaskListArea"), TaskListLayout, LeftColumn);
    AdvGlassButton1 = makeButton(QStringLiteral("AdvGlassButton1"), QStringLiteral("Dodaj zadanie do listy"),
                                 QStringLiteral("list-add"), LeftColumn);
    AdvGlassButton2 = makeButton(QStringLiteral("AdvGlassButton2"), QStringLiteral("Usuń zadanie z listy"),
                                 QStringLiteral("list-remove"), LeftColumn);
    MonthCalendar1 = new QCalendarWidget(LeftColumn);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    MonthCalendar1->setFirstDayOfWeek(Qt::Monday);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    MonthCalendar1->setGridVisible(false);
    AdvGlassButton3 = makeButton(QStringLiteral("AdvGlassButton3"), QStringLiteral("Drukuj plan"),
                                 QStringLiteral("document-print"), LeftColumn);
    AdvGlassButton4 = makeButton(QStringLiteral("AdvGlassButton4"), QStringLiteral("Eksportuj do HTML"),
                                 QStringLiteral("document-save-as"), LeftColumn);

    auto *left = new QVBoxLayout(LeftColumn);
    left->setContentsMargins(4, 4, 4, 4);
    left->addWidget(TaskListArea, 1);
    left->addWidget(AdvGlassButton1);
    left->addWidget(AdvGlassButton2);
    left->addSpacing(6);
    left->addWidget(MonthCalendar1);
    left->addSpacing(6);
    left->addWidget(AdvGlassButton3);
    left->addWidget(AdvGlassButton4);

    DayViewArea = makeArea(QStringLiteral("DayViewArea"), DayViewLayout, this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(LeftColumn);
    layout->addWidget(DayViewArea, 1);
}
