#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The search choices that outlive a search window, shared by all of them for one program run
// (never saved).
struct SearchSettings
{
    bool SearchInsideName = true;
    int SearchLimit = 25;
    QStringList SearchHistory; // in the order first searched, no repeats regardless of letter case
    bool SearchInContent = false; // search the documents' text as well as their names
};

SearchSettings &RememberedSearch();
// Puts the initial values in place; part of the program's module initialisations.
void InitSearchSettings();

// Appends the phrase unless the history holds it already in any letter case; true when appended.
bool AddToSearchHistory(QStringList &history, const QString &phrase);

// The row limit typed by the user: a whole number of at least 0; nothing when it is not one.
std::optional<int> ParseSearchLimit(const QString &text);
