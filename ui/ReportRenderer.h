#pragma once

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

// One column of a printed list: its header, its width in millimetres and how its texts sit in
// their cells.
struct TReportColumn
{
    QString header;
    double width = 0;
    Qt::Alignment alignment = Qt::AlignCenter;
};

// A printed list ready to be laid out: a title, the columns and the rows' texts (one per
// column; a text may hold line breaks).
struct TReportTable
{
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double rowHeight = 5; // millimetres
    QList<TReportColumn> columns;
    QList<QStringList> rows;
};

// Lays a printed list out on A4 pages with 10 mm margins: a heading block (the title over the
// full width, then the column headers, both shaded) at the top of the first page only and only
// when there are rows, then one framed row of fixed height per record, continuing on further
// pages without repeating the heading. Texts wrap inside their cells; only whole lines are
// drawn, and a text that needs more lines than its cell holds ends with "…". An empty list gives
// one blank page.
class TReportRenderer
{
public:
    static constexpr double MarginMm = 10;
    static constexpr double TitleHeightMm = 8;
    static constexpr double HeaderHeightMm = 5;

    explicit TReportRenderer(TReportTable table);

    const TReportTable &table() const { return m_table; }
    // A4 in the table's orientation with the 10 mm margins.
    QPageLayout pageLayout() const;
    // Pages needed on the given layout (the report's own by default).
    int pageCount() const;
    int pageCount(const QPageLayout &layout) const;

    // Paints every page on a device whose page layout is set (a printer or a PDF writer); the
    // rows are spread over the height that layout leaves. False when the device cannot be
    // painted on (a file that cannot be written).
    bool render(QPagedPaintDevice *device) const;
    // Writes the report as a PDF file; false when the file cannot be written.
    bool writePdf(const QString &path) const;

private:
    struct Page
    {
        bool heading;
        int firstRow;
        int rowCount;
    };
    QList<Page> pages(const QPageLayout &layout) const;
    void paintPage(QPainter &painter, const Page &page, double dotsPerMm) const;

    TReportTable m_table;
};
