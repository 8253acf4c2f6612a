#include "PlannerPage.h"

#include "PlannerModule.h"
#include "EventDialog.h"
#include "AlarmHandler.h"
#include "Database.h"
#include "ItemSource.h"
#include "AlarmFields.h"
#include "DayView.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QLocale>
#include <QMenu>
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

    BuildDayView();
}

void PlannerPage::BuildDayView()
{
    dsPlan = new TDataSource(this);
    dsZadania = new TDataSource(this);
    DBDaySource = new TDBDaySource(this);
    DBDaySource->setDataSource(dsPlan);
    connect(DBDaySource, &TDBDaySource::fieldsToItem, this, &PlannerPage::DBDaySourceFieldsToItem);
    connect(DBDaySource, &TDBDaySource::itemToFields, this, &PlannerPage::DBDaySourceItemToFields);

    Planner = new TPlannerView(DayViewArea);
    Planner->setObjectName(QStringLiteral("Planner"));
    Planner->setItemSource(DBDaySource);
    DayViewLayout->addWidget(Planner);

    pmnuPlannerItem = new QMenu(this);
    P1 = pmnuPlannerItem->addAction(QStringLiteral("&Edytuj"));
    pmnuPlannerGrid = new QMenu(this);
    MenuItem1 = pmnuPlannerGrid->addAction(QStringLiteral("&Dodaj pozycję"));
    Planner->setItemMenu(pmnuPlannerItem);
    Planner->setGridMenu(pmnuPlannerGrid);

    connect(Planner, &TPlannerView::itemDblClick, this, &PlannerPage::PlannerItemDblClick);
    connect(Planner, &TPlannerView::plannerDblClick, this, &PlannerPage::PlannerPlannerDblClick);
    connect(P1, &QAction::triggered, this, &PlannerPage::P1Click);
    connect(MenuItem1, &QAction::triggered, this, &PlannerPage::MenuItem1Click);
    connect(MonthCalendar1, &QCalendarWidget::selectionChanged, this, &PlannerPage::MonthCalendar1Click);
}

void PlannerPage::CreateAlarmHandler()
{
    AlarmHandler = new TPlannerAlarmHandler(this);
}

void PlannerPage::CreatePlannerModule()
{
    m_dmfPlanner = new TdmfPlanner(this);
    dsPlan->setDataSet(m_dmfPlanner->tblPlan);
    OpenIfClosed(dsPlan);
    dsZadania->setDataSet(m_dmfPlanner->Zlista);
    OpenIfClosed(dsZadania);
}

void PlannerPage::ShowToday()
{
    MonthCalendar1->setSelectedDate(QDate::currentDate());
    DBDaySource->setDay(MonthCalendar1->selectedDate());
}

void PlannerPage::MonthCalendar1Click()
{
    DBDaySource->setDay(MonthCalendar1->selectedDate());
}

void PlannerPage::AddPlannerItem()
{
    TPlannerItem *item = Planner->createItemAtSelection();
    auto *dialog = new TEventDialog(window());
    dialog->SetMode(TEventDialog::ModeNew);
    dialog->SetItem(item);
    dialog->SetAlarmHandler(AlarmHandler);
    int result = TEventDialog::ResultCancel;
    try {
        result = dialog->ShowModal();
    } catch (...) {
        Planner->deleteItem(item);
        throw;
    }
    if (result != TEventDialog::ResultYes && DBDaySource->contains(item))
        Planner->deleteItem(item);
}

void PlannerPage::EditPlannerItem(TPlannerItem *item)
{
    auto *dialog = new TEventDialog(window());
    dialog->SetMode(TEventDialog::ModeEdit);
    dialog->SetItem(item);
    dialog->SetAlarmHandler(AlarmHandler);
    dialog->ShowModal();
}

void PlannerPage::PlannerItemDblClick(TPlannerItem *item)
{
    EditPlannerItem(item);
}

void PlannerPage::PlannerPlannerDblClick()
{
    AddPlannerItem();
}

void PlannerPage::P1Click()
{
    EditPlannerItem(Planner->popupItem());
}

void PlannerPage::MenuItem1Click()
{
    AddPlannerItem();
}

void PlannerPage::DBDaySourceFieldsToItem(TDBDaySource *sender, TDataSet *fields, TPlannerItem *item)
{
    ::DBDaySourceFieldsToItem(sender, fields, item);
}

void PlannerPage::DBDaySourceItemToFields(TDBDaySource *sender, TDataSet *fields, TPlannerItem *item)
{
    ::DBDaySourceItemToFields(sender, fields, item);
}
