#pragma once

#include "PictureItem.h"

#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;

// The navigation bar: one open panel with a caption and a column of picture items. It only
// reports which item was clicked; the window decides what the item does. On a low screen the
// items and their pictures shrink, so that the whole column stays in sight.
class TNavigationBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ItemHeight = 72; // at most
    static constexpr int IconSize = 40; // at most

    TNavigationBar(const QString &panelCaption, const QList<PictureItem> &items, QWidget *parent = nullptr);

    int count() const { return int(m_buttons.size()); }
    QToolButton *item(int index) const { return m_buttons.at(index); }
    QString panelCaption() const;
    // The narrowest width that shows every caption whole.
    int narrowestWidth() const;

signals:
    void itemClicked(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitItems();

    QLabel *m_caption;
    QScrollArea *m_scroll;
    QList<QToolButton *> m_buttons;
};
