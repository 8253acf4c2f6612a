#pragma once

#include <QHeaderView>

class QTableView;

// The row indicator of a grid: a narrow vertical header whose section of the current row shows
// a small triangle pointing at that row, and moves with it.
class TRowIndicator : public QHeaderView
{
    Q_OBJECT
public:
    explicit TRowIndicator(QWidget *parent = nullptr);

    void setSelectionModel(QItemSelectionModel *selectionModel) override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QMetaObject::Connection m_currentChanged;
};

// Gives the view a row indicator of the given width.
void ShowRowIndicator(QTableView *view, int width);
