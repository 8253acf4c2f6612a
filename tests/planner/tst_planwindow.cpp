/*
 * Checks that the bounded form of the plan window's condition, used when the length index exists,
 * returns the same rows as the plain overlap test. keys() puts PlanWindow::condition into a
 * SELECT, binds the window's ends in the order each form takes them, and reads the keys through
 * CommittedReads. The test fills the table with rows at the window's edges, compares both forms
 * for one week and for twelve weeks around it, then empties the table and drops the index.
 */
#include "CommittedReads.h"
#include "TestDatabases.h"
#include "TestMain.h"
#include "planner/PlanWindow.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The week's rows read through the length bound are those the plain overlap test finds.
class TestPlanWindow : public QObject
{
    Q_OBJECT

    static QStringList keys(const QSqlDatabase &db, bool lengthIndexed, const QDateTime &first, const QDateTime &after)
    {
        // The condition gets "?" for both ends, so the window's dates are passed as bound values.
        const QString sql = QStringLiteral("SELECT KEY FROM \"PLAN\" WHERE %1 ORDER BY KEY")
                                .arg(PlanWindow::condition(QStringLiteral("?"), QStringLiteral("?"), lengthIndexed));
        // The condition names the first day twice when bounded, once otherwise.
        const QList<QVariant> values
            = lengthIndexed ? QList<QVariant>{after, first, first} : QList<QVariant>{first, after};
        QStringList found;
        for (const QVariant &key : CommittedReads::select(db, sql, values).cells)
            found.append(key.toString());
        return found;
    }

private slots:
    void boundedWindowFindsTheOverlappingRows()
    {
        TestDatabases databases;
        QSqlDatabase db = databases.open(DbKind::Planner, QStringLiteral("cnPlanner"));
        QVERIFY(PlanWindow::hasLengthIndex(db));
        const QDate monday(2027, 3, 1);
        const auto at = [&](int day, int hour) { return QDateTime(monday.addDays(day), QTime(hour, 0)); };
        QSqlQuery insert(db);
        QVERIFY(insert.prepare(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME) VALUES (?, ?, ?)")));
        // Rows sit on each edge of the week of 1–8 March: ending exactly at its first midnight,
        // starting exactly at the next Monday, a null end, and an end before the start.
        const QList<std::tuple<QString, QVariant, QVariant>> rows = {
            {"inside", at(2, 9), at(2, 10)},
            {"long, from weeks before", at(-40, 8), at(3, 8)},
            {"ends at the first midnight", at(-1, 22), at(0, 0)},
            {"ends the day before", at(-1, 8), at(-1, 9)},
            {"starts at the next monday", at(7, 0), at(7, 1)},
            {"end before start", at(4, 10), at(4, 9)},
            {"no end", at(3, 10), QVariant(QMetaType(QMetaType::QDateTime))},
            {"spans the week", at(-3, 0), at(10, 0)},
        };
        for (const auto &[key, start, end] : rows) {
            insert.addBindValue(key);
            insert.addBindValue(start);
            insert.addBindValue(end);
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        }
        // A row ending at the first midnight counts, and one starting at the next Monday's
        // midnight does not. A null end is left out, while an end before its start inside the week
        // is found.
        const QStringList expected
            = {"end before start", "ends at the first midnight", "inside", "long, from weeks before", "spans the week"};
        QCOMPARE(keys(db, false, at(0, 0), at(7, 0)), expected);
        QCOMPARE(keys(db, true, at(0, 0), at(7, 0)), expected);
        // Twelve weeks from −8 to 3. The row starting 40 days before begins in week −6, so weeks
        // −8 and −7 must not list it even with the bound.
        for (int week = -8; week <= 3; ++week)
            QCOMPARE(keys(db, true, at(7 * week, 0), at(7 * week + 7, 0)),
                     keys(db, false, at(7 * week, 0), at(7 * week + 7, 0)));

        // An empty table, and a database made before the index, which keeps the plain test.
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("DELETE FROM \"PLAN\"")));
        QVERIFY(keys(db, true, at(0, 0), at(7, 0)).isEmpty());
        CommittedReads::forgetStatements(db);
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP INDEX IX_PLAN_LENGTH")));
        // With the index gone, hasLengthIndex reports false, so such a database is read with the
        // plain test.
        QVERIFY(!PlanWindow::hasLengthIndex(db));
    }
};

KOMPENDO_TEST_MAIN(TestPlanWindow)
#include "tst_planwindow.moc"
