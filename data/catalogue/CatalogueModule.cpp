/*
 * Implements the catalogue's data module: three linked datasets (categories, their subcategories,
 * and one subcategory's documents), with insert hooks that fill keys from generators and names
 * from the master rows. AddFiles skips the document dataset and stores rows in bulk through
 * DocumentWriter, reading the master rows' values once. It reloads the document list afterwards
 * unless a batch is open. BeginBatch and EndBatch hold a shared transaction that commitIfDue
 * renews on an adaptive schedule, and each renewal makes the writer prepare its statements again.
 * Posts and deletes on the subcategory and document sets mark the search names stale.
 */
#include "CatalogueModule.h"

#include "CatalogueNames.h"
#include "Database.h"
#include "DatabaseModule.h"
#include "Logging.h"
#include "ServerFaults.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QSqlDatabase docs()
{
    return QSqlDatabase::database(QLatin1String(TdmfDB::DocsConnection));
}

// The later of the last '/' and the last '\', or -1 when the path has neither, so
// DocumentDisplayName then keeps the whole path.
qsizetype lastSeparator(const QString &path)
{
    return qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

} // namespace

// The two statements every new document costs, prepared once for many rows: its key from
// g_kompo and the insert of usqlKompo.
class TdmfKatDok::DocumentWriter
{
public:
    // Both statements are prepared at construction and DbError is thrown if either fails, so a
    // writer that exists is ready to insert.
    explicit DocumentWriter(const QSqlDatabase &db) : m_key(db), m_insert(db) { prepare(); }

    void prepare()
    {
        if (!m_key.prepare(QStringLiteral("SELECT GEN_ID( g_kompo, 1 ) retID FROM RDB$DATABASE")))
            throw DbError(m_key.lastError());
        if (!m_insert.prepare(QStringLiteral("INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, "
                                             "NAZWA) VALUES (?, ?, ?, ?, ?, ?)")))
            throw DbError(m_insert.lastError());
    }

    void insert(const QVariant &subcategoryKey, const QVariant &category, const QVariant &subcategory,
                const QString &path, const QString &name)
    {
        // Each row first draws a fresh key from g_kompo; finish() releases that result so the same
        // statement can run again for the next row.
        ExecOrThrow(m_key);
        if (!m_key.next())
            throw DbError(m_key.lastError());
        const qint64 key = m_key.value(0).toLongLong();
        m_key.finish();
        // The bind order must follow the six '?' marks of the insert: key, subcategory key,
        // category name, subcategory name, path, name.
        m_insert.addBindValue(key);
        m_insert.addBindValue(subcategoryKey);
        m_insert.addBindValue(category);
        m_insert.addBindValue(subcategory);
        m_insert.addBindValue(path);
        m_insert.addBindValue(name);
        ExecOrThrow(m_insert);
    }

private:
    QSqlQuery m_key;
    QSqlQuery m_insert;
};

TdmfKatDok::TdmfKatDok(QObject *parent)
    : QObject(parent), qryKat(new TDataSet(QLatin1String(TdmfDB::DocsConnection), this)),
      dsLnkKat(new TDataSource(qryKat, this)), qryTree2(new TDataSet(QLatin1String(TdmfDB::DocsConnection), this)),
      dsLnkTree2(new TDataSource(qryTree2, this)), qryKompo(new TDataSet(QLatin1String(TdmfDB::DocsConnection), this))
{
    qryKat->setSql(QStringLiteral("SELECT * FROM kategorie"));
    qryKat->setKeyField(QStringLiteral("KAT_ID"));

    qryTree2->setSql(QStringLiteral("SELECT tr_id, id, CAST( id AS INTEGER ) AS id1, kat FROM tree2"));
    // Updates are generated from the table, so that a rename checks that no other user renamed
    // the subcategory since it was read.
    qryTree2->setTable(QStringLiteral("tree2"), QStringLiteral("TR_ID"));
    qryTree2->setUpdateSql(QStringLiteral("INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (:TR_ID, :ID, :KAT)"), QString(),
                           QStringLiteral("DELETE FROM tree2 WHERE tree2.TR_ID = :OLD_TR_ID"));
    // tree2's ID follows the current category's KAT_ID, which is why qryTree2AfterInsert only has
    // to set TR_ID.
    qryTree2->setMaster(qryKat, QStringLiteral("KAT_ID"), QStringLiteral("ID"));
    qryTree2->setKeyField(QStringLiteral("TR_ID"));
    connect(qryTree2, &TDataSet::afterInsert, this, &TdmfKatDok::qryTree2AfterInsert);

    qryKompo->setSql(QStringLiteral("SELECT kmp_id, kmp_tr_id, kategoria, kategoria2, sciezka, nazwa FROM kompo"));
    qryKompo->setTable(QStringLiteral("kompo"), QStringLiteral("KMP_ID"));
    qryKompo->setUpdateSql(
        QStringLiteral("INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA) "
                       "VALUES (:KMP_ID, :KMP_TR_ID, :KATEGORIA, :KATEGORIA2, :SCIEZKA, :NAZWA)"),
        QString(), QStringLiteral("DELETE FROM kompo WHERE kompo.KMP_ID = :OLD_KMP_ID"));
    // kompo's KMP_TR_ID follows the current subcategory's TR_ID.
    qryKompo->setMaster(qryTree2, QStringLiteral("TR_ID"), QStringLiteral("KMP_TR_ID"));
    qryKompo->setKeyField(QStringLiteral("KMP_ID"));
    connect(qryKompo, &TDataSet::afterInsert, this, &TdmfKatDok::qryKompoAfterInsert);
    // The search window holds the documents' names in memory.
    for (TDataSet *list : {qryTree2, qryKompo}) {
        connect(list, &TDataSet::afterPost, this, [] { MarkCatalogueNamesStale(); });
        connect(list, &TDataSet::afterDelete, this, [] { MarkCatalogueNamesStale(); });
    }
}

TdmfKatDok::~TdmfKatDok() = default;

void TdmfKatDok::OpenCatalogue()
{
    qryKat->open();
    qryTree2->open();
    qryKompo->open();
}

void TdmfKatDok::qryTree2AfterInsert()
{
    // ID was set from the current category by the master link.
    qryTree2->setValue(QStringLiteral("TR_ID"), NextId(QStringLiteral("g_tree2"), docs()));
}

void TdmfKatDok::qryKompoAfterInsert()
{
    // KMP_ID comes from the generator and the rest is copied from the current subcategory and
    // category rows, so a new document joins whatever is selected.
    qryKompo->setValue(QStringLiteral("KMP_ID"), NextId(QStringLiteral("g_kompo"), docs()));
    qryKompo->setValue(QStringLiteral("KMP_TR_ID"), qryTree2->value(QStringLiteral("TR_ID")));
    qryKompo->setValue(QStringLiteral("KATEGORIA"), qryKat->value(QStringLiteral("KAT_NAZWA")));
    qryKompo->setValue(QStringLiteral("KATEGORIA2"), qryTree2->value(QStringLiteral("KAT")));
}

void TdmfKatDok::AddFiles(const QStringList &paths, const RowAdded &rowAdded)
{
    if (paths.isEmpty())
        return;
    MarkCatalogueNamesStale();
    // What qryKompoAfterInsert gives a new row, read once for all of them.
    const QVariant subcategoryKey = qryTree2->value(QStringLiteral("TR_ID"));
    const QVariant category = qryKat->value(QStringLiteral("KAT_NAZWA"));
    const QVariant subcategory = qryTree2->value(QStringLiteral("KAT"));
    try {
        DocumentWriter writer(docs());
        for (const QString &path : paths) {
            // A commit ends the transaction the prepared statements belonged to, so they are
            // prepared again before the next insert; outside a batch commitIfDue returns false.
            if (commitIfDue())
                writer.prepare();
            writer.insert(subcategoryKey, category, subcategory, ProgramRelativePath(path), DocumentDisplayName(path));
            // A false return stops after the row just stored, and that row stays.
            if (rowAdded && !rowAdded())
                break;
        }
    } catch (...) {
        // Outside a batch the list is reloaded before rethrowing, so it shows the rows stored
        // before the failure; inside a batch EndBatch reloads instead.
        if (!m_batch)
            reloadDocuments();
        throw;
    }
    if (!m_batch)
        reloadDocuments();
}

void TdmfKatDok::reloadDocuments()
{
    qryKompo->close();
    qryKompo->open();
}

void TdmfKatDok::BeginBatch(std::chrono::milliseconds interval, const std::function<void()> &committed)
{
    auto batch = std::make_unique<Batch>();
    batch->interval = interval;
    batch->committed = committed;
    batch->transaction.emplace(QLatin1String(TdmfDB::DocsConnection));
    batch->sinceCommit.start();
    m_batch = std::move(batch);
}

void TdmfKatDok::EndBatch()
{
    if (!m_batch)
        return;
    // The batch is taken out first, so it is destroyed when this method leaves, even if commit
    // throws; reloadDocuments is then skipped.
    const std::unique_ptr<Batch> batch = std::move(m_batch);
    // The transaction is empty when a renewal in commitIfDue failed after reset() and before
    // emplace(); there is then nothing to commit.
    if (batch->transaction) {
        batch->transaction->commit();
        if (batch->committed)
            batch->committed();
    }
    reloadDocuments();
}

bool TdmfKatDok::commitIfDue()
{
    if (!m_batch)
        return false;
    const qint64 interval = m_batch->interval.count();
    // Example with interval 1000 ms: a last commit of 50 ms gives 400, which is raised to 1000;
    // 200 ms gives 1600; 500 ms gives 4000, which is capped at 3000.
    const qint64 due = qBound(interval, 8 * m_batch->lastCommitMs, 3 * interval);
    if (m_batch->sinceCommit.elapsed() < due)
        return false;
    QElapsedTimer commitTime;
    commitTime.start();
    m_batch->transaction->commit();
    m_batch->transaction.reset();
    if (m_batch->committed)
        m_batch->committed();
    m_batch->transaction.emplace(QLatin1String(TdmfDB::DocsConnection));
    // The measured time covers the commit, the callback and opening the next transaction, and it
    // sets the next due time.
    m_batch->lastCommitMs = commitTime.elapsed();
    m_batch->sinceCommit.restart();
    return true;
}

void TdmfKatDok::ClearCatalogue()
{
    MarkCatalogueNamesStale();
    // Both tables or neither: a failure of the second statement leaves the documents in place too.
    RunReconnecting(QLatin1String(TdmfDB::DocsConnection), [] {
        Transaction transaction(QLatin1String(TdmfDB::DocsConnection));
        QSqlQuery qryCmn(docs());
        ExecWrite(qryCmn, QStringLiteral("DELETE FROM kompo"));
        ExecWrite(qryCmn, QStringLiteral("DELETE FROM tree2"));
        qryCmn.finish();
        transaction.commit();
    });
    qCInfo(lcCatalogue) << "The catalogue's documents and subcategories were deleted";
}

QString TdmfKatDok::fieldTitle(const QString &field)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("KAT_ID"), QStringLiteral("Kategoria id")},
        {QStringLiteral("KAT_NAZWA"), QStringLiteral("Kategoria")},
        {QStringLiteral("KAT"), QStringLiteral("Podkategoria")},
        {QStringLiteral("NAZWA"), QStringLiteral("Plik")},
    };
    // The field is upper-cased before lookup, so "kat" and "KAT" share a title; an unknown field
    // gives an empty string.
    return titles.value(field.toUpper());
}

QString ProgramRelativePath(const QString &path)
{
    // Only the count of characters is used: with a program folder 10 characters long, a
    // 25-character path keeps its last 15.
    return path.mid(GetAppDir().size());
}

QString DocumentDisplayName(const QString &path)
{
    // Example: "docs\sub/report.v2.pdf" gives "report.v2.pdf" and then "report.v2"; ".profile"
    // gives an empty name, since its only dot is at 0.
    QString name = path.mid(lastSeparator(path) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}
