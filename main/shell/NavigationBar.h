#pragma once

#include "PictureItem.h"

#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;

// The navigation bar: one open panel with a caption and a column of picture items. It only
// reports which item was clicked; the window decides what the item does.
class TNavigationBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ItemHeight = 72;

    TNavigationBar(const QString &panelCaption, const QList<PictureItem> &items, QWidget *parent = nullptr);

    int count() const { return int(m_buttons.size()); }
    QToolButton *item(int index) const { return m_buttons.at(index); }
    QString panelCaption() const;

signals:
    void itemClicked(int index);

private:
    QLabel *m_caption;
    QList<QToolButton *> m_buttons;
};
