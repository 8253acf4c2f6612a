#pragma once

#include "PictureItem.h"

#include <QList>
#include <QWidget>

class QToolButton;

// The category dock: a row of picture items along the bottom of the window, scrolled sideways
// when the window is narrower than the row. It only reports which item was clicked.
class TSmoothDock : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DockHeight = 115;
    static constexpr int ItemWidth = 88; // at least

    explicit TSmoothDock(const QList<PictureItem> &items, QWidget *parent = nullptr);

    int count() const { return int(m_buttons.size()); }
    QToolButton *item(int index) const { return m_buttons.at(index); }

signals:
    void itemClicked(int index);

protected:
    void changeEvent(QEvent *event) override;

private:
    void fitItems();

    QList<QToolButton *> m_buttons;
};
