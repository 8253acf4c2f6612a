/*
 * Checks that, once WindowSizes is installed on the application, a resizable window of a program
 * class has its size stored in QSettings under okna/ plus its class name, and passed on to the
 * next window of that class. Fixed-size windows and a dialog named like Qt's are neither
 * remembered nor stored.
 */
#include "TestMain.h"
#include "WindowSizes.h"

#include <QDialog>
#include <QSettings>
#include <QStandardPaths>

// Stand-ins named like the program's windows (T...) and like Qt's own (Q...).
class TResizableWindow : public QDialog
{
    Q_OBJECT
public:
    TResizableWindow() { resize(400, 300); }
};

class TFixedWindow : public QDialog
{
    Q_OBJECT
public:
    TFixedWindow() { setFixedSize(300, 200); }
};

class QtLikeDialog : public QDialog
{
    Q_OBJECT
};

class TestWindowSizes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode moves QSettings to a test location and clear empties it, so the final key
        // check sees only what these tests wrote. The one expected key comes from the first test,
        // which runs before it.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
        WindowSizes::Install(qApp);
    }

    void sizeComesBackInTheNextWindowOfItsClass()
    {
        {
            TResizableWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.resize(640, 470);
            window.hide();
        }
        TResizableWindow next;
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QCOMPARE(next.size(), QSize(640, 470));
        // Shown again, a window keeps the size the user gave it since.
        next.resize(500, 350);
        next.hide();
        next.show();
        QCOMPARE(next.size(), QSize(500, 350));
    }

    void fixedAndForeignWindowsAreLeftAlone()
    {
        TFixedWindow fixed;
        QtLikeDialog foreign;
        QVERIFY(!WindowSizes::Remembers(&fixed));
        QVERIFY(!WindowSizes::Remembers(&foreign));
        fixed.show();
        foreign.show();
        foreign.resize(333, 222);
        fixed.hide();
        foreign.hide();
        const QStringList keys = QSettings().allKeys();
        QCOMPARE(keys, QStringList{QStringLiteral("okna/TResizableWindow")});
    }
};

KOMPENDO_TEST_MAIN(TestWindowSizes)
#include "tst_windowsizes.moc"
