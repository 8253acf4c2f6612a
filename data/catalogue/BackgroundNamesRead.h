#pragma once

#include "CatalogueNames.h"

#include <QString>

#include <atomic>
#include <future>
#include <memory>

// The catalogue names read on a thread of its own, on a connection of its own made from the
// document connection, while the search window waits for the user's first phrase.
//
// A connection may only be used by the thread that made it: the worker makes, opens, closes
// and removes its own. The object stops the read and waits for the worker when it goes (the read
// ends after the row it is at, so the wait is short), so no connection of its outlives it and the
// engine is never shut down under it.
class BackgroundNamesRead
{
public:
    // Starts reading the names of the database open as connectionName; generation is that of
    // the names the read is meant to replace.
    BackgroundNamesRead(const QString &connectionName, quint64 generation);
    ~BackgroundNamesRead();
    BackgroundNamesRead(const BackgroundNamesRead &) = delete;
    BackgroundNamesRead &operator=(const BackgroundNamesRead &) = delete;

    // Whether the read stands for the names of that database at that generation.
    bool isFor(const QString &databaseName, quint64 generation) const;
    bool isFinished() const;
    void wait() const;
    // Waits for the read; the names read, or the DbError of the failed read thrown. Once only.
    CatalogueNames take();

private:
    QString m_databaseName;
    quint64 m_generation;
    std::shared_ptr<std::atomic_bool> m_stop;
    std::future<CatalogueNames> m_result;
};
