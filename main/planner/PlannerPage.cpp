/*
 * Builds the planner page: a fixed-width left column with the task list, its buttons, a month
 * calendar and the print and export buttons, and, on the right, a navigation bar above a stack
 * holding the week grid (Planner) and the month view. The calendar's selected day and the current
 * span (m_span) decide which days DBDaySource reads; both views draw the items of that one source,
 * and each reset of it redraws the range label. Widgets are built in the constructor, but the data
 * sets get their tables only in CreatePlannerModule, which must run before the page reads or
 * stores anything. Commands from buttons, menus and keys go through RunCommand or ConnectCommand,
 * and task scheduling also passes ReportEventFailure.
 */
#include "PlannerPage.h"

#include "AddTaskWindow.h"
#include "AlarmFields.h"
#include "AlarmHandler.h"
#include "Buttons.h"
#include "CalendarCommands.h"
#include "DataSet.h"
#include "Database.h"
#include "DayView.h"
#include "ErrorDisplay.h"
#include "EventDialog.h"
#include "EventFailure.h"
#include "ItemSource.h"
#include "LiveView.h"
#include "Logging.h"
#include "Messages.h"
#include "MonthView.h"
#include "PlannerModule.h"
#include "Platform.h"
#include "ReportPreview.h"
#include "ServerFaults.h"
#include "WaitList.h"
#include "WallClock.h"
#include "WeekHtml.h"
#include "WeekLayout.h"

#include <QButtonGroup>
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
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The month calendar's arrows, year field and day table have no text of their own: they get names
// for assistive technology; the month and year buttons, named by their texts, say what they do.
void NameCalendarParts(QCalendarWidget *calendar)
{
    // The calendar as a whole gets a name first, then each inner part found below.
    calendar->setAccessibleName(QStringLiteral("Kalendarz"));
    // The keys are the object names QCalendarWidget gives its inner widgets; a part not found by
    // its name keeps no accessible name and the loop goes on.
    const QList<QPair<const char *, QString>> names = {
        {"qt_calendar_prevmonth", QStringLiteral("Poprzedni miesiąc")},
        {"qt_calendar_nextmonth", QStringLiteral("Następny miesiąc")},
        {"qt_calendar_yearedit", QStringLiteral("Rok")},
        {"qt_calendar_calendarview", QStringLiteral("Dni miesiąca")},
    };
    for (const auto &[name, text] : names) {
        if (auto *part = calendar->findChild<QWidget *>(QLatin1String(name)))
            part->setAccessibleName(text);
    }
    // The month and year buttons get tooltips only, since their text already names them.
    if (auto *month = calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_monthbutton")))
        month->setToolTip(QStringLiteral("Wybierz miesiąc"));
    if (auto *year = calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_yearbutton")))
        year->setToolTip(QStringLiteral("Wybierz rok"));
}

// Returns a named, empty container and hands back its zero-margin vertical layout through the
// reference parameter, so the caller can fill the area later through that layout.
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

    // A fixed width for the left column leaves every spare pixel of width to the day view area.
    LeftColumn = new QWidget(this);
    LeftColumn->setObjectName(QStringLiteral("LeftColumn"));
    LeftColumn->setFixedWidth(LeftColumnWidth);

    // TaskListLayout is set by makeArea here and receives the heading and the list just below.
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
    // The heading names the list for assistive technology.
    taskListHeading->setBuddy(taskList);
    // The accessible name is a copy of the heading's current text; a later change of the heading
    // text does not reach the list.
    taskList->setAccessibleName(taskListHeading->text());
    TaskListLayout->addWidget(taskListHeading);
    TaskListLayout->addWidget(taskList, 1);
    // MakeButton takes the object name, the shown text, a theme icon name and the parent.
    addTaskButton = MakeButton(QStringLiteral("AdvGlassButton1"), QStringLiteral("Dodaj zadanie do listy"),
                               QStringLiteral("list-add"), LeftColumn);
    removeTaskButton = MakeButton(QStringLiteral("AdvGlassButton2"), QStringLiteral("Usuń zadanie z listy"),
                                  QStringLiteral("list-remove"), LeftColumn);
    scheduleTaskButton = MakeButton(QStringLiteral("ScheduleTaskButton"), QStringLiteral("Zaplanuj zadanie"),
                                    QStringLiteral("appointment-new"), LeftColumn);
    // The Enter mentioned here is the list's scheduleRequested signal, connected in BuildDayView
    // to ScheduleTask.
    scheduleTaskButton->setToolTip(QStringLiteral("Nadaje zadaniu zaznaczonemu na liście termin w komórce zaznaczonej "
                                                  "w terminarzu (Enter na liście zadań)"));
    calendar = new QCalendarWidget(LeftColumn);
    calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    // Polish locale and Monday as first day, so the calendar's weeks start on the same day as the
    // weeks the day view shows.
    calendar->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar->setGridVisible(false);
    // Runs after the calendar is built, when the inner widgets it looks up already exist.
    NameCalendarParts(calendar);
    printPlanButton = MakeButton(QStringLiteral("AdvGlassButton3"), QStringLiteral("Drukuj plan"),
                                 QStringLiteral("document-print"), LeftColumn);
    exportHtmlButton = MakeButton(QStringLiteral("AdvGlassButton4"), QStringLiteral("Eksportuj do HTML"),
                                  QStringLiteral("document-save-as"), LeftColumn);

    auto *left = new QVBoxLayout(LeftColumn);
    left->setContentsMargins(4, 4, 4, 4);
    // Only the task list area stretches; the buttons and the calendar keep their natural heights.
    left->addWidget(TaskListArea, 1);
    left->addWidget(addTaskButton);
    left->addWidget(removeTaskButton);
    left->addWidget(scheduleTaskButton);
    left->addSpacing(6);
    left->addWidget(calendar);
    left->addSpacing(6);
    printPreviewButton = new QToolButton(LeftColumn);
    printPreviewButton->setObjectName(QStringLiteral("PrintPreviewButton"));
    printPreviewButton->setIcon(QIcon::fromTheme(QStringLiteral("document-print-preview")));
    printPreviewButton->setText(QStringLiteral("Podgląd"));
    printPreviewButton->setToolTip(QStringLiteral("Podgląd wydruku planu"));
    // ButtonHeight is used so the preview button lines up with the print button beside it.
    printPreviewButton->setMinimumHeight(ButtonHeight);
    auto *printRow = new QHBoxLayout;
    printRow->setSpacing(2);
    printRow->addWidget(printPlanButton, 1);
    printRow->addWidget(printPreviewButton);
    // Tab goes along the row before it goes down to the export.
    setTabOrder(printPlanButton, printPreviewButton);
    left->addLayout(printRow);
    left->addWidget(exportHtmlButton);

    // The day view area takes stretch 1 in the row below, so it gets all width the left column
    // does not use.
    DayViewArea = makeArea(QStringLiteral("DayViewArea"), DayViewLayout, this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(LeftColumn);
    layout->addWidget(DayViewArea, 1);

    // Order matters: BuildDayView creates the views and DBDaySource, and BuildNavigation sets tab
    // order onto the views and connects to DBDaySource, so it must come after.
    BuildDayView();
    m_calendarCommands = new PlannerCalendarCommands(this, LeftColumn, exportHtmlButton);
    BuildNavigation();
}

void PlannerPage::BuildDayView()
{
    // dsPlan feeds the events, dsZadania the task list, dsAlarms the alarms; none has a data set
    // until CreatePlannerModule.
    dsPlan = new TDataSource(this);
    dsZadania = new TDataSource(this);
    DBDaySource = new TDBDaySource(this);
    DBDaySource->setDataSource(dsPlan);
    // The page converts between table rows and planner items in both directions for the main
    // source.
    connect(DBDaySource, &TDBDaySource::fieldsToItem, this, &PlannerPage::DBDaySourceFieldsToItem);
    connect(DBDaySource, &TDBDaySource::itemToFields, this, &PlannerPage::DBDaySourceItemToFields);
    dsAlarms = new TDataSource(this);
    // A second source over the alarm table only reads, so it is given only the fields-to-item
    // converter, the same one as the main source, and its items get the alarm handler too.
    AlarmSource = new TDBDaySource(this);
    AlarmSource->setDataSource(dsAlarms);
    connect(AlarmSource, &TDBDaySource::fieldsToItem, this, &PlannerPage::DBDaySourceFieldsToItem);

    // The stack holds Planner and MonthView; ShowSpan chooses which one is current.
    viewStack = new QStackedWidget(DayViewArea);
    viewStack->setObjectName(QStringLiteral("PlanViews"));
    Planner = new TPlannerView(viewStack);
    Planner->setObjectName(QStringLiteral("Planner"));
    Planner->setItemSource(DBDaySource);
    Planner->setAlarmSource(AlarmSource);
    MonthView = new TPlannerMonthView(viewStack);
    MonthView->setObjectName(QStringLiteral("MonthView"));
    // The month view shares DBDaySource with the week grid, so both show the same items read for
    // the same days.
    MonthView->setItemSource(DBDaySource);
    viewStack->addWidget(Planner);
    viewStack->addWidget(MonthView);
    DayViewLayout->addWidget(viewStack);
    connect(MonthView, &TPlannerMonthView::dayActivated, this,
            [this](const QDate &date) { RunCommand([&] { ShowWeekOf(date); }); });
    // The calendar marks the day selected in the month, so that another span shows it.
    connect(MonthView, &TPlannerMonthView::selectedDateChanged, this, [this](const QDate &date) {
        // Only in the month span, and only for a day of the month shown, so a greyed day of the
        // neighbouring month does not turn the calendar page.
        if (m_span != ViewSpan::Month || date.month() != MonthView->month().month())
            return;
        // Blocking the calendar keeps its selectionChanged from reaching calendarClicked and
        // reading the days again.
        const QSignalBlocker quiet(calendar);
        calendar->setSelectedDate(date);
    });

    pmnuPlannerItem = new QMenu(this);
    pmnuPlannerItem->setObjectName(QStringLiteral("pmnuPlannerItem"));
    editItemAction = pmnuPlannerItem->addAction(QStringLiteral("&Edytuj"));
    editItemAction->setObjectName(QStringLiteral("P1"));
    deleteSeriesAction = pmnuPlannerItem->addAction(QStringLiteral("Usuń &całą serię"));
    deleteSeriesAction->setObjectName(QStringLiteral("DeleteSeriesAction"));
    connect(pmnuPlannerItem, &QMenu::aboutToShow, this,
            [this] { deleteSeriesAction->setVisible(Planner->popupItem() && Planner->popupItem()->isOccurrence()); });
    pmnuPlannerGrid = new QMenu(this);
    pmnuPlannerGrid->setObjectName(QStringLiteral("pmnuPlannerGrid"));
    addItemAction = pmnuPlannerGrid->addAction(QStringLiteral("&Dodaj pozycję"));
    addItemAction->setObjectName(QStringLiteral("MenuItem1"));
    // The planner shows these menus itself: one over an item, the other over empty cells.
    Planner->setItemMenu(pmnuPlannerItem);
    Planner->setGridMenu(pmnuPlannerGrid);

    // A lambda is used here because the signal carries an argument; RunCommand still wraps the
    // call so a failure is reported and does not escape the slot.
    connect(Planner, &TPlannerView::itemDblClick, this,
            [this](TPlannerItem *item) { RunCommand([&] { PlannerItemDblClick(item); }); });
    ConnectCommand(Planner, &TPlannerView::plannerDblClick, this, &PlannerPage::PlannerPlannerDblClick);
    ConnectCommand(editItemAction, &QAction::triggered, this, &PlannerPage::editItemActionTriggered);
    ConnectCommand(addItemAction, &QAction::triggered, this, &PlannerPage::addItemActionTriggered);
    ConnectCommand(deleteSeriesAction, &QAction::triggered, this, &PlannerPage::deleteSeriesActionTriggered,
                   ReportEventFailure);
    // Any code that sets the calendar's date elsewhere blocks its signals to avoid this read.
    ConnectCommand(calendar, &QCalendarWidget::selectionChanged, this, &PlannerPage::calendarClicked);
    ConnectCommand(addTaskButton, &QPushButton::clicked, this, &PlannerPage::addTaskClicked);
    ConnectCommand(removeTaskButton, &QPushButton::clicked, this, &PlannerPage::removeTaskClicked);
    ConnectCommand(scheduleTaskButton, &QPushButton::clicked, this, &PlannerPage::scheduleTaskClicked);
    connect(taskList, &TPlannerWaitList::scheduleRequested, this,
            [this](int row) { RunCommand([&] { ScheduleTask(row); }, ReportEventFailure); });
    ConnectCommand(printPlanButton, &QPushButton::clicked, this, &PlannerPage::printPlanClicked);
    ConnectCommand(printPreviewButton, &QToolButton::clicked, this, &PlannerPage::printPreviewClicked);
    ConnectCommand(exportHtmlButton, &QPushButton::clicked, this, &PlannerPage::exportHtmlClicked);
    connect(Planner, &TPlannerView::itemAlarm, this, &PlannerPage::PlannerItemAlarm);
    // The filter lets a drop in only when the dragged data names a task still on the list (see
    // PlannerDragOver).
    Planner->setDropFilter([this](const QMimeData *data) { return PlannerDragOver(data); });
    connect(Planner, &TPlannerView::plannerDragDrop, this, &PlannerPage::PlannerDragDrop);
    Planner->setAlarmsEnabled(true);
}

namespace {

// Every button of the bar uses its text as accessible name and a minimum height of 28, matching
// the today button and the span buttons.
QToolButton *makeWeekButton(const QString &name, const QString &icon, const QString &text, const QString &hint,
                            QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon::fromTheme(icon));
    button->setText(text);
    button->setToolTip(hint);
    button->setAccessibleName(text);
    button->setAutoRaise(true);
    button->setMinimumHeight(28);
    return button;
}

// Keys that work anywhere on the planner page, but not on the other pages of the main window.
void addPageKeys(QWidget *page, const QList<QKeySequence> &keys, const std::function<void()> &command)
{
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, page);
        // WidgetWithChildrenShortcut makes the key active only while the focus is on the page or
        // one of its children.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The command is copied into the lambda, so the caller's temporary function may go; each
        // key gets its own QShortcut owned by the page.
        QObject::connect(shortcut, &QShortcut::activated, page, [command] { RunCommand(command); });
    }
}

// "1–7 marca 2027", "29 marca – 4 kwietnia 2027", "29 grudnia 2027 – 4 stycznia 2028".
QString weekRangeText(const QDate &first, const QDate &last)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    // The format follows which parts differ: a different year gives both dates in full, a
    // different month puts the year only at the end, and within one month only the first day's
    // number stands before the dash.
    if (first.year() != last.year())
        return polish.toString(first, QStringLiteral("d MMMM yyyy")) + QStringLiteral(" – ")
            + polish.toString(last, QStringLiteral("d MMMM yyyy"));
    if (first.month() != last.month())
        return polish.toString(first, QStringLiteral("d MMMM")) + QStringLiteral(" – ")
            + polish.toString(last, QStringLiteral("d MMMM yyyy"));
    return QString::number(first.day()) + QStringLiteral("–") + polish.toString(last, QStringLiteral("d MMMM yyyy"));
}

} // namespace

// The bar over the day view: the week before, today, the week after, and which days are shown.
void PlannerPage::BuildNavigation()
{
    // The bar is created here but placed above the view stack by the insertWidget at index 0
    // below.
    auto *bar = new QWidget(DayViewArea);
    bar->setObjectName(QStringLiteral("WeekNavigation"));
    previousWeekButton = makeWeekButton(QStringLiteral("PreviousWeekButton"), QStringLiteral("go-previous"),
                                        QStringLiteral("Poprzedni tydzień"),
                                        QStringLiteral("Poprzedni tydzień (Alt+Strzałka w lewo, Ctrl+PgUp)"), bar);
    todayButton = new QPushButton(QStringLiteral("Dziś"), bar);
    todayButton->setObjectName(QStringLiteral("TodayButton"));
    todayButton->setToolTip(QStringLiteral("Tydzień od dzisiejszego dnia (Ctrl+T, Alt+Home)"));
    todayButton->setMinimumHeight(28);
    nextWeekButton = makeWeekButton(QStringLiteral("NextWeekButton"), QStringLiteral("go-next"),
                                    QStringLiteral("Następny tydzień"),
                                    QStringLiteral("Następny tydzień (Alt+Strzałka w prawo, Ctrl+PgDown)"), bar);
    weekRangeLabel = new QLabel(bar);
    weekRangeLabel->setObjectName(QStringLiteral("WeekRangeLabel"));
    weekRangeLabel->setTextFormat(Qt::PlainText);
    // A long range ("29 grudnia 2027 – 4 stycznia 2028") goes on two lines rather than push the
    // span buttons out of a narrow window.
    weekRangeLabel->setWordWrap(true);
    QFont rangeFont = weekRangeLabel->font();
    rangeFont.setBold(true);
    // The range text is bold and 15% larger than the label's default font.
    rangeFont.setPointSizeF(rangeFont.pointSizeF() * 1.15);
    weekRangeLabel->setFont(rangeFont);

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    row->addWidget(previousWeekButton);
    row->addWidget(todayButton);
    row->addWidget(nextWeekButton);
    row->addSpacing(8);
    // The label's stretch pushes the span buttons, added next, to the right end of the bar.
    row->addWidget(weekRangeLabel, 1);
    // BuildSpanButtons adds to the bar's layout, so it has to run after that layout exists.
    BuildSpanButtons(bar);
    DayViewLayout->insertWidget(0, bar);
    // Made after the day view, shown above it: Tab reaches the bar first.
    setTabOrder(nextWeekButton, spanButtons->buttons().constFirst());
    setTabOrder(spanButtons->buttons().constLast(), Planner);
    // Only the view shown in the stack is visible, so Tab reaches just one of the two.
    setTabOrder(Planner, MonthView);

    ConnectCommand(previousWeekButton, &QToolButton::clicked, this, &PlannerPage::ShowPreviousWeek);
    ConnectCommand(nextWeekButton, &QToolButton::clicked, this, &PlannerPage::ShowNextWeek);
    ConnectCommand(todayButton, &QPushButton::clicked, this, &PlannerPage::ShowToday);
    addPageKeys(this, {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
                [this] { ShowPreviousWeek(); });
    addPageKeys(this, {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
                [this] { ShowNextWeek(); });
    // Home alone keeps its meaning in the grid (the first row of the day).
    addPageKeys(this, {QKeySequence(Qt::CTRL | Qt::Key_T), QKeySequence(Qt::ALT | Qt::Key_Home)},
                [this] { ShowToday(); });
    // Every reset of the source, whether from the calendar, the arrows or a refresh, brings the
    // label up to date with the days read.
    connect(DBDaySource, &TDBDaySource::itemsReset, this, &PlannerPage::updateWeekRange);
    updateWeekRange();
}

// The spans the view can show, right of the days shown; one of them is always chosen. Their
// access keys leave the page's other buttons the keys they had before ("Dodaj zadanie do listy"
// keeps D).
void PlannerPage::BuildSpanButtons(QWidget *bar)
{
    // The texts are UTF-8 because of the Polish letters; each button's group id is the int value
    // of its span, which ShowSpan uses to find the button again.
    const struct
    {
        const char *name;
        const char *text;
        const char *hint;
        ViewSpan span;
    } spans[] = {
        {"DaySpanButton", "&Jeden dzień", "Tylko wybrany dzień", ViewSpan::Day},
        {"WorkWeekSpanButton", "Tydzień &roboczy", "Od poniedziałku do piątku", ViewSpan::WorkWeek},
        {"WeekSpanButton", "&Tydzień", "Siedem dni od wybranego dnia", ViewSpan::Week},
        {"MonthSpanButton", "&Miesiąc", "Cały miesiąc", ViewSpan::Month},
    };
    spanButtons = new QButtonGroup(bar);
    spanButtons->setExclusive(true);
    auto *row = static_cast<QHBoxLayout *>(bar->layout());
    for (const auto &choice : spans) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QLatin1String(choice.name));
        button->setText(QString::fromUtf8(choice.text));
        // The access-key marker is dropped from the spoken name, e.g. "Tydzień &roboczy" becomes
        // "Tydzień roboczy".
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));
        button->setToolTip(QString::fromUtf8(choice.hint));
        button->setCheckable(true);
        // The button checked at first matches whatever span m_span holds when the bar is built.
        button->setChecked(choice.span == m_span);
        button->setAutoRaise(true);
        button->setMinimumHeight(28);
        spanButtons->addButton(button, int(choice.span));
        row->addWidget(button);
    }
    connect(spanButtons, &QButtonGroup::idClicked, this,
            [this](int id) { RunCommand([&] { ShowSpan(ViewSpan(id)); }); });
}

void PlannerPage::ShowSpan(ViewSpan span)
{
    // m_span is set first because updateStepButtons, DaysShown in showFirstDay and updateWeekRange
    // (through the reset) all read it.
    m_span = span;
    spanButtons->button(int(span))->setChecked(true);
    updateStepButtons();
    QWidget *shown = span == ViewSpan::Month ? static_cast<QWidget *>(MonthView) : Planner;
    // The focus is checked on the widget leaving the stack, and moves to the shown one only if it
    // was there.
    const bool hadFocus = viewStack->currentWidget()->hasFocus();
    viewStack->setCurrentWidget(shown);
    if (hadFocus)
        shown->setFocus();
    // The calendar's day stays the reference in every span; showFirstDay reads the range that
    // holds it.
    const QDate chosen = calendar->selectedDate();
    showFirstDay(chosen);
    if (span == ViewSpan::Month) {
        MonthView->selectDate(chosen);
        return;
    }
    // The chosen day's column is selected where the span shows it.
    const qint64 column = Planner->firstDay().daysTo(chosen);
    if (column >= 0 && column < Planner->dayCount()) {
        const TPlannerView::CellRange cells = Planner->selection();
        Planner->selectCells(int(column), cells.fromRow, cells.toRow);
    }
}

void PlannerPage::ShowWeekOf(const QDate &date)
{
    {
        const QSignalBlocker quiet(calendar);
        // The calendar is moved to the Monday of the week: dayOfWeek runs from 1 (Monday) to 7, so
        // a Wednesday (3) goes back 2 days.
        calendar->setSelectedDate(date.addDays(1 - date.dayOfWeek()));
    }
    // ShowSpan selects Monday's column; the lines below replace it with the activated day's
    // column.
    ShowSpan(ViewSpan::Week);
    const TPlannerView::CellRange cells = Planner->selection();
    // Clearing the item selection first makes the cells, not an event, what the grid shows
    // selected.
    Planner->selectItem(nullptr);
    // The activated day's column keeps the rows selected before; a Wednesday gives column 2.
    Planner->selectCells(date.dayOfWeek() - 1, cells.fromRow, cells.toRow);
    Planner->setFocus();
}

// The arrows say how far they go.
void PlannerPage::updateStepButtons()
{
    const auto texts = [this]() -> std::pair<QString, QString> {
        // WorkWeek and Week, and any other value, fall through to the week texts below.
        switch (m_span) {
        case ViewSpan::Day:
            return {QStringLiteral("Poprzedni dzień"), QStringLiteral("Następny dzień")};
        case ViewSpan::Month:
            return {QStringLiteral("Poprzedni miesiąc"), QStringLiteral("Następny miesiąc")};
        case ViewSpan::WorkWeek:
        case ViewSpan::Week:
            break;
        }
        return {QStringLiteral("Poprzedni tydzień"), QStringLiteral("Następny tydzień")};
    }();
    previousWeekButton->setText(texts.first);
    previousWeekButton->setAccessibleName(texts.first);
    previousWeekButton->setToolTip(texts.first + QStringLiteral(" (Alt+Strzałka w lewo, Ctrl+PgUp)"));
    nextWeekButton->setText(texts.second);
    nextWeekButton->setAccessibleName(texts.second);
    nextWeekButton->setToolTip(texts.second + QStringLiteral(" (Alt+Strzałka w prawo, Ctrl+PgDown)"));
    // The today button keeps its text; only its tooltip says which range "today" shows in the
    // current span.
    const QString today = m_span == ViewSpan::Day ? QStringLiteral("Dzisiejszy dzień")
        : m_span == ViewSpan::WorkWeek            ? QStringLiteral("Tydzień roboczy z dzisiejszym dniem")
        : m_span == ViewSpan::Month               ? QStringLiteral("Miesiąc z dzisiejszym dniem")
                                                  : QStringLiteral("Tydzień od dzisiejszego dnia");
    todayButton->setToolTip(today + QStringLiteral(" (Ctrl+T, Alt+Home)"));
}

void PlannerPage::updateWeekRange()
{
    // The label is built from what the source really read, not from the calendar.
    const QDate first = DBDaySource->day();
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    if (m_span == ViewSpan::Month) {
        // The source's first day may fall in the month before: e.g. for May 2027 the first week
        // starts on Monday 26 April, and six days later, 2 May, gives the month.
        const QDate month = first.addDays(6); // the first week holds the month's first day
        // standaloneMonthName gives the month name as it stands alone, without a day.
        weekRangeLabel->setText(polish.standaloneMonthName(month.month()) + QLatin1Char(' ')
                                + QString::number(month.year()));
    } else if (DBDaySource->days() == 1) {
        // A single day shows its weekday in full ahead of the date.
        weekRangeLabel->setText(polish.toString(first, QStringLiteral("dddd, d MMMM yyyy")));
    } else {
        // Several days: the last one is first plus days − 1, e.g. 29 March and 5 days give 29
        // March to 2 April.
        weekRangeLabel->setText(weekRangeText(first, first.addDays(DBDaySource->days() - 1)));
    }
}

void PlannerPage::CreateAlarmHandler()
{
    // Items read afterwards take this handler in DBDaySourceFieldsToItem, so it should exist
    // before CreatePlannerModule opens the plan.
    AlarmHandler = new TPlannerAlarmHandler(this);
}

void PlannerPage::CreatePlannerModule()
{
    // The module's tables become the data sets behind the three data sources.
    m_dmfPlanner = new TdmfPlanner(this);
    dsPlan->setDataSet(m_dmfPlanner->tblPlan);
    dsAlarms->setDataSet(m_dmfPlanner->tblAlarms);
    // Without recurrence tables the series data sets stay unset and only single events are read.
    if (m_dmfPlanner->HasRecurrence()) {
        DBDaySource->setSeriesDataSets(m_dmfPlanner->tblSeries, m_dmfPlanner->tblSeriesEvent,
                                       m_dmfPlanner->tblSeriesRule);
        // Today's occurrences ring while another week is shown, too.
        AlarmSource->setSeriesDataSets(m_dmfPlanner->tblSeries, m_dmfPlanner->tblSeriesEvent,
                                       m_dmfPlanner->tblSeriesRule);
    } else {
        qCInfo(lcPlanner) << "The planner database has no table PLAN_RECURRENCE: no recurring events until "
                             "db/upgrade-databases.sh adds it";
    }
    DBDaySource->giveWindow();
    // The plan opens only after the series tables are given, so its first read already includes
    // occurrences.
    OpenIfClosed(dsPlan);
    dsZadania->setDataSet(m_dmfPlanner->Zlista);
    OpenIfClosed(dsZadania);
    // Publishing starts last, once the plan and the task list are open.
    m_calendarCommands->StartPublishing();
}

void PlannerPage::ShowToday()
{
    // The current span decides, through DaysShown, which range around today is shown.
    showFirstDay(QDate::currentDate());
}

// The month view steps from its month: its selected day may be one of the month around.
void PlannerPage::ShowPreviousWeek()
{
    // The stepped day goes through showFirstDay, so the calendar selects it and the source reads
    // the span that holds it.
    showFirstDay(SpanStep(m_span, m_span == ViewSpan::Month ? MonthView->month() : calendar->selectedDate(), -1));
}

void PlannerPage::ShowNextWeek()
{
    // Same as ShowPreviousWeek, one span forward.
    showFirstDay(SpanStep(m_span, m_span == ViewSpan::Month ? MonthView->month() : calendar->selectedDate(), 1));
}

// The calendar shows the day and its month; the view shows the span that holds it. The calendar
// does not signal a date it already has, so the view is set here as well (without a second read).
void PlannerPage::showFirstDay(const QDate &day)
{
    {
        const QSignalBlocker quiet(calendar);
        calendar->setSelectedDate(day);
        // setCurrentPage turns the calendar's page to the day's month even when the date was
        // already selected.
        calendar->setCurrentPage(day.year(), day.month());
    }
    const ShownDays shown = DaysShown(m_span, calendar->selectedDate());
    // The number of days is set before the first day, so the day is read with the span's length
    // already in place.
    DBDaySource->setDays(shown.days);
    DBDaySource->showOpenedDay(shown.first);
}

void PlannerPage::calendarClicked()
{
    // Runs from the calendar's own selection signal; it differs from showFirstDay by calling
    // setDay rather than showOpenedDay.
    const ShownDays shown = DaysShown(m_span, calendar->selectedDate());
    DBDaySource->setDays(shown.days);
    DBDaySource->setDay(shown.first);
}

void PlannerPage::AddPlannerItem()
{
    // Stored only by the dialog's "Zapisz": an abandoned event never reaches the table, so
    // "Anuluj" leaves nothing behind even when the database cannot be reached.
    TPlannerItem *item = Planner->newItemAtSelection();
    // The dialog is parented to the window, which owns it.
    auto *dialog = new TEventDialog(window());
    dialog->SetMode(TEventDialog::Mode::New);
    dialog->SetItem(item);
    dialog->SetAlarmHandler(AlarmHandler);
    TEventDialog::Result result = TEventDialog::Result::Cancelled;
    try {
        result = dialog->ShowModal();
    } catch (...) {
        // A dialog that throws leaves no half-made event on view; the contains check avoids
        // deleting an item the source no longer holds, and the exception goes on to RunCommand.
        if (DBDaySource->contains(item))
            Planner->deleteItem(item);
        throw;
    }
    // Still shown unless the days were read again meanwhile (a series stored by the dialog).
    if (result != TEventDialog::Result::Saved && DBDaySource->contains(item))
        Planner->deleteItem(item);
}

void PlannerPage::EditPlannerItem(TPlannerItem *item)
{
    // All occurrences is the scope for single events and when the user picks the whole series.
    TEventDialog::Scope scope = TEventDialog::Scope::AllOccurrences;
    if (item && item->isOccurrence()) {
        const QLocale polish(QLocale::Polish, QLocale::Poland);
        switch (AskChoice(QStringLiteral("Wydarzenie „%1” powtarza się. Zmienić tylko wystąpienie z dnia %2 "
                                         "czy całą serię?")
                              .arg(item->Subject, polish.toString(item->Start.date(), QStringLiteral("d MMMM yyyy"))),
                          QStringLiteral("Tylko to wystąpienie"), QStringLiteral("Całą serię"))) {
        // Yes is "Tylko to wystąpienie", No is "Całą serię"; anything else (closing the question)
        // leaves without opening the dialog.
        case QMessageBox::Yes:
            scope = TEventDialog::Scope::ThisOccurrence;
            break;
        case QMessageBox::No:
            break;
        default:
            return;
        }
    }
    auto *dialog = new TEventDialog(window());
    dialog->SetMode(TEventDialog::Mode::Edit);
    dialog->SetScope(scope);
    dialog->SetItem(item);
    dialog->SetAlarmHandler(AlarmHandler);
    // Ctrl+Z takes back only what the view itself changed: after the dialog changed an event its
    // steps could put back times or rows older than that change.
    if (dialog->ShowModal() == TEventDialog::Result::Saved)
        Planner->clearUndo();
}

void PlannerPage::PlannerItemDblClick(TPlannerItem *item)
{
    // Double-clicking an event edits it the way the Edit menu entry does.
    EditPlannerItem(item);
}

void PlannerPage::PlannerPlannerDblClick()
{
    // Double-clicking empty cells starts a new event at the selection.
    AddPlannerItem();
}

void PlannerPage::editItemActionTriggered()
{
    EditPlannerItem(Planner->popupItem());
}

// Every occurrence of the series goes, after the user agreed; the days are read again.
void PlannerPage::DeleteSeries(TPlannerItem *item)
{
    // Nothing happens for no item or a single event; the menu hides the action then anyway.
    if (!item || !item->isOccurrence())
        return;
    if (!AskYesNo(QStringLiteral("Usunąć wszystkie wystąpienia wydarzenia „%1”?").arg(item->Subject)))
        return;
    // The planner itself deletes the whole series and reads the days again.
    Planner->deleteSeries(item);
}

void PlannerPage::deleteSeriesActionTriggered()
{
    DeleteSeries(Planner->popupItem());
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
    // Set after the shared converter, so these two values hold whatever the converter wrote.
    item->Alarm.Handler = AlarmHandler;
    item->Alarm.NotifyType = TNotifyType::Message;
}

void PlannerPage::PlannerItemAlarm(TPlannerItem *)
{
    // An alarm only plays the system sound here; the item is not used.
    CurrentPlatform().playSystemSound();
}

// ---- task list ----

void PlannerPage::FillTaskList()
{
    // The walk only appends from the first record to the end and moves the data set's current
    // record; callers clear the list first where needed.
    TDataSet *tasks = dsZadania->dataSet();
    for (tasks->first(); !tasks->eof(); tasks->next())
        taskList->addTask(tasks->value(QStringLiteral("opis")).toString(), tasks->value(QStringLiteral("ROW_ID")));
}

void PlannerPage::WatchOthersChanges(TLiveChanges *planner)
{
    // The live view is made once and reused by later calls.
    if (!m_liveView)
        m_liveView = new TLiveView(this);
    // Another desk's change of the PLAN table re-reads the shown days; one of LIST rebuilds the
    // task list.
    m_liveView->watch(planner, {QStringLiteral("PLAN")}, [this] { DBDaySource->refresh(); });
    m_liveView->watch(planner, {QStringLiteral("LIST")}, [this] { RefreshTaskList(); });
}

void PlannerPage::RefreshTaskList()
{
    TDataSet *tasks = dsZadania->dataSet();
    // With no data set, a closed one, or a failed refresh, the list stays as it was.
    if (!tasks || !tasks->isActive() || !tasks->refresh())
        return;
    QList<TPlannerWaitList::Task> shown;
    for (int row = 0; row < tasks->recordCount(); ++row)
        shown.append(
            {tasks->valueAt(row, QStringLiteral("opis")).toString(), tasks->valueAt(row, QStringLiteral("ROW_ID"))});
    // The list is replaced as a whole by the rows the refresh read, in data set order.
    taskList->setTasks(shown);
}

void PlannerPage::ReloadFromDatabase()
{
    DBDaySource->reload();
    if (TDataSet *tasks = dsZadania->dataSet()) {
        // Closing and opening re-reads the tasks; the widget is cleared because FillTaskList only
        // appends.
        tasks->close();
        tasks->open();
        taskList->clear();
        FillTaskList();
    }
}

void PlannerPage::CreateAddTaskWindow()
{
    m_addTaskWindow = new TForm4(window());
    // The window must exist before addTaskClicked shows it; each entered text becomes a task
    // through AddTask.
    connect(m_addTaskWindow, &TForm4::taskEntered, this, &PlannerPage::AddTask);
}

void PlannerPage::AddTask(const QString &text)
{
    TDataSet *tasks = dsZadania->dataSet();
    OpenIfClosed(dsZadania);
    // A new row is started, given its text and stored; if storing throws, the list gets nothing.
    TPendingRow row(*tasks, TPendingRow::Start::NewRow);
    tasks->setValue(QStringLiteral("opis"), text);
    row.store();
    // ROW_ID is read after storing, so the list keeps the key the stored row received.
    taskList->addTask(text, tasks->value(QStringLiteral("ROW_ID")));
}

void PlannerPage::RemoveTask(int row)
{
    const QVariant key = taskList->taskKey(row);
    TDataSet *tasks = dsZadania->dataSet();
    // The database row goes only if the task has a key and the row is still found; the list row
    // goes in every case.
    if (key.isValid() && tasks->locate(QStringLiteral("ROW_ID"), key))
        tasks->remove();
    taskList->removeTask(row);
}

void PlannerPage::MoveTaskToDayView(int row, const QDateTime &start)
{
    const QVariant key = taskList->taskKey(row);
    const QStringList notes = TDBDaySource::notesFromText(taskList->taskText(row));
    // The new event lasts one grid row from the chosen start.
    const QDateTime end = WallClock::shifted(start, 0, WeekLayout::MinutesPerRow);
    TPlannerItem *item = nullptr;
    try {
        // The task's row goes and the event's row comes in one transaction: both or neither, and
        // a task that another desktop planned or removed meanwhile is not planned a second time.
        Transaction transaction(m_dmfPlanner->tblPlan->connectionName());
        // TakeTask failing means the task is gone from the table; the list drops it and nothing is
        // committed.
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
    // The new event is selected and the task leaves the list only after the commit succeeded.
    Planner->selectItem(item);
    taskList->removeTask(row);
    forgetTaskRow(key);
}

// The task list's own copy of a row deleted by MoveTaskToDayView leaves it as well.
void PlannerPage::forgetTaskRow(const QVariant &key)
{
    TDataSet *tasks = dsZadania->dataSet();
    try {
        // The located row is refreshed so the data set's copy learns the task was taken.
        if (key.isValid() && tasks->locate(QStringLiteral("ROW_ID"), key))
            tasks->refreshRow();
    } catch (const std::exception &) {
        // A copy left behind is shown nowhere: the task list widget no longer holds the task.
    }
}

void PlannerPage::addTaskClicked()
{
    // Showing, raising and activating brings an already open window to the front as well.
    m_addTaskWindow->show();
    m_addTaskWindow->raise();
    m_addTaskWindow->activateWindow();
}

void PlannerPage::removeTaskClicked()
{
    const int row = taskList->selectedTask();
    // -1 means no task selected, and the click does nothing.
    if (row >= 0)
        RemoveTask(row);
}

void PlannerPage::ScheduleTask(int row)
{
    // The task starts at the start of the cells selected in the grid.
    MoveTaskToDayView(row, Planner->selectionStart());
}

void PlannerPage::scheduleTaskClicked()
{
    const int row = taskList->selectedTask();
    if (row < 0) {
        ShowInfo(QStringLiteral("Zaznacz zadanie na liście zadań, a w terminarzu komórkę, w której ma się zacząć, "
                                "i wybierz „Zaplanuj zadanie” jeszcze raz."));
        return;
    }
    // Scheduled the same way as Enter on the list and a drop, with the same failure report.
    RunCommand([&] { ScheduleTask(row); }, ReportEventFailure);
}

bool PlannerPage::PlannerDragOver(const QMimeData *data) const
{
    // taskRow gives -1 when the data names no task or one no longer on the list, which refuses the
    // drop.
    return taskList->taskRow(TPlannerWaitList::draggedTaskKey(data)) >= 0;
}

void PlannerPage::PlannerDragDrop(const QMimeData *data, const QDateTime &cellStart)
{
    // The row is looked up again at drop time, since the list may have changed during the drag.
    const int row = taskList->taskRow(TPlannerWaitList::draggedTaskKey(data));
    if (row >= 0)
        RunCommand([&] { MoveTaskToDayView(row, cellStart); }, ReportEventFailure);
}

// ---- printing and export ----

namespace {

// Shared by printing and preview, so both lay out A4 landscape the same way.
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
    // An exception here reaches RunCommand, which reports it; nothing is painted.
    if (!painter.begin(&printer))
        throw std::runtime_error("Nie można rozpocząć drukowania: drukarka lub plik wydruku jest niedostępny.");
    // The painter's origin is the corner of the printable area, so the rectangle starts at 0,0
    // with the paint rectangle's size in printer pixels.
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    // The current span decides whether the month or the shown days are printed.
    if (m_span == ViewSpan::Month)
        MonthView->renderMonth(painter, page);
    else
        Planner->renderWeek(painter, page);
    painter.end();
}

void PlannerPage::printPlanClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    // A cancelled print dialog returns before anything is painted.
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
    GivePreviewKeyboardAccess(&preview);
    FitPreviewToScreen(&preview);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { RunCommand([&] { PrintPlan(*target); }); });
    preview.exec();
}

namespace {

QString writeFailureText(QFileDevice::FileError error)
{
    // Errors not listed fall to the general text that the file cannot be made there.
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
    // The export lists whole-day events among the hours, as it always has.
    static const std::vector<std::unique_ptr<TPlannerItem>> none;
    const WeekLayout week(Planner->firstDay(), Planner->dayCount(),
                          Planner->itemSource() ? Planner->itemSource()->items() : none);
    // The week is laid out from the days the grid shows and written as HTML in one step; only the
    // error code comes back.
    const QFileDevice::FileError error = WriteWeekHtml(path, WeekHtml(week, Planner->title()));
    if (error == QFileDevice::NoError) {
        qCInfo(lcPlanner).noquote() << "The week was written to" << path;
        // true tells exportHtmlClicked to open the file; false follows the error already shown.
        return true;
    }
    qCWarning(lcPlanner).noquote() << "The week could not be written to" << path << "(error" << error << ")";
    ShowError(QStringLiteral("Nie można zapisać planu do pliku „%1”: %2.").arg(path, writeFailureText(error)));
    return false;
}

void PlannerPage::exportHtmlClicked()
{
    // The file is written to the process's current directory under a fixed name.
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("test.htm"));
    if (!ExportHtml(path))
        return;
    const DocumentOpening opening = CurrentPlatform().openDocument(path, window());
    QString reason;
    // No program gives a reason naming the file type, a failed opening gives the platform's error
    // text; any other result that is not Opened warns without a reason.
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
