#pragma once

#include "DataSet.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The catalogue as the administration panel reads and changes it: categories, the
// subcategories of the current category and the documents of the current subcategory.
class TdmfKatDok : public QObject {
    Q_OBJECT
public:
    explicit TdmfKatDok(QObject *parent = nullptr);

    TDataSet *qryKat;
    TDataSource *dsLnkKat;
    TDataSet *qryTree2;
    TDataSource *dsLnkTree2;
    TDataSet *qryKompo;

    void OpenCatalogue();
    // One document row per path, joined to the current subcategory; stops at the first failure.
    void AddFiles(const QStringList &paths);
    // Deletes every document and subcategory; categories and generators stay as they are.
    void ClearCatalogue();

    // Column titles of the lists ("Kategoria", "Podkategoria", "Plik", ...); empty when a column has none.
    static QString fieldTitle(const QString &field);

private:
    void qryTree2AfterInsert();
    void qryKompoAfterInsert();
};

// The path without as many leading characters as the program folder (with its trailing
// separator) has; the path is not checked to begin with that folder.
QString ProgramRelativePath(const QString &path);
// The file name of a path without folder and extension ('/' and '\' both separate folders).
QString DocumentDisplayName(const QString &path);
