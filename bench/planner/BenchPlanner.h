#pragma once

#include "DataSet.h"
#include "TestDatabases.h"
#include "planner/AlarmFields.h"
#include "planner/DayView.h"
#include "planner/ItemSource.h"
#include "planner/PlannerModule.h"
#include "planner/Recurrence.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

// Fills "PLAN" with `count` events between `from` and `from + days`, in one transaction: mostly
// working-hour meetings of half an hour to three hours, one in a hundred lasting several days.
inline void fillPlan(QSqlDatabase db, int count, const QDate &from, int days, quint32 seed)
{
    QRandomGenerator random(seed);
    if (!db.transaction()) {
        std::fprintf(stderr, "no transaction: %s\n", qPrintable(db.lastError().text()));
        return;
    }
    const QString statement = QStringLiteral(
        "INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, "
        "ALARM_TIME_BEFORE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // A prepared statement belongs to its transaction: prepared again after every commit.
    auto insert = std::make_unique<QSqlQuery>(db);
    insert->prepare(statement);
    for (int i = 0; i < count; ++i) {
        const QDate day = from.addDays(random.bounded(days));
        const QDateTime start(day, QTime(7 + random.bounded(12), 30 * random.bounded(2)));
        const bool long_ = random.bounded(100) == 0;
        const QDateTime end
            = long_ ? start.addDays(1 + random.bounded(4)) : start.addSecs(1800 * (1 + random.bounded(6)));
        insert->addBindValue(QUuid::createUuid().toString().toUpper());
        insert->addBindValue(start);
        insert->addBindValue(end);
        insert->addBindValue(QStringLiteral("Spotkanie nr %1 z klientem w sprawie umowy").arg(i));
        insert->addBindValue(QStringLiteral("Sala konferencyjna\rZabrać dokumenty"));
        insert->addBindValue(random.bounded(2));
        insert->addBindValue(QStringLiteral("Przypomnienie"));
        insert->addBindValue(QDateTime(QDate(1899, 12, 30), QTime(0, 30)));
        if (!insert->exec()) {
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(insert->lastError().text()));
            break;
        }
        if (i % 10000 == 9999) {
            insert.reset();
            db.commit();
            db.transaction();
            insert = std::make_unique<QSqlQuery>(db);
            insert->prepare(statement);
        }
    }
    db.commit();
}

// The rule of a recurring event of the benchmarks and the start of its first occurrence, which
// is always an occurrence of the rule (libical follows the rule from there).
struct BenchRule
{
    QString rule;
    QDateTime start;
};

// An office's mix of series: weekly meetings on chosen weekdays, some fortnightly, half of them
// ending on a date; daily courses of a few days (a count) or weeks (a date); monthly meetings on
// "the second Tuesday" or on a day of the month; yearly anniversaries.
inline BenchRule benchRule(QRandomGenerator &random, const QDate &day, const QTime &time)
{
    static const char *const codes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    const auto until = [&](int shortest, int longest) {
        return QStringLiteral(";UNTIL=")
            + day.addDays(shortest + random.bounded(longest - shortest)).toString(QStringLiteral("yyyyMMdd"))
            + QStringLiteral("T235959");
    };
    const int kind = random.bounded(20);
    if (kind < 8) { // weekly on one to three working days
        QList<int> weekdays{1 + random.bounded(5)};
        for (int more = random.bounded(3); more > 0; --more) {
            const int weekday = 1 + random.bounded(5);
            if (!weekdays.contains(weekday))
                weekdays.append(weekday);
        }
        std::sort(weekdays.begin(), weekdays.end());
        QStringList byDay;
        for (int weekday : weekdays)
            byDay << QString::fromLatin1(codes[weekday - 1]);
        // The first occurrence on the first of those weekdays from the day drawn.
        QDate first = day;
        while (!weekdays.contains(first.dayOfWeek()))
            first = first.addDays(1);
        QString rule = QStringLiteral("FREQ=WEEKLY");
        if (random.bounded(4) == 0)
            rule += QStringLiteral(";INTERVAL=2");
        rule += QStringLiteral(";BYDAY=") + byDay.join(QLatin1Char(','));
        if (random.bounded(2) == 0)
            rule += until(90, 1100);
        return {rule, QDateTime(first, time)};
    }
    if (kind < 11) // a course of a few days
        return {QStringLiteral("FREQ=DAILY;COUNT=%1").arg(3 + random.bounded(28)), QDateTime(day, time)};
    if (kind < 13) // a course of some weeks
        return {QStringLiteral("FREQ=DAILY") + until(14, 60), QDateTime(day, time)};
    if (kind < 16) { // "the second Tuesday", as the event dialog writes it
        QString rule = QStringLiteral("FREQ=MONTHLY;BYDAY=%1%2")
                           .arg((day.day() - 1) / 7 + 1)
                           .arg(QString::fromLatin1(codes[day.dayOfWeek() - 1]));
        if (random.bounded(3) == 0)
            rule += QStringLiteral(";COUNT=%1").arg(12 + random.bounded(25));
        return {rule, QDateTime(day, time)};
    }
    if (kind < 18) { // a day of the month, the 29th to the 31st skipping the months without it
        QString rule = QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=%1").arg(day.day());
        if (random.bounded(3) == 0)
            rule += until(365, 1500);
        return {rule, QDateTime(day, time)};
    }
    return {QStringLiteral("FREQ=YEARLY"), QDateTime(day, time)};
}

// Adds `count` recurring events, their first occurrences drawn between a year before `from` and a
// year before `from + days`, in one transaction: a row of "PLAN" (the first occurrence) and a rule
// in PLAN_RECURRENCE each; one in four leaves out one to four of its occurrences of the first year.
inline void fillSeries(QSqlDatabase db, int count, const QDate &from, int days, quint32 seed)
{
    QRandomGenerator random(seed);
    if (!db.transaction()) {
        std::fprintf(stderr, "no transaction: %s\n", qPrintable(db.lastError().text()));
        return;
    }
    QSqlQuery row(db), rule(db);
    row.prepare(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, "
                               "ALARM_MESSAGE, ALARM_TIME_BEFORE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    rule.prepare(QStringLiteral("INSERT INTO PLAN_RECURRENCE (KEY, RRULE, EXDATE) VALUES (?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        const QDate day = from.addDays(random.bounded(days) - 365);
        const BenchRule drawn = benchRule(random, day, QTime(7 + random.bounded(11), 30 * random.bounded(2)));
        TSeries series;
        series.Key = QUuid::createUuid().toString().toUpper();
        series.Rule = drawn.rule;
        series.Start = drawn.start;
        series.End = drawn.start.addSecs(1800 * (1 + random.bounded(4)));
        if (random.bounded(4) == 0) {
            const QList<QDateTime> firstYear = series.occurrences(series.Start, series.Start.addDays(365));
            for (int left = 1 + random.bounded(4); left > 0 && !firstYear.isEmpty(); --left) {
                const QDateTime skipped = firstYear.at(random.bounded(int(firstYear.size())));
                if (!series.Exceptions.contains(skipped))
                    series.Exceptions.append(skipped);
            }
        }
        row.addBindValue(series.Key);
        row.addBindValue(series.Start);
        row.addBindValue(series.End);
        row.addBindValue(QStringLiteral("Spotkanie cykliczne nr %1").arg(i));
        row.addBindValue(QStringLiteral("Sala konferencyjna\rLista obecności"));
        row.addBindValue(random.bounded(2));
        row.addBindValue(QStringLiteral("Przypomnienie"));
        row.addBindValue(QDateTime(QDate(1899, 12, 30), QTime(0, 15)));
        rule.addBindValue(series.Key);
        rule.addBindValue(series.Rule);
        const QString exceptions = TSeries::exceptionsText(series.Exceptions);
        rule.addBindValue(exceptions.isEmpty() ? QVariant() : QVariant(exceptions));
        if (!row.exec() || !rule.exec()) {
            std::fprintf(stderr, "insert failed: %s %s\n", qPrintable(row.lastError().text()),
                         qPrintable(rule.lastError().text()));
            break;
        }
    }
    row.finish();
    rule.finish();
    db.commit();
}

// The number of recurring events the week and month switch benchmarks add to their single events.
constexpr int BenchSeries = 1000;

// The floor of the series in a span of days: the rows the day source reads for them (every series
// whose first occurrence starts before the span ends, its row of "PLAN" joined to its rule), read
// value by value through a statement prepared for the span, each rule expanded over the span by the
// program's own libical expansion (TSeries), its exceptions read by libical and left out.
inline void readSeriesFloor(QSqlDatabase db, const QDateTime &from, const QDateTime &to, QList<QVariant> &cells,
                            QList<QDateTime> &occurrences)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT R.KEY, R.RRULE, R.EXDATE, P.STARTTIME, P.ENDTIME, P.SUBJECT, P.NOTES, "
                                 "P.ALARM_F_AKTYWNY, P.ALARM_MESSAGE, P.ALARM_TIME_BEFORE FROM PLAN_RECURRENCE R "
                                 "JOIN \"PLAN\" P ON P.KEY = R.KEY WHERE P.STARTTIME < ?"));
    query.addBindValue(to);
    query.exec();
    while (query.next()) {
        TSeries series;
        series.Key = query.value(0).toString();
        series.Rule = query.value(1).toString();
        series.Exceptions = TSeries::exceptionsFromText(query.value(2).toString());
        series.Start = query.value(3).toDateTime();
        series.End = query.value(4).toDateTime();
        for (int i = 5; i < 10; ++i)
            cells.append(query.value(i));
        for (const QDateTime &start : series.occurrences(from, to)) {
            occurrences.append(start);
            occurrences.append(series.occurrenceEnd(start));
        }
    }
}

// The longest event's length in seconds, known beforehand by the floor of a span's read.
inline qint64 longestEventSecs(QSqlDatabase db)
{
    QSqlQuery longest(db);
    longest.exec(QStringLiteral("SELECT MAX(DATEDIFF(SECOND FROM STARTTIME TO ENDTIME)) FROM \"PLAN\""));
    longest.next();
    const qint64 secs = longest.value(0).toLongLong();
    longest.finish();
    db.commit();
    return secs;
}

// The floor of switching to a span of days: its single rows by a statement bounded on the start
// index (the longest event's length known), read value by value, and its series (readSeriesFloor).
inline void readSpanFloor(QSqlDatabase db, const QDate &firstDay, int days, qint64 longestSecs)
{
    const QDateTime from = firstDay.startOfDay();
    const QDateTime to = firstDay.addDays(days).startOfDay();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT KEY, STARTTIME, ENDTIME, SUBJECT, NOTES, ALARM_F_AKTYWNY, ALARM_MESSAGE, "
                                 "ALARM_TIME_BEFORE FROM \"PLAN\" WHERE STARTTIME >= ? AND STARTTIME < ? "
                                 "AND ENDTIME+0 >= ?"));
    query.addBindValue(from.addSecs(-longestSecs));
    query.addBindValue(to);
    query.addBindValue(from);
    query.exec();
    QList<QVariant> cells;
    while (query.next())
        for (int i = 0; i < 8; ++i)
            cells.append(query.value(i));
    QList<QDateTime> occurrences;
    readSeriesFloor(db, from, to, cells, occurrences);
}

// The planner as the page binds it, without the page around it: with the series' lists when the
// database has the rule table.
struct BenchPlanner
{
    TdmfPlanner dm;
    TDataSource dsPlan{dm.tblPlan, nullptr};
    TDBDaySource source;
    TPlannerView view;

    BenchPlanner()
    {
        source.setDataSource(&dsPlan);
        if (dm.HasRecurrence())
            source.setSeriesDataSets(dm.tblSeries, dm.tblSeriesEvent, dm.tblSeriesRule);
        QObject::connect(&source, &TDBDaySource::fieldsToItem, &DBDaySourceFieldsToItem);
        QObject::connect(&source, &TDBDaySource::itemToFields, &DBDaySourceItemToFields);
        view.setItemSource(&source);
    }
};

struct Figures
{
    double median = 0, mean = 0, worst = 0;
};

inline Figures figures(std::vector<double> samples)
{
    Figures result;
    if (samples.empty())
        return result;
    std::sort(samples.begin(), samples.end());
    result.median = samples[samples.size() / 2];
    result.worst = samples.back();
    double sum = 0;
    for (double s : samples)
        sum += s;
    result.mean = sum / double(samples.size());
    return result;
}
