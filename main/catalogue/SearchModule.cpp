#include "SearchModule.h"

#include "DatabaseModule.h"

#include <stdexcept>

TdmfZnajdzDok::TdmfZnajdzDok(QObject *parent)
    : QObject(parent), qrySzuk(new TDataSet(QLatin1String(TdmfDB::DocsConnection), this))
{
}

void TdmfZnajdzDok::RunSearch(const QString &phrase, bool insideName, int limit)
{
    if (limit < 0)
        throw std::invalid_argument("negative search limit");
    // The limit is a checked number and goes into the text; the phrase is only ever a parameter.
    const QString sql = QStringLiteral("SELECT FIRST %1 SKIP 0 DISTINCT\n"
                                       "  nazwa\n"
                                       ", sciezka\n"
                                       "FROM kompo\n"
                                       "WHERE upper(nazwa) LIKE upper(:nazwa)\n"
                                       "ORDER BY 1")
                            .arg(limit);
    const QString pattern = insideName ? QStringLiteral("%") + phrase + QStringLiteral("%")
                                       : phrase + QStringLiteral("%");
    qrySzuk->setParam(QStringLiteral("nazwa"), pattern);
    qrySzuk->reopen(sql);
}
