/*
 * Defines the catalogue's data sets on the document connection: categories, then tree2
 * subcategories linked to the current category, then kompo documents linked to the current
 * subcategory. New rows get their keys from the g_tree2 and g_kompo generators in afterInsert
 * handlers. Documents also copy the names of the current category and subcategory, so the masters'
 * current rows at insert time decide where a new row belongs. OpenCatalogue opens the sets master
 * first.
 */
#include "CatalogueModule.h"

#include "DatabaseModule.h"
#include "Database.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

QSqlDatabase docs()
{
    return QSqlDatabase::database(QLatin1String(TdmfDB::DocsConnection));
}

// When the path has no separator at all, the result is -1, and the caller then takes the whole
// path.
qsizetype lastSeparator(const QString &path)
{
    return qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

} // namespace

TdmfKatDok::TdmfKatDok(QObject *parent)
    : QObject(parent),
      qryKat(new TDataSet(QLatin1String(TdmfDB::DocsConnection), this)),
      dsLnkKat(new TDataSource(qryKat, this)),
      qryTree2(new TDataSet(QLatin1String(TdmfDB::DocsConnection), this)),
      dsLnkTree2(new TDataSource(qryTree2, this)),
      qryKompo(new TDataSet(QLatin1String(TdmfDB::DocsConnection), this))
{
    qryKat->setSql(QStringLiteral("SELECT * FROM kategorie"));

    qryTree2->setSql(QStringLiteral("SELECT tr_id, id, CAST( id AS INTEGER ) AS id1, kat FROM tree2"));
    // The update and delete statements find their row by the old TR_ID, so they still work when
    // TR_ID itself is edited.
    qryTree2->setUpdateSql(QStringLiteral("INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (:TR_ID, :ID, :KAT)"),
                           QStringLiteral("UPDATE tree2 SET TR_ID = :TR_ID, ID = :ID, KAT = :KAT "
                                          "WHERE tree2.TR_ID = :OLD_TR_ID"),
                           QStringLiteral("DELETE FROM tree2 WHERE tree2.TR_ID = :OLD_TR_ID"));
    // Each subcategory row is filtered and filled from the current category: its KAT_ID goes into
    // ID.
    qryTree2->setMaster(qryKat, QStringLiteral("KAT_ID"), QStringLiteral("ID"));
    connect(qryTree2, &TDataSet::afterInsert, this, &TdmfKatDok::qryTree2AfterInsert);

    qryKompo->setSql(QStringLiteral("SELECT kmp_id, kmp_tr_id, kategoria, kategoria2, sciezka, nazwa FROM kompo"));
    qryKompo->setUpdateSql(
        QStringLiteral("INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA) "
                       "VALUES (:KMP_ID, :KMP_TR_ID, :KATEGORIA, :KATEGORIA2, :SCIEZKA, :NAZWA)"),
        QStringLiteral("UPDATE kompo SET KMP_ID = :KMP_ID, KMP_TR_ID = :KMP_TR_ID, KATEGORIA = :KATEGORIA, "
                       "KATEGORIA2 = :KATEGORIA2, SCIEZKA = :SCIEZKA, NAZWA = :NAZWA WHERE kompo.KMP_ID = :OLD_KMP_ID"),
        QStringLiteral("DELETE FROM kompo WHERE kompo.KMP_ID = :OLD_KMP_ID"));
    // Each document row is filtered and filled from the current subcategory: its TR_ID goes into
    // KMP_TR_ID.
    qryKompo->setMaster(qryTree2, QStringLiteral("TR_ID"), QStringLiteral("KMP_TR_ID"));
    connect(qryKompo, &TDataSet::afterInsert, this, &TdmfKatDok::qryKompoAfterInsert);
}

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
    qryKompo->setValue(QStringLiteral("KMP_ID"), NextId(QStringLiteral("g_kompo"), docs()));
    // The key and both names are copied from the masters' current rows at the moment of the
    // insert.
    qryKompo->setValue(QStringLiteral("KMP_TR_ID"), qryTree2->value(QStringLiteral("TR_ID")));
    qryKompo->setValue(QStringLiteral("KATEGORIA"), qryKat->value(QStringLiteral("KAT_NAZWA")));
    qryKompo->setValue(QStringLiteral("KATEGORIA2"), qryTree2->value(QStringLiteral("KAT")));
}

// Each path is appended and posted on its own, and the afterInsert handler fills in the keys. A
// failure in one post ends the loop, and the rows already posted stay.
void TdmfKatDok::AddFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        qryKompo->append();
        // For example, with program folder "C:/Pilotex/", the path "C:/Pilotex/dane/a.pdf" is
        // stored as "dane/a.pdf".
        qryKompo->setValue(QStringLiteral("SCIEZKA"), ProgramRelativePath(path));
        qryKompo->setValue(QStringLiteral("NAZWA"), DocumentDisplayName(path));
        qryKompo->post();
    }
}

void TdmfKatDok::ClearCatalogue()
{
    // Documents go first: a failure of the second statement then leaves no document
    // pointing at a subcategory that is gone.
    QSqlQuery qryCmn(docs());
    ExecOrThrow(qryCmn, QStringLiteral("DELETE FROM kompo"));
    ExecOrThrow(qryCmn, QStringLiteral("DELETE FROM tree2"));
}

QString TdmfKatDok::fieldTitle(const QString &field)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("KAT_ID"), QStringLiteral("Kategoria id")},
        {QStringLiteral("KAT_NAZWA"), QStringLiteral("Kategoria")},
        {QStringLiteral("KAT"), QStringLiteral("Podkategoria")},
        {QStringLiteral("NAZWA"), QStringLiteral("Plik")},
    };
    // The field name is upper-cased first, so "kat_nazwa" also finds "Kategoria"; an unknown field
    // gives an empty title.
    return titles.value(field.toUpper());
}

QString ProgramRelativePath(const QString &path)
{
    return path.mid(GetAppDir().size());
}

QString DocumentDisplayName(const QString &path)
{
    // For example, "dane\Umowy\wzór.v2.docx" gives "wzór.v2", because only the last dot is cut.
    QString name = path.mid(lastSeparator(path) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}
