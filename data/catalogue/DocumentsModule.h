#pragma once

#include "DataSet.h"

#include <QObject>
#include <QString>

// The main window's document lists: the browsing lists of the catalogue (subcategories of
// a group, documents of a category) and the list of my documents.
class TdmfDocs : public QObject
{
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

    // mydocs.MD_PATH is VARCHAR(255).
    static constexpr int MyDocumentPathLength = 255;
    // Adds a file to my documents under its name without extension, with its full path. A path
    // longer than the column throws PathTooLongError before anything is stored.
    void AddMyDocument(const QString &path);
    // Stores the pending new row or change of my documents. A store the database refuses is
    // discarded, so the list shows the stored rows again, and its DbError thrown on (a duplicate
    // key among them, IsDuplicateKeyError).
    void PostMyDocument();

private:
    void qryMojeDokAfterInsert();

    QString m_currentCategory;
};
