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
    addTaskButton = makeButton(QStringLiteral("AdvGlassButton1"), QStringLiteral("Dodaj zadanie do listy"),
                                 QStringLiteral("list-add"), LeftColumn);
    removeTaskButton = makeButton(QStringLiteral("AdvGlassButton2"), QStringLiteral("Usuń zadanie z listy"),
                                 QStringLiteral("list-remove"), LeftColumn);
    calendar = new QCalendarWidget(LeftColumn);
    calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    calendar->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar->setGridVisible(false);
    printPlanButton = makeButton(QStringLiteral("AdvGlassButton3"), QStringLiteral("Drukuj plan"),
                                 QStringLiteral("document-print"), LeftColumn);
    exportHtmlButton = makeButton(QStringLiteral("AdvGlassButton4"), QStringLiteral("Eksportuj do HTML"),
                                 QStringLiteral("document-save-as"), LeftColumn);

    auto *left = new QVBoxLayout(LeftColumn);
    left->setContentsMargins(4, 4, 4, 4);
    left->addWidget(TaskListArea, 1);
    left->addWidget(addTaskButton);
    left->addWidget(removeTaskButton);
    left->addSpacing(6);
    left->addWidget(calendar);
    left->addSpacing(6);
    left->addWidget(printPlanButton);
    left->addWidget(exportHtmlButton);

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
    pmnuPlannerItem->setObjectName(QStringLiteral("pmnuPlannerItem"));
    editItemAction = pmnuPlannerItem->addAction(QStringLiteral("&Edytuj"));
    editItemAction->setObjectName(QStringLiteral("P1"));
    pmnuPlannerGrid = new QMenu(this);
    pmnuPlannerGrid->setObjectName(QStringLiteral("pmnuPlannerGrid"));
    addItemAction = pmnuPlannerGrid->addAction(QStringLiteral("&Dodaj pozycję"));
    addItemAction->setObjectName(QStringLiteral("MenuItem1"));
    Planner->setItemMenu(pmnuPlannerItem);
    Planner->setGridMenu(pmnuPlannerGrid);

    connect(Planner, &TPlannerView::itemDblClick, this, &PlannerPage::PlannerItemDblClick);
    connect(Planner, &TPlannerView::plannerDblClick, this, &PlannerPage::PlannerPlannerDblClick);
    connect(editItemAction, &QAction::triggered, this, &PlannerPage::editItemActionTriggered);
    connect(addItemAction, &QAction::triggered, this, &PlannerPage::addItemActionTriggered);
    connect(calendar, &QCalendarWidget::selectionChanged, this, &PlannerPage::calendarClicked);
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
    calendar->setSelectedDate(QDate::currentDate());
    DBDaySource->setDay(calendar->selectedDate());
}

void PlannerPage::calendarClicked()
{
    DBDaySource->setDay(calendar->selectedDate());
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

void PlannerPage::editItemActionTriggered()
{
    EditPlannerItem(Planner->popupItem());
}

void PlannerPage::addItemActionTriggered()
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
