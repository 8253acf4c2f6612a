#pragma once

#include "DataSet.h"

#include <QObject>
#include <QPointer>

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

// Binds an entry field to one field of a data source's dataset: the widget shows the current
// row's value (refreshed on moves, open, close, store, discard and on values set by code), and
// a change made by the user is written into the dataset, which starts editing, or a new row on
// an empty list, by itself. Owned by the widget.
class TFieldLink : public QObject
{
    Q_OBJECT
public:
    TFieldLink(QWidget *widget, TDataSource *source, const QString &field);
    QString field() const { return m_field; }
    TDataSource *dataSource() const { return m_source; }
    void refresh();

protected:
    virtual void show(const QVariant &value) = 0;
    void write(const QVariant &value);
    bool showing() const { return m_showing; }
    QVariant currentValue() const;

private:
    void attachDataSet();

    QPointer<TDataSource> m_source;
    QPointer<TDataSet> m_dataSet;
    QString m_field;
    QList<QMetaObject::Connection> m_connections;
    bool m_showing = false;
    bool m_writing = false;
};

// maxLength 0 sets no limit.
TFieldLink *LinkField(QLineEdit *edit, TDataSource *source, const QString &field, int maxLength = 0);
// Line breaks of stored text (CR LF, CR or LF) are shown as lines; typed text is written with LF.
TFieldLink *LinkField(QPlainTextEdit *edit, TDataSource *source, const QString &field);
// A QDateEdit writes the date only (keeping the time of a stored timestamp); a QDateTimeEdit
// writes date and time. NULL is shown empty: the widget's minimum shows as a blank, and
// setting it back to the minimum writes NULL. Delete empties the field; an arrow or a digit typed
// into an empty field starts from today.
TFieldLink *LinkField(QDateTimeEdit *edit, TDataSource *source, const QString &field);
// NULL shows as 0; the caller sets the range the column needs.
TFieldLink *LinkField(QSpinBox *spin, TDataSource *source, const QString &field);
// Checked when the value is 1 (or true); writes 1 or 0 (converted to the column's type).
TFieldLink *LinkField(QCheckBox *check, TDataSource *source, const QString &field);
