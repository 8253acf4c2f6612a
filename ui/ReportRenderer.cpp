#include "ReportRenderer.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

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

const QChar kEllipsis(0x2026);

// A paragraph broken into the lines it takes at the given width.
QStringList wrappedLines(const QString &paragraph, const QFont &font, double width, QPaintDevice *device)
{
    if (paragraph.isEmpty())
        return {QString()};
    QTextLayout layout(paragraph, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(paragraph.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

// The text, shortened as needed, with "…" at its end within the width.
QString withEllipsis(QString text, const QFontMetricsF &metrics, double width)
{
    text = text.trimmed();
    while (!text.isEmpty() && metrics.horizontalAdvance(text + kEllipsis) > width)
        text.chop(1);
    return text.trimmed() + kEllipsis;
}

// The lines a cell of the given inner size shows of a text ('\n' starts a new line): as many
// whole lines as fit. When the text needs more, each of its lines gets a line of the cell while
// there is room, then the rest of the room goes to them in order, and a line cut short ends
// with "…".
QStringList cellLines(const QString &text, const QFont &font, const QSizeF &size, QPaintDevice *device)
{
    const QFontMetricsF metrics(font, device);
    const int room = std::max(1, int(std::floor((size.height() + 1e-6) / metrics.height())));
    QList<QStringList> paragraphs;
    qsizetype needed = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        paragraphs.append(wrappedLines(paragraph, font, size.width(), device));
        needed += paragraphs.last().size();
    }
    if (needed <= room) {
        QStringList all;
        for (const QStringList &lines : std::as_const(paragraphs))
            all += lines;
        return all;
    }

    // Too many lines: every paragraph gets a line while there is room (so that a second line,
    // like a postal code under a long street, is not pushed out by the first), then the rest
    // of the room goes to the paragraphs in order.
    QList<int> shown(paragraphs.size(), 0);
    int left = room;
    for (int i = 0; i < paragraphs.size() && left > 0; ++i, --left)
        shown[i] = 1;
    for (int i = 0; i < paragraphs.size() && left > 0; ++i) {
        const int more = std::min(left, int(paragraphs.at(i).size()) - shown.at(i));
        shown[i] += more;
        left -= more;
    }

    QStringList lines;
    for (int i = 0; i < paragraphs.size() && shown.at(i) > 0; ++i) {
        const QStringList &all = paragraphs.at(i);
        const int count = shown.at(i);
        const bool lastShown = i + 1 == paragraphs.size() || shown.at(i + 1) == 0;
        const bool cut = count < all.size() || (lastShown && i + 1 < paragraphs.size());
        for (int line = 0; line < count - 1; ++line)
            lines.append(all.at(line));
        lines.append(cut ? withEllipsis(all.at(count - 1), metrics, size.width()) : all.at(count - 1));
    }
    return lines;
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
        // Only whole lines are drawn, so nothing is cut in half at the cell's edges; the block
        // of lines sits in the cell as its alignment says.
        const QStringList lines = cellLines(text, painter.font(), inside.size(), painter.device());
        const double lineHeight = QFontMetricsF(painter.font(), painter.device()).height();
        const double blockHeight = lineHeight * lines.size();
        double top = inside.top();
        if (alignment & Qt::AlignVCenter)
            top += (inside.height() - blockHeight) / 2;
        else if (alignment & Qt::AlignBottom)
            top += inside.height() - blockHeight;
        painter.setClipRect(inside);
        painter.setPen(Qt::black);
        const int horizontal = int(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine;
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QRectF(inside.left(), top + i * lineHeight, inside.width(), lineHeight), horizontal,
                             lines.at(i));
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
