#include "SearchModule.h"

#include "BackgroundNamesRead.h"
#include "CatalogueNames.h"
#include "DatabaseModule.h"
#include "Logging.h"

#include <QScopeGuard>
#include <QSqlDatabase>

#include <stdexcept>
#include <system_error>

namespace {

// Not opened when closed: the program may be ending.
QSqlDatabase docsConnection()
{
    return QSqlDatabase::database(QLatin1String(TdmfDB::DocsConnection), false);
}

} // namespace

TdmfZnajdzDok::TdmfZnajdzDok(QObject *parent)
    : QObject(parent), qrySzuk(new TDataSet(QLatin1String(TdmfDB::DocsConnection), this))
{}

TdmfZnajdzDok::~TdmfZnajdzDok()
{
    // A read that has ended spares the next window's first search; one still running is stopped
    // (by m_namesRead going), so that the window closes at once.
    try {
        if (m_namesRead && m_namesRead->isFinished() && SearchableNames().needsLoad(docsConnection()))
            takeNamesRead();
    } catch (...) {
        // Nothing is lost: the next search reads the names itself.
    }
}

bool TdmfZnajdzDok::PrepareNames()
{
    const CatalogueNames &names = SearchableNames();
    const QSqlDatabase docs = docsConnection();
    if (!docs.isOpen() || !names.needsLoad(docs))
        return false;
    if (m_namesRead && m_namesRead->isFor(docs.databaseName(), names.generation()))
        return false;
    try {
        m_namesRead.reset(); // an outdated read is waited for before its successor starts
        m_namesRead = std::make_unique<BackgroundNamesRead>(QLatin1String(TdmfDB::DocsConnection), names.generation());
    } catch (const std::system_error &) {
        return false; // no thread to be had: the first search reads the names itself
    }
    return true;
}

// Takes the background read's names when they are those of the names as they now are; true
// when the names need no load afterwards.
bool TdmfZnajdzDok::takeNamesRead()
{
    CatalogueNames &names = SearchableNames();
    const QSqlDatabase docs = docsConnection();
    if (!m_namesRead || !m_namesRead->isFor(docs.databaseName(), names.generation()))
        return false;
    const std::unique_ptr<BackgroundNamesRead> read = std::move(m_namesRead);
    try {
        names.take(read->take());
    } catch (const DbError &error) {
        // Read again in the search itself, where a lasting failure is shown to the user.
        qCWarning(lcCatalogue).noquote() << "The background read of the catalogue names failed:" << error.message();
        return false;
    }
    return !names.needsLoad(docs);
}

void TdmfZnajdzDok::RunSearch(const QString &phrase, bool insideName, int limit)
{
    if (limit < 0)
        throw std::invalid_argument("negative search limit");
    // The names are searched in memory the way
    //   SELECT FIRST :limit DISTINCT nazwa, sciezka FROM kompo
    //   WHERE upper(nazwa) LIKE upper(:pattern) ORDER BY 1
    // finds them; the database would scan and sort every match on each search.
    CatalogueNames &names = SearchableNames();
    const QSqlDatabase docs = QSqlDatabase::database(QLatin1String(TdmfDB::DocsConnection));
    names.checkForAdditions(docs);
    if (names.needsLoad(docs) && !takeNamesRead())
        names.load(docs);
    const QString pattern
        = insideName ? QStringLiteral("%") + phrase + QStringLiteral("%") : phrase + QStringLiteral("%");
    QList<QVariant> cells;
    for (CatalogueNames::Document &document : names.find(docs, pattern, limit)) {
        cells.append(std::move(document.name));
        cells.append(std::move(document.path));
    }
    m_lastSearch = Search{phrase, insideName, limit};
    if (m_repeating) {
        bool same = qrySzuk->isActive() && cells.size() == qsizetype(qrySzuk->recordCount()) * 2;
        for (qsizetype i = 0; same && i < cells.size(); ++i)
            same = qrySzuk->valueAt(int(i / 2), int(i % 2)) == cells.at(i);
        if (same)
            return;
    }
    qrySzuk->openRows({QStringLiteral("NAZWA"), QStringLiteral("SCIEZKA")}, std::move(cells));
}

void TdmfZnajdzDok::RepeatSearch()
{
    if (!m_lastSearch)
        return;
    const QVariant name = qrySzuk->value(QStringLiteral("NAZWA"));
    const QVariant path = qrySzuk->value(QStringLiteral("SCIEZKA"));
    const QSqlDatabase docs = docsConnection();
    if (!SearchableNames().needsLoad(docs))
        MarkCatalogueNamesStale();
    const Search search = *m_lastSearch;
    m_repeating = true;
    const auto done = qScopeGuard([this] { m_repeating = false; });
    RunSearch(search.phrase, search.insideName, search.limit);
    for (int row = 0; row < qrySzuk->recordCount(); ++row) {
        if (qrySzuk->valueAt(row, 0) == name && qrySzuk->valueAt(row, 1) == path) {
            qrySzuk->setCurrentRow(row);
            break;
        }
    }
}
