#pragma once

#include "DataSet.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class BackgroundNamesRead;

// The result list of one search window: catalogue documents whose name matches a phrase.
class TdmfZnajdzDok : public QObject
{
    Q_OBJECT
public:
    explicit TdmfZnajdzDok(QObject *parent = nullptr);
    // Takes the names of a background read that has ended; stops one still running.
    ~TdmfZnajdzDok() override;

    TDataSet *qrySzuk;

    // Names containing the phrase (insideName) or beginning with it, in any letter case, each
    // name and path once, sorted by name, at most limit rows. The limit must not be negative.
    // '%' and '_' in the phrase match any run of characters and any one character. The first
    // search after start-up or a change of the catalogue (by this program, or documents added by
    // another) reads the names (throws DbError).
    // A background read of the names, when there is one for the names as they now are, is
    // waited for and taken; otherwise, or when it failed, the names are read here.
    void RunSearch(const QString &phrase, bool insideName, int limit);
    // Runs the last search again on the names as they are now stored (another user changed the
    // catalogue), keeping the current result when it is still found. Nothing before a first
    // search, nor when the results are the same. Throws DbError.
    void RepeatSearch();

    // Starts reading the names in the background when the next search would have to read them
    // and no read for them runs yet. Returns whether one was started.
    bool PrepareNames();
    // The background read started last, while it is not taken; nullptr otherwise.
    const BackgroundNamesRead *namesRead() const { return m_namesRead.get(); }

private:
    bool takeNamesRead();

    std::unique_ptr<BackgroundNamesRead> m_namesRead;
    struct Search
    {
        QString phrase;
        bool insideName = false;
        int limit = 0;
    };
    std::optional<Search> m_lastSearch;
    bool m_repeating = false;
};
