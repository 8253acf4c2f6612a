/*
 * Shows a warning bar when another user changes or deletes the row an editor has open, and keeps
 * that row held while the editor is visible. TChangeNotice stays hidden until showFor gets a kind
 * other than None; it then fills in the message and the caption of the take button, shows itself
 * and raises an accessibility alert. TEditedRowWatch follows the editor's Show and Hide events. On
 * Show it holds the current row and listens for other versions of it; on Hide it lets the row go.
 * When the user takes the other version, a deleted row calls the leave callback and a changed row
 * loads the stored values.
 */
#include "ChangeNotice.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// Every kind other than Deleted gets the text for a changed row; showFor handles None before it
// gets here.
QString noticeText(OtherVersion kind)
{
    if (kind == OtherVersion::Deleted)
        return QStringLiteral("Ten wpis usunął w międzyczasie inny użytkownik. Wpisane dane pozostają w oknie, "
                              "ale zapisać ich już nie można: skopiuj to, co potrzebne, i zamknij okno.");
    return QStringLiteral("Ten wpis zmienił w międzyczasie inny użytkownik. Możesz wczytać jego wersję albo pisać "
                          "dalej: przy zapisie program zapyta, która wersja ma zostać.");
}

} // namespace

TChangeNotice::TChangeNotice(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ChangeNotice"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette tinted = palette();
    tinted.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xce));
    tinted.setColor(QPalette::WindowText, QColor(0x3b, 0x2f, 0x00));
    setPalette(tinted);

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("ChangeNoticeText"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_take = new QPushButton(this);
    m_take->setObjectName(QStringLiteral("ChangeNoticeTake"));
    m_keep = new QPushButton(QStringLiteral("&Pisz dalej"), this);
    m_keep->setObjectName(QStringLiteral("ChangeNoticeKeep"));
    for (QPushButton *button : {m_take, m_keep})
        button->setAutoDefault(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_take);
    layout->addWidget(m_keep);

    connect(m_take, &QPushButton::clicked, this, [this] {
        // Copied before the reset, so the signal carries the kind that was shown rather than None.
        const OtherVersion kind = m_kind;
        hide();
        m_kind = OtherVersion::None;
        emit otherVersionTaken(kind);
    });
    connect(m_keep, &QPushButton::clicked, this, [this] {
        hide();
        m_kind = OtherVersion::None;
    });
    // Starts hidden; only showFor with a real kind shows it.
    hide();
}

void TChangeNotice::showFor(OtherVersion kind)
{
    // None hides the bar and clears the kind; hold uses this to drop a notice left over from an
    // earlier row.
    if (kind == OtherVersion::None) {
        hide();
        m_kind = kind;
        return;
    }
    m_kind = kind;
    m_text->setText(noticeText(kind));
    m_take->setText(kind == OtherVersion::Deleted ? QStringLiteral("&Zamknij bez zapisu")
                                                  : QStringLiteral("&Wczytaj jego wersję"));
    // The description repeats the message, so assistive technology that reaches the frame reads it
    // whole.
    setAccessibleName(QStringLiteral("Zmiana wprowadzona przez innego użytkownika"));
    setAccessibleDescription(m_text->text());
    // Shown beside the fields, never in their place: the keyboard stays where the user types.
    show();
    // The alert is raised on the label, so the message is announced without moving the focus.
    QAccessibleEvent alert(m_text, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QString TChangeNotice::text() const
{
    // While a kind is pending, the text is returned even if the bar is not visible (for example,
    // while its window is hidden). After either button, or after None, it is empty.
    return isVisible() || m_kind != OtherVersion::None ? m_text->text() : QString();
}

TEditedRowWatch::TEditedRowWatch(QWidget *editor, TDataSource *source, TChangeNotice *notice,
                                 std::function<void()> leave)
    : QObject(editor), m_editor(editor), m_source(source), m_notice(notice), m_leave(std::move(leave))
{
    // The editor's Show and Hide events drive hold and release.
    m_editor->installEventFilter(this);
    connect(m_notice, &TChangeNotice::otherVersionTaken, this, &TEditedRowWatch::taken);
}

bool TEditedRowWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::Show)
            hold();
        else if (event->type() == QEvent::Hide)
            release();
    }
    // Events are only watched, never consumed.
    return QObject::eventFilter(watched, event);
}

void TEditedRowWatch::hold()
{
    // Releasing first means a second Show does not leave the earlier hold or connection behind.
    release();
    m_notice->showFor(OtherVersion::None);
    TDataSet *list = m_source ? m_source->dataSet() : nullptr;
    if (!list || list->currentRow() < 0)
        return;
    m_hold = std::make_unique<TRowHold>(list, list->rowKey(list->currentRow()));
    // The connection is kept so that release drops only this one.
    m_found = connect(list, &TDataSet::otherVersionFound, this, &TEditedRowWatch::found);
    // A version found before the editor opened (the row was held by another editor) is told too.
    const OtherVersion known = list->otherVersion(m_hold->key());
    if (known != OtherVersion::None)
        m_notice->showFor(known);
}

void TEditedRowWatch::release()
{
    // Before the first hold, m_found is empty and disconnecting it does nothing.
    disconnect(m_found);
    // Destroying the TRowHold ends the hold on the row.
    m_hold.reset();
}

void TEditedRowWatch::found(const QVariant &key, OtherVersion kind)
{
    TDataSet *list = m_source ? m_source->dataSet() : nullptr;
    if (!list || list->currentRow() < 0)
        return;
    // The new row being filled in has no stored version; any other row is the edited one by key.
    if (key.toString() == list->rowKey(list->currentRow()).toString())
        m_notice->showFor(kind);
}

void TEditedRowWatch::taken(OtherVersion kind)
{
    TDataSet *list = m_source ? m_source->dataSet() : nullptr;
    // A deleted row has nothing to load; without a leave callback, the bar is already hidden and
    // nothing else happens.
    if (kind == OtherVersion::Deleted) {
        if (m_leave)
            m_leave();
        return;
    }
    // A changed row: the stored version of the current row, found by its key, replaces what was
    // typed.
    if (list && list->currentRow() >= 0)
        list->takeOtherVersion(list->rowKey(list->currentRow()));
}
