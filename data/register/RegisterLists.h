#pragma once

#include "DataSet.h"

#include <QObject>
#include <QString>

// The register lists the main window keeps open for the whole run: one query per register
// table on the connection `pilot`, each with the data source that grids, entry fields and
// reports bind to. Detail lists follow the current employee or personnel file.
class TRegisterLists : public QObject
{
    Q_OBJECT
public:
    explicit TRegisterLists(const QString &connectionName, QObject *parent = nullptr);

    // Closes every list, gives it its statement and opens it again, masters before details.
    // Throws DbError.
    void OpenLists();
    // Shows the contractors whose name holds the text anywhere, in any letter case; LIKE
    // wildcards keep their meaning. An empty text shows every contractor again. Throws DbError;
    // the list then keeps the rows it showed.
    void SearchContractors(const QString &text);
    static const int LongestSearchText; // what the search statement can take

    TDataSet *const qklienci;
    TDataSet *const qpracownik;
    TDataSet *const qspoznien;
    TDataSet *const ql4;
    TDataSet *const qurlopy;
    TDataSet *const qakta;
    TDataSet *const qzatr;
    TDataSet *const qdzieci;
    TDataSet *const qmydoc;
    TDataSet *const qmydoc2;
    TDataSet *const qmydoc3;

    TDataSource *const Dsklienci;
    TDataSource *const dspracownik;
    TDataSource *const dsspoznien;
    TDataSource *const dsl4;
    TDataSource *const dsurlop;
    TDataSource *const dsakta;
    TDataSource *const dszatr;
    TDataSource *const dsdzieci;
    TDataSource *const dsmydoc;
    TDataSource *const dsmydoc2;
    TDataSource *const dsmydoc3;

private:
    void reopen(TDataSet *list, const QString &sql);
    void takeFileKey();
};
