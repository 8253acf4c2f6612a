#pragma once

#include "CalendarData.h"
#include "TableData.h"

#include <QObject>

class PlannerPage;
class PublishedCalendar;
class QPushButton;
class QToolButton;

// The planner page's exchange with other calendar programs: the buttons "Eksportuj do
// iCalendar" and "Importuj z iCalendar" beside the HTML export, and the published calendar
// that the configuration may name, rewritten after every change of the planner.
class PlannerCalendarCommands : public QObject
{
    Q_OBJECT
public:
    // Puts its buttons into the page's left column: the week to a spreadsheet beside "Eksportuj
    // do HTML", the iCalendar export and import in a row under it.
    PlannerCalendarCommands(PlannerPage *page, QWidget *leftColumn, QPushButton *exportHtmlButton);

    // The seven days shown as a list: day, start, end, subject, notes, the alarm's lead time.
    TableData WeekTable() const;

    // The whole planner (every event and task) into the file; false after saying why.
    bool ExportCalendar(const QString &path);
    // The file's events and tasks into the planner, showing progress when it takes a while;
    // the day view and the task list show the result. False after saying why (or when the
    // user stopped it; nothing changed then).
    bool ImportCalendar(const QString &path, const RecurrenceWindow &window);

    // Starts keeping the published calendar, when the configuration names one (once the
    // planner's data module exists).
    void StartPublishing();
    PublishedCalendar *publishedCalendar() const { return m_published; }

public slots:
    void exportClicked();
    void importClicked();

private:
    void showChanges();

    PlannerPage *m_page;
    PublishedCalendar *m_published = nullptr;
    QPushButton *m_exportButton; // "Eksportuj do iCalendar", object ExportICalendarButton
    // "Importuj z iCalendar" beside it, as "Podgląd" is beside "Drukuj plan"; object ImportICalendarButton
    QToolButton *m_importButton;
    QToolButton *m_weekSheetButton; // beside "Eksportuj do HTML": the week to a spreadsheet, object WeekSheetButton
};
