// The planner page's spans: one day, the working week, seven days and the month, with what the
// printout and the HTML export show of them.
#include "AccessKeys.h"
#include "Controls.h"
#include "PlannerPageSetup.h"
#include "Recorders.h"
#include "TestDatabases.h"
#include "TestMain.h"
#include "planner/DayView.h"
#include "planner/DayViewAccessible.h"
#include "planner/ItemSource.h"
#include "planner/MonthLayout.h"
#include "planner/MonthView.h"
#include "planner/PlannerPage.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace {

// Every date in this file falls in 2027; the minute defaults to zero.
QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2027, month, day), QTime(hour, minute));
}

// Runs pdftotext with -raw, which keeps the text in the order it was drawn, and "-" to write to
// standard output. The wait is capped at 30 seconds, and whatever was read by then is returned,
// empty if the tool could not run.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestPlanViews : public QObject
{
    Q_OBJECT
private slots:
    // The planner's accessibility factory is installed once, before any test asks for an
    // accessible interface.
    void initTestCase() { QAccessible::installFactory(DayViewAccessibleFactory); }
    void init();
    void cleanup();
    void spanButtonsLeaveThePageItsAccessKeys();
    void spansShowTheirDays_data();
    void spansShowTheirDays();
    void printAndExportShowTheDaysShown_data();
    void printAndExportShowTheDaysShown();
    void monthShowsItsEventsAndOpensAWeek_data();
    void monthShowsItsEventsAndOpensAWeek();
    void monthPrintsOnOneLandscapePageAndExportsItsWeeks();

private:
    void addRow(const QString &key, const QDateTime &start, const QDateTime &end, const QString &subject);
    bool shows(const QString &key) const;
    TPlannerView *view() const { return Control<TPlannerView>(m_page, "Planner"); }
    TPlannerMonthView *monthView() const { return Control<TPlannerMonthView>(m_page, "MonthView"); }
    void showMarch();

    std::unique_ptr<TestDatabases> m_databases;
    std::unique_ptr<PlannerPage> m_page;
    QSqlDatabase m_db;
};

// Runs before every test function and every data row, so each one gets a new planner database and
// a new page built over it.
void TestPlanViews::init()
{
    m_databases = std::make_unique<TestDatabases>();
    m_db = m_databases->open(DbKind::Planner, QStringLiteral("cnPlanner"));
    m_page = MakePlannerPage();
}

// Torn down in the reverse order of init: the page first, then this copy of the connection handle,
// then the databases that own it.
void TestPlanViews::cleanup()
{
    m_page.reset();
    m_db = QSqlDatabase();
    m_databases.reset();
}

void TestPlanViews::addRow(const QString &key, const QDateTime &start, const QDateTime &end, const QString &subject)
{
    AddPlanRow(m_db, key, start, end, subject);
}

// Looks at the items the page's day source read, not at what is painted, so it tells whether the
// query's range took the event in.
bool TestPlanViews::shows(const QString &key) const
{
    for (const auto &item : m_page->DBDaySource->items())
        if (item->Key == key)
            return true;
    return false;
}

// The span buttons carry keys of their own, which the page's other buttons had not taken before.
void TestPlanViews::spanButtonsLeaveThePageItsAccessKeys()
{
    // The ampersand marks each text's access-key letter; Assign hands these letters out across the
    // whole page.
    AccessKeys::Assign(m_page.get());
    QCOMPARE(Control<QPushButton>(m_page, "AdvGlassButton1")->text(), QStringLiteral("&Dodaj zadanie do listy"));
    QCOMPARE(Control<QPushButton>(m_page, "AdvGlassButton2")->text(), QStringLiteral("&Usuń zadanie z listy"));
    QCOMPARE(Control<QPushButton>(m_page, "ScheduleTaskButton")->text(), QStringLiteral("&Zaplanuj zadanie"));
    const QStringList spans = {Control<QAbstractButton>(m_page, "DaySpanButton")->text(),
                               Control<QAbstractButton>(m_page, "WorkWeekSpanButton")->text(),
                               Control<QAbstractButton>(m_page, "WeekSpanButton")->text(),
                               Control<QAbstractButton>(m_page, "MonthSpanButton")->text()};
    QCOMPARE(spans, (QStringList{"&Jeden dzień", "Tydzień &roboczy", "&Tydzień", "&Miesiąc"}));
}

void TestPlanViews::spansShowTheirDays_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("chosen");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QDate>("nextFirst");

    QTest::newRow("day") << "DaySpanButton" << QDate(2027, 3, 3) << QDate(2027, 3, 3) << 1
                         << QStringLiteral("środa, 3 marca 2027") << QDate(2027, 3, 4);
    QTest::newRow("working week from a Wednesday") << "WorkWeekSpanButton" << QDate(2027, 3, 3) << QDate(2027, 3, 1)
                                                   << 5 << QStringLiteral("1–5 marca 2027") << QDate(2027, 3, 8);
    // A Sunday belongs to the week that began the Monday before, so 7 March still gives 1–5 March,
    // and the next working week starts on 8 March.
    QTest::newRow("working week from a Sunday") << "WorkWeekSpanButton" << QDate(2027, 3, 7) << QDate(2027, 3, 1) << 5
                                                << QStringLiteral("1–5 marca 2027") << QDate(2027, 3, 8);
    // The seven-day span starts on the chosen day itself, not on a Monday.
    QTest::newRow("seven days, as always") << "WeekSpanButton" << QDate(2027, 3, 3) << QDate(2027, 3, 3) << 7
                                           << QStringLiteral("3–9 marca 2027") << QDate(2027, 3, 10);
    // April 2027 begins on a Thursday: its grid starts on Monday 29 March and holds five weeks.
    QTest::newRow("month") << "MonthSpanButton" << QDate(2027, 3, 17) << QDate(2027, 3, 1) << 35
                           << QStringLiteral("marzec 2027") << QDate(2027, 3, 29);
}

// The span's button shows the span that holds the calendar's date, reads its days (an event on its
// last day is there, one on the day after is not) and the arrows step by the span.
void TestPlanViews::spansShowTheirDays()
{
    QFETCH(QString, button);
    QFETCH(QDate, chosen);
    QFETCH(QDate, first);
    QFETCH(int, days);
    QFETCH(QString, label);
    QFETCH(QDate, nextFirst);
    RecordingPresenter presenter;
    // The span's last day. For the month row it is 1 March + 35 − 1 = 4 April, a grid day past the
    // month's end, so the source must read the whole grid.
    const QDate last = first.addDays(days - 1);
    addRow(QStringLiteral("last"), QDateTime(last, QTime(9, 0)), QDateTime(last, QTime(10, 0)), QStringLiteral("W"));
    addRow(QStringLiteral("after"), QDateTime(last.addDays(1), QTime(9, 0)), QDateTime(last.addDays(1), QTime(10, 0)),
           QStringLiteral("Po"));
    auto *calendar = Control<QCalendarWidget>(m_page, "MonthCalendar1");
    calendar->setSelectedDate(chosen);

    auto *spanButton = Control<QAbstractButton>(m_page, button);
    QVERIFY(!spanButton->accessibleName().isEmpty());
    QTest::mouseClick(spanButton, Qt::LeftButton);
    QVERIFY(spanButton->isChecked());
    QCOMPARE(m_page->DBDaySource->day(), first);
    // The chosen day's column is selected when the span shows it.
    if (days <= 7 && first.daysTo(chosen) < days)
        QCOMPARE(view()->dayAt(view()->selection().day), chosen);
    QCOMPARE(m_page->DBDaySource->days(), days);
    QCOMPARE(Control<QLabel>(m_page, "WeekRangeLabel")->text(), label);
    QVERIFY(shows(QStringLiteral("last")));
    QVERIFY(!shows(QStringLiteral("after")));
    // Only the spans of up to seven days use the day view's columns; the month has its own view.
    if (days <= 7) {
        QCOMPARE(view()->firstDay(), first);
        QCOMPARE(view()->dayCount(), days);
    }

    // The arrows step by the span's length. The month is the exception: its next grid begins on 29
    // March, not 35 days on.
    Control<QAbstractButton>(m_page, "NextWeekButton")->click();
    QCOMPARE(m_page->DBDaySource->day(), nextFirst);
    Control<QAbstractButton>(m_page, "PreviousWeekButton")->click();
    QCOMPARE(m_page->DBDaySource->day(), first);
    // A date chosen in the calendar two weeks on shows its span (the month of 31 March: the same).
    calendar->setSelectedDate(chosen.addDays(14));
    // For the working week from a Sunday, 21 March gives Monday 15 March, which is again the first
    // day plus 14.
    QCOMPARE(m_page->DBDaySource->day(), days > 7 ? first : first.addDays(14));
    QCOMPARE(m_page->DBDaySource->days(), days);
    QVERIFY(presenter.messages.isEmpty());
}

void TestPlanViews::printAndExportShowTheDaysShown_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("day") << "DaySpanButton" << QStringList{"Czwartkowa"} << QStringList{"Środowa", "Piątkowa"};
    QTest::newRow("working week") << "WorkWeekSpanButton" << QStringList{"Poniedziałkowa", "Czwartkowa", "Piątkowa"}
                                  << QStringList{"Sobotnia", "Niedzielna"};
}

// The printout and the HTML page hold the events of the days shown and none of the others.
void TestPlanViews::printAndExportShowTheDaysShown()
{
    QFETCH(QString, button);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, left);
    RecordingPresenter presenter;
    const QStringList subjects = {"Poniedziałkowa", "Środowa", "Czwartkowa", "Piątkowa", "Sobotnia", "Niedzielna"};
    // Events fall on 1, 3, 4, 5, 6 and 7 March, Monday to Sunday with no Tuesday. With Thursday 4
    // March chosen, the day span holds only Thursday's event, and the working week leaves out the
    // weekend's.
    const int days[] = {1, 3, 4, 5, 6, 7};
    for (int i = 0; i < subjects.size(); ++i)
        addRow(subjects[i], at(3, days[i], 10), at(3, days[i], 11), subjects[i]);
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 4));
    Control<QAbstractButton>(m_page, button)->click();

    // The export and the PDF go into a temporary folder that is removed when the test ends.
    QTemporaryDir folder;
    const QString html = folder.filePath(QStringLiteral("plan.htm"));
    QVERIFY(m_page->ExportHtml(html));
    QFile file(html);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());

    const QString pdf = folder.filePath(QStringLiteral("plan.pdf"));
    // The plan is printed to a PDF file so that its text can be read back with pdftotext.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    m_page->PrintPlan(printer);
    const QString printed = pdfText(pdf);

    for (const QString &subject : shown) {
        QVERIFY2(page.contains(subject), qPrintable(subject));
        QVERIFY2(printed.contains(subject), qPrintable(subject + QStringLiteral(" in:\n") + printed));
    }
    for (const QString &subject : left) {
        QVERIFY2(!page.contains(subject), qPrintable(subject));
        QVERIFY2(!printed.contains(subject), qPrintable(subject));
    }
    // One header cell per day shown: one for the day span, five for the working week.
    QCOMPARE(page.count(QStringLiteral("<th>")), view()->dayCount());
    QVERIFY(presenter.messages.isEmpty());
}

// March 2027 in the month view, with a weekly meeting on Wednesdays from 3 March (its occurrences
// made by the series), a fair over three days and a holiday of a whole day.
void TestPlanViews::showMarch()
{
    // The meeting's row holds only its first occurrence; the rule added for its key makes it
    // weekly.
    addRow(QStringLiteral("{W}"), at(3, 3, 10), at(3, 3, 11), QStringLiteral("Narada"));
    QSqlQuery rule(m_db);
    QVERIFY2(rule.exec(QStringLiteral("INSERT INTO PLAN_RECURRENCE (KEY, RRULE) VALUES ('{W}', 'FREQ=WEEKLY')")),
             qPrintable(rule.lastError().text()));
    // The fair runs from 9:00 on the 16th to 15:00 on the 18th. The holiday runs from midnight to
    // midnight, so it fills exactly one whole day.
    addRow(QStringLiteral("fair"), at(3, 16, 9), at(3, 18, 15), QStringLiteral("Targi"));
    addRow(QStringLiteral("holiday"), at(3, 19, 0), at(3, 20, 0), QStringLiteral("Urlop"));
    Control<QCalendarWidget>(m_page, "MonthCalendar1")->setSelectedDate(QDate(2027, 3, 17));
    Control<QAbstractButton>(m_page, "MonthSpanButton")->click();
    QVERIFY(monthView()->isVisible());
    QVERIFY(!view()->isVisible());
    QCOMPARE(monthView()->month(), QDate(2027, 3, 1));
}

void TestPlanViews::monthShowsItsEventsAndOpensAWeek_data()
{
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("double click") << false;
    QTest::newRow("arrows and Enter") << true;
}

// The month lays out the occurrences and the events over several days; a day opened (by a double
// click, or chosen with the arrows and Enter) shows its week, Monday to Sunday, with its column
// selected. Assistive technology reads the days and their events.
void TestPlanViews::monthShowsItsEventsAndOpensAWeek()
{
    QFETCH(bool, byKeys);
    RecordingPresenter presenter;
    showMarch();
    const MonthLayout &layout = monthView()->monthLayout();
    // The Wednesdays with no other event, 3, 10, 24 and 31 March, each list only the meeting, as
    // time and subject.
    for (int day : {3, 10, 24, 31}) {
        const MonthLayout::Day &shown = layout.days()[size_t(layout.indexOf(QDate(2027, 3, day)))];
        QCOMPARE(shown.lines.size(), size_t(1));
        QCOMPARE(shown.lines.front().time + QLatin1Char(' ') + shown.lines.front().subject,
                 QStringLiteral("10:00 Narada"));
    }
    const MonthLayout::Day &middle = layout.days()[size_t(layout.indexOf(QDate(2027, 3, 17)))];
    QCOMPARE(middle.lines.size(), size_t(2));
    QCOMPARE(middle.lines.front().subject, QStringLiteral("Targi")); // under way since the day before
    // The fair did not start on the 17th, so its line carries no time.
    QCOMPARE(middle.lines.front().time, QString());

    QAccessibleInterface *month = QAccessible::queryAccessibleInterface(monthView());
    QCOMPARE(month->text(QAccessible::Name), QStringLiteral("Miesiąc marzec 2027"));
    // The day's accessible child is found by its index in the layout.
    QAccessibleInterface *seventeenth = month->child(layout.indexOf(QDate(2027, 3, 17)));
    QCOMPARE(seventeenth->text(QAccessible::Name), QStringLiteral("środa 17 marca 2027"));
    // The all-day line comes before the timed meeting, one line each.
    QCOMPARE(seventeenth->text(QAccessible::Description), QStringLiteral("cały dzień Targi\n10:00 Narada"));
    QCOMPARE(seventeenth->childCount(), 2);
    QVERIFY(seventeenth->child(1)->text(QAccessible::Description).contains(QStringLiteral("Narada")));

    if (byKeys) {
        monthView()->setFocus();
        QTest::keyClick(monthView(), Qt::Key_Down); // 24 March
        QTest::keyClick(monthView(), Qt::Key_Left); // 23 March
        QCOMPARE(monthView()->selectedDate(), QDate(2027, 3, 23));
        QTest::keyClick(monthView(), Qt::Key_Return);
    } else {
        const QPoint pos = monthView()->dayRect(QDate(2027, 3, 23)).center();
        QTest::mouseDClick(monthView(), Qt::LeftButton, Qt::NoModifier, pos);
    }
    QVERIFY(Control<QAbstractButton>(m_page, "WeekSpanButton")->isChecked());
    QVERIFY(view()->isVisible());
    // 23 March is a Tuesday, so its week starts on Monday 22 March and holds seven days, with
    // Tuesday's column, index 1, selected.
    QCOMPARE(m_page->DBDaySource->day(), QDate(2027, 3, 22));
    QCOMPARE(m_page->DBDaySource->days(), 7);
    QCOMPARE(view()->selection().day, 1);
    // The calendar moves to the week's first day, not to the day that was opened.
    QCOMPARE(Control<QCalendarWidget>(m_page, "MonthCalendar1")->selectedDate(), QDate(2027, 3, 22));
    QVERIFY(presenter.messages.isEmpty());
}

// "Drukuj plan" in the month view prints the month, its days and the count of what did not fit; the
// HTML export writes its weeks as rows.
void TestPlanViews::monthPrintsOnOneLandscapePageAndExportsItsWeeks()
{
    RecordingPresenter presenter;
    // Twenty back-to-back half-hour meetings on 9 March, from 8:00 to 18:00, more than a day's box
    // in the printed month can list.
    for (int i = 0; i < 20; ++i)
        addRow(QStringLiteral("busy%1").arg(i), at(3, 9, 8).addSecs(1800 * i), at(3, 9, 8).addSecs(1800 * (i + 1)),
               QStringLiteral("Spotkanie %1").arg(i));
    showMarch();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("month.pdf"));
    // The printed month is read back from this path once the button below has printed it.
    presenter.printFile = pdf;
    Control<QAbstractButton>(m_page, "AdvGlassButton3")->click();
    QVERIFY(presenter.messages.isEmpty());

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    const QString pages = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo prints "Pages:" and "Page size: W x H". One page whose width exceeds its height
    // means a single landscape page.
    QVERIFY2(pages.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(pages));
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(pages);
    QVERIFY2(size.hasMatch() && size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(pages));
    const QString text = pdfText(pdf);
    for (const QString &expected :
         {QStringLiteral("marzec 2027"), QStringLiteral("Narada"), QStringLiteral("Targi"), QStringLiteral("Urlop"),
          QStringLiteral("Spotkanie 0"), QStringLiteral("więcej"), QStringLiteral("poniedziałek")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // The last meeting does not fit in its box and is counted in the overflow line instead.
    QVERIFY(!text.contains(QStringLiteral("Spotkanie 19")));

    const QString html = folder.filePath(QStringLiteral("month.htm"));
    QVERIFY(m_page->ExportHtml(html));
    QFile file(html);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    // One header row plus five week rows, for the grid from 1 March to 4 April.
    QCOMPARE(page.count(QStringLiteral("<tr>")), 1 + 5);
    QCOMPARE(page.count(QStringLiteral("<th>")), 7);
    QVERIFY(page.contains(QStringLiteral("<th>poniedziałek</th>")));
    // The weekly meeting appears once for each Wednesday: 3, 10, 17, 24 and 31 March.
    QCOMPARE(page.count(QStringLiteral("Narada")), 5);
    // The export has no box to fill, so the twentieth meeting is written out.
    QVERIFY(page.contains(QStringLiteral("Spotkanie 19")));
}

KOMPENDO_TEST_MAIN(TestPlanViews)
#include "tst_planviews.moc"
