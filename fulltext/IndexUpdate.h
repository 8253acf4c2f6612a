#pragma once

#include "SourceDocuments.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class PolishStemmer;

// What one update of the index did.
struct UpdateSummary
{
    int documents = 0; // in the catalogue and my documents
    int indexed = 0; // read (again) and written
    int unchanged = 0;
    int removed = 0; // gone from the catalogue
    int unreadable = 0; // newly found unreadable (each logged); unreadable files unchanged since are not retried
    bool rebuilt = false; // the index was missing, damaged or of another version and was built anew
    bool cancelled = false;
    QString error; // why the update could not run (the index is in use, cannot be written, ...)
};

// Brings the index in a folder up to date with a list of documents: new and changed files
// (size or time of change) are read and indexed, documents no longer listed are removed,
// unchanged ones are left alone. A missing, damaged or outdated index is built anew.
// Unreadable documents are logged and kept with their failure and names only, so their names
// are still found and they are not read again until they change. Commits as it goes, so that
// what is done survives a cancel and searches see it.
class IndexUpdate
{
public:
    using Progress = std::function<void(int done, int total)>;

    IndexUpdate(const QString &folder, std::shared_ptr<const PolishStemmer> stemmer, const std::atomic_bool &cancel);

    UpdateSummary run(const QList<SourceDocument> &documents, const Progress &progress = {});

    // Removes the index in that folder, so the next update builds it anew. False when it could
    // not be removed.
    static bool remove(const QString &folder);

private:
    QString m_folder;
    std::shared_ptr<const PolishStemmer> m_stemmer;
    const std::atomic_bool &m_cancel;
};
