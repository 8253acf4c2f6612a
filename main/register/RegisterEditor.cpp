#include "RegisterEditor.h"

#include "ChangeNotice.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "ErrorDisplay.h"
#include "FieldLink.h"
#include "Logging.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

QLineEdit *NewTextField(QWidget *parent, TDataSource *source, const QString &field, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("edt") + field);
    LinkField(edit, source, field, maxLength);
    return edit;
}

// A line edit rather than a spin box, so that an empty value stays empty instead of turning
// into 0.
QLineEdit *NewIntegerField(QWidget *parent, TDataSource *source, const QString &field)
{
    auto *edit = NewTextField(parent, source, field);
    edit->setValidator(new QIntValidator(edit));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QDateEdit *NewDateField(QWidget *parent, TDataSource *source, const QString &field)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QStringLiteral("dt") + field);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(TDataSetModel::DateFormat);
    LinkField(edit, source, field);
    return edit;
}

QWidget *Labelled(const QString &label, QWidget *field)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *caption = new QLabel(label, box);
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    // A caption stays with its field when the window grows: only fields that can grow do.
    box->setSizePolicy(QSizePolicy::Preferred, field->sizePolicy().verticalPolicy());
    return box;
}

TRegisterEditor::TRegisterEditor(TDataSource *source, const QString &caption, CloseBox closeBox, QWidget *parent)
    : QDialog(parent), m_source(source)
{
    setWindowTitle(caption);
    setModal(true);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox == CloseBox::Shown)
        flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);

    auto *layout = new QVBoxLayout(this);
    m_changeNotice = new TChangeNotice(this);
    layout->addWidget(m_changeNotice);
    // "Zamknij bez zapisu" of a row deleted elsewhere is "Anuluj".
    new TEditedRowWatch(this, m_source, m_changeNotice, [this] { RunCommand([this] { Cancel(); }); });
    m_body = new QVBoxLayout;
    m_body->addStretch(1); // the rows go above it; the room a taller window gives goes here
    layout->addLayout(m_body, 1);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel->setObjectName(QStringLiteral("btnAnuluj"));
    // Enter in a field means "Ok"; on a button the user tabbed to, it presses that button.
    m_ok->setDefault(true);
    layout->addWidget(buttons);
    m_buttons = buttons;
    // Clicked, not the box's accepted/rejected: Escape and the close box go through reject().
    // A store that fails keeps the window open with what was typed, and the message says so.
    ConnectCommand(m_ok, &QPushButton::clicked, this, &TRegisterEditor::Ok, &ReportEditorFailure);
    ConnectCommand(m_cancel, &QPushButton::clicked, this, &TRegisterEditor::Cancel);
}

void TRegisterEditor::Ok()
{
    if (TDataSet *list = m_source->dataSet())
        list->post();
    finish();
}

void TRegisterEditor::Cancel()
{
    // Discarding a new row removes it from the list: that is no reason to close differently.
    QObject::disconnect(m_rowRemoved);
    if (TDataSet *list = m_source->dataSet())
        list->cancel();
    finish();
}

void TRegisterEditor::finish()
{
    done(QDialog::Accepted);
}

void TRegisterEditor::done(int result)
{
    QObject::disconnect(m_rowRemoved);
    QDialog::done(result);
    returnToOpener();
}

// The window manager gives the activation back to the editor's parent, which is the main window
// even when another window (the personnel file) opened the editor: the keyboard would then work
// in a window the user did not come from.
void TRegisterEditor::returnToOpener()
{
    QPointer<QWidget> opener = std::exchange(m_opener, nullptr);
    QPointer<QWidget> focus = std::exchange(m_openerFocus, nullptr);
    if (!opener || !opener->isVisible())
        return;
    opener->activateWindow();
    if (focus && focus->window() == opener)
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

// Escape and the close box mean "Anuluj": what the window holds is discarded, never left pending.
void TRegisterEditor::reject()
{
    RunCommand([this] { Cancel(); });
}

// The buttons were made before the fields: they go to the end of the Tab order, and every showing
// starts in the first field, so that what the user types goes there. A row taken off the list
// while the window is shown closes it: the list then stands on another row.
void TRegisterEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QWidget *active = QApplication::activeWindow(); active && active != this) {
        m_opener = active;
        m_openerFocus = QApplication::focusWidget();
    }
    QObject::disconnect(m_rowRemoved);
    if (TDataSet *list = m_source->dataSet())
        m_rowRemoved = connect(list, &TDataSet::rowRemoved, this, [this] {
            qCInfo(lcRegister).noquote() << "The row of" << windowTitle() << "left the list: the window closes";
            done(QDialog::Rejected);
        });
    // In the order the style shows them.
    QPushButton *left = m_ok->x() <= m_cancel->x() ? m_ok : m_cancel;
    QPushButton *right = left == m_ok ? m_cancel : m_ok;
    // The box lends the focus to its first button, and Tab from a button then goes on from the
    // box's own place in the chain, ahead of the fields: between the two buttons for ever.
    m_buttons->setFocusProxy(nullptr);
    QWidget *last = lastFieldInFocusChain();
    if (last && last->nextInFocusChain() != left) {
        setTabOrder(last, left);
        setTabOrder(left, right);
    }
    if (QWidget *first = firstField())
        first->setFocus(Qt::TabFocusReason);
}

QWidget *TRegisterEditor::firstField() const
{
    for (QWidget *widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        // A bar of tabs above the fields is not where typing goes.
        if (widget->isVisibleTo(this) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
            && !m_buttons->isAncestorOf(widget) && !widget->inherits("QTabBar") && !widget->focusProxy())
            return widget;
    }
    return nullptr;
}

QWidget *TRegisterEditor::lastFieldInFocusChain() const
{
    QWidget *last = nullptr;
    for (QWidget *widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        if (widget != m_buttons && !m_buttons->isAncestorOf(widget))
            last = widget;
    }
    return last;
}

void TRegisterEditor::addRow(const QList<LabelledField> &fields)
{
    auto *row = new QHBoxLayout;
    bool grows = false;
    for (const LabelledField &field : fields) {
        row->addWidget(Labelled(field.first, field.second), 1);
        grows = grows || (field.second->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag);
    }
    m_body->insertLayout(m_body->count() - 1, row, grows ? 1 : 0);
}

QLineEdit *TRegisterEditor::textField(const QString &field, int maxLength)
{
    return NewTextField(this, m_source, field, maxLength);
}

QLineEdit *TRegisterEditor::integerField(const QString &field)
{
    return NewIntegerField(this, m_source, field);
}

QDateEdit *TRegisterEditor::dateField(const QString &field)
{
    return NewDateField(this, m_source, field);
}
