// Printing a register list of 30 pages to PDF with the list renderer, against its floor: a bare
// QPdfWriter and QPainter drawing the same framed cells and texts on the same pages.
#include "../PairedRuns.h"
#include "ReportRenderer.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

constexpr int kPages = 30;

TReportTable employeesList()
{
    TReportTable table;
    table.title = QStringLiteral("Lista pracowników");
    // The widths add up to 12 + 55 + 45 + 30 + 48 = 190 mm, which is the A4 width of 210 mm less
    // the two 10 mm side margins.
    table.columns = {{QStringLiteral("Lp."), 12, Qt::AlignCenter},
                     {QStringLiteral("Nazwisko i imię"), 55, Qt::AlignLeft | Qt::AlignVCenter},
                     {QStringLiteral("Stanowisko"), 45, Qt::AlignLeft | Qt::AlignVCenter},
                     {QStringLiteral("Telefon"), 30, Qt::AlignCenter},
                     {QStringLiteral("Data zatrudnienia"), 48, Qt::AlignCenter}};
    // The usable height is 297 mm less 10 mm top and bottom margins. With a row height of 7 mm,
    // for example, 277 / 7 gives 39 rows per page, and the loop makes 30 × 39 − 3 = 1167 rows.
    const int rowsPerPage = int((297 - 20) / table.rowHeight);
    for (int i = 1; i <= kPages * rowsPerPage - 3; ++i)
        table.rows.append({QString::number(i), QStringLiteral("Żółkiewski-Wąsowicz Łukasz %1").arg(i),
                           QStringLiteral("Specjalista ds. kadr i płac"),
                           QStringLiteral("+48 22 555 %1").arg(i % 1000, 3, 10, QLatin1Char('0')),
                           QStringLiteral("2019-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))});
    return table;
}

// The same pages drawn directly: one framed cell and one text per value, no layout of its own.
void drawBare(const TReportTable &table, const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter painter(&writer);
    // resolution() is in dots per inch, and 25.4 mm make an inch, so this factor turns millimetre
    // sizes into painter units.
    const double dotsPerMm = writer.resolution() / 25.4;
    const double rowHeight = table.rowHeight * dotsPerMm;
    // paintRect excludes the margins, so a row only has to fit within the printable height.
    const double pageHeight = writer.pageLayout().paintRect(QPageLayout::Millimeter).height() * dotsPerMm;
    // Only the first page keeps this space, and nothing is drawn in it.
    double y = 2 * rowHeight; // the title and the headers
    for (const QStringList &row : table.rows) {
        // A row that would not fit whole starts a new page, which begins at the top with no header
        // space.
        if (y + rowHeight > pageHeight) {
            writer.newPage();
            y = 0;
        }
        double x = 0;
        for (int column = 0; column < table.columns.size(); ++column) {
            const QRectF cell(x, y, table.columns.at(column).width * dotsPerMm, rowHeight);
            painter.drawRect(cell);
            // Word wrap keeps long names inside their cell instead of letting them run into the
            // next column.
            painter.drawText(cell, int(table.columns.at(column).alignment) | Qt::TextWordWrap, row.at(column));
            x += cell.width();
        }
        y += rowHeight;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const TReportTable table = employeesList();
    // The renderer is built once, outside the timed runs, so only writePdf is compared with
    // drawBare.
    const TReportRenderer renderer(table);
    std::printf("%d pages, %lld rows\n", renderer.pageCount(), qlonglong(table.rows.size()));
    comparePaired(
        QStringLiteral("a 30-page register list printed to PDF"), 7,
        [&] { renderer.writePdf(dir.filePath(QStringLiteral("ours.pdf"))); },
        [&] { drawBare(table, dir.filePath(QStringLiteral("floor.pdf"))); });
    return 0;
}
