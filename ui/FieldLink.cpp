/*
 * Keeps one widget and one dataset field in step in both directions. The base class follows its
 * data source: when the source gets another dataset, the old connections are dropped and new ones
 * made, and each dataset event that can change the value calls refresh, which hands the current
 * value to the subclass's show. Each subclass connects its widget's change signal to write, which
 * stores the value through RunCommand. Two flags stop the two directions from feeding each other:
 * m_showing keeps a value being shown from being written back, and m_writing keeps a refresh from
 * overwriting the user's own write.
 */
#include "FieldLink.h"

#include "ErrorDisplay.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

// Parented to the widget, so the link is deleted with it. When the source switches datasets, the
// link reattaches and then shows the new dataset's value.
TFieldLink::TFieldLink(QWidget *widget, TDataSource *source, const QString &field)
    : QObject(widget), m_source(source), m_field(field)
{
    if (m_source)
        connect(m_source, &TDataSource::dataSetChanged, this, [this] {
            attachDataSet();
            refresh();
        });
    attachDataSet();
}

void TFieldLink::attachDataSet()
{
    // Connections to the previous dataset are dropped first, so that it can no longer refresh this
    // widget.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_dataSet = m_source ? m_source->dataSet() : nullptr;
    if (!m_dataSet)
        return;
    for (auto signal : {&TDataSet::afterScroll, &TDataSet::afterOpen, &TDataSet::afterClose, &TDataSet::afterCancel,
                        &TDataSet::afterPost, &TDataSet::rowsChanged})
        m_connections << connect(m_dataSet, signal, this, &TFieldLink::refresh);
    m_connections << connect(m_dataSet, &TDataSet::valueChanged, this, [this](const QString &name) {
        // Field names are compared without regard to case, so "Name" matches "NAME".
        if (name.compare(m_field, Qt::CaseInsensitive) == 0)
            refresh();
    });
}

QVariant TFieldLink::currentValue() const
{
    // A null QVariant when there is no dataset; the subclasses show it as empty text, the blank
    // minimum date, 0 or unchecked.
    return m_dataSet ? m_dataSet->value(m_field) : QVariant();
}

void TFieldLink::refresh()
{
    // While the user's own change is being written the widget already shows it; redrawing it
    // then (a new row started by the first key) would wipe what was typed.
    if (m_writing)
        return;
    // Setting the widget's value emits its change signal, which calls write; m_showing makes that
    // write return at once.
    m_showing = true;
    show(currentValue());
    m_showing = false;
}

void TFieldLink::write(const QVariant &value)
{
    if (m_showing)
        return;
    // With no open dataset to write into, the widget goes back to what the dataset holds, which is
    // empty when there is none.
    if (!m_dataSet || !m_dataSet->isActive()) {
        refresh();
        return;
    }
    m_writing = true;
    // A failure is reported by RunCommand; the widget then shows the stored value again, which
    // drops the rejected input.
    const bool written = RunCommand([&] { m_dataSet->setValue(m_field, value); });
    m_writing = false;
    if (!written)
        refresh();
}

namespace {

class LineEditLink : public TFieldLink
{
public:
    LineEditLink(QLineEdit *edit, TDataSource *source, const QString &field)
        : TFieldLink(edit, source, field), m_edit(edit)
    {
        // textEdited fires only for the user's edits, not for setText in show.
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) { write(text); });
        refresh();
    }

protected:
    // The same text is not set again: that would move the cursor of a field being typed in.
    void show(const QVariant &value) override
    {
        if (m_edit->text() != value.toString())
            m_edit->setText(value.toString());
    }

private:
    QLineEdit *m_edit;
};

class PlainTextLink : public TFieldLink
{
public:
    PlainTextLink(QPlainTextEdit *edit, TDataSource *source, const QString &field)
        : TFieldLink(edit, source, field), m_edit(edit)
    {
        // textChanged also fires for setPlainText in show; m_showing keeps that from being
        // written.
        connect(edit, &QPlainTextEdit::textChanged, this, [this] { write(m_edit->toPlainText()); });
        refresh();
    }

protected:
    void show(const QVariant &value) override
    {
        QString text = value.toString();
        // CR LF is replaced first, or each CR LF would become two line breaks: "a\r\nb\rc" becomes
        // "a\nb\nc".
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (text != m_edit->toPlainText())
            m_edit->setPlainText(text);
    }

private:
    QPlainTextEdit *m_edit;
};

class DateTimeLink : public TFieldLink
{
public:
    DateTimeLink(QDateTimeEdit *edit, TDataSource *source, const QString &field)
        : TFieldLink(edit, source, field), m_edit(edit), m_dateOnly(qobject_cast<QDateEdit *>(edit) != nullptr)
    {
        // A one-space special text makes the minimum date show as a blank; a special text the form
        // already set is kept.
        if (m_edit->specialValueText().isEmpty())
            m_edit->setSpecialValueText(QStringLiteral(" "));
        // The calendar opens on the page of the date shown; for an empty date that would be the
        // widget's minimum, centuries ago, so it turns to today's month instead.
        if (QCalendarWidget *calendar = m_edit->calendarWidget())
            calendar->installEventFilter(this);
        m_edit->installEventFilter(this);
        if (m_edit->toolTip().isEmpty())
            m_edit->setToolTip(QStringLiteral("Delete usuwa datę; strzałka lub cyfra w pustym polu zaczyna od dzisiaj."));
        // Changes made in code, such as today's date set by keyPressed, are written like the
        // user's; only those made by show are stopped by m_showing.
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this] { write(editedValue()); });
        refresh();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::KeyPress)
            return keyPressed(static_cast<QKeyEvent *>(event));
        // Anything watched other than the edit is its calendar; it turns to today's month only
        // while the field is empty.
        if (watched != m_edit && event->type() == QEvent::Show && isEmpty()) {
            const QDate today = QDate::currentDate();
            static_cast<QCalendarWidget *>(watched)->setCurrentPage(today.year(), today.month());
        }
        return TFieldLink::eventFilter(watched, event);
    }

protected:
    void show(const QVariant &value) override
    {
        if (!value.isValid()) {
            // Null is shown as the widget's minimum, which displays the special text.
            m_edit->setDateTime(m_edit->minimumDateTime());
        } else if (value.typeId() == QMetaType::QDate) {
            m_edit->setDate(value.toDate());
        } else {
            m_edit->setDateTime(value.toDateTime());
        }
    }

private:
    bool isEmpty() const { return m_edit->dateTime() == m_edit->minimumDateTime(); }

    // Without these keys an empty date could be filled only with the mouse (the arrows would
    // count from the widget's minimum, centuries ago) and a date, once set, never emptied again.
    bool keyPressed(const QKeyEvent *key)
    {
        // Shortcuts with Ctrl or Alt are left to the widget.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (key->key() == Qt::Key_Delete) {
            if (!m_edit->isReadOnly())
                m_edit->setDateTime(m_edit->minimumDateTime());
            // Delete is consumed even in a read-only field, so the widget never handles it itself.
            return true;
        }
        if (!isEmpty() || m_edit->isReadOnly())
            return false;
        const bool step = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp
            || key->key() == Qt::Key_PageDown;
        const bool digit = key->text().size() == 1 && key->text().at(0).isDigit();
        if (!step && !digit)
            return false;
        if (m_dateOnly)
            m_edit->setDate(QDate::currentDate());
        else
            m_edit->setDateTime(QDateTime(QDate::currentDate(), QTime(QTime::currentTime().hour(), 0)));
        // The first section is selected so that the digit, passed on below, replaces it.
        m_edit->setSelectedSection(m_edit->sectionAt(0));
        return step; // a digit goes on into the first section, which it replaces
    }

    QVariant editedValue() const
    {
        if (isEmpty())
            return QVariant();
        if (!m_dateOnly)
            return m_edit->dateTime();
        // For a date-only widget over a timestamp column, the stored time is kept: a stored 08:30
        // stays 08:30 when the day changes.
        const QVariant stored = currentValue();
        if (stored.typeId() == QMetaType::QDateTime)
            return QDateTime(m_edit->date(), stored.toDateTime().time());
        return m_edit->date();
    }

    QDateTimeEdit *m_edit;
    bool m_dateOnly;
};

class SpinBoxLink : public TFieldLink
{
public:
    SpinBoxLink(QSpinBox *spin, TDataSource *source, const QString &field)
        : TFieldLink(spin, source, field), m_spin(spin)
    {
        connect(spin, &QSpinBox::valueChanged, this, [this](int value) { write(value); });
        refresh();
    }

protected:
    // toInt gives 0 for a null value.
    void show(const QVariant &value) override { m_spin->setValue(value.toInt()); }

private:
    QSpinBox *m_spin;
};

class CheckBoxLink : public TFieldLink
{
public:
    CheckBoxLink(QCheckBox *check, TDataSource *source, const QString &field)
        : TFieldLink(check, source, field), m_check(check)
    {
        // Written as 1 or 0 rather than as a bool.
        connect(check, &QCheckBox::toggled, this, [this](bool checked) { write(checked ? 1 : 0); });
        refresh();
    }

protected:
    void show(const QVariant &value) override
    {
        // A bool value is used as it is; any other value is checked only when its integer is
        // exactly 1, so 2 shows unchecked.
        const bool checked = value.typeId() == QMetaType::Bool ? value.toBool() : value.toInt() == 1;
        m_check->setChecked(checked);
    }

private:
    QCheckBox *m_check;
};

} // namespace

TFieldLink *LinkField(QLineEdit *edit, TDataSource *source, const QString &field, int maxLength)
{
    // A limit of zero or less leaves the edit's own maximum length unchanged.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    // The link is owned by its widget through its QObject parent; the pointer returned is not the
    // caller's to delete.
    return new LineEditLink(edit, source, field);
}

TFieldLink *LinkField(QPlainTextEdit *edit, TDataSource *source, const QString &field)
{
    return new PlainTextLink(edit, source, field);
}

TFieldLink *LinkField(QDateTimeEdit *edit, TDataSource *source, const QString &field)
{
    return new DateTimeLink(edit, source, field);
}

TFieldLink *LinkField(QSpinBox *spin, TDataSource *source, const QString &field)
{
    return new SpinBoxLink(spin, source, field);
}

TFieldLink *LinkField(QCheckBox *check, TDataSource *source, const QString &field)
{
    return new CheckBoxLink(check, source, field);
}
