#include "ReportRenderer.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace {

// The fonts are given in screen pixels at 96 per inch, as the layout was drawn: 16 pixels for
// the title, 13 for headers and cells.
constexpr double kTitlePoints = 16 * 72.0 / 96;
constexpr double kTextPoints = 13 * 72.0 / 96;
constexpr double kFrameMm = 0.2;
constexpr double kPaddingMm = 0.6;
const QColor kHeadingShade(216, 216, 216);

QFont reportFont(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

// Whole rows that fit in a height, with a little slack so that rounding never drops one.
int rowsFitting(double heightMm, double rowHeightMm)
{
    return std::max(0, int(std::floor((heightMm + 1e-6) / rowHeightMm)));
}

} // namespace

TReportRenderer::TReportRenderer(TReportTable table) : m_table(std::move(table)) {}

QPageLayout TReportRenderer::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), m_table.orientation, QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                       QPageLayout::Millimeter);
}

int TReportRenderer::pageCount() const
{
    return pageCount(pageLayout());
}

int TReportRenderer::pageCount(const QPageLayout &layout) const
{
    return int(pages(layout).size());
}

QList<TReportRenderer::Page> TReportRenderer::pages(const QPageLayout &layout) const
{
    const int total = int(m_table.rows.size());
    if (total == 0)
        return {Page{false, 0, 0}};
    const double height = layout.paintRect(QPageLayout::Millimeter).height();
    const double rowHeight = std::max(m_table.rowHeight, 1.0);
    // A page too small even for one row still takes one, so that the report always ends.
    const int onFirst = std::max(1, rowsFitting(height - TitleHeightMm - HeaderHeightMm, rowHeight));
    const int onOthers = std::max(1, rowsFitting(height, rowHeight));
    QList<Page> result{Page{true, 0, std::min(total, onFirst)}};
    for (int next = result.first().rowCount; next < total; next += onOthers)
        result.append(Page{false, next, std::min(onOthers, total - next)});
    return result;
}

bool TReportRenderer::render(QPagedPaintDevice *device) const
{
    const QList<Page> layoutPages = pages(device->pageLayout());
    QPainter painter;
    if (!painter.begin(device))
        return false;
    const double dotsPerMm = device->logicalDpiY() / 25.4;
    for (int i = 0; i < layoutPages.size(); ++i) {
        if (i > 0)
            device->newPage();
        paintPage(painter, layoutPages.at(i), dotsPerMm);
    }
    return painter.end();
}

bool TReportRenderer::writePdf(const QString &path) const
{
    QPdfWriter writer(path);
    if (!writer.setPageLayout(pageLayout()))
        return false;
    writer.setTitle(m_table.title);
    writer.setCreator(QStringLiteral("Kompendo"));
    return render(&writer);
}

void TReportRenderer::paintPage(QPainter &painter, const Page &page, double dotsPerMm) const
{
    auto rect = [dotsPerMm](double x, double y, double w, double h) {
        return QRectF(x * dotsPerMm, y * dotsPerMm, w * dotsPerMm, h * dotsPerMm);
    };
    const double padding = kPaddingMm * dotsPerMm;
    QPen frame(Qt::black);
    frame.setWidthF(kFrameMm * dotsPerMm);

    auto cell = [&](const QRectF &area, const QString &text, Qt::Alignment alignment, const QBrush &fill) {
        painter.setClipping(false);
        painter.setPen(Qt::NoPen);
        if (fill.style() != Qt::NoBrush)
            painter.fillRect(area, fill);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area);
        const QRectF inside = area.adjusted(padding, padding / 2, -padding, -padding / 2);
        painter.setClipRect(inside);
        painter.setPen(Qt::black);
        painter.drawText(inside, int(alignment) | Qt::TextWordWrap, text);
    };

    double width = 0;
    for (const TReportColumn &column : m_table.columns)
        width += column.width;

    double y = 0;
    if (page.heading) {
        painter.setFont(reportFont(kTitlePoints));
        cell(rect(0, y, width, TitleHeightMm), m_table.title, Qt::AlignCenter, kHeadingShade);
        y += TitleHeightMm;
        painter.setFont(reportFont(kTextPoints));
        double x = 0;
        for (const TReportColumn &column : m_table.columns) {
            cell(rect(x, y, column.width, HeaderHeightMm), column.header, Qt::AlignCenter, kHeadingShade);
            x += column.width;
        }
        y += HeaderHeightMm;
    }

    painter.setFont(reportFont(kTextPoints));
    for (int row = page.firstRow; row < page.firstRow + page.rowCount; ++row) {
        const QStringList &texts = m_table.rows.at(row);
        double x = 0;
        for (int c = 0; c < m_table.columns.size(); ++c) {
            const TReportColumn &column = m_table.columns.at(c);
            cell(rect(x, y, column.width, m_table.rowHeight), texts.value(c), column.alignment, Qt::NoBrush);
            x += column.width;
        }
        y += m_table.rowHeight;
    }
    painter.setClipping(false);
}
