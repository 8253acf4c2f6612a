// An event's subject wrapped into its box, with "…" where the box cuts it short.
#include "TestMain.h"
#include "planner/WrappedText.h"

#include <QFont>
#include <QFontMetricsF>

class TestWrappedText : public QObject
{
    Q_OBJECT
private slots:
    void wraps_data();
    void wraps();
};

void TestWrappedText::wraps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("widthInChars"); // the box's width in widths of "m"
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<int>("lines"); // -1: more than one
    QTest::addColumn<bool>("elided");

    QTest::newRow("fits on one line") << "Narada" << 20 << 3 << 1 << false;
    // -1 here means the text must wrap, while the exact line count depends on the font.
    QTest::newRow("wraps, fits") << "Narada zarządu w sali konferencyjnej" << 7 << 8 << -1 << false;
    QTest::newRow("longer than the box") << "Spotkanie z klientem w sprawie umowy najmu lokalu" << 9 << 2 << 2 << true;
    QTest::newRow("one line for a long text") << "Spotkanie z klientem w sprawie umowy" << 8 << 1 << 1 << true;
    // A word wider than the box has to be broken inside it, since every line is checked against
    // the width.
    QTest::newRow("one word wider than the box") << "Konstantynopolitańczykowianeczka" << 5 << 2 << 2 << true;
    // With maxLines 0 no line is produced, and nothing counts as elided.
    QTest::newRow("no room") << "Narada" << 20 << 0 << 0 << false;
}

void TestWrappedText::wraps()
{
    QFETCH(QString, text);
    QFETCH(int, widthInChars);
    QFETCH(int, maxLines);
    QFETCH(int, lines);
    QFETCH(bool, elided);

    const QFont font;
    const QFontMetricsF metrics(font);
    // Measuring the box in widths of "m" keeps the cases comparable under whichever default font
    // the test runs with.
    const double width = widthInChars * metrics.horizontalAdvance(QLatin1Char('m'));
    const QStringList wrapped = WrappedLines(text, font, width, maxLines);
    if (lines < 0)
        QVERIFY2(wrapped.size() > 1, qPrintable(wrapped.join(QLatin1Char('|'))));
    else
        QCOMPARE(wrapped.size(), lines);
    for (const QString &line : wrapped)
        QVERIFY2(metrics.horizontalAdvance(line) <= width + 0.5, qPrintable(line));
    const bool endsElided = !wrapped.isEmpty() && wrapped.last().endsWith(QChar(0x2026));
    QCOMPARE(endsElided, elided);
    // Spaces are removed before comparing because a break may drop or move the space where a line
    // ends.
    if (!elided && !wrapped.isEmpty()) // nothing of the text is lost
        QCOMPARE(wrapped.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
}

KOMPENDO_TEST_MAIN(TestWrappedText)
#include "tst_wrappedtext.moc"
