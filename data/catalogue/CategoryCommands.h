#pragma once

#include <QString>
#include <span>

// A category command: its caption, the subcategory group it lists (tree2.ID) and the
// category name its documents carry (kompo.KATEGORIA). The caption and the name differ
// on some dock items; both tables are used exactly as they stand.
struct CategoryItem
{
    const char *caption; // UTF-8
    int group;
    const char *category; // UTF-8

    QString captionText() const { return QString::fromUtf8(caption); }
    QString categoryName() const { return QString::fromUtf8(category); }
};

// The seventeen category commands of the main window's command set, in order.
std::span<const CategoryItem> CommandSetCategories();
// The category items of the documents dock, in order; the dock's last item, the search, follows them.
std::span<const CategoryItem> DockCategories();
