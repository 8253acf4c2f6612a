#pragma once

#include "ContentSearch.h"
#include "IndexUpdate.h"

#include <QtPlugin>

#include <atomic>
#include <memory>

// The part of the full-text index that needs Xapian, Hunspell and the document readers (poppler,
// libxml2, libzip, and the libraries they bring). It lives in a plugin of its own
// (kompendo_fulltextengine) that FullTextCatalogue loads when the index is first updated or
// searched, so that the program's start-up loads none of those libraries.
class FullTextEngine
{
public:
    virtual ~FullTextEngine() = default;
    // Loads the Polish dictionary unless it is loaded already; from any thread.
    virtual void prepareWords() = 0;
    // Brings the index up to date with the documents; after removing it first when rebuild is set.
    // On the update's thread; may run while the caller's thread searches.
    virtual UpdateSummary update(const QList<SourceDocument> &documents, const std::atomic_bool &cancel, bool rebuild,
                                 const IndexUpdate::Progress &progress)
        = 0;
    // Searches what the index holds now; throws ContentSearchError. On one thread.
    virtual QList<ContentHit> find(const QString &text, int limit) = 0;
    // Forgets the open index, after it was built anew. On the searching thread.
    virtual void closeSearch() = 0;
};

class FullTextEnginePlugin
{
public:
    virtual ~FullTextEnginePlugin() = default;
    // The engine of the index in that folder.
    virtual std::unique_ptr<FullTextEngine> create(const QString &indexFolder) = 0;
};

#define FullTextEnginePlugin_iid "pl.kompendo.FullTextEnginePlugin/1"
Q_DECLARE_INTERFACE(FullTextEnginePlugin, FullTextEnginePlugin_iid)
