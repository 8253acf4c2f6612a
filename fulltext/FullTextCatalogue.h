#pragma once

#include "ContentSearch.h"
#include "IndexUpdate.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QSqlDatabase;
class QThread;
class FullTextEngine;

// The full-text index of one document database: kept up to date on a thread of its own and
// searched on the caller's. The index lives in a folder that can always be made again (see
// IndexFolder); a missing or damaged index is built anew by the next update, never an error.
//
// The update reads the documents on a connection of its own, cloned from the named document
// connection. The object waits for a running update when it goes, after telling it to stop.
//
// The index itself is kept by the engine plugin (see FullTextEngine), loaded by the first update,
// search or prepareSearch(); when it cannot be loaded, updates end with its error and searches
// throw it.
class FullTextCatalogue : public QObject
{
    Q_OBJECT
public:
    FullTextCatalogue(const QString &connectionName, const QString &documentsFolder, const QString &indexFolder,
                      QObject *parent = nullptr);
    ~FullTextCatalogue() override;

    // The index folder of a document database: below the user's cache folder, one for each
    // database (server, port and file).
    static QString IndexFolder(const QSqlDatabase &docs);

    QString indexFolder() const { return m_indexFolder; }

    // Starts an update now, or once more when the one running ends.
    void requestUpdate();
    // Removes the index and builds it anew (after the search found it damaged).
    void requestRebuild();
    bool isUpdating() const { return m_thread != nullptr; }
    int done() const { return m_done; }
    int total() const { return m_total; }
    const UpdateSummary &lastSummary() const { return m_summary; }
    // Whether an update has ended since the object was made.
    bool hasUpdated() const { return m_updates > 0; }

    // Searches what the index holds now; waits for the Polish dictionary the first time.
    // Throws ContentSearchError. A damaged index found here is built anew.
    QList<ContentHit> find(const QString &text, int limit);

    // Starts loading the Polish dictionary on another thread, so the first search need not.
    void prepareSearch();

Q_SIGNALS:
    void progressChanged(int done, int total);
    void updateFinished();

private:
    // The engine, loaded the first time; null (and m_engineError set) when it cannot be.
    std::shared_ptr<FullTextEngine> engine();
    void start();
    void finished(const UpdateSummary &summary);
    UpdateSummary update(FullTextEngine &engine, const std::atomic_bool &cancel, bool rebuild);

    QString m_connectionName;
    QString m_documentsFolder;
    QString m_indexFolder;
    std::shared_ptr<FullTextEngine> m_engine;
    QString m_engineError;
    QThread *m_thread = nullptr;
    std::atomic_bool m_cancel = false;
    bool m_again = false;
    bool m_rebuild = false;
    int m_done = 0;
    int m_total = 0;
    int m_updates = 0;
    UpdateSummary m_summary;
    std::unique_ptr<QThread> m_preparing;
};
