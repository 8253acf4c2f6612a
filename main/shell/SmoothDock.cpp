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
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("SmoothDockItems"));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(6, 3, 6, 3);
    rowLayout->setSpacing(4);
    rowLayout->addStretch();
    for (int i = 0; i < items.size(); ++i) {
        QToolButton *button = MakePictureButton(items.at(i), QSize(48, 48), CaptionLines::Two, row);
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
    fitItems();
}

// Every item at least as wide as its caption needs, so that no caption is ever cut, and short
// ones as wide as the others.
void TSmoothDock::fitItems()
{
    for (QToolButton *button : std::as_const(m_buttons)) {
        button->setMinimumWidth(0);
        button->ensurePolished();
        button->setMinimumWidth(qMax(ItemWidth, button->sizeHint().width()));
    }
}

void TSmoothDock::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitItems();
}
