#pragma once

#include <QDate>
#include <QPointer>
#include <QWidget>

#include "MonthLayout.h"

class TDBDaySource;

// The planner's month view: the weeks of the month shown by its item source (which reads the
// whole grid, TDBDaySource::setDays()), each day with its events as lines of time and subject and
// "+3 więcej" when they do not fit. Days of the months around are dimmed. A click or the arrows
// select a day; a double click or Enter asks for that day's week (dayActivated). It only paints
// what MonthLayout lays out.
class TPlannerMonthView : public QWidget
{
    Q_OBJECT
public:
    explicit TPlannerMonthView(QWidget *parent = nullptr);

    void setItemSource(TDBDaySource *source);
    TDBDaySource *itemSource() const { return m_source; }
    void setTitle(const QString &title);
    QString title() const { return m_title; }

    // The first day of the month shown: the one that the source's first week holds.
    QDate month() const;
    QDate selectedDate() const { return m_selected; }
    // Selects the day when the grid holds it, otherwise the month's first day.
    void selectDate(const QDate &date);

    // The month as laid out for the view's size now.
    const MonthLayout &monthLayout() const;
    // The box of the day in widget coordinates; empty when the grid does not hold it.
    QRect dayRect(const QDate &date) const;
    // The month, fitted into the target rectangle as printed: without the selection and today's tint.
    void renderMonth(QPainter &painter, const QRectF &target);
    // All events of the grid's day, one line each ("10:00 Narada"), as a screen reader reads them.
    QStringList dayLines(int index) const;

signals:
    void dayActivated(const QDate &date);
    void selectedDateChanged(const QDate &date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Geometry
    {
        QSize size;
        int titleHeight;
        int headerHeight;
        int weeks;
        QRectF cell(int index) const;
        int indexAt(const QPointF &pos) const; // -1 outside the grid
    };
    Geometry geometry(const QSize &size, const QFontMetrics &metrics, int weeks) const;
    int linesPerDay(const Geometry &geometry, const QFontMetrics &metrics) const;
    void paintMonth(QPainter &painter, const Geometry &geometry, const MonthLayout &layout, bool printing) const;
    void paintDay(QPainter &painter, const QRectF &cell, const MonthLayout::Day &day, bool printing) const;
    void invalidate();
    void moveSelection(int days);
    MonthLayout layoutFor(const Geometry &geometry, const QFontMetrics &metrics) const;

    QPointer<TDBDaySource> m_source;
    QString m_title;
    QDate m_selected;
    mutable MonthLayout m_layout;
    mutable bool m_layoutDirty = true;
};
