/*
 * Holds two fixed tables of category items: one for the main window's command set and one for the
 * documents dock. Each is handed out as a read-only span over its static array. Callers therefore
 * see the entries in their declared order, and the span stays valid for the whole run.
 */
#include "CategoryCommands.h"

namespace {

// Groups run from 1 to 18 with 11 left out, and each caption equals its category name.
const CategoryItem commandSet[] = {
    {"Druki ds. finansowych", 1, "Druki ds. finansowych"},
    {"Druki ds. firmowych", 2, "Druki ds. firmowych"},
    {"Druki ds. kadrowych", 3, "Druki ds. kadrowych"},
    {"Druki ds. podatkowych", 4, "Druki ds. podatkowych"},
    {"Druki ds. prawnych", 5, "Druki ds. prawnych"},
    {"Druki zagraniczne", 6, "Druki zagraniczne"},
    {"Druki ds. umów", 7, "Druki ds. umów"},
    {"Druki ds. Unii Europejskiej", 8, "Druki ds. Unii Europejskiej"},
    {"Druki ds. urzędowych", 9, "Druki ds. urzędowych"},
    {"Służba zdrowia", 10, "Służba zdrowia"},
    {"Transport i spedycja", 12, "Transport i spedycja"},
    {"Nieruchomości", 13, "Nieruchomości"},
    {"Geodezja", 14, "Geodezja"},
    {"Ustawy i Rozporządzenia", 15, "Ustawy i Rozporządzenia"},
    {"Wskaźniki i stawki", 16, "Wskaźniki i stawki"},
    {"Budownictwo", 17, "Budownictwo"},
    {"HACCP", 18, "HACCP"},
};

// Here captions and category names differ on some rows, and the group numbers follow the dock's
// own order, starting with 66.
const CategoryItem dock[] = {
    {"BHP", 66, "BHP"},
    {"Dokumenty zagraniczne", 1, "Dokumenty zagraniczne"},
    {"Druki ds. podatkowych", 2, "Druki ds. podatkowych"},
    {"Druki ds. prawnych", 3, "Druki ds. prawnych"},
    {"Firmowa korespondencja", 4, "Firmowa korespondencja"},
    {"PIP", 5, "PIT"},
    {"Walka z kryzysem", 6, "Poradnik antyktyzysowy"},
    {"Urząd Skarbowy", 7, "Urząd skarbowy"},
    {"Wskaźniki i stawki", 8, "Wskaźniki i stawki"},
    {"ZUS", 9, "ZUS"},
};

} // namespace

std::span<const CategoryItem> CommandSetCategories()
{
    return commandSet;
}

std::span<const CategoryItem> DockCategories()
{
    return dock;
}
