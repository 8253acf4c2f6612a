/*
 * Builds the planner page's calendar buttons into its left column and carries out what they start.
 * They export the whole planner to an iCalendar file, import one through a dialog with progress
 * and cancellation, and hand the shown week as a table to the spreadsheet actions. The import runs
 * on a cloned database connection that exists only for the call. Afterwards the page is reloaded
 * and any published calendar is told to update. StartPublishing creates that published calendar
 * only when the configuration names a path, and ties its updates to posts and deletes on the
 * planner's two data sets.
 */
#include "CalendarCommands.h"

#include "Buttons.h"
#include "CalendarExchange.h"
#include "CalendarImportDialog.h"
#include "DataSet.h"
#include "Database.h"
#include "DatabaseModule.h"
#include "ErrorDisplay.h"
#include "ExchangeError.h"
#include "ItemSource.h"
#include "Messages.h"
#include "PlannerModule.h"
#include "PlannerPage.h"
#include "PublishedCalendar.h"
#include "PublishedCalendarSetting.h"
#include "TableExport.h"
#include "WaitList.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// A connection of its own for the import's transaction, so that the page's lists on the
// planner connection are not drawn into it; closed and removed when done.
class ImportConnection
{
public:
    // Clones the planner connection's settings under Name and opens it. On failure the local
    // handle is dropped before removeDatabase, because Qt warns while a QSqlDatabase for the
    // connection is still alive. The error is then rethrown as DbError, which ImportCalendar
    // reports.
    ImportConnection()
    {
        QSqlDatabase copy = QSqlDatabase::cloneDatabase(QString::fromLatin1(TdmfDB::PlannerConnection), Name);
        if (!copy.open()) {
            const QSqlError error = copy.lastError();
            copy = QSqlDatabase();
            QSqlDatabase::removeDatabase(Name);
            throw DbError(error);
        }
    }
    // Looks the connection up without opening it (the false argument) and closes it. The temporary
    // handle is gone by the next statement, so removeDatabase finds no copy in use.
    ~ImportConnection()
    {
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }
    // Not copyable: two owners would each remove the one named connection.
    ImportConnection(const ImportConnection &) = delete;
    ImportConnection &operator=(const ImportConnection &) = delete;

    // One fixed name, so only one import connection can exist at a time; ImportCalendarFile is
    // given this name to find it.
    static inline const QString Name = QStringLiteral("plannerImport");
};

// Appends the suffix only when the path has none: "plan" becomes "plan.ics", while "plan.txt" is
// kept as typed.
QString withSuffix(const QString &path, const QString &suffix)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

} // namespace

PlannerCalendarCommands::PlannerCalendarCommands(PlannerPage *page, QWidget *leftColumn, QPushButton *exportHtmlButton)
    : QObject(page), m_page(page)
{
    m_exportButton = MakeButton(QStringLiteral("ExportICalendarButton"), QStringLiteral("Eksportuj do iCalendar"),
                                QStringLiteral("x-office-calendar"), leftColumn);
    m_exportButton->setToolTip(QStringLiteral("Zapisz cały terminarz i listę zadań w pliku .ics dla telefonu, "
                                              "Thunderbirda, Kalendarza Google albo Outlooka"));
    m_importButton = new QToolButton(leftColumn);
    m_importButton->setObjectName(QStringLiteral("ImportICalendarButton"));
    m_importButton->setIcon(
        QIcon::fromTheme(QStringLiteral("document-import"), QIcon::fromTheme(QStringLiteral("document-open"))));
    m_importButton->setText(QStringLiteral("Importuj z iCalendar"));
    m_importButton->setToolTip(QStringLiteral("Importuj z iCalendar: dodaj do terminarza wydarzenia z pliku .ics "
                                              "innego kalendarza"));
    m_importButton->setMinimumHeight(ButtonHeight);
    // The export button takes the stretch, and the import tool button keeps its natural width.
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(m_exportButton, 1);
    row->addWidget(m_importButton);
    // Relies on the column's layout being a QBoxLayout that holds exportHtmlButton; html is that
    // button's index before anything moves.
    auto *column = qobject_cast<QBoxLayout *>(leftColumn->layout());
    const int html = column->indexOf(exportHtmlButton);
    column->insertLayout(html + 1, row);

    m_weekSheetButton = new QToolButton(leftColumn);
    m_weekSheetButton->setObjectName(QStringLiteral("WeekSheetButton"));
    m_weekSheetButton->setIcon(QIcon::fromTheme(QStringLiteral("x-office-spreadsheet")));
    m_weekSheetButton->setText(QStringLiteral("Tydzień do arkusza"));
    m_weekSheetButton->setToolTip(QStringLiteral("Tydzień do arkusza: zapisz widoczne dni w pliku CSV albo ODS"));
    // A click opens the menu at once; the button has no action of its own.
    m_weekSheetButton->setPopupMode(QToolButton::InstantPopup);
    m_weekSheetButton->setMinimumHeight(ButtonHeight);
    auto *weekMenu = new QMenu(m_weekSheetButton);
    // Passing WeekTable as a callable rather than a finished table lets the actions build it when
    // they need it.
    AddTableExportActions(weekMenu, page->window(), [this] { return WeekTable(); });
    m_weekSheetButton->setMenu(weekMenu);
    auto *htmlRow = new QHBoxLayout;
    htmlRow->setSpacing(2);
    // The HTML button leaves the column, so the iCalendar row slides up to index html. Inserting
    // htmlRow at html then pushes that row back to html + 1, directly below the HTML row.
    column->removeWidget(exportHtmlButton);
    htmlRow->addWidget(exportHtmlButton, 1);
    htmlRow->addWidget(m_weekSheetButton);
    column->insertLayout(html, htmlRow);
    // Tab in reading order: the row of the HTML export, then the row of the iCalendar buttons.
    QWidget::setTabOrder(exportHtmlButton, m_weekSheetButton);
    QWidget::setTabOrder(m_weekSheetButton, m_exportButton);
    QWidget::setTabOrder(m_exportButton, m_importButton);
    ConnectCommand(m_exportButton, &QPushButton::clicked, this, &PlannerCalendarCommands::exportClicked);
    ConnectCommand(m_importButton, &QToolButton::clicked, this, &PlannerCalendarCommands::importClicked);
}

// Writes through the planner connection itself. The summary's event and task counts go into the
// message with locale digit grouping (%L). Only ExchangeError is caught here; other exceptions
// pass to the caller.
bool PlannerCalendarCommands::ExportCalendar(const QString &path)
{
    try {
        const CalendarExportSummary written = ExportCalendarFile(QString::fromLatin1(TdmfDB::PlannerConnection), path);
        ShowInfo(QStringLiteral("Zapisano terminarz w pliku „%1” (wydarzenia: %L2, zadania: %L3).")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(written.events)
                     .arg(written.tasks));
        return true;
    } catch (const ExchangeError &error) {
        ShowError(error.message());
        return false;
    }
}

void PlannerCalendarCommands::exportClicked()
{
    // The save dialog proposes terminarz.ics in the user's documents folder.
    const QString start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath(QStringLiteral("terminarz.ics"));
    const QString path
        = Presenter().chooseSaveFile(m_page->window(), QStringLiteral("Eksportuj terminarz do iCalendar"), start,
                                     QStringLiteral("Kalendarz iCalendar (*.ics)"));
    // An empty path is taken as no choice. A name typed without an extension gets .ics.
    if (!path.isEmpty())
        ExportCalendar(withSuffix(path, QStringLiteral("ics")));
}

// The dialog's range starts at 0 to 1000 until the first report replaces the maximum with the
// import's real total.
bool PlannerCalendarCommands::ImportCalendar(const QString &path, const RecurrenceWindow &window)
{
    QProgressDialog progress(QStringLiteral("Importowanie kalendarza z pliku „%1”…").arg(QFileInfo(path).fileName()),
                             QStringLiteral("Anuluj"), 0, 1000, m_page->window());
    progress.setObjectName(QStringLiteral("CalendarImportProgress"));
    progress.setWindowTitle(QStringLiteral("Importuj z iCalendar"));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only when the import takes longer than half a second.
    progress.setMinimumDuration(500);
    // It neither closes nor resets itself on reaching the maximum. Each outcome below closes it
    // explicitly.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Called by the import with its progress. The modal dialog's setValue also processes events,
    // so Anuluj can be clicked meanwhile. Returning false after a cancel asks the import to stop,
    // which the catch below expects as ExchangeCancelled.
    const ProgressCallback report = [&progress](qint64 done, qint64 total) {
        progress.setMaximum(int(total));
        progress.setValue(int(done));
        return !progress.wasCanceled();
    };
    try {
        CalendarImportSummary summary;
        {
            ImportConnection connection;
            summary = ImportCalendarFile(ImportConnection::Name, path, window, report);
        }
        progress.close();
        // Only a finished import reloads the page. A cancel tells the user the planner is left
        // unchanged.
        showChanges();
        ShowInfo(DescribeImport(path, summary));
        return true;
    } catch (const ExchangeCancelled &) {
        progress.close();
        ShowInfo(QStringLiteral("Import przerwano. Terminarz pozostał bez zmian."));
    } catch (const ExchangeError &error) {
        progress.close();
        ShowError(error.message());
    } catch (const DbError &error) {
        progress.close();
        ShowError(QStringLiteral("Nie zaimportowano niczego z pliku „%1”: nie można połączyć się z bazą terminarza: %2")
                      .arg(QDir::toNativeSeparators(path), error.message()));
    }
    return false;
}

// The import starts only when the dialog is accepted. Its Importuj button is enabled only with a
// file path and a range whose start is not after its end.
void PlannerCalendarCommands::importClicked()
{
    CalendarImportDialog dialog(m_page->window());
    if (dialog.exec() == QDialog::Accepted)
        ImportCalendar(dialog.filePath(), dialog.recurrenceWindow());
}

// The day view and the task list read what the import stored.
void PlannerCalendarCommands::showChanges()
{
    m_page->ReloadFromDatabase();
    // Called directly because the import writes through its own connection, not through the data
    // sets whose afterPost and afterDelete StartPublishing watches.
    if (m_published)
        m_published->scheduleUpdate();
}

TableData PlannerCalendarCommands::WeekTable() const
{
    const TDBDaySource *source = m_page->DBDaySource;
    std::vector<const TPlannerItem *> items;
    for (const auto &item : source->items())
        items.push_back(item.get());
    // stable_sort keeps the source's own order among items with the same start.
    std::stable_sort(items.begin(), items.end(),
                     [](const TPlannerItem *a, const TPlannerItem *b) { return a->Start < b->Start; });
    TableData table;
    // The title spans the first day through first + days − 1: seven days from day d give d to d +
    // 6.
    const QDate first = source->day();
    table.title = QStringLiteral("Terminarz %1–%2")
                      .arg(first.toString(QStringLiteral("dd.MM.yyyy")),
                           first.addDays(source->days() - 1).toString(QStringLiteral("dd.MM.yyyy")));
    table.headers = QStringList{QStringLiteral("Dzień"),   QStringLiteral("Początek"),
                                QStringLiteral("Koniec"),  QStringLiteral("Temat"),
                                QStringLiteral("Notatki"), QStringLiteral("Przypomnienie (minut przed)")};
    for (const TPlannerItem *item : items) {
        const QTime lead = item->Alarm.TimeBefore;
        // Each row holds the start date, the start, the end, the subject, the notes joined by
        // newlines, and the alarm lead in minutes. The lead is a null QVariant when the alarm is
        // inactive. A lead of 01:30 gives 90, and its seconds are dropped.
        table.rows << QVariantList{item->Start.date(),
                                   item->Start,
                                   item->End,
                                   item->Subject,
                                   item->Notes.join(QLatin1Char('\n')),
                                   item->Alarm.Active ? QVariant(lead.hour() * 60 + lead.minute()) : QVariant()};
    }
    return table;
}

void PlannerCalendarCommands::StartPublishing()
{
    const QString path = PublishedCalendarSetting::Path(GetIniFileName());
    // Nothing happens without a configured path or before the page's planner module exists.
    if (path.isEmpty() || !m_page->planner())
        return;
    // Parented to this object, so it is deleted with the commands.
    m_published = new PublishedCalendar(QString::fromLatin1(TdmfDB::PlannerConnection), path, this);
    // A post or delete on either tblPlan or Zlista schedules a rewrite.
    for (TDataSet *data : {m_page->planner()->tblPlan, m_page->planner()->Zlista}) {
        connect(data, &TDataSet::afterPost, m_published, &PublishedCalendar::scheduleUpdate);
        connect(data, &TDataSet::afterDelete, m_published, &PublishedCalendar::scheduleUpdate);
    }
    // Failures reach the user as warnings, not as errors.
    connect(m_published, &PublishedCalendar::failed, this, [](const QString &message) { ShowWarning(message); });
    // Once at start, so that the file is there and holds what other stations changed meanwhile.
    m_published->scheduleUpdate();
}
