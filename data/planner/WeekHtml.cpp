/*
 * Builds a standalone HTML page of the days in a WeekLayout and writes it to a file through
 * QSaveFile. WeekHtml writes the head with the embedded style, the title and the date range, then
 * picks one of two tables. Most layouts get a single row of day columns; more than seven days in
 * whole weeks get weeksTable's grid of week rows. Both fill each day's cell through dayEvents,
 * which walks the layout's segments and renders each with eventHtml. Dates and weekday names are
 * printed with a Polish locale.
 */
#include "WeekHtml.h"

#include "PlannerItem.h"
#include "WeekLayout.h"

#include <QLocale>
#include <QSaveFile>

namespace {

const char *const Style = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; margin: 24px; color: #1e293b; background: #fff; }
h1 { font-size: 22px; margin: 0 0 4px; }
p.range { margin: 0 0 16px; color: #475569; }
table { border-collapse: collapse; width: 100%; table-layout: fixed; }
th { background: #f4f6f9; border: 1px solid #d5dae1; padding: 8px 4px; font-size: 13px; font-weight: 600; }
td { border: 1px solid #d5dae1; vertical-align: top; padding: 6px; }
.event { background: #dbeafe; border-left: 4px solid #2563eb; border-radius: 4px; padding: 4px 6px; margin-bottom: 6px; }
.event.alarm { border-left-color: #ea580c; }
.time { display: block; font-size: 12px; font-weight: 600; color: #1d4ed8; }
.subject { display: block; font-size: 13px; overflow-wrap: anywhere; }
.subject.empty { color: #6b7280; }
.notes { display: block; font-size: 12px; color: #475569; margin-top: 2px; overflow-wrap: anywhere; }
.none { color: #94a3b8; font-size: 12px; }
.date { display: block; font-size: 13px; font-weight: 600; margin-bottom: 4px; }
td.other { background: #f0f2f5; }
)";

QString clockText(int minutes)
{
    // Zero-padded hours and minutes; 1440 gives 24:00, which is used for a segment that ends at
    // the next midnight.
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString segmentTime(const WeekLayout::Segment &segment)
{
    const TPlannerItem &item = *segment.item;
    // A segment that starts on an earlier day, or ends on a later one, shows an ellipsis on that
    // side instead of a time.
    const QString from = segment.startsHere ? item.Start.toString(QStringLiteral("HH:mm")) : QStringLiteral("…");
    // An end at midnight of a later day prints 24:00 rather than 00:00, so an event that runs to
    // midnight reads as ending with its day.
    const QString to = !segment.endsHere ? QStringLiteral("…")
        : item.shownEnd().date() != item.Start.date() && item.shownEnd().time() == QTime(0, 0)
        ? clockText(24 * 60)
        : item.shownEnd().toString(QStringLiteral("HH:mm"));
    return from + QStringLiteral(" – ") + to;
}

QString eventHtml(const WeekLayout::Segment &segment)
{
    const TPlannerItem &item = *segment.item;
    QString html
        = item.Alarm.Active ? QStringLiteral("<div class=\"event alarm\">") : QStringLiteral("<div class=\"event\">");
    // Subjects and note lines are HTML-escaped before they enter the markup; note lines are
    // escaped one by one and then joined with <br>, so their line breaks show.
    html += QStringLiteral("<span class=\"time\">%1</span>").arg(segmentTime(segment).toHtmlEscaped());
    if (item.Subject.isEmpty())
        html += QStringLiteral("<span class=\"subject empty\">(bez tytułu)</span>");
    else
        html += QStringLiteral("<span class=\"subject\">%1</span>").arg(item.Subject.toHtmlEscaped());
    QStringList notes;
    for (const QString &line : item.Notes)
        notes.append(line.toHtmlEscaped());
    if (!notes.isEmpty())
        html += QStringLiteral("<span class=\"notes\">%1</span>").arg(notes.join(QStringLiteral("<br>")));
    return html + QStringLiteral("</div>\n");
}

// The system's own texts are in the language of its locale, which need not be Polish.

QString dayEvents(const WeekLayout &layout, int day)
{
    QString html;
    for (const WeekLayout::Segment &segment : layout.segments()) {
        if (segment.day == day)
            html += eventHtml(segment);
    }
    // A day with no segments gets a placeholder instead of an empty cell.
    return html.isEmpty() ? QStringLiteral("<span class=\"none\">Brak wydarzeń</span>\n") : html;
}

// Several weeks (a month's grid): a row a week under the names of the weekdays, each day headed
// by its date; the days of the months around greyed.
QString weeksTable(const WeekLayout &layout)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    // The month of the grid's middle day counts as the month shown; cells of any other month get
    // the grey class other.
    const QDate middle = layout.dayAt(layout.days() / 2);
    QString html = QStringLiteral("<table>\n<thead>\n<tr>");
    for (int weekday = 1; weekday <= 7; ++weekday)
        html += QStringLiteral("<th>%1</th>").arg(polish.standaloneDayName(weekday, QLocale::LongFormat));
    html += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (int day = 0; day < layout.days(); ++day) {
        const QDate date = layout.dayAt(day);
        // Days fill rows of seven: days 0, 7, 14 and so on open a row and days 6, 13, 20 and so on
        // close it, so the grid must hold whole weeks.
        if (day % 7 == 0)
            html += QStringLiteral("<tr>\n");
        html += date.month() == middle.month() ? QStringLiteral("<td>\n") : QStringLiteral("<td class=\"other\">\n");
        html += QStringLiteral("<span class=\"date\">%1</span>\n").arg(polish.toString(date, QStringLiteral("d MMMM")));
        html += dayEvents(layout, day) + QStringLiteral("</td>\n");
        if (day % 7 == 6)
            html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</tbody>\n</table>\n");
}

} // namespace

QString WeekHtml(const WeekLayout &layout, const QString &title)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n");
    html += QStringLiteral("<title>%1</title>\n<style>%2</style>\n</head>\n<body>\n")
                .arg(title.toHtmlEscaped(), QString::fromLatin1(Style));
    html += QStringLiteral("<h1>%1</h1>\n").arg(title.toHtmlEscaped());
    html += QStringLiteral("<p class=\"range\">%1 – %2</p>\n")
                .arg(polish.toString(layout.firstDay(), QStringLiteral("d MMMM yyyy")),
                     polish.toString(layout.dayAt(layout.days() - 1), QStringLiteral("d MMMM yyyy")));
    // Only more than seven days in whole weeks take the week grid. Example: 35 days make five
    // rows, while 1, 5 or 7 days stay one row of columns.
    if (layout.days() > 7 && layout.days() % 7 == 0) {
        html += weeksTable(layout);
        return html + QStringLiteral("</body>\n</html>\n");
    }
    html += QStringLiteral("<table>\n<thead>\n<tr>");
    for (int day = 0; day < layout.days(); ++day)
        html += QStringLiteral("<th>%1</th>")
                    .arg(WeekLayout::dayHeaderText(layout.dayAt(day)).trimmed().toHtmlEscaped());
    html += QStringLiteral("</tr>\n</thead>\n<tbody>\n<tr>\n");
    for (int day = 0; day < layout.days(); ++day)
        html += QStringLiteral("<td>\n") + dayEvents(layout, day) + QStringLiteral("</td>\n");
    html += QStringLiteral("</tr>\n</tbody>\n</table>\n</body>\n</html>\n");
    return html;
}

QFileDevice::FileError WriteWeekHtml(const QString &path, const QString &html)
{
    QSaveFile file(path);
    // A folder that does not let us put a temporary file beside the page still takes the page itself.
    file.setDirectWriteFallback(true);
    // Any failing step returns the file's error; a failure that left NoError is reported as
    // OpenError, so a failure never returns NoError.
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0 || !file.commit())
        return file.error() == QFileDevice::NoError ? QFileDevice::OpenError : file.error();
    return QFileDevice::NoError;
}
