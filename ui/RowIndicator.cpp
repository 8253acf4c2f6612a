/*
 * Draws a triangle on the vertical header at the current row. The header keeps one connection from
 * its selection model's current-row signal to a viewport repaint, replacing it whenever the model
 * changes, so that paintSection moves the triangle with the current row; ShowRowIndicator installs
 * the header on a table view.
 */
#include "RowIndicator.h"

#include <QItemSelectionModel>
#include <QPainter>
#include <QPainterPath>
#include <QTableView>

TRowIndicator::TRowIndicator(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(true);
}

void TRowIndicator::setSelectionModel(QItemSelectionModel *selectionModel)
{
    // Drops the connection to the previous model first, so a replaced model can no longer trigger
    // repaints.
    disconnect(m_currentChanged);
    QHeaderView::setSelectionModel(selectionModel);
    if (selectionModel)
        m_currentChanged = connect(selectionModel, &QItemSelectionModel::currentRowChanged, viewport(),
                                   qOverload<>(&QWidget::update));
}

void TRowIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (!selectionModel() || selectionModel()->currentIndex().row() != logicalIndex)
        return;
    // A triangle pointing right, as wide as the section allows and no taller than a line.
    const qreal size = std::min<qreal>({rect.width() - 4.0, rect.height() - 6.0, 8.0});
    if (size < 3)
        return;
    const QPointF centre = QRectF(rect).center();
    // The base starts a third of the size left of centre and the tip ends a third right of it, so
    // the triangle is centred across the section.
    const qreal left = centre.x() - size / 3;
    QPainterPath triangle;
    triangle.moveTo(left, centre.y() - size / 2);
    triangle.lineTo(left + size * 2 / 3, centre.y());
    triangle.lineTo(left, centre.y() + size / 2);
    triangle.closeSubpath();
    painter->save();
    // The style leaves the painter clipped to the section's text, which a header without
    // text makes empty.
    painter->setClipRect(rect);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(triangle, palette().color(QPalette::ButtonText));
    painter->restore();
}

void ShowRowIndicator(QTableView *view, int width)
{
    auto *indicator = new TRowIndicator(view);
    view->setVerticalHeader(indicator);
    indicator->setFixedWidth(width);
    indicator->setVisible(true);
}
