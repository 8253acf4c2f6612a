// Other desktops' changes on one Firebird server (a private one, forced writes on):
//
//  - latency from a colleague's commit to the new row painted in the contractors' list of each
//    watching desktop, p50 and p95 over the changes, with 1, 4 and 8 desktops watching. Each
//    desktop is a process of its own running what Pilotex runs for that list: TLiveChanges with
//    the program's timing, TLiveView on a shown grid, the list read again by TDataSet::refresh
//    and the grid painted. The floor is the bare event: the same commit to the `notification`
//    signal of a bare subscribed connection, pair by pair with every desktop's latency;
//  - CPU of an idle desktop over a minute of one change a second, against a process holding a
//    bare subscription;
//  - the server's CPU while one attachment imports 10,000 documents (500 per commit) with 50
//    desktops watching the document table headless (each reading its page of documents again),
//    against the same import with nobody watching;
//  - the periodic check of a database without the triggers: an idle desktop's CPU and the
//    server's over a minute, against the same desktop on a database with events.
//
// BENCH_LIVE_CHANGES (200) sets the changes of each tier, BENCH_LIVE_SECONDS (60) the minutes'
// length. Asserts nothing; prints TABLE lines for scripts/bench.sh.
#include "../PairedRuns.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "LiveChanges.h"
#include "LiveView.h"
#include "PrivateServer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <ctime>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

// Names of the latency rows start with this, followed by the tier and the change number, e.g.
// "Zmiana 4/0007" for change 7 with four desktops, so no name repeats across the tiers and the
// seeded "Kontrahent" rows never match.
const QString Prefix = QStringLiteral("Zmiana ");

// A clock every process on the machine shares, in nanoseconds.
qint64 nowNs()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    // The commit stamp taken in the measuring process and the paint stamps the watchers print are
    // subtracted from one another, so both sides must read this one clock; a signed 64-bit count
    // of nanoseconds lasts about 292 years.
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

QString sysdbaPassword()
{
    // The same password is used for every connection here and handed to gfix in measure(); an
    // unset or empty variable gives the built-in one.
    const QString fromEnvironment = qEnvironmentVariable("KOMPENDO_SYSDBA_PASSWORD");
    return fromEnvironment.isEmpty() ? QStringLiteral("plonwiatr") : fromEnvironment;
}

int setting(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    // Unset, non-numeric, zero and negative values all give the fallback, so BENCH_LIVE_CHANGES=0
    // still runs 200 changes a tier.
    return ok && value > 0 ? value : fallback;
}

QSqlDatabase connect(const QString &name, int port, const QString &path)
{
    // Callers may drop the returned handle: the connection stays registered under its name, and
    // the datasets and change watchers below are given that name, not the handle.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    db.setHostName(QStringLiteral("localhost"));
    db.setPort(port);
    db.setDatabaseName(path);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(sysdbaPassword());
    if (!db.open())
        throw std::runtime_error(db.lastError().text().toStdString());
    return db;
}

void exec(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
    for (const QVariant &value : values)
        query.addBindValue(value);
    // Any prepare or execute failure becomes a runtime_error carrying the driver's text, which
    // main prints before returning 1.
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

// CPU time of a process so far (user + system), in milliseconds.
double cpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process that has already ended has no stat file and counts as 0 ms.
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Cutting after ") " makes field 0 the state, the third field of the line, so indexes 11 and
    // 12 are its fourteenth and fifteenth fields.
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble(); // utime, stime
    // Clock ticks to milliseconds: at 100 ticks a second, 250 ticks are 2,500 ms.
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank with rounding on a sorted copy: with 200 values p95 takes index round(0.95 ×
    // 199) = 189 and p50 index 100; the min keeps a share above 1 on the last element.
    const size_t at = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values[at];
}

// ---- the watching processes ----

// A desktop showing the contractors: prints "SEEN name ns" when a new row has been painted.
int watchContractors(int port, const QString &path)
{
    // Every object in this process refers to the connection by the name "register".
    connect(QStringLiteral("register"), port, path);
    TDataSet list(QStringLiteral("register"));
    list.setSql(QStringLiteral("SELECT ROW_ID, NAZWA FROM klienci ORDER BY NAZWA"));
    list.setKeyField(QStringLiteral("ROW_ID"));
    list.open();
    TDataSource source(&list, nullptr);
    QTableView grid;
    grid.setModel(new TDataSetModel(&source, {}, &grid));
    grid.resize(600, 400);
    grid.show();
    // The dataset, the shown grid and the change watcher are set up as for the program's
    // contractors' list; what a change makes the list do is left to TLiveView.
    TLiveChanges changes(QStringLiteral("register"), {QStringLiteral("KLIENCI")});
    changes.start();
    TLiveView live(&grid);
    live.watchList(&changes, QStringLiteral("KLIENCI"), &list);

    // Names already in the list at start are marked seen, so only rows added later are reported
    // and the 200 seeded contractors never print.
    QSet<QString> seen;
    const int name = list.fieldIndex(QStringLiteral("NAZWA"));
    for (int row = 0; row < list.recordCount(); ++row)
        seen.insert(list.valueAt(row, name).toString());
    QTextStream out(stdout);
    // Each refresh paints the grid synchronously before the stamp is taken, so the latency
    // includes the paint; every name new since the last refresh is printed once, all with this
    // refresh's stamp.
    QObject::connect(&list, &TDataSet::refreshed, &grid, [&] {
        grid.viewport()->repaint();
        const qint64 painted = nowNs();
        for (int row = 0; row < list.recordCount(); ++row) {
            const QString text = list.valueAt(row, name).toString();
            if (!seen.contains(text)) {
                seen.insert(text);
                out << "SEEN " << text << ' ' << painted << Qt::endl;
            }
        }
    });
    // The rest of this line is what Watcher::mode() returns; measureFallback requires "checks"
    // from the database without triggers.
    out << "READY " << (changes.mode() == TLiveChanges::Mode::Events ? "events" : "checks") << Qt::endl;
    return QApplication::exec();
}

// The floor of an idle desktop: a connection subscribed to the event, doing nothing with it.
int bareSubscription(int port, const QString &path)
{
    QSqlDatabase db = connect(QStringLiteral("register"), port, path);
    // Nothing is connected to the notification signal: the process only holds the subscription,
    // which is the floor for an idle desktop's CPU.
    db.driver()->subscribeToNotification(ChangeEvents::eventName(QStringLiteral("KLIENCI")));
    QTextStream(stdout) << "READY bare" << Qt::endl;
    return QApplication::exec();
}

// Headless desktops watching the documents: each reads its page of documents again on a change.
int watchDocuments(int port, const QString &path, int desktops)
{
    std::vector<std::unique_ptr<TDataSet>> lists;
    std::vector<std::unique_ptr<TLiveChanges>> watches;
    // All the headless desktops live in this one process, each with its own connection "docs0",
    // "docs1" and so on, so the server sees as many attachments as desktops.
    for (int i = 0; i < desktops; ++i) {
        const QString name = QStringLiteral("docs%1").arg(i);
        connect(name, port, path);
        auto list = std::make_unique<TDataSet>(name);
        list->setSql(QStringLiteral("SELECT KMP_ID, NAZWA, SCIEZKA FROM kompo WHERE KATEGORIA2 = 'Podkategoria 01' "
                                    "ORDER BY NAZWA"));
        list->setKeyField(QStringLiteral("KMP_ID"));
        list->open();
        auto changes = std::make_unique<TLiveChanges>(name, ChangeEvents::docsTables());
        changes->start();
        TDataSet *shown = list.get();
        // Only a change that names KOMPO makes a desktop read its page again; the vectors keep
        // every list and watcher alive until the process is killed.
        QObject::connect(changes.get(), &TLiveChanges::tablesChanged, shown, [shown](const QStringList &tables) {
            if (tables.contains(QStringLiteral("KOMPO")))
                shown->refresh();
        });
        lists.push_back(std::move(list));
        watches.push_back(std::move(changes));
    }
    QTextStream(stdout) << "READY " << desktops << Qt::endl;
    return QApplication::exec();
}

// ---- the measuring process ----

class Watcher
{
public:
    // Relaunches this same executable with a watching mode's arguments; the child's stderr goes
    // straight to ours, its stdout is parsed here. It polls in 100 ms steps for up to 60 s; a
    // child that fails before printing READY leaves that deadline to run out and the constructor
    // throws.
    Watcher(const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), arguments);
        const QDeadlineTimer deadline(60000);
        while (!m_lines.contains(QStringLiteral("READY")) && !deadline.hasExpired()) {
            m_process.waitForReadyRead(100);
            readLines();
        }
        if (!ready())
            throw std::runtime_error("a watching process did not start");
    }
    // Killed rather than asked to quit: the watching processes run an event loop with no way to
    // stop it from outside.
    ~Watcher()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool ready() const { return m_lines.contains(QStringLiteral("READY")); }
    // The text after "READY": "events", "checks", "bare" or the number of headless desktops.
    QString mode() const { return m_lines.value(QStringLiteral("READY")); }
    qint64 pid() const { return m_process.processId(); }
    // Must be called repeatedly (waitFor does it) since SEEN lines arrive only while the child
    // runs. A SEEN line is split at its last space because names hold blanks: "SEEN Zmiana 4/0007
    // 123456" gives the name "Zmiana 4/0007" and the stamp 123456. Other lines are keyed by their
    // first word, a later line replacing an earlier one with the same key; lines without a space
    // are dropped.
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            const int space = line.indexOf(QLatin1Char(' '));
            if (line.startsWith(QStringLiteral("SEEN "))) {
                const int last = line.lastIndexOf(QLatin1Char(' '));
                m_seen.insert(line.mid(5, last - 5), line.mid(last + 1).toLongLong());
            } else if (space > 0) {
                m_lines.insert(line.left(space), line.mid(space + 1));
            }
        }
    }
    // 0 means not seen yet; measureLatency's wait relies on stamps being above zero.
    qint64 seen(const QString &name) const { return m_seen.value(name, 0); }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QHash<QString, QString> m_lines;
    QHash<QString, qint64> m_seen;
};

// Runs the event loop and reads the watchers until `done` or the deadline.
bool waitFor(std::vector<std::unique_ptr<Watcher>> &watchers, const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    // The predicate is tested before the deadline, so a result that arrives exactly at expiry
    // still counts as done. Processing events lets the bare connection's notification slot run in
    // this process; the short sleep keeps the loop from spinning a core that the watchers and the
    // server also need.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (auto &watcher : watchers)
            watcher->readLines();
        QThread::usleep(500);
    }
    return true;
}

void measureLatency(PrivateServer &server, const QString &path, int desktops, int changes)
{
    // Connection names carry the tier, so each tier opens its own writer and bare subscriber.
    QSqlDatabase writer = server.open(path, QStringLiteral("writer%1").arg(desktops));
    QSqlDatabase bare = server.open(path, QStringLiteral("bare%1").arg(desktops));
    qint64 notified = 0;
    // The floor: the moment this process's own subscribed connection is told of the commit.
    QObject::connect(bare.driver(), &QSqlDriver::notification, bare.driver(), [&] { notified = nowNs(); });
    bare.driver()->subscribeToNotification(ChangeEvents::eventName(QStringLiteral("KLIENCI")));

    std::vector<std::unique_ptr<Watcher>> watchers;
    for (int i = 0; i < desktops; ++i)
        watchers.push_back(std::make_unique<Watcher>(QStringList{
            QStringLiteral("--contractors"), QString::number(server.port()), path}));

    std::vector<double> ours, floors, ratios;
    for (int change = 0; change < changes; ++change) {
        const QString name = Prefix + QStringLiteral("%1/%2").arg(desktops).arg(change, 4, 10, QLatin1Char('0'));
        // Reset before each commit so the wait below cannot be satisfied by the previous change's
        // notification.
        notified = 0;
        // Stamped before the insert runs, so both the floor and every desktop's latency include
        // the insert's own time.
        const qint64 committed = nowNs();
        exec(writer, QStringLiteral("INSERT INTO klienci (NAZWA) VALUES (?)"), {name});
        const bool all = waitFor(
            watchers,
            [&] {
                // A change is done only when the bare event has arrived and every desktop has
                // printed the new name.
                return notified > 0 && std::all_of(watchers.begin(), watchers.end(), [&](const auto &w) {
                           return w->seen(name) > 0;
                       });
            },
            30000);
        if (!all)
            throw std::runtime_error("a change did not reach every desktop within 30 s");
        const double floorMs = (notified - committed) / 1e6;
        floors.push_back(floorMs);
        // Each desktop's latency is paired with the same change's floor: with 8 desktops, 200
        // changes give 1,600 latencies and ratios but 200 floors.
        for (const auto &watcher : watchers) {
            ours.push_back((watcher->seen(name) - committed) / 1e6);
            ratios.push_back(floorMs > 0 ? ours.back() / floorMs : 0);
        }
        // The next change comes after a pause a colleague would leave, not inside the same burst.
        QThread::msleep(150 + QRandomGenerator::global()->bounded(150));
    }
    const QString what = QStringLiteral("colleague's commit to the row painted, %1 desktop%2 watching")
                             .arg(desktops)
                             .arg(desktops == 1 ? QString() : QStringLiteral("s"));
    printTableRow(what + QStringLiteral(", p50"),
                  {percentile(ours, 0.5), percentile(floors, 0.5), percentile(ratios, 0.5)});
    // The p50 row's ratio is the median of the pair ratios; the p95 row's is the quotient of the
    // two 95th percentiles.
    printTableRow(what + QStringLiteral(", p95"),
                  {percentile(ours, 0.95), percentile(floors, 0.95),
                   percentile(floors, 0.95) > 0 ? percentile(ours, 0.95) / percentile(floors, 0.95) : 0});
}

// One change a second for the given time; returns the CPU each watcher used meanwhile.
std::vector<double> cpuOverChanges(std::vector<std::unique_ptr<Watcher>> &watchers, QSqlDatabase *writer,
                                   int seconds, qint64 serverPid, double *serverMs)
{
    // Baselines are read before the first change, so the CPU counted covers exactly the loop
    // below.
    std::vector<double> before;
    for (auto &watcher : watchers)
        before.push_back(cpuMs(watcher->pid()));
    const double serverBefore = cpuMs(serverPid);
    QElapsedTimer clock;
    clock.start();
    for (int second = 0; second < seconds; ++second) {
        // A null writer makes no changes: the watchers are measured idle, as measureFallback
        // needs.
        if (writer)
            exec(*writer, QStringLiteral("INSERT INTO klienci (NAZWA) VALUES (?)"),
                 {QStringLiteral("Stała zmiana %1").arg(second)});
        // Waiting until the next whole second since the start, not a fixed second after the
        // insert, keeps the insert times from stretching the run; 10 s gives ten changes.
        waitFor(watchers, [&] { return clock.elapsed() >= (second + 1) * 1000; }, 2000);
    }
    std::vector<double> used;
    // Results keep the watchers' order, which the callers index by.
    for (size_t i = 0; i < watchers.size(); ++i)
        used.push_back(cpuMs(watchers[i]->pid()) - before[i]);
    if (serverMs)
        *serverMs = cpuMs(serverPid) - serverBefore;
    return used;
}

void measureIdleCpu(PrivateServer &server, const QString &path, int seconds)
{
    QSqlDatabase writer = server.open(path, QStringLiteral("steady"));
    std::vector<std::unique_ptr<Watcher>> watchers;
    watchers.push_back(std::make_unique<Watcher>(
        QStringList{QStringLiteral("--contractors"), QString::number(server.port()), path}));
    watchers.push_back(
        std::make_unique<Watcher>(QStringList{QStringLiteral("--bare"), QString::number(server.port()), path}));
    // Watcher 0 is the desktop and watcher 1 the bare subscription, so used[0] is ours and used[1]
    // the floor.
    const std::vector<double> used = cpuOverChanges(watchers, &writer, seconds, server.processId(), nullptr);
    printTableRow(QStringLiteral("CPU of an idle desktop over %1 s of one change a second").arg(seconds),
                  {used[0], used[1], used[1] > 0 ? used[0] / used[1] : 0}, "ms CPU");
}

void importDocuments(QSqlDatabase db, int files)
{
    // Emptying the table first makes every run start from the same state.
    exec(db, QStringLiteral("DELETE FROM kompo"));
    constexpr int Batch = 500;
    QSqlQuery insert(db);
    // Batches of 500, each in its own transaction: 10,000 files make 20 commits, and each commit
    // is one chance for the watchers to be told.
    for (int start = 0; start < files; start += Batch) {
        if (!db.transaction())
            throw std::runtime_error(db.lastError().text().toStdString());
        // Prepared again for every batch after finish() released the last one; the key comes from
        // g_kompo inside the statement, so no separate query is needed.
        insert.prepare(QStringLiteral("INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA) "
                                      "VALUES (GEN_ID(g_kompo, 1), 1, 'Druki ds. umów', ?, ?, ?)"));
        for (int file = start; file < std::min(files, start + Batch); ++file) {
            // file / 500 + 1 gives "Podkategoria 01" for files 0 to 499 and "Podkategoria 20" for
            // file 9,999; names are padded to five digits, file 0 becoming "Wzór dokumentu nr
            // 00001".
            const QString subfolder = QStringLiteral("Podkategoria %1").arg(file / 500 + 1, 2, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("Wzór dokumentu nr %1").arg(file + 1, 5, 10, QLatin1Char('0'));
            insert.addBindValue(subfolder);
            insert.addBindValue(QStringLiteral("dane/Bench/%1/%2.doc").arg(subfolder, name));
            insert.addBindValue(name);
            if (!insert.exec())
                throw std::runtime_error(insert.lastError().text().toStdString());
        }
        insert.finish();
        if (!db.commit())
            throw std::runtime_error(db.lastError().text().toStdString());
    }
}

void measureImport(PrivateServer &server, const QString &path, int desktops, int rounds)
{
    QSqlDatabase importer = server.open(path, QStringLiteral("importer"));
    std::vector<double> ours, floors, ratios;
    const auto serverCpu = [&](bool watched) {
        // Watchers live only for one call: they are started, and have read their first pages,
        // before the CPU baseline below, and are killed when the call returns.
        std::vector<std::unique_ptr<Watcher>> watchers;
        if (watched)
            watchers.push_back(std::make_unique<Watcher>(QStringList{
                QStringLiteral("--documents"), QString::number(server.port()), path, QString::number(desktops)}));
        const double before = cpuMs(server.processId());
        importDocuments(importer, 10000);
        // The watchers' reading after the last commit belongs to the import's cost.
        waitFor(watchers, [] { return false; }, 2000);
        return cpuMs(server.processId()) - before;
    };
    serverCpu(false); // grows the file and warms the caches
    for (int round = 0; round < rounds; ++round) {
        // Alternating which run goes first within a round evens out what the machine does
        // meanwhile.
        if (round % 2 == 0) {
            ours.push_back(serverCpu(true));
            floors.push_back(serverCpu(false));
        } else {
            floors.push_back(serverCpu(false));
            ours.push_back(serverCpu(true));
        }
        ratios.push_back(floors.back() > 0 ? ours.back() / floors.back() : 0);
    }
    printTableRow(
        QStringLiteral("server CPU, import of 10,000 documents with %1 desktops watching (vs. none)").arg(desktops),
        {medianOf(ours), medianOf(floors), medianOf(ratios)}, "ms CPU");
}

void measureFallback(PrivateServer &server, const QString &withEvents, const QString &withoutEvents, int seconds)
{
    std::vector<std::unique_ptr<Watcher>> checking;
    checking.push_back(std::make_unique<Watcher>(
        QStringList{QStringLiteral("--contractors"), QString::number(server.port()), withoutEvents}));
    // A "checks" mode from the copy without triggers confirms the desktop fell back to periodic
    // checks rather than subscribing.
    if (checking[0]->mode() != QStringLiteral("checks"))
        throw std::runtime_error("the database without triggers was not checked periodically");
    double serverChecks = 0;
    // No writer: both minutes are idle, so the CPU is what checking or subscribing alone costs the
    // desktop and the server.
    const double checks = cpuOverChanges(checking, nullptr, seconds, server.processId(), &serverChecks)[0];
    // The first desktop is killed before the second starts, so the two minutes do not overlap.
    checking.clear();

    std::vector<std::unique_ptr<Watcher>> subscribed;
    subscribed.push_back(std::make_unique<Watcher>(
        QStringList{QStringLiteral("--contractors"), QString::number(server.port()), withEvents}));
    double serverEvents = 0;
    const double events = cpuOverChanges(subscribed, nullptr, seconds, server.processId(), &serverEvents)[0];
    printTableRow(QStringLiteral("periodic check without triggers: idle desktop's CPU over %1 s (vs. events)")
                      .arg(seconds),
                  {checks, events, events > 0 ? checks / events : 0}, "ms CPU");
    printTableRow(QStringLiteral("periodic check without triggers: server CPU over %1 s (vs. events)").arg(seconds),
                  {serverChecks, serverEvents, serverEvents > 0 ? serverChecks / serverEvents : 0}, "ms CPU");
}

int measure()
{
    PrivateServer server;
    const QString contractors = server.addDatabase(DbKind::Register);
    // A register database of an earlier version: a copy of the same template without the triggers.
    const QString unannounced = QFileInfo(contractors).absolutePath() + QStringLiteral("/pilot-earlier.gdb");
    // Copied before forced writes are set and before the seed rows, so the copy gets forced writes
    // from the loop below and no contractors.
    if (!QFile::copy(contractors, unannounced))
        throw std::runtime_error("cannot copy the register database");
    const QString documents = server.addDatabase(DbKind::Docs);
    // gfix reaches each database through the private server's port, with the credentials taken
    // from the environment.
    for (const QString &path : {contractors, unannounced, documents}) {
        // Delivered databases have forced writes on; the test templates do not.
        QProcess gfix;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
        environment.insert(QStringLiteral("ISC_PASSWORD"), sysdbaPassword());
        gfix.setProcessEnvironment(environment);
        gfix.start(QStringLiteral("gfix"),
                   {QStringLiteral("-write"), QStringLiteral("sync"),
                    QStringLiteral("localhost/%1:%2").arg(server.port()).arg(path)});
        if (!gfix.waitForFinished(60000) || gfix.exitCode() != 0)
            throw std::runtime_error("gfix -write sync failed");
    }
    {
        QSqlDatabase old = server.open(unannounced, QStringLiteral("old"));
        // Dropping every register trigger leaves a database with no change events to subscribe to.
        for (const QString &table : ChangeEvents::registerTables())
            exec(old, QStringLiteral("DROP TRIGGER %1").arg(ChangeEvents::triggerName(table)));
        old.close();
    }
    {
        QSqlDatabase seed = server.open(contractors, QStringLiteral("seed"));
        // Two hundred contractors, "Kontrahent 000" to "Kontrahent 199", so the watched list has
        // rows to read and paint again on every change.
        for (int i = 0; i < 200; ++i)
            exec(seed, QStringLiteral("INSERT INTO klienci (NAZWA, MIEJSCOWOSC) VALUES (?, 'Kraków')"),
                 {QStringLiteral("Kontrahent %1").arg(i, 3, 10, QLatin1Char('0'))});
    }

    const int changes = setting("BENCH_LIVE_CHANGES", 200);
    const int seconds = setting("BENCH_LIVE_SECONDS", 60);
    // Latency tiers of 1, 4 and 8 desktops; each tier's watchers are ended before the next tier
    // starts.
    for (int desktops : {1, 4, 8}) {
        std::fprintf(stderr, "live changes: %d changes, %d desktops watching\n", changes, desktops);
        measureLatency(server, contractors, desktops, changes);
    }
    std::fprintf(stderr, "live changes: an idle desktop over %d s\n", seconds);
    measureIdleCpu(server, contractors, seconds);
    std::fprintf(stderr, "live changes: import of 10,000 documents, 50 desktops watching\n");
    measureImport(server, documents, 50, 3);
    std::fprintf(stderr, "live changes: the periodic check over %d s\n", seconds);
    measureFallback(server, contractors, unannounced, seconds);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // A QApplication, not a core one, because the contractors' watching mode shows a grid; the
    // same binary is relaunched by Watcher in each watching mode.
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    try {
        // The first argument selects a watching mode; without one this is the measuring process.
        if (arguments.size() >= 4 && arguments.at(1) == QStringLiteral("--contractors"))
            return watchContractors(arguments.at(2).toInt(), arguments.at(3));
        if (arguments.size() >= 4 && arguments.at(1) == QStringLiteral("--bare"))
            return bareSubscription(arguments.at(2).toInt(), arguments.at(3));
        if (arguments.size() >= 5 && arguments.at(1) == QStringLiteral("--documents"))
            return watchDocuments(arguments.at(2).toInt(), arguments.at(3), arguments.at(4).toInt());
        return measure();
    } catch (const std::exception &failure) {
        // In a watching process a failure ends it before READY, which its Watcher in the measuring
        // process then reports.
        std::fprintf(stderr, "bench_livechanges: %s\n", failure.what());
        return 1;
    }
}
