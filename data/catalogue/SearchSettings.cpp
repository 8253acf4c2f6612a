/*
 * Keeps one SearchSettings object for the whole run behind RememberedSearch, resets it on
 * initialisation, and supplies the history and row-limit helpers that the header describes.
 */
#include "SearchSettings.h"

#include "CatalogueNames.h"

SearchSettings &RememberedSearch()
{
    static SearchSettings settings;
    return settings;
}

void InitSearchSettings()
{
    RememberedSearch() = SearchSettings();
    MarkCatalogueNamesStale();
}

bool AddToSearchHistory(QStringList &history, const QString &phrase)
{
    // The comparison ignores letter case, so "Faktura" is refused once "faktura" is in the
    // history, and the first spelling stays.
    if (history.contains(phrase, Qt::CaseInsensitive))
        return false;
    history.append(phrase);
    return true;
}

std::optional<int> ParseSearchLimit(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are dropped first, so " 25 " gives 25; "-3" fails the check below, and
    // "abc" leaves ok false.
    const int limit = text.trimmed().toInt(&ok);
    if (!ok || limit < 0)
        return std::nullopt;
    return limit;
}
