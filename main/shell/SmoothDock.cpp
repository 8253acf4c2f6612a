#include "SmoothDock.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// A row that scrolls sideways when the window is too narrow for it, by the scroll bar, the
// mouse wheel or the keyboard focus.
class DockRow : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        const QPoint delta = event->angleDelta();
        const int steps = qAbs(delta.x()) > qAbs(delta.y()) ? delta.x() : delta.y();
        QScrollBar *bar = horizontalScrollBar();
        bar->setValue(bar->value() - steps * bar->singleStep() / 40);
        event->accept();
    }
};

constexpr int FullIcon = 48;
constexpr int CompactIcon = 32;
constexpr int RowMargin = 4;
constexpr int RowSpacing = 2;

} // namespace

TSmoothDock::TSmoothDock(const QList<PictureItem> &items, QWidget *parent) : QWidget(parent)
{
    setFixedHeight(DockHeight);
    setAttribute(Qt::WA_StyledBackground);

    auto *scroll = new DockRow(this);
    scroll->setObjectName(QStringLiteral("SmoothDockScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    // Only its items take the focus (and scroll into view with it); the area itself would be an
    // empty Tab stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("SmoothDockItems"));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(RowMargin, 3, RowMargin, 3);
    rowLayout->setSpacing(RowSpacing);
    rowLayout->addStretch();
    for (int i = 0; i < items.size(); ++i) {
        QToolButton *button = MakePictureButton(items.at(i), QSize(FullIcon, FullIcon), CaptionLines::Two, row);
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        button->setToolTip({}); // the dock's own hint shows over every item
        connect(button, &QToolButton::clicked, this, [this, i] { emit itemClicked(i); });
        rowLayout->addWidget(button);
        m_buttons.append(button);
    }
    rowLayout->addStretch();
    scroll->setWidget(row);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    measureItems();
    applySize(false);
}

// Every item at least as wide as its caption needs, so that no caption is ever cut; in the full
// size short ones are as wide as the others.
void TSmoothDock::measureItems()
{
    m_fullWidths.clear();
    m_compactWidths.clear();
    for (QToolButton *button : std::as_const(m_buttons)) {
        button->ensurePolished();
        button->setMinimumWidth(0);
        button->setIconSize(QSize(FullIcon, FullIcon));
        m_fullWidths.append(qMax(int(ItemWidth), button->sizeHint().width()));
        button->setIconSize(QSize(CompactIcon, CompactIcon));
        m_compactWidths.append(button->sizeHint().width());
    }
}

int TSmoothDock::rowWidth(const QList<int> &widths) const
{
    int sum = 2 * RowMargin + RowSpacing * int(qMax(qsizetype(0), widths.size() - 1));
    for (int width : widths)
        sum += width;
    return sum;
}

void TSmoothDock::applySize(bool compact)
{
    m_compact = compact;
    const int icon = compact ? CompactIcon : FullIcon;
    const QList<int> &widths = compact ? m_compactWidths : m_fullWidths;
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons.at(i)->setIconSize(QSize(icon, icon));
        m_buttons.at(i)->setMinimumWidth(widths.at(i));
    }
    setFixedHeight(compact ? CompactDockHeight : DockHeight);
}

void TSmoothDock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool compact = rowWidth(m_fullWidths) > width();
    if (compact != m_compact)
        applySize(compact);
}

void TSmoothDock::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        measureItems();
        applySize(m_compact);
    }
}
