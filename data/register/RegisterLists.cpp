/*
 * Builds and opens the register lists. The constructor names each query's table and key, ties each
 * detail list to its master and gives each of the three document lists its document type.
 * OpenLists and SearchContractors then hand the queries their statements. The master links set
 * here are what make the late-arrival, sick-leave, vacation, employment, children and two of the
 * document lists follow the current employee or personnel file. takeFileKey runs on each insert
 * into the personnel list, so a new file holds its key before any detail row is added.
 */
#include "RegisterLists.h"

#include "Database.h"

#include <QSqlDatabase>

namespace {

const QString kRowId = QStringLiteral("ROW_ID");
// The :id parameter is the document type. Each document list binds its own value in the
// constructor (szef, sek, ks), so this one statement serves all three lists.
const QString kMyDocSql = QStringLiteral("select * from mydoc where typ=:id");
const QString kContractorsSql = QStringLiteral("select * from klienci order by nazwa");
// The cast gives the parameter room for any text the search box takes (the longest UTF8
// VARCHAR); without it the server sizes it after NAZWA and a long search text would fail
// instead of finding nothing.
const int kSearchPatternLength = 8191;
const QString kContractorSearchSql
    = QStringLiteral("select * from klienci where upper(nazwa) like upper(cast(:wzor as varchar(%1))) order by nazwa")
          .arg(kSearchPatternLength);

// Rows of the tables without a key of their own are written back by the surrogate key that
// the schema fills, which no list or report shows.
void keyedByRowId(TDataSet *list, const QString &table)
{
    list->setTable(table, kRowId);
    list->setHiddenFields({kRowId});
}

} // namespace

TRegisterLists::TRegisterLists(const QString &connectionName, QObject *parent)
    : QObject(parent), qklienci(new TDataSet(connectionName, this)), qpracownik(new TDataSet(connectionName, this)),
      qspoznien(new TDataSet(connectionName, this)), ql4(new TDataSet(connectionName, this)),
      qurlopy(new TDataSet(connectionName, this)), qakta(new TDataSet(connectionName, this)),
      qzatr(new TDataSet(connectionName, this)), qdzieci(new TDataSet(connectionName, this)),
      qmydoc(new TDataSet(connectionName, this)), qmydoc2(new TDataSet(connectionName, this)),
      qmydoc3(new TDataSet(connectionName, this)), Dsklienci(new TDataSource(qklienci, this)),
      dspracownik(new TDataSource(qpracownik, this)), dsspoznien(new TDataSource(qspoznien, this)),
      dsl4(new TDataSource(ql4, this)), dsurlop(new TDataSource(qurlopy, this)), dsakta(new TDataSource(qakta, this)),
      dszatr(new TDataSource(qzatr, this)), dsdzieci(new TDataSource(qdzieci, this)),
      dsmydoc(new TDataSource(qmydoc, this)), dsmydoc2(new TDataSource(qmydoc2, this)),
      dsmydoc3(new TDataSource(qmydoc3, this))
{
    keyedByRowId(qklienci, QStringLiteral("klienci"));

    // pracownicy and akta have keys of their own, drawn from generators, so they are not keyed by
    // ROW_ID the way their detail tables are.
    qpracownik->setTable(QStringLiteral("pracownicy"), QStringLiteral("ID"));
    qpracownik->setKeyGenerator(QStringLiteral("ID"), QStringLiteral("GEN_PRACOWNICY_ID"));
    keyedByRowId(qspoznien, QStringLiteral("spoznienia"));
    // Late arrivals are linked to the employee through IDPRAC, while l4 and urlopy are linked
    // through their ID column.
    qspoznien->setMaster(qpracownik, QStringLiteral("ID"), QStringLiteral("IDPRAC"));
    keyedByRowId(ql4, QStringLiteral("l4"));
    ql4->setMaster(qpracownik, QStringLiteral("ID"), QStringLiteral("ID"));
    keyedByRowId(qurlopy, QStringLiteral("urlopy"));
    qurlopy->setMaster(qpracownik, QStringLiteral("ID"), QStringLiteral("ID"));

    qakta->setTable(QStringLiteral("akta"), QStringLiteral("ID"));
    qakta->setKeyGenerator(QStringLiteral("ID"), QStringLiteral("GEN_AKTA_ID"));
    keyedByRowId(qzatr, QStringLiteral("zatrudnienie"));
    qzatr->setMaster(qakta, QStringLiteral("ID"), QStringLiteral("ID"));
    keyedByRowId(qdzieci, QStringLiteral("dzieci"));
    qdzieci->setMaster(qakta, QStringLiteral("ID"), QStringLiteral("ID"));

    // All three document lists write back to the same table, mydoc. They differ only in their
    // master and their document type.
    for (TDataSet *documents : {qmydoc, qmydoc2, qmydoc3})
        keyedByRowId(documents, QStringLiteral("mydoc"));
    qmydoc->setMaster(qpracownik, QStringLiteral("ID"), QStringLiteral("ID"));
    qmydoc3->setMaster(qakta, QStringLiteral("ID"), QStringLiteral("ID"));
    qmydoc->setParam(QStringLiteral("id"), QStringLiteral("szef"));
    // qmydoc2 gets no master, so it is filtered by its document type alone.
    qmydoc2->setParam(QStringLiteral("id"), QStringLiteral("sek"));
    qmydoc3->setParam(QStringLiteral("id"), QStringLiteral("ks"));

    // A new personnel file takes its key when it is started, so employment periods and
    // children added before its first store are linked to it.
    connect(qakta, &TDataSet::afterInsert, this, &TRegisterLists::takeFileKey);
}

// Draws the next value of GEN_AKTA_ID on the personnel list's own connection and puts it in the
// row just inserted.
void TRegisterLists::takeFileKey()
{
    qakta->setValue(QStringLiteral("ID"),
                    NextId(QStringLiteral("GEN_AKTA_ID"), QSqlDatabase::database(qakta->connectionName())));
}

void TRegisterLists::reopen(TDataSet *list, const QString &sql)
{
    list->reopen(sql);
}

void TRegisterLists::OpenLists()
{
    reopen(qklienci, kContractorsSql);
    reopen(qpracownik, QStringLiteral("select * from pracownicy order by nazwiskoimie"));
    reopen(qspoznien, QStringLiteral("select * from spoznienia order by data"));
    reopen(ql4, QStringLiteral("select * from l4 order by dataroz"));
    reopen(qakta, QStringLiteral("select * from akta order by nazwiskoimie"));
    reopen(qdzieci, QStringLiteral("select * from dzieci order by imie"));
    reopen(qzatr, QStringLiteral("select * from zatrudnienie order by od"));
    reopen(qurlopy, QStringLiteral("select * from urlopy"));
    reopen(qmydoc, kMyDocSql);
    reopen(qmydoc2, kMyDocSql);
    reopen(qmydoc3, kMyDocSql);
}

// Two characters of the cast length go to the % signs that SearchContractors puts around the text,
// leaving 8191 - 2 = 8189 characters for the text itself.
const int TRegisterLists::LongestSearchText = kSearchPatternLength - 2;

void TRegisterLists::SearchContractors(const QString &text)
{
    // An empty text reopens the plain statement without the pattern parameter.
    if (text.isEmpty()) {
        reopen(qklienci, kContractorsSql);
        return;
    }
    // Wildcards the user typed are passed through unchanged. For example, the text ab becomes the
    // pattern %ab%, and a typed _ matches any one letter.
    qklienci->setParam(QStringLiteral("wzor"), QStringLiteral("%") + text + QStringLiteral("%"));
    reopen(qklienci, kContractorSearchSql);
}
