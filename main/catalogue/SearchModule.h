#pragma once

#include "DataSet.h"

#include <QObject>
#include <QString>

// The result list of one search window: catalogue documents whose name matches a phrase.
class TdmfZnajdzDok : public QObject {
    Q_OBJECT
public:
    explicit TdmfZnajdzDok(QObject *parent = nullptr);

    TDataSet *qrySzuk;

    // Names containing the phrase (insideName) or beginning with it, in any letter case, each
    // name and path once, sorted by name, at most limit rows. The limit must not be negative.
    // '%' and '_' in the phrase match any run of characters and any one character. The first
    // search after start-up or a change of the catalogue reads the names (throws DbError).
    void RunSearch(const QString &phrase, bool insideName, int limit);
};
