/*
 * Implements the engine interface with IndexUpdate and ContentSearch and exports it as a Qt
 * plugin. XapianEngine shares one SharedStemmer between updates and searches, so the dictionary is
 * loaded once, whichever needs it first. The ContentSearch is made at the first find and kept for
 * later ones.
 */
#include "FullTextEngine.h"
#include "FullTextLog.h"
#include "PolishWords.h"

#include <QObject>

namespace {

class XapianEngine : public FullTextEngine
{
public:
    explicit XapianEngine(const QString &indexFolder) : m_folder(indexFolder) {}

    // Asking the shared stemmer for its value is what loads it; the value itself is dropped.
    void prepareWords() override { m_stemmer.get(); }

    UpdateSummary update(const QList<SourceDocument> &documents, const std::atomic_bool &cancel, bool rebuild,
                         const IndexUpdate::Progress &progress) override
    {
        // A failed removal is only logged; the update still runs on whatever the folder holds.
        if (rebuild && !IndexUpdate::remove(m_folder))
            qCWarning(lcFullText, "The damaged index in %s cannot be removed", qUtf8Printable(m_folder));
        IndexUpdate update(m_folder, m_stemmer.get(), cancel);
        return update.run(documents, progress);
    }

    QList<ContentHit> find(const QString &text, int limit) override
    {
        // Made on the searching thread the first time and kept.
        if (!m_search)
            m_search = std::make_unique<ContentSearch>(m_folder, m_stemmer.get());
        return m_search->find(text, limit);
    }

    void closeSearch() override
    {
        if (m_search)
            m_search->close();
    }

private:
    QString m_folder;
    SharedStemmer m_stemmer;
    std::unique_ptr<ContentSearch> m_search;
};

} // namespace

class XapianEnginePlugin : public QObject, public FullTextEnginePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID FullTextEnginePlugin_iid)
    Q_INTERFACES(FullTextEnginePlugin)
public:
    // Each call gives a new engine for the folder, owned by the caller.
    std::unique_ptr<FullTextEngine> create(const QString &indexFolder) override
    {
        return std::make_unique<XapianEngine>(indexFolder);
    }
};

#include "FullTextEnginePlugin.moc"
