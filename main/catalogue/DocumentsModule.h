#pragma once

#include "DataSet.h"

#include <QObject>
#include <QString>

// The main window's document lists: the browsing lists of the catalogue (subcategories of
// a group, documents of a category) and the list of my documents.
class TdmfDocs : public QObject {
    Q_OBJECT
public:
    explicit TdmfDocs(QObject *parent = nullptr);

    TDataSet *qryPodKat;
    TDataSet *qryPliki;
    TDataSet *qryMojeDok;

    // Lists the subcategories of the group and every document of the category.
    void ShowCategory(int group, const QString &category);
    // Narrows the documents to the current subcategory of the current category.
    void FilterBySubcategory();
    // The category name of the last ShowCategory; empty before the first.
    QString CurrentCategory() const { return m_currentCategory; }

private:
    void qryMojeDokAfterInsert();

    QString m_currentCategory;
};
