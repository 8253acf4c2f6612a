#pragma once

#include "DataSet.h"
#include "ServerFaults.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The catalogue as the administration panel reads and changes it: categories, the
// subcategories of the current category and the documents of the current subcategory.
class TdmfKatDok : public QObject
{
    Q_OBJECT
public:
    explicit TdmfKatDok(QObject *parent = nullptr);
    ~TdmfKatDok() override;

    TDataSet *qryKat;
    TDataSource *dsLnkKat;
    TDataSet *qryTree2;
    TDataSource *dsLnkTree2;
    TDataSet *qryKompo;

    void OpenCatalogue();

    // Called after each document row AddFiles has stored; returning false ends AddFiles there.
    using RowAdded = std::function<bool()>;
    // One document row per path, in list order, joined to the current subcategory with the
    // current category's and subcategory's names; stops at the first failure (DbError), the rows
    // stored before it staying stored. The document list then shows the subcategory's rows.
    void AddFiles(const QStringList &paths, const RowAdded &rowAdded = {});
    // Deletes every document and subcategory in one transaction; categories and generators stay as
    // they are. Waits at most LockWaitSeconds for rows another user holds (LockTimeoutError);
    // on any failure nothing is deleted.
    void ClearCatalogue();

    // From BeginBatch to EndBatch the module's writes share transactions of the document
    // connection instead of committing row by row. A transaction is committed once `interval`
    // has passed since the last commit, or, when commits are slow (forced writes on a busy
    // disk), once they would take no more than an eighth of the time, but never later than
    // three intervals: a crash loses at most that much work. `committed`, when given, is called
    // after every commit, so that the caller knows what is stored for good. While batching, the
    // document list is refreshed at EndBatch rather than after every AddFiles, and a connection
    // that breaks is not opened again (ConnectionLostError): what was not committed is lost with
    // it. EndBatch commits what is pending; call it on failures too, since a failed statement
    // undoes only itself. Both throw DbError.
    void BeginBatch(std::chrono::milliseconds interval, const std::function<void()> &committed = {});
    void EndBatch();

    // Column titles of the lists ("Kategoria", "Podkategoria", "Plik", ...); empty when a column has none.
    static QString fieldTitle(const QString &field);

private:
    class DocumentWriter;

    void qryTree2AfterInsert();
    void qryKompoAfterInsert();
    // Commits the batch when its interval has passed; true when it did (prepared statements
    // then belong to a finished transaction and must be prepared again).
    bool commitIfDue();
    void reloadDocuments();

    struct Batch
    {
        std::chrono::milliseconds interval;
        std::function<void()> committed;
        std::optional<Transaction> transaction;
        QElapsedTimer sinceCommit;
        qint64 lastCommitMs = 0;
    };
    std::unique_ptr<Batch> m_batch;
};

// The path without as many leading characters as the program folder (with its trailing
// separator) has; the path is not checked to begin with that folder.
QString ProgramRelativePath(const QString &path);
// The file name of a path without folder and extension ('/' and '\' both separate folders).
QString DocumentDisplayName(const QString &path);
