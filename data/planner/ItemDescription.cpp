/*
 * Builds the plain-text description of an event, one fact per line, in a fixed order: time span,
 * subject, alarm, repetition, notes. whenText formats the span with a Polish locale, and
 * leadTimeText formats the alarm's lead time. Both helpers only read the item.
 */
#include "ItemDescription.h"

#include "PlannerItem.h"

#include <QLocale>
#include <QStringList>

namespace {

// Enough of the notes to recognise them; the dialog shows the rest.
constexpr int NotesShown = 200;

QString leadTimeText(const QTime &lead)
{
    // Seconds are cut to whole minutes. A lead of 01:30 gives 90 minutes and "1 godz. 30 min",
    // while 02:00 gives "2 godz.".
    const int minutes = QTime(0, 0).secsTo(lead) / 60;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    if (minutes % 60 == 0)
        return QStringLiteral("%1 godz.").arg(minutes / 60);
    return QStringLiteral("%1 godz. %2 min").arg(minutes / 60).arg(minutes % 60);
}

QString whenText(const TPlannerItem &item)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    const QString day = QStringLiteral("dddd, d MMMM yyyy");
    const QString time = QStringLiteral("HH:mm");
    const QDateTime end = item.shownEnd();
    // The short form, showing only the end time, is used when the event ends on its start day, or
    // at the next midnight without starting at midnight. So 22:00 to 00:00 reads as one day, while
    // a whole-day event gets the full range.
    if (end.date() == item.Start.date()
        || (end.time() == QTime(0, 0) && end.date() == item.Start.date().addDays(1)
            && item.Start.time() != QTime(0, 0)))
        return polish.toString(item.Start, day + QStringLiteral(", ") + time) + QStringLiteral("–")
            + polish.toString(end.time(), time);
    return polish.toString(item.Start, day + QStringLiteral(", ") + time) + QStringLiteral(" – ")
        + polish.toString(end, day + QStringLiteral(", ") + time);
}

} // namespace

QString ItemDescription(const TPlannerItem &item)
{
    QStringList lines;
    lines << whenText(item);
    lines << (item.Subject.trimmed().isEmpty() ? QStringLiteral("(bez przedmiotu)") : item.Subject);
    // A 00:00 lead counts as no alarm, as it does in AlarmDue.
    if (item.Alarm.Active && item.Alarm.TimeBefore > QTime(0, 0))
        lines << QStringLiteral("Alarm: %1 przed rozpoczęciem").arg(leadTimeText(item.Alarm.TimeBefore));
    else
        lines << QStringLiteral("Bez alarmu");
    if (item.isOccurrence())
        lines << QStringLiteral("Wydarzenie powtarzające się");
    // Note lines are joined with spaces and runs of whitespace collapsed before the text is cut to
    // NotesShown characters with an ellipsis.
    const QString notes = item.Notes.join(QLatin1Char(' ')).simplified();
    if (!notes.isEmpty())
        lines << QStringLiteral("Notatka: ")
                + (notes.size() > NotesShown ? notes.left(NotesShown) + QStringLiteral("…") : notes);
    return lines.join(QLatin1Char('\n'));
}
