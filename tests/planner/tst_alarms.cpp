// Alarms of the day view: the due rule, one alarm at a time, the handler's message and the sound.
// Local times are Warsaw's (TZ=Europe/Warsaw), so that the night the clocks go forward is real.
#include "Controls.h"
#include "PlannerFixture.h"
#include "Recorders.h"
#include "TestDatabases.h"
#include "planner/AlarmRule.h"
#include "planner/PlannerPage.h"

#include "KompendoApplication.h"

#include <QApplication>
#include <QCalendarWidget>

#include <ctime>
#include <functional>

namespace {

QDateTime clock(int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2027, month, day), QTime(hour, minute, second));
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Records the messages, and lets a test act while one of them is open (as the timer would).
class ModalPresenter : public RecordingPresenter
{
public:
    std::function<void()> whileOpen;
    int open = 0;
    int mostOpenAtOnce = 0;

    QMessageBox::StandardButton showMessage(const MessageRequest &request) override
    {
        ++open;
        mostOpenAtOnce = std::max(mostOpenAtOnce, open);
        const QMessageBox::StandardButton answer = RecordingPresenter::showMessage(request);
        if (whileOpen)
            whileOpen();
        --open;
        return answer;
    }
};

void addAlarmRow(PlannerFixture &f, const QString &key, const QDateTime &start, const QString &message,
                 const QTime &lead = QTime(0, 30))
{
    f.exec(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, ALARM_F_AKTYWNY, ALARM_MESSAGE, "
                          "ALARM_TIME_BEFORE) VALUES (?, ?, ?, ?, 1, ?, ?)"),
           {key, start, start.addSecs(3600), QStringLiteral("Temat ") + key, message,
            QDateTime(QDate(1899, 12, 30), lead)});
}

// Reads the events and gives them the handler, as the planner page does.
void armAll(PlannerFixture &f)
{
    f.source.reload();
    for (const auto &item : f.source.items()) {
        item->Alarm.Handler = &f.handler;
        item->Alarm.NotifyType = TNotifyType::Message;
    }
}

TPlannerItem *withAlarm(PlannerFixture &f, const QString &key, const QDateTime &start, const QString &message)
{
    addAlarmRow(f, key, start, message);
    armAll(f);
    return f.item(key);
}

} // namespace

class TestAlarms : public QObject
{
    Q_OBJECT
private slots:
    void dueRule_data();
    void dueRule();
    void dueAlarmFiresOnceAndGoesInactive();
    void alarmRingsOnceWhenItsEventIsReadAgain();
    void todaysAlarmsRingWhileAnotherWeekIsShown();
    void twoAlarmsDueAtOnceShowOneAfterTheOther();
    void noCheckWhileTheMouseIsHeldInTheGrid();
    void handlerShowsTheAlarmMessage();
    void plannerPageSoundsAndShowsAlarmsOfStoredEvents();
};

void TestAlarms::dueRule_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QTime>("lead");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("due");
    const QDateTime ten = clock(3, 2, 10);
    const QTime half(0, 30);
    QTest::newRow("before the lead time") << ten << half << true << clock(3, 2, 9, 29, 59) << false;
    QTest::newRow("as the lead time begins") << ten << half << true << clock(3, 2, 9, 30) << false;
    QTest::newRow("just inside") << ten << half << true << clock(3, 2, 9, 30, 1) << true;
    QTest::newRow("inside") << ten << half << true << clock(3, 2, 9, 45) << true;
    QTest::newRow("at the start") << ten << half << true << ten << true;
    QTest::newRow("start already past") << ten << half << true << clock(3, 2, 10, 0, 1) << false;
    QTest::newRow("same time, day before") << ten << half << true << clock(3, 1, 9, 45) << false;
    QTest::newRow("same time, day after") << ten << half << true << clock(3, 3, 9, 45) << false;
    QTest::newRow("zero lead time") << ten << QTime(0, 0) << true << clock(3, 2, 10) << false;
    QTest::newRow("inactive") << ten << half << false << clock(3, 2, 9, 45) << false;
    QTest::newRow("two hours ahead") << ten << QTime(2, 0) << true << clock(3, 2, 8, 5) << true;
    // A lead time reaching back past midnight rings on the evening before.
    QTest::newRow("past midnight, evening before") << clock(3, 2, 0, 15) << half << true << clock(3, 1, 23, 50) << true;
    // 28 March: the clock jumps from 02:00 to 03:00. An hour before 03:30 is 01:30 on the clock.
    QTest::newRow("spring night, an hour ahead")
        << clock(3, 28, 3, 30) << QTime(1, 0) << true << clock(3, 28, 1, 40) << true;
    QTest::newRow("spring night, too early")
        << clock(3, 28, 3, 30) << QTime(1, 0) << true << clock(3, 28, 1, 20) << false;
    QTest::newRow("spring day, 09:45") << clock(3, 28, 10) << half << true << clock(3, 28, 9, 45) << true;
    QTest::newRow("autumn day, 09:45") << clock(10, 31, 10) << half << true << clock(10, 31, 9, 45) << true;
}

void TestAlarms::dueRule()
{
    QFETCH(QDateTime, start);
    QFETCH(QTime, lead);
    QFETCH(bool, active);
    QFETCH(QDateTime, now);
    QFETCH(bool, due);
    TPlannerItem item(nullptr);
    item.Start = start;
    item.End = start.addSecs(3600);
    item.Alarm.Active = active;
    item.Alarm.TimeBefore = lead;
    QCOMPARE(AlarmDue(item, now), due);
}

void TestAlarms::dueAlarmFiresOnceAndGoesInactive()
{
    RecordingPresenter presenter;
    PlannerFixture f;
    TPlannerItem *item = withAlarm(f, QStringLiteral("a"), clock(3, 2, 10), QStringLiteral("Weź umowę"));
    int sounds = 0;
    QObject::connect(&f.view, &TPlannerView::itemAlarm, &f.view, [&](TPlannerItem *sounded) {
        QCOMPARE(sounded, item);
        QVERIFY(!sounded->Alarm.Active); // made inactive before anything else
        ++sounds;
    });

    f.view.checkAlarms(clock(3, 2, 9, 20));
    QCOMPARE(sounds, 0);
    f.view.checkAlarms(clock(3, 2, 9, 30, 1));
    QCOMPARE(sounds, 1);
    QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Weź umowę")});
    QCOMPARE(presenter.messages.front().title, QStringLiteral("Alarm Ordeno"));
    QVERIFY(!item->Alarm.Active);
    f.view.checkAlarms(clock(3, 2, 9, 30, 2));
    f.view.checkAlarms(clock(3, 2, 9, 59));
    QCOMPARE(sounds, 1);
    QCOMPARE(presenter.messages.size(), 1);
    // The inactive flag reaches the row only when the event is stored again.
    QCOMPARE(f.row(QStringLiteral("a")).value("ALARM_F_AKTYWNY").toInt(), 1);
    QVERIFY(f.view.alarmsEnabled() == false);
    f.view.setAlarmsEnabled(true);
    QVERIFY(f.view.alarmsEnabled());
    QCOMPARE(TPlannerView::AlarmCheckInterval, 500);
}

// Reading the week again (a click on the calendar, another week and back) makes new events of
// the rows, whose alarms are still active in the table: the alarm that rang does not ring again.
// Storing the event with an active alarm arms it again, and so does another start time.
void TestAlarms::alarmRingsOnceWhenItsEventIsReadAgain()
{
    RecordingPresenter presenter;
    PlannerFixture f;
    withAlarm(f, QStringLiteral("a"), clock(3, 2, 10), QStringLiteral("Weź umowę"));
    f.view.checkAlarms(clock(3, 2, 9, 31));
    QCOMPARE(presenter.messages.size(), 1);

    armAll(f); // the week read again
    QVERIFY(!f.item(QStringLiteral("a"))->Alarm.Active); // still shown with its alarm gone off
    f.view.checkAlarms(clock(3, 2, 9, 32));
    f.source.setDay(QDate(2027, 3, 8));
    f.view.checkAlarms(clock(3, 2, 9, 33)); // another week: today's events are read apart
    f.source.setDay(QDate(2027, 3, 1));
    armAll(f);
    f.view.checkAlarms(clock(3, 2, 9, 34));
    QCOMPARE(presenter.messages.size(), 1);

    // Moved (stored with the alarm gone off): no alarm at the new time either.
    TPlannerItem *item = f.item(QStringLiteral("a"));
    item->Start = clock(3, 2, 10, 30);
    item->Update();
    f.view.checkAlarms(clock(3, 2, 10, 5));
    QCOMPARE(presenter.messages.size(), 1);
    QCOMPARE(f.row(QStringLiteral("a")).value("ALARM_F_AKTYWNY").toInt(), 0);
    // Armed again by the user: it rings.
    item->Alarm.Active = true;
    item->Update();
    f.view.checkAlarms(clock(3, 2, 10, 6));
    QCOMPARE(presenter.messages.size(), 2);
    // Another user moves it to a later time with its alarm on: it rings there.
    f.exec(QStringLiteral("UPDATE \"PLAN\" SET STARTTIME = ?, ALARM_F_AKTYWNY = 1 WHERE KEY = 'a'"), {clock(3, 2, 12)});
    armAll(f);
    f.view.checkAlarms(clock(3, 2, 11, 45));
    QCOMPARE(presenter.messages.size(), 3);
}

// While the view shows another week, the alarms of the events due from now on are still
// checked, with the same rule, each once.
void TestAlarms::todaysAlarmsRingWhileAnotherWeekIsShown()
{
    RecordingPresenter presenter;
    PlannerFixture f(QDate(2027, 3, 8));
    addAlarmRow(f, QStringLiteral("today"), clock(3, 2, 10), QStringLiteral("Spotkanie"));
    addAlarmRow(f, QStringLiteral("shown"), clock(3, 9, 10), QStringLiteral("Za tydzień"));
    armAll(f);
    f.view.checkAlarms(clock(3, 2, 9, 25));
    QVERIFY(presenter.messages.isEmpty());
    f.view.checkAlarms(clock(3, 2, 9, 35));
    QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Spotkanie")});
    f.source.setDay(QDate(2027, 3, 15));
    f.view.checkAlarms(clock(3, 2, 9, 40));
    f.source.setDay(QDate(2027, 3, 1));
    armAll(f);
    f.view.checkAlarms(clock(3, 2, 9, 45));
    QCOMPARE(presenter.messages.size(), 1);

    // The week shown begins tomorrow: an event deleted in the view no longer rings, also where
    // today's events were read apart before.
    addAlarmRow(f, QStringLiteral("night"), clock(3, 3, 0, 15), QStringLiteral("Usunięty"));
    addAlarmRow(f, QStringLiteral("late"), clock(3, 3, 0, 20), QStringLiteral("Po północy"));
    f.source.setDay(QDate(2027, 3, 3));
    armAll(f);
    f.view.checkAlarms(clock(3, 2, 23, 40));
    f.view.deleteItem(f.item(QStringLiteral("night")));
    f.view.checkAlarms(clock(3, 2, 23, 55));
    QCOMPARE(presenter.texts(), (QStringList{QStringLiteral("Spotkanie"), QStringLiteral("Po północy")}));

    // A lead time reaching past midnight into the week after the one shown.
    addAlarmRow(f, QStringLiteral("monday"), clock(3, 8, 0, 15), QStringLiteral("Poniedziałek"));
    f.source.setDay(QDate(2027, 3, 1));
    armAll(f);
    f.view.checkAlarms(clock(3, 7, 23, 50));
    QCOMPARE(presenter.texts().last(), QStringLiteral("Poniedziałek"));
    QCOMPARE(presenter.messages.size(), 3);
}

void TestAlarms::twoAlarmsDueAtOnceShowOneAfterTheOther()
{
    ModalPresenter presenter;
    PlannerFixture f;
    addAlarmRow(f, QStringLiteral("first"), clock(3, 2, 10), QStringLiteral("Pierwszy"));
    addAlarmRow(f, QStringLiteral("second"), clock(3, 2, 10, 15), QStringLiteral("Drugi"));
    armAll(f);
    int checksWhileOpen = 0;
    presenter.whileOpen = [&] {
        // The timer goes on while a message is open; no second message may join it.
        ++checksWhileOpen;
        f.view.checkAlarms(clock(3, 2, 9, 50));
    };
    f.view.checkAlarms(clock(3, 2, 9, 50));
    QCOMPARE(presenter.mostOpenAtOnce, 1);
    QCOMPARE(checksWhileOpen, 2);
    QCOMPARE(presenter.texts(), (QStringList{QStringLiteral("Pierwszy"), QStringLiteral("Drugi")}));
}

void TestAlarms::noCheckWhileTheMouseIsHeldInTheGrid()
{
    RecordingPresenter presenter;
    PlannerFixture f;
    TPlannerItem *item = withAlarm(f, QStringLiteral("m"), clock(3, 2, 10), QStringLiteral("Mysz"));
    const QPoint cell = f.view.cellRect(4, 30).center();
    sendMouse(f.viewport(), QEvent::MouseButtonPress, cell, Qt::LeftButton, Qt::LeftButton);
    f.view.checkAlarms(clock(3, 2, 9, 45));
    QVERIFY(presenter.messages.isEmpty());
    QVERIFY(item->Alarm.Active);
    sendMouse(f.viewport(), QEvent::MouseButtonRelease, cell, Qt::LeftButton, Qt::NoButton);
    f.view.checkAlarms(clock(3, 2, 9, 45));
    QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Mysz")});
}

void TestAlarms::handlerShowsTheAlarmMessage()
{
    RecordingPresenter presenter;
    TPlannerAlarmHandler handler;
    TPlannerItem item(nullptr);
    item.Subject = QStringLiteral("Wizyta u klienta");
    item.Alarm.Message = QStringLiteral("Zabierz katalog");
    QVERIFY(handler.HandleAlarm(QString(), QStringLiteral("inny tekst"), 0, 0, &item));
    item.Alarm.Message.clear();
    QVERIFY(handler.HandleAlarm(QString(), QString(), 0, 0, &item));
    QCOMPARE(presenter.messages.size(), 2);
    for (const MessageRequest &message : presenter.messages) {
        QCOMPARE(message.title, QStringLiteral("Alarm Ordeno"));
        QCOMPARE(message.icon, QMessageBox::Information);
        QVERIFY(!message.yesNo);
    }
    QCOMPARE(presenter.texts(), (QStringList{QStringLiteral("Zabierz katalog"), QStringLiteral("Wizyta u klienta")}));
}

void TestAlarms::plannerPageSoundsAndShowsAlarmsOfStoredEvents()
{
    RecordingPresenter presenter;
    RecordingPlatform platform;
    TestDatabases databases;
    QSqlDatabase db = databases.open(DbKind::Planner, QStringLiteral("cnPlanner"));
    const QDateTime start = QDateTime::currentDateTime().addSecs(10 * 60);
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO \"PLAN\" (KEY, STARTTIME, ENDTIME, SUBJECT, ALARM_F_AKTYWNY, "
                                  "ALARM_MESSAGE, ALARM_TIME_BEFORE) VALUES ('k', ?, ?, 'Telefon', 1, 'Zadzwoń', ?)"));
    insert.addBindValue(start);
    insert.addBindValue(start.addSecs(1800));
    insert.addBindValue(QDateTime(QDate(1899, 12, 30), QTime(0, 30)));
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

    PlannerPage page;
    page.CreateAlarmHandler();
    page.CreatePlannerModule();
    page.ShowToday();
    page.show();
    QVERIFY(Control<TPlannerView>(&page, "Planner")->alarmsEnabled());
    // The user looks at next week: today's alarm rings all the same.
    auto *calendar = Control<QCalendarWidget>(&page, "MonthCalendar1");
    calendar->setSelectedDate(QDate::currentDate().addDays(7));
    // The page's own timer finds it within a check or two.
    QTRY_COMPARE_WITH_TIMEOUT(platform.soundsPlayed, 1, 3000);
    QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Zadzwoń")});
    QCOMPARE(presenter.messages.front().title, QStringLiteral("Alarm Ordeno"));
    // Back on this week the event is read again: its alarm does not ring a second time.
    calendar->setSelectedDate(QDate::currentDate());
    QTest::qWait(3 * TPlannerView::AlarmCheckInterval);
    QCOMPARE(platform.soundsPlayed, 1);
    QCOMPARE(presenter.messages.size(), 1);
}

int main(int argc, char *argv[])
{
    qputenv("TZ", "Europe/Warsaw");
    tzset();
    KompendoApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestAlarms test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alarms.moc"
