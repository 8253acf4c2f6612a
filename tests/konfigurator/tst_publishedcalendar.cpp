// The published calendar's setting in the configurator: edited in its own dialog, written by the
// window's "Zapisz" into section published_calendar, and read by Pilotex with ${APP_DIR}.
#include "ConfiguratorWindow.h"
#include "Controls.h"
#include "Database.h"
#include "PublishedCalendarDialog.h"
#include "PublishedCalendarSetting.h"
#include "Recorders.h"
#include "TestMain.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

// Checks the published-calendar setting from end to end. A zero-delay timer answers the modal
// PublishedCalendarDialog that the window's button opens, "Zapisz" writes the value into the ini,
// and PublishedCalendarSetting::Path reads it back with ${APP_DIR} resolved against a program path
// set for the test. Before each test, init rewrites Pilotex.ini in one temporary folder with CRLF
// line ends. Other cases cover "Anuluj", writing an empty value directly, and the browse button
// adding the .ics extension.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the next published-calendar dialog with this value (OK), or cancels it.
void answerDialog(const QString &value, bool ok = true)
{
    // Zero delay: the callback runs inside the dialog's own event loop, because the click that
    // opens the dialog blocks until it closes.
    QTimer::singleShot(0, [value, ok] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<PublishedCalendarDialog *>(widget);
            // Skips every top-level widget that is not a visible PublishedCalendarDialog.
            if (!dialog || !dialog->isVisible())
                continue;
            Control<QLineEdit>(dialog, "edtPublishedCalendarFile")->setText(value);
            ok ? dialog->accept() : dialog->reject();
        }
    });
}

} // namespace

class TestPublishedCalendarSetting : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        // The QTemporaryDir lives as long as the test object, so all tests share one folder and
        // this truncating write resets the file each time.
        m_ini = m_dir.filePath(QStringLiteral("Pilotex.ini"));
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // CRLF line ends. The saved section is expected to use the same ends.
        file.write("[document]\r\ndocuments=${APP_DIR}\r\n");
    }

    void writtenBySaveReadByPilotex()
    {
        QPointer<TMain> window = new TMain(m_ini);
        window->show();
        answerDialog(QStringLiteral("${APP_DIR}wspolne/plan.ics"));
        window->findChild<QPushButton *>(QStringLiteral("btnPublishedCalendar"))->click();
        window->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        // The saved value keeps the placeholder unresolved.
        QVERIFY(contents(m_ini).contains("[published_calendar]\r\nfile=${APP_DIR}wspolne/plan.ics"));
        // Path resolves ${APP_DIR} to the folder of this program path. With m_dir/Pilotex,
        // ${APP_DIR}wspolne/plan.ics becomes m_dir/wspolne/plan.ics.
        SetProgramPathForTesting(m_dir.filePath(QStringLiteral("Pilotex")));
        QCOMPARE(PublishedCalendarSetting::Path(m_ini), m_dir.filePath(QStringLiteral("wspolne/plan.ics")));
        SetProgramPathForTesting(QString());

        // Shown again when the window opens on the file; emptied, it turns publishing off.
        window = new TMain(m_ini);
        window->show();
        QString shown;
        // Like answerDialog, but first records the value the dialog opened with, which shows that
        // the saved value is loaded again before it is cleared.
        QTimer::singleShot(0, [&shown] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<PublishedCalendarDialog *>(widget); dialog && dialog->isVisible()) {
                    shown = Control<QLineEdit>(dialog, "edtPublishedCalendarFile")->text();
                    Control<QLineEdit>(dialog, "edtPublishedCalendarFile")->clear();
                    dialog->accept();
                }
            }
        });
        window->findChild<QPushButton *>(QStringLiteral("btnPublishedCalendar"))->click();
        QCOMPARE(shown, QStringLiteral("${APP_DIR}wspolne/plan.ics"));
        window->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        // An empty value reads back as an empty path, so publishing is off.
        QCOMPARE(PublishedCalendarSetting::Path(m_ini), QString());
    }

    void cancelledWindowWritesNothing()
    {
        RecordingPresenter presenter; // answers "Czy napewno anulować…" with Yes
        const QByteArray before = contents(m_ini);
        QPointer<TMain> window = new TMain(m_ini);
        window->show();
        answerDialog(QStringLiteral("/srv/plan.ics"));
        window->findChild<QPushButton *>(QStringLiteral("btnPublishedCalendar"))->click();
        // The dialog was accepted before the cancel, so the value reached the window but must not
        // reach the file.
        window->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        QCOMPARE(contents(m_ini), before);
    }

    // A file that never named a calendar keeps its bytes when the setting stays empty.
    void emptySettingLeavesTheFileAlone()
    {
        const QByteArray before = contents(m_ini);
        // Calls Write directly, without the window. An empty value on a file that has no section
        // leaves every byte, CRLF ends included, as it was.
        PublishedCalendarSetting::Write(m_ini, QString());
        QCOMPARE(contents(m_ini), before);
    }

    void browseChoosesAnIcsFile()
    {
        RecordingPresenter presenter;
        // The chosen save path has no extension, and the dialog must add .ics to it.
        presenter.savePathsToChoose.enqueue(QStringLiteral("/srv/wspolne/terminarz"));
        PublishedCalendarDialog dialog{QString()};
        Control<QToolButton>(&dialog, "btnPublishedCalendarFile")->click();
        QCOMPARE(dialog.value(), QStringLiteral("/srv/wspolne/terminarz.ics"));
    }

private:
    QTemporaryDir m_dir;
    QString m_ini;
};

KOMPENDO_TEST_MAIN(TestPublishedCalendarSetting)

#include "tst_publishedcalendar.moc"
