#pragma once

#include "PictureItem.h"

#include <QList>
#include <QWidget>

class QToolButton;

// The category dock: a row of picture items along the bottom of the window. When the window is
// too narrow for the row, the dock goes compact (smaller pictures, each item as wide as its
// caption, a lower dock); only when even that does not fit does the row scroll sideways. It only
// reports which item was clicked.
class TSmoothDock : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DockHeight = 115;
    static constexpr int CompactDockHeight = 84;
    static constexpr int ItemWidth = 88; // at least, unless compact

    explicit TSmoothDock(const QList<PictureItem> &items, QWidget *parent = nullptr);

    int count() const { return int(m_buttons.size()); }
    QToolButton *item(int index) const { return m_buttons.at(index); }
    bool isCompact() const { return m_compact; }

signals:
    void itemClicked(int index);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void measureItems();
    void applySize(bool compact);
    int rowWidth(const QList<int> &widths) const;

    QList<QToolButton *> m_buttons;
    QList<int> m_fullWidths;
    QList<int> m_compactWidths;
    bool m_compact = false;
};
