#include "DocumentsModule.h"

#include "CatalogueModule.h"
#include "Database.h"
#include "DatabaseModule.h"

#include <QSqlDatabase>

TdmfDocs::TdmfDocs(QObject *parent)
    : QObject(parent), qryPodKat(new TDataSet(QLatin1String(TdmfDB::DocsConnection), this)),
      qryPliki(new TDataSet(QLatin1String(TdmfDB::DocsConnection), this)),
      qryMojeDok(new TDataSet(QLatin1String(TdmfDB::DocsConnection), this))
{
    // Until the first category is chosen the browsing lists are open but show nothing of use.
    qryPodKat->setSql(QStringLiteral("select * from tree2 where 1=0"));
    qryPliki->setSql(QStringLiteral("select nazwa, sciezka from kompo where 1=0"));
    qryPodKat->setKeyField(QStringLiteral("TR_ID"));

    qryMojeDok->setSql(QStringLiteral("SELECT md_id, md_name, md_path FROM mydocs ORDER BY md_name DESCENDING"));
    // Updates are generated from the table, so that a rename checks that no other user renamed
    // the document since it was read.
    qryMojeDok->setTable(QStringLiteral("mydocs"), QStringLiteral("MD_ID"));
    qryMojeDok->setUpdateSql(
        QStringLiteral("INSERT INTO mydocs (MD_ID, MD_NAME, MD_PATH) VALUES (:MD_ID, :MD_NAME, :MD_PATH)"), QString(),
        QStringLiteral("DELETE FROM mydocs WHERE mydocs.MD_ID = :OLD_MD_ID"));
    qryMojeDok->setKeyField(QStringLiteral("MD_ID"));
    connect(qryMojeDok, &TDataSet::afterInsert, this, &TdmfDocs::qryMojeDokAfterInsert);
}

void TdmfDocs::ShowCategory(int group, const QString &category)
{
    qryPodKat->reopen(QStringLiteral("select * from tree2 where id=%1 order by kat ").arg(group));

    qryPliki->setParam(QStringLiteral("id"), category);
    qryPliki->reopen(QStringLiteral("select nazwa, sciezka from kompo where kategoria=:id  order by nazwa "));

    m_currentCategory = category;
}

void TdmfDocs::FilterBySubcategory()
{
    qryPliki->setParam(QStringLiteral("id"), m_currentCategory);
    // Without a current subcategory the filter is empty text, which the driver must not send as NULL.
    QString subcategory = qryPodKat->value(QStringLiteral("KAT")).toString();
    if (subcategory.isNull())
        subcategory = QLatin1String("");
    qryPliki->setParam(QStringLiteral("id2"), subcategory);
    qryPliki->reopen(
        QStringLiteral("select nazwa, sciezka from kompo where kategoria2=:id2 and kategoria=:id order by nazwa "));
}

void TdmfDocs::qryMojeDokAfterInsert()
{
    qryMojeDok->setValue(
        QStringLiteral("MD_ID"),
        NextId(QStringLiteral("g_mydocs"), QSqlDatabase::database(QLatin1String(TdmfDB::DocsConnection))));
}

void TdmfDocs::AddMyDocument(const QString &path)
{
    CheckPathFits(path, MyDocumentPathLength);
    TPendingRow row(*qryMojeDok, TPendingRow::Start::NewRow);
    qryMojeDok->setValue(QStringLiteral("MD_PATH"), path);
    qryMojeDok->setValue(QStringLiteral("MD_NAME"), DocumentDisplayName(path));
    row.store();
}

void TdmfDocs::PostMyDocument()
{
    try {
        qryMojeDok->post();
    } catch (const DbError &) {
        qryMojeDok->cancel();
        throw;
    }
}
