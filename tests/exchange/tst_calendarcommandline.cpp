// Pilotex --import-calendar / --export-calendar: the real program in an installation folder of
// its own, run without a display, on the databases its Pilotex.ini names.
#include "CalendarFixture.h"
#include "KompendoApplication.h"
#include "PlannerKeys.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QProcessEnvironment>

namespace {

// What one run of the program left behind: its exit code, its standard output and its standard
// error, each as UTF-8 text.
struct Run
{
    // Stays -1 when the process did not exit normally, so a crash matches no expected exit code.
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

// Before each test, init builds a folder with databases, an ini file and a copy of the program,
// and cleanup destroys it afterwards. Each test function therefore starts from empty databases.
class TestCalendarCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void importThenExportWithoutDisplay();
    void failuresSayWhyInPolish_data();
    void failuresSayWhyInPolish();

private:
    Run pilotex(const QStringList &arguments);
    // Joins the name to folder() without adding a separator, so the folder's path has to end with
    // one.
    QString file(const QString &name) const { return m_databases->folder() + name; }

    // Kept behind a pointer so init can make a new set for every test function and cleanup can
    // drop it before the next one.
    std::unique_ptr<TestDatabases> m_databases;
};

void TestCalendarCommandLine::init()
{
    m_databases = std::make_unique<TestDatabases>();
    // Writes the ini that names the databases of this folder. The section appended below extends
    // it.
    TestDatabases::writeEmbeddedIni(m_databases->folder());
    QFile ini(file(QStringLiteral("Pilotex.ini")));
    QVERIFY(ini.open(QIODevice::Append));
    // Points the published calendar at a file in the program's folder.
    // importThenExportWithoutDisplay reads that file to see that an import rewrites it.
    ini.write("[published_calendar]\nfile=${APP_DIR}opublikowany.ics\n");
    ini.close();
    // The binary is copied next to its ini and databases, and it is started from there.
    QVERIFY(QFile::copy(QStringLiteral(KOMPENDO_BINARY_DIR "/bin/Pilotex"), file(QStringLiteral("Pilotex"))));
}

void TestCalendarCommandLine::cleanup()
{
    // Destroys the databases and their folder, including the copied program and any files written
    // by the run.
    m_databases.reset();
}

Run TestCalendarCommandLine::pilotex(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display and no platform chosen: a program that needed one would not start.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // A fixed zone, so exported times carry the +01:00 offsets the test compares against.
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Warsaw"));
    process.setProcessEnvironment(environment);
    process.start(file(QStringLiteral("Pilotex")), arguments);
    // qFail only records the failure and does not return, so the output read below is whatever the
    // process had written so far.
    if (!process.waitForFinished(60000))
        QTest::qFail("Pilotex did not finish", __FILE__, __LINE__);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Writes three events: a single one in March, a single one in June given by a duration, and a
// weekly series begun in 2024. It imports them through the command line, then exports March 2027
// and checks what comes back.
void TestCalendarCommandLine::importThenExportWithoutDisplay()
{
    const QString input = file(QStringLiteral("z thunderbirda.ics"));
    QFile in(input);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(
        Ics({"BEGIN:VEVENT", "UID:tb-1@thunderbird", "DTSTAMP:20270101T000000Z",
             "DTSTART;TZID=Europe/Warsaw:20270301T090000", "DTEND;TZID=Europe/Warsaw:20270301T100000",
             "SUMMARY:Przegląd umów", "END:VEVENT", "BEGIN:VEVENT", "UID:tb-2@thunderbird", "DTSTAMP:20270101T000000Z",
             "DTSTART;TZID=Europe/Warsaw:20270601T090000", "DURATION:PT30M", "SUMMARY:Czerwcowe", "END:VEVENT",
             // Every Monday since 2024: kept with its rule, in the published calendar and in March.
             "BEGIN:VEVENT", "UID:tb-3@thunderbird", "DTSTAMP:20270101T000000Z",
             "DTSTART;TZID=Europe/Warsaw:20240101T080000", "DURATION:PT15M", "RRULE:FREQ=WEEKLY;BYDAY=MO",
             "EXDATE;TZID=Europe/Warsaw:20270308T080000", "SUMMARY:Odprawa", "END:VEVENT"}));
    in.close();

    const Run imported = pilotex({QStringLiteral("--import-calendar"), input});
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
    QVERIFY2(imported.err.isEmpty(), qPrintable(imported.err));
    // All three VEVENTs count as new events. The weekly series is also the one event stored with
    // its rule.
    QVERIFY2(imported.out.contains(QStringLiteral("nowe wydarzenia: 3")), qPrintable(imported.out));
    QVERIFY2(imported.out.contains(QStringLiteral("Wydarzenia powtarzane zapisane z regułą powtarzania (każde liczone "
                                                  "raz): 1")),
             qPrintable(imported.out));
    // The change reached the published calendar too.
    QCOMPARE(ReadWithPython(QStringLiteral("read_icalendar.py"), file(QStringLiteral("opublikowany.ics")))
                 .value("events")
                 .toArray()
                 .size(),
             3);

    const QString output = file(QStringLiteral("marzec.ics"));
    // With March 2027 as the window, the June event is left out. The single event of 1 March and
    // the Monday series, which has Mondays in March, remain: two events.
    const Run exported = pilotex({QStringLiteral("--export-calendar"), output, QStringLiteral("--from"),
                                  QStringLiteral("2027-03-01"), QStringLiteral("--to"), QStringLiteral("2027-03-31")});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    const QJsonArray events = ReadWithPython(QStringLiteral("read_icalendar.py"), output).value("events").toArray();
    QCOMPARE(events.size(), 2);
    // The series goes out at its first occurrence in January 2024, not at a March date. Its
    // left-out Monday, 8 March, goes out as an EXDATE in winter time, +01:00.
    const QJsonObject weekly = events.at(0).toObject();
    QCOMPARE(weekly.value("uid").toString(), QStringLiteral("tb-3@thunderbird"));
    QCOMPARE(weekly.value("start").toString(), QStringLiteral("2024-01-01T08:00:00+01:00[Europe/Warsaw]"));
    QCOMPARE(weekly.value("rrule").toString(), QStringLiteral("FREQ=WEEKLY;BYDAY=MO"));
    QCOMPARE(weekly.value("exdates").toArray(),
             QJsonArray({QStringLiteral("2027-03-08T08:00:00+01:00[Europe/Warsaw]")}));
    QCOMPARE(events.at(1).toObject().value("uid").toString(), QStringLiteral("tb-1@thunderbird"));
    QCOMPARE(events.at(1).toObject().value("start").toString(),
             QStringLiteral("2027-03-01T09:00:00+01:00[Europe/Warsaw]"));
}

// Each row gives the arguments, the expected exit code and a fragment that standard error must
// contain. In these rows, failures while doing the work exit with 1 and wrong command lines exit
// with 2.
void TestCalendarCommandLine::failuresSayWhyInPolish_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("no such file")
        << QStringList{"--import-calendar", "/nie/ma/takiego.ics"} << 1
        << "Nie zaimportowano niczego z pliku „/nie/ma/takiego.ics”: nie można otworzyć pliku";
    QTest::newRow("folder that cannot be written") << QStringList{"--export-calendar", "/nie/ma/folderu/plan.ics"} << 1
                                                   << "Nie zapisano kalendarza w pliku „/nie/ma/folderu/plan.ics”";
    // "brak-ini" is not passed to the program. failuresSayWhyInPolish takes it off and deletes
    // Pilotex.ini, so the program runs without its configuration.
    QTest::newRow("no configuration") << QStringList{"--export-calendar", "plan.ics", "brak-ini"} << 1
                                      << "Nie odnaleziono pliku konfiguracyjnego aplikacji";
    // Dates must be written as year-month-day with dashes, so a day-first date with dots is
    // refused before anything is opened.
    QTest::newRow("date") << QStringList{"--export-calendar", "plan.ics", "--from", "1.03.2027"} << 2
                          << "„1.03.2027” po --from nie jest datą w postaci RRRR-MM-DD.";
    QTest::newRow("both commands") << QStringList{"--export-calendar", "a.ics", "--import-calendar", "b.ics"} << 2
                                   << "Podaj jedno polecenie";
    QTest::newRow("unknown option") << QStringList{"--export-calendar", "a.ics", "--all"} << 2
                                    << "Nieznana opcja „--all”";
}

void TestCalendarCommandLine::failuresSayWhyInPolish()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // This marker is taken off the arguments before the run, and it deletes the configuration.
    if (arguments.last() == QLatin1String("brak-ini")) {
        arguments.removeLast();
        QVERIFY(QFile::remove(file(QStringLiteral("Pilotex.ini"))));
    }
    const Run run = pilotex(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A failure writes only its message on standard error and nothing on standard output.
    QVERIFY(run.out.isEmpty());
}

KOMPENDO_TEST_MAIN(TestCalendarCommandLine)

#include "tst_calendarcommandline.moc"
