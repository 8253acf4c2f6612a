#include "PlannerPage.h"

#include "AddTaskWindow.h"
#include "AlarmFields.h"
#include "AlarmHandler.h"
#include "DataSet.h"
#include "Database.h"
#include "DayView.h"
#include "ErrorDisplay.h"
#include "EventDialog.h"
#include "EventFailure.h"
#include "ItemSource.h"
#include "Logging.h"
#include "Messages.h"
#include "PlannerModule.h"
#include "Platform.h"
#include "ServerFaults.h"
#include "WaitList.h"
#include "WallClock.h"
#include "WeekHtml.h"
#include "WeekLayout.h"

#include <QCalendarWidget>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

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
    // Plain text in a bold font: a rich-text label would build a whole text document.
    taskListHeading = new QLabel(QStringLiteral("Zadania do zaplanowania"), TaskListArea);
    taskListHeading->setObjectName(QStringLiteral("TaskListHeading"));
    taskListHeading->setTextFormat(Qt::PlainText);
    QFont headingFont = taskListHeading->font();
    headingFont.setBold(true);
    taskListHeading->setFont(headingFont);
    taskListHeading->setToolTip(QStringLiteral("Przeciągnij zadanie na terminarz, aby nadać mu termin"));
    taskList = new TPlannerWaitList(TaskListArea);
    taskList->setObjectName(QStringLiteral("PlannerWaitList1"));
    TaskListLayout->addWidget(taskListHeading);
    TaskListLayout->addWidget(taskList, 1);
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
    printPreviewButton = new QToolButton(LeftColumn);
    printPreviewButton->setObjectName(QStringLiteral("PrintPreviewButton"));
    printPreviewButton->setIcon(QIcon::fromTheme(QStringLiteral("document-print-preview")));
    printPreviewButton->setText(QStringLiteral("Podgląd"));
    printPreviewButton->setToolTip(QStringLiteral("Podgląd wydruku planu"));
    printPreviewButton->setMinimumHeight(30);
    auto *printRow = new QHBoxLayout;
    printRow->setSpacing(2);
    printRow->addWidget(printPlanButton, 1);
    printRow->addWidget(printPreviewButton);
    left->addLayout(printRow);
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
    dsAlarms = new TDataSource(this);
    AlarmSource = new TDBDaySource(this);
    AlarmSource->setDataSource(dsAlarms);
    connect(AlarmSource, &TDBDaySource::fieldsToItem, this, &PlannerPage::DBDaySourceFieldsToItem);

    Planner = new TPlannerView(DayViewArea);
    Planner->setObjectName(QStringLiteral("Planner"));
    Planner->setItemSource(DBDaySource);
    Planner->setAlarmSource(AlarmSource);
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

    connect(Planner, &TPlannerView::itemDblClick, this,
            [this](TPlannerItem *item) { RunCommand([&] { PlannerItemDblClick(item); }); });
    ConnectCommand(Planner, &TPlannerView::plannerDblClick, this, &PlannerPage::PlannerPlannerDblClick);
    ConnectCommand(editItemAction, &QAction::triggered, this, &PlannerPage::editItemActionTriggered);
    ConnectCommand(addItemAction, &QAction::triggered, this, &PlannerPage::addItemActionTriggered);
    ConnectCommand(calendar, &QCalendarWidget::selectionChanged, this, &PlannerPage::calendarClicked);
    ConnectCommand(addTaskButton, &QPushButton::clicked, this, &PlannerPage::addTaskClicked);
    ConnectCommand(removeTaskButton, &QPushButton::clicked, this, &PlannerPage::removeTaskClicked);
    ConnectCommand(printPlanButton, &QPushButton::clicked, this, &PlannerPage::printPlanClicked);
    ConnectCommand(printPreviewButton, &QToolButton::clicked, this, &PlannerPage::printPreviewClicked);
    ConnectCommand(exportHtmlButton, &QPushButton::clicked, this, &PlannerPage::exportHtmlClicked);
    connect(Planner, &TPlannerView::itemAlarm, this, &PlannerPage::PlannerItemAlarm);
    Planner->setDropFilter([this](const QMimeData *data) { return PlannerDragOver(data); });
    connect(Planner, &TPlannerView::plannerDragDrop, this, &PlannerPage::PlannerDragDrop);
    Planner->setAlarmsEnabled(true);
}

void PlannerPage::CreateAlarmHandler()
{
    AlarmHandler = new TPlannerAlarmHandler(this);
}

void PlannerPage::CreatePlannerModule()
{
    m_dmfPlanner = new TdmfPlanner(this);
    dsPlan->setDataSet(m_dmfPlanner->tblPlan);
    dsAlarms->setDataSet(m_dmfPlanner->tblAlarms);
    DBDaySource->giveWindow();
    OpenIfClosed(dsPlan);
    dsZadania->setDataSet(m_dmfPlanner->Zlista);
    OpenIfClosed(dsZadania);
}

void PlannerPage::ShowToday()
{
    calendar->setSelectedDate(QDate::currentDate());
    DBDaySource->showOpenedDay(calendar->selectedDate());
}

void PlannerPage::calendarClicked()
{
    DBDaySource->setDay(calendar->selectedDate());
}

void PlannerPage::AddPlannerItem()
{
    // Stored only by the dialog's "Zapisz": an abandoned event never reaches the table, so
    // "Anuluj" leaves nothing behind even when the database cannot be reached.
    TPlannerItem *item = Planner->newItemAtSelection();
    auto *dialog = new TEventDialog(window());
    dialog->SetMode(TEventDialog::Mode::New);
    dialog->SetItem(item);
    dialog->SetAlarmHandler(AlarmHandler);
    TEventDialog::Result result = TEventDialog::Result::Cancelled;
    try {
        result = dialog->ShowModal();
    } catch (...) {
        Planner->deleteItem(item);
        throw;
    }
    if (result != TEventDialog::Result::Saved && DBDaySource->contains(item))
        Planner->deleteItem(item);
}

void PlannerPage::EditPlannerItem(TPlannerItem *item)
{
    auto *dialog = new TEventDialog(window());
    dialog->SetMode(TEventDialog::Mode::Edit);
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

// Events read from the table get the alarm handler and show their alarm message, like the ones
// the event dialog saves; otherwise their alarms would only sound.
void PlannerPage::DBDaySourceFieldsToItem(TDBDaySource *sender, TDataSet *fields, TPlannerItem *item)
{
    ::DBDaySourceFieldsToItem(sender, fields, item);
    item->Alarm.Handler = AlarmHandler;
    item->Alarm.NotifyType = TNotifyType::Message;
}

void PlannerPage::PlannerItemAlarm(TPlannerItem *)
{
    CurrentPlatform().playSystemSound();
}

// ---- task list ----

void PlannerPage::FillTaskList()
{
    TDataSet *tasks = dsZadania->dataSet();
    for (tasks->first(); !tasks->eof(); tasks->next())
        taskList->addTask(tasks->value(QStringLiteral("opis")).toString(), tasks->value(QStringLiteral("ROW_ID")));
}

void PlannerPage::CreateAddTaskWindow()
{
    m_addTaskWindow = new TForm4(window());
    connect(m_addTaskWindow, &TForm4::taskEntered, this, &PlannerPage::AddTask);
}

void PlannerPage::AddTask(const QString &text)
{
    TDataSet *tasks = dsZadania->dataSet();
    OpenIfClosed(dsZadania);
    TPendingRow row(*tasks, TPendingRow::Start::NewRow);
    tasks->setValue(QStringLiteral("opis"), text);
    row.store();
    taskList->addTask(text, tasks->value(QStringLiteral("ROW_ID")));
}

void PlannerPage::RemoveTask(int row)
{
    const QVariant key = taskList->taskKey(row);
    TDataSet *tasks = dsZadania->dataSet();
    if (key.isValid() && tasks->locate(QStringLiteral("ROW_ID"), key))
        tasks->remove();
    taskList->removeTask(row);
}

void PlannerPage::MoveTaskToDayView(int row, const QDateTime &start)
{
    const QVariant key = taskList->taskKey(row);
    const QStringList notes = TDBDaySource::notesFromText(taskList->taskText(row));
    const QDateTime end = WallClock::shifted(start, 0, WeekLayout::MinutesPerRow);
    TPlannerItem *item = nullptr;
    try {
        // The task's row goes and the event's row comes in one transaction: both or neither, and
        // a task that another desktop planned or removed meanwhile is not planned a second time.
        Transaction transaction(m_dmfPlanner->tblPlan->connectionName());
        if (key.isValid() && !m_dmfPlanner->TakeTask(key)) {
            taskList->removeTask(row);
            ShowInfo(QStringLiteral("Tego zadania nie ma już na liście zadań: zaplanowano je albo usunięto na innym "
                                    "stanowisku. Nic nie zostało zapisane."));
            return;
        }
        item = DBDaySource->insertItem(start, end, notes);
        transaction.commit();
    } catch (...) {
        // An event stored in the list but rolled back with the transaction must not stay shown.
        if (item) {
            try {
                DBDaySource->reload();
            } catch (const std::exception &) {
                // The week is read again at the next move of the calendar.
            }
        }
        throw;
    }
    Planner->selectItem(item);
    taskList->removeTask(row);
    forgetTaskRow(key);
}

// The task list's own copy of a row deleted by MoveTaskToDayView leaves it as well.
void PlannerPage::forgetTaskRow(const QVariant &key)
{
    TDataSet *tasks = dsZadania->dataSet();
    try {
        if (key.isValid() && tasks->locate(QStringLiteral("ROW_ID"), key))
            tasks->refreshRow();
    } catch (const std::exception &) {
        // A copy left behind is shown nowhere: the task list widget no longer holds the task.
    }
}

void PlannerPage::addTaskClicked()
{
    m_addTaskWindow->show();
    m_addTaskWindow->raise();
    m_addTaskWindow->activateWindow();
}

void PlannerPage::removeTaskClicked()
{
    const int row = taskList->selectedTask();
    if (row >= 0)
        RemoveTask(row);
}

bool PlannerPage::PlannerDragOver(const QMimeData *data) const
{
    return taskList->taskRow(TPlannerWaitList::draggedTaskKey(data)) >= 0;
}

void PlannerPage::PlannerDragDrop(const QMimeData *data, const QDateTime &cellStart)
{
    const int row = taskList->taskRow(TPlannerWaitList::draggedTaskKey(data));
    if (row >= 0)
        RunCommand([&] { MoveTaskToDayView(row, cellStart); }, ReportEventFailure);
}

// ---- printing and export ----

namespace {

void preparePrinter(QPrinter &printer)
{
    printer.setDocName(QStringLiteral("Terminarz Velno"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
}

} // namespace

void PlannerPage::PrintPlan(QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Nie można rozpocząć drukowania: drukarka lub plik wydruku jest niedostępny.");
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    Planner->renderWeek(painter, page);
    painter.end();
}

void PlannerPage::printPlanClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    if (!Presenter().confirmPrint(&printer, window()))
        return;
    PrintPlan(printer);
}

void PlannerPage::printPreviewClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    QPrintPreviewDialog preview(&printer, window());
    preview.setWindowTitle(QStringLiteral("Podgląd wydruku"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { RunCommand([&] { PrintPlan(*target); }); });
    preview.exec();
}

namespace {

QString writeFailureText(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("brak uprawnień do zapisu");
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
        return QStringLiteral("błąd zapisu (na przykład brak miejsca na dysku)");
    default:
        return QStringLiteral("nie można utworzyć pliku w tym miejscu");
    }
}

} // namespace

bool PlannerPage::ExportHtml(const QString &path)
{
    const QFileDevice::FileError error = WriteWeekHtml(path, WeekHtml(Planner->weekLayout(), Planner->title()));
    if (error == QFileDevice::NoError) {
        qCInfo(lcPlanner).noquote() << "The week was written to" << path;
        return true;
    }
    qCWarning(lcPlanner).noquote() << "The week could not be written to" << path << "(error" << error << ")";
    ShowError(QStringLiteral("Nie można zapisać planu do pliku „%1”: %2.").arg(path, writeFailureText(error)));
    return false;
}

void PlannerPage::exportHtmlClicked()
{
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("test.htm"));
    if (!ExportHtml(path))
        return;
    const DocumentOpening opening = CurrentPlatform().openDocument(path, window());
    QString reason;
    if (opening.result == DocumentOpening::Result::NoProgram)
        reason = QStringLiteral("\nNa tym komputerze nie ustawiono programu do otwierania plików typu „%1”.")
                     .arg(opening.fileType);
    else if (opening.result == DocumentOpening::Result::Failed)
        reason = QLatin1Char('\n') + opening.error;
    if (opening.result != DocumentOpening::Result::Opened)
        ShowWarning(
            QStringLiteral("Plan zapisano w pliku „%1”, ale nie udało się go otworzyć w przeglądarce.").arg(path)
            + reason);
}

void PlannerPage::DBDaySourceItemToFields(TDBDaySource *sender, TDataSet *fields, TPlannerItem *item)
{
    ::DBDaySourceItemToFields(sender, fields, item);
}
