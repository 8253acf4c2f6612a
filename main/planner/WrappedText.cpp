/*
 * Lays the text out with QTextLayout at the given width and collects each line's trimmed text, up
 * to maxLines lines, where the last allowed line takes all remaining text, simplified and elided
 * at the right.
 */
#include "WrappedText.h"

#include <QFontMetricsF>
#include <QTextLayout>

QStringList WrappedLines(const QString &text, const QFont &font, double width, int maxLines)
{
    QStringList lines;
    // No lines at all for a zero or negative width, or when fewer than one line is allowed.
    if (maxLines < 1 || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines 1 this holds on the first line, since lines is still empty, so the whole
        // text comes back as one elided line.
        if (lines.size() == maxLines - 1) {
            // The last line that fits takes the rest of the text, elided if it is longer.
            const QString rest = text.mid(line.textStart()).simplified();
            lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}
