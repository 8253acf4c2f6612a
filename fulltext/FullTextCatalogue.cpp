/*
 * Keeps the full-text index of one document database: it loads the engine plugin on first need,
 * runs updates on a low-priority thread and searches on the caller's thread. start() launches a
 * thread that reads the documents over a cloned connection and calls the engine's update. Progress
 * and the final summary come back through queued calls, so m_done, m_total and m_summary are
 * written only on the object's thread. finished() joins the thread and starts another run if one
 * was requested meanwhile. A search that finds the index damaged or missing requests a rebuild or
 * an update before rethrowing.
 */
#include "FullTextCatalogue.h"

#include "FullTextEngine.h"
#include "FullTextLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPluginLoader>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>
#include <QThread>

namespace {

// Progress is told at most this often: the window shows it, nothing needs more.
constexpr qint64 ProgressEveryMs = 200;
// Looked for among the library paths, which start with the program's own folder.
constexpr char EnginePlugin[] = "kompendo_fulltextengine";

// A clone of a named connection, open while the object lives; made, used and removed on one thread.
class OwnConnection
{
public:
    // A clone under its own name gives the update thread a connection of its own instead of
    // sharing the caller's.
    OwnConnection(const QString &source, const QString &name)
        : m_name(name), m_db(QSqlDatabase::cloneDatabase(source, name))
    {
        if (!m_db.open())
            throw SourceReadError(m_db.lastError().text());
    }
    ~OwnConnection()
    {
        // The handle is dropped before removeDatabase, which needs no copy of the connection still
        // in use.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;

    const QSqlDatabase &db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace

FullTextCatalogue::FullTextCatalogue(const QString &connectionName, const QString &documentsFolder,
                                     const QString &indexFolder, QObject *parent)
    : QObject(parent), m_connectionName(connectionName), m_documentsFolder(documentsFolder), m_indexFolder(indexFolder)
{}

FullTextCatalogue::~FullTextCatalogue()
{
    // Tells a running update to stop, then joins it. The dictionary loader cannot be stopped, so
    // only its end is awaited.
    m_cancel = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    if (m_preparing)
        m_preparing->wait();
}

QString FullTextCatalogue::IndexFolder(const QSqlDatabase &docs)
{
    QString database = docs.databaseName();
    // Only a local file's name is made absolute, so one file named in different ways maps to one
    // folder.
    if (docs.hostName().isEmpty())
        database = QFileInfo(database).absoluteFilePath();
    const QString source
        = docs.hostName() + QLatin1Char('\n') + QString::number(docs.port()) + QLatin1Char('\n') + database;
    // The first 16 hex digits of the SHA-1 of server, port and database, joined by newlines.
    const QByteArray key = QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/fulltext/")
        + QString::fromLatin1(key);
}

std::shared_ptr<FullTextEngine> FullTextCatalogue::engine()
{
    // Loaded once. A failure is kept in m_engineError, so loading is not tried again and null is
    // returned each time.
    if (m_engine || !m_engineError.isEmpty())
        return m_engine;
    QPluginLoader loader(QString::fromLatin1(EnginePlugin));
    if (auto *plugin = qobject_cast<FullTextEnginePlugin *>(loader.instance())) {
        m_engine = plugin->create(m_indexFolder);
    } else {
        // Shown to the user by a search.
        m_engineError
            = QStringLiteral("nie można wczytać modułu wyszukiwania w treści (%1); zainstaluj program ponownie")
                  .arg(loader.errorString());
        qCWarning(lcFullText, "The full-text engine cannot be loaded: %s", qUtf8Printable(loader.errorString()));
    }
    return m_engine;
}

void FullTextCatalogue::requestUpdate()
{
    if (m_thread)
        m_again = true;
    else
        start();
}

void FullTextCatalogue::requestRebuild()
{
    m_rebuild = true;
    requestUpdate();
}

void FullTextCatalogue::prepareSearch()
{
    // m_preparing is never reset, so the dictionary is prepared at most once per object.
    if (m_preparing)
        return;
    const std::shared_ptr<FullTextEngine> words = engine();
    if (!words)
        return;
    // The thread holds its own shared_ptr, so the engine stays alive while the dictionary loads.
    m_preparing.reset(QThread::create([words] { words->prepareWords(); }));
    m_preparing->start(QThread::LowPriority);
}

void FullTextCatalogue::start()
{
    m_again = false;
    // The rebuild request is used up by this run; one made later sets it again for the next.
    const bool rebuild = std::exchange(m_rebuild, false);
    m_cancel = false;
    m_done = 0;
    m_total = 0;
    // The engine is loaded here, on the caller's thread; the worker gets its own copy. Capturing
    // this holds because the destructor waits for the thread.
    m_thread = QThread::create([this, rebuild, engine = engine()] {
        UpdateSummary summary;
        if (engine)
            summary = update(*engine, m_cancel, rebuild);
        else
            summary.error = m_engineError;
        // Queued, so finished() runs on the object's thread after the worker's lambda returns.
        QMetaObject::invokeMethod(
            this, [this, summary] { finished(summary); }, Qt::QueuedConnection);
    });
    m_thread->start(QThread::LowPriority);
}

UpdateSummary FullTextCatalogue::update(FullTextEngine &engine, const std::atomic_bool &cancel, bool rebuild)
{
    QElapsedTimer clock;
    clock.start();
    QList<SourceDocument> documents;
    try {
        // The object's address makes the name unique, so two catalogues of one connection do not
        // clash.
        const QString ownName
            = m_connectionName + QStringLiteral("-fulltext-") + QString::number(reinterpret_cast<quintptr>(this), 16);
        // The connection is closed and removed at the end of this block, before indexing starts.
        const OwnConnection connection(m_connectionName, ownName);
        documents = ReadSourceDocuments(connection.db(), m_documentsFolder);
    } catch (const SourceReadError &error) {
        UpdateSummary summary;
        summary.error
            = QStringLiteral("the documents cannot be read from the database: ") + QString::fromStdString(error.what());
        return summary;
    }
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const auto progress = [this, &sinceProgress](int done, int total) {
        // At most one report every 200 ms; the final one, with done equal to total, is always
        // sent.
        if (done < total && sinceProgress.elapsed() < ProgressEveryMs)
            return;
        sinceProgress.restart();
        QMetaObject::invokeMethod(
            this,
            [this, done, total] {
                m_done = done;
                m_total = total;
                Q_EMIT progressChanged(done, total);
            },
            Qt::QueuedConnection);
    };
    const UpdateSummary summary = engine.update(documents, cancel, rebuild, progress);
    qCInfo(lcFullText,
           "Index %s updated in %lld ms: %d documents, %d read, %d unchanged, %d removed, %d unreadable%s%s",
           qUtf8Printable(m_indexFolder), clock.elapsed(), summary.documents, summary.indexed, summary.unchanged,
           summary.removed, summary.unreadable, summary.rebuilt ? ", built anew" : "",
           summary.cancelled ? ", stopped" : "");
    return summary;
}

void FullTextCatalogue::finished(const UpdateSummary &summary)
{
    // The worker queued this call as its last step, so the wait returns promptly.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_summary = summary;
    ++m_updates;
    if (!summary.error.isEmpty())
        qCWarning(lcFullText, "The index %s was not updated: %s", qUtf8Printable(m_indexFolder),
                  qUtf8Printable(summary.error));
    // After a rebuild the search's reader belongs to the removed index; closing it makes the next
    // find open the new one.
    if (summary.rebuilt && m_engine)
        m_engine->closeSearch();
    Q_EMIT updateFinished();
    // m_again is set by requestUpdate while the run went on.
    if (m_again)
        start();
}

QList<ContentHit> FullTextCatalogue::find(const QString &text, int limit)
{
    if (!engine())
        throw ContentSearchError(ContentSearchError::Reason::Failed, m_engineError);
    try {
        return m_engine->find(text, limit);
    } catch (const ContentSearchError &error) {
        // Damage leads to a rebuild, and a missing index to an update unless one is running; other
        // reasons change nothing. The error is rethrown in each case.
        if (error.reason() == ContentSearchError::Reason::Damaged) {
            qCWarning(lcFullText, "The index %s is damaged (%s); it is built anew", qUtf8Printable(m_indexFolder),
                      error.what());
            requestRebuild();
        } else if (error.reason() == ContentSearchError::Reason::NotBuilt && !isUpdating()) {
            requestUpdate();
        }
        throw;
    }
}
