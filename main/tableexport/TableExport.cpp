/*
 * Exports a table of rows to a CSV or ODS file that the user picks. ExportTable proposes the
 * table's title as the file name in the documents folder, runs the writer for the chosen format
 * and reports either where the file went or the exchange error. AddTableExportActions adds two
 * menu commands that build the table only when one is triggered. AddTableExportMenu puts those
 * commands in a view's context menu and gets the table from TableOfView, which keeps the visible
 * columns in on-screen order.
 */
#include "TableExport.h"

#include "ErrorDisplay.h"
#include "ExchangeError.h"
#include "Messages.h"
#include "TableData.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QStandardPaths>
#include <QTableView>

namespace {

// simplified() trims the title and collapses runs of whitespace, then each character listed in
// forbidden becomes '_'. For example, "Umowy: 2/3" gives "Umowy_ 2_3". A title that is empty or
// only whitespace falls back to "lista".
QString fileNameOf(const QString &title)
{
    QString name = title.simplified();
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name) {
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    }
    return name.isEmpty() ? QStringLiteral("lista") : name;
}

} // namespace

bool ExportTable(QWidget *parent, const TableData &table, TableFormat format)
{
    const bool csv = format == TableFormat::Csv;
    const QString suffix = csv ? QStringLiteral("csv") : QStringLiteral("ods");
    const QString start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath(fileNameOf(table.title) + QLatin1Char('.') + suffix);
    QString path = Presenter().chooseSaveFile(
        parent, csv ? QStringLiteral("Eksportuj do CSV") : QStringLiteral("Eksportuj do arkusza ODS"), start,
        csv ? QStringLiteral("Plik CSV dla Excela i LibreOffice (*.csv)")
            : QStringLiteral("Arkusz OpenDocument (*.ods)"));
    // An empty path means the user cancelled the dialog, so the function returns false without
    // showing a message.
    if (path.isEmpty())
        return false;
    // A name typed without an extension gets the format's suffix, so "raport" becomes
    // "raport.csv". A name that has any other extension, such as "raport.txt", is kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    try {
        // Only ExchangeError is caught here; any other exception passes on to the caller.
        csv ? WriteCsvFile(table, path) : WriteOdsFile(table, path);
    } catch (const ExchangeError &error) {
        ShowError(error.message());
        return false;
    }
    // %L2 prints the row count with the locale's digit grouping, and the path is shown with the
    // platform's separators.
    ShowInfo(QStringLiteral("Zapisano listę „%1” (wiersze: %L2) w pliku „%3”.")
                 .arg(table.title)
                 .arg(table.rows.size())
                 .arg(QDir::toNativeSeparators(path)));
    return true;
}

void AddTableExportActions(QMenu *menu, QWidget *parent, const std::function<TableData()> &table)
{
    QAction *csv = menu->addAction(QIcon::fromTheme(QStringLiteral("text-csv")), QStringLiteral("Eksportuj do &CSV…"));
    csv->setObjectName(QStringLiteral("ExportCsvAction"));
    QAction *ods = menu->addAction(QIcon::fromTheme(QStringLiteral("x-office-spreadsheet")),
                                   QStringLiteral("Eksportuj do &arkusza ODS…"));
    ods->setObjectName(QStringLiteral("ExportOdsAction"));
    // Each lambda keeps its own copy of the table function and calls it on every trigger, so the
    // export writes the table's contents at that moment.
    ConnectCommand(csv, &QAction::triggered, parent,
                   [parent, table] { ExportTable(parent, table(), TableFormat::Csv); });
    ConnectCommand(ods, &QAction::triggered, parent,
                   [parent, table] { ExportTable(parent, table(), TableFormat::Ods); });
}

TableData TableOfView(const QTableView &view, const QString &title)
{
    QList<int> columns;
    const QHeaderView *header = view.horizontalHeader();
    // The loop walks visual positions and maps each one to its logical column, so the export
    // follows the user's column order and skips hidden sections.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    // The view's model is dereferenced, so the view must have a model when an export is triggered.
    return TableFromModel(*view.model(), title, columns);
}

void AddTableExportMenu(QTableView *view, const QString &title)
{
    AddTableExportMenu(view, [title] { return title; });
}

void AddTableExportMenu(QTableView *view, const std::function<QString()> &title)
{
    // The menu is a child of the view, so the menu and its connection are deleted with the view
    // that the lambdas capture.
    auto *menu = new QMenu(view);
    menu->setObjectName(QStringLiteral("TableExportMenu"));
    // The view's top-level window is the parent for the save dialog and the messages.
    AddTableExportActions(menu, view->window(), [view, title] { return TableOfView(*view, title()); });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // customContextMenuRequested gives the position in viewport coordinates, so it is mapped from
    // the viewport to global coordinates for popup.
    QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                     [view, menu](const QPoint &at) { menu->popup(view->viewport()->mapToGlobal(at)); });
}
