/*
 * Each row shows the hit's name, category and HTML passage, with the stored path as its tooltip
 * and the passage without markup as its accessible text. setHits swaps the whole list inside a
 * model reset. SnippetDelegate paints the passage column in two steps. The style first draws the
 * cell's background, focus and selection with the text cleared. Then the HTML is laid out in a
 * QTextDocument wrapped to the cell width and drawn. sizeHint and paint both lay out through
 * layOut, so the size asked for matches what is painted.
 */
#include "ContentResults.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>

namespace {

// Both delegate methods lay out through this one helper: the item's font, a 2-pixel margin, and a
// wrap width equal to the cell width, or 300 when the option carries no width.
void layOut(QTextDocument &document, const QStyleOptionViewItem &option, const QString &html)
{
    document.setDefaultFont(option.font);
    document.setDocumentMargin(2);
    document.setHtml(html);
    document.setTextWidth(option.rect.width() > 0 ? option.rect.width() : 300);
}

} // namespace

void ContentResultsModel::setHits(QList<ContentHit> hits)
{
    // The reset makes attached views drop and re-read every row at once; any list, an empty one
    // included, replaces the old one whole.
    beginResetModel();
    m_hits = std::move(hits);
    endResetModel();
}

int ContentResultsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows, so an index used as a parent gets none.
    return parent.isValid() ? 0 : int(m_hits.size());
}

int ContentResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ContentResultsModel::data(const QModelIndex &index, int role) const
{
    // An index past the end, such as one left over from before a reset, gets an empty value
    // instead of reading out of range.
    if (!index.isValid() || index.row() >= m_hits.size())
        return {};
    const ContentHit &hit = m_hits.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn:
            return hit.name;
        case CategoryColumn:
            return hit.category;
        case SnippetColumn:
            return hit.snippet;
        }
        break;
    case Qt::ToolTipRole:
        return hit.storedPath;
    case Qt::AccessibleTextRole:
        // The markup is dropped for screen readers, so "<b>umowa</b> najmu" is read as "umowa
        // najmu".
        if (index.column() == SnippetColumn) {
            QTextDocument document;
            document.setHtml(hit.snippet);
            return document.toPlainText();
        }
        break;
    }
    return {};
}

QVariant ContentResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Nazwa dokumentu");
    case CategoryColumn:
        return QStringLiteral("Kategoria");
    case SnippetColumn:
        return QStringLiteral("Fragment tekstu");
    }
    return {};
}

void SnippetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    // After initStyleOption, item.text holds the DisplayRole value, which is the passage's HTML.
    initStyleOption(&item, index);
    const QString html = item.text;
    // Without clearing, the style would also draw the raw markup as plain text under the laid-out
    // HTML.
    item.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    QTextDocument document;
    layOut(document, item, html);
    QAbstractTextDocumentLayout::PaintContext context;
    const bool selected = item.state & QStyle::State_Selected;
    // On a selected row the text takes the highlighted-text colour, so it stays readable on the
    // selection background.
    context.palette.setColor(QPalette::Text, item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->save();
    // The layout draws from the origin, so the painter is moved to the cell's corner. The clip, in
    // those moved coordinates, keeps wrapped lines taller than the cell out of the rows below.
    painter->translate(item.rect.topLeft());
    painter->setClipRect(item.rect.translated(-item.rect.topLeft()));
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

QSize SnippetDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QTextDocument document;
    layOut(document, item, item.text);
    // The height is the laid-out height at the cell's width: a passage that wraps into three lines
    // asks for three lines plus the 2-pixel margins.
    return QSize(int(document.idealWidth()), int(document.size().height()));
}
