#include "SearchModule.h"

#include "CatalogueNames.h"
#include "DatabaseModule.h"

#include <QSqlDatabase>

#include <stdexcept>

TdmfZnajdzDok::TdmfZnajdzDok(QObject *parent)
    : QObject(parent), qrySzuk(new TDataSet(QLatin1String(TdmfDB::DocsConnection), this))
{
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
    if (names.needsLoad(docs))
        names.load(docs);
    const QString pattern = insideName ? QStringLiteral("%") + phrase + QStringLiteral("%")
                                       : phrase + QStringLiteral("%");
    QList<QVariant> cells;
    for (CatalogueNames::Document &document : names.find(FoldForSearch(pattern), limit)) {
        cells.append(std::move(document.name));
        cells.append(std::move(document.path));
    }
    qrySzuk->openRows({QStringLiteral("NAZWA"), QStringLiteral("SCIEZKA")}, std::move(cells));
}
