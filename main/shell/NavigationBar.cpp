/*
 * Builds a caption label above a scrolling column of picture buttons. Each button reports only its
 * own index through itemClicked. Each resize runs fitItems, which splits the height below the
 * caption evenly among the items, capped at ItemHeight. When the room is short, it shrinks the
 * items and their icons down to a smallest size, and after that the column scrolls. narrowestWidth
 * gives the owner a width at which no caption is cut.
 */
#include "NavigationBar.h"

#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ColumnMargin = 4;
constexpr int SmallestIcon = 16;
// Room around the caption and the picture of one item.
constexpr int ItemPadding = 14;

} // namespace

TNavigationBar::TNavigationBar(const QString &panelCaption, const QList<PictureItem> &items, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(panelCaption);
    m_caption = new QLabel(panelCaption, this);
    m_caption->setObjectName(QStringLiteral("NavigationBarCaption"));

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("NavigationBarItems"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(ColumnMargin, ColumnMargin, ColumnMargin, ColumnMargin);
    columnLayout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        // Each item starts at the full ItemHeight; fitItems resets the height on the first resize.
        QToolButton *button = MakePictureButton(items.at(i), QSize(IconSize, IconSize), CaptionLines::One, column);
        button->setFixedHeight(ItemHeight);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The index is captured by value, so each button keeps the position it was added at even
        // if the loop variable changes.
        connect(button, &QToolButton::clicked, this, [this, i] { emit itemClicked(i); });
        columnLayout->addWidget(button);
        m_buttons.append(button);
    }
    // When there is more room than the items need, the stretch keeps them packed at the top.
    columnLayout->addStretch();

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("NavigationBarScroll"));
    m_scroll->setWidget(column);
    // The column follows the viewport's width, and the horizontal bar is off, so it only ever
    // scrolls up and down.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only its items take the focus; the area itself would be an empty Tab stop.
    m_scroll->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_scroll, 1);
}

QString TNavigationBar::panelCaption() const
{
    return m_caption->text();
}

int TNavigationBar::narrowestWidth() const
{
    int widest = m_caption->sizeHint().width();
    for (const QToolButton *button : m_buttons)
        widest = std::max(widest, button->fontMetrics().horizontalAdvance(button->text()) + ItemPadding);
    return widest + 2 * ColumnMargin;
}

void TNavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitItems();
}

// The items share the height there is, each at most ItemHeight high; the pictures shrink with
// them, down to a small icon. Below that the column scrolls.
void TNavigationBar::fitItems()
{
    if (m_buttons.isEmpty())
        return;
    // Worked example: a height of 500, a caption 20 high and margins of 4 leave 472. Eight items
    // get 59 each. With a font 16 high the smallest item is 46, so 59 stands, and the icon is
    // 59-16-14 = 29.
    const int room = height() - m_caption->sizeHint().height() - 2 * ColumnMargin;
    const int caption = m_buttons.first()->fontMetrics().height();
    const int smallest = SmallestIcon + caption + ItemPadding;
    // The floor of smallest can make the items taller in total than room, which is where the
    // scroll area takes over.
    const int itemHeight = std::clamp(room / int(m_buttons.size()), smallest, int(ItemHeight));
    const int icon = std::clamp(itemHeight - caption - ItemPadding, SmallestIcon, int(IconSize));
    for (QToolButton *button : std::as_const(m_buttons)) {
        button->setFixedHeight(itemHeight);
        button->setIconSize(QSize(icon, icon));
    }
}
