#pragma once

// Generated catalogue documents, shared by the catalogue benchmark and the installations of the
// start-up benchmark.

#include "Database.h"
#include "catalogue/CategoryCommands.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

// The category most documents belong to, as a busy installation would have it.
inline const QString BenchBigCategory = QStringLiteral("Druki ds. umów");
constexpr int BenchBigGroup = 7;
constexpr int BenchBigShare = 4; // one document in four
constexpr int BenchSubcategoriesPerGroup = 12;

// Fills tree2 and kompo with `count` documents in one transaction: names made of a form's kind, a
// topic and a number, a quarter of them in BenchBigCategory. The generator follows the keys.
inline void fillDocuments(QSqlDatabase db, int count)
{
    static const QStringList words = {
        "Umowa",     "Wniosek",  "Deklaracja", "Zaświadczenie", "Pełnomocnictwo", "Oświadczenie", "Faktura", "Aneks",
        "Regulamin", "Protokół", "Zgłoszenie", "Łódź",          "Świadectwo",     "Polecenie",    "Karta",   "Rejestr"};
    static const QStringList topics = {"najmu",     "zlecenia", "o dzieło", "pracy",      "sprzedaży", "darowizny",
                                       "użyczenia", "leasingu", "dostawy",  "współpracy", "poufności", "przedwstępna"};
    QList<const CategoryItem *> categories;
    for (const CategoryItem &item : CommandSetCategories())
        categories.append(&item);
    for (const CategoryItem &item : DockCategories())
        categories.append(&item);

    db.transaction();
    QSqlQuery tree(db);
    tree.prepare(QStringLiteral("INSERT INTO tree2 (TR_ID, ID, KAT) VALUES (?, ?, ?)"));
    int treeId = 0;
    QList<int> groups;
    for (const CategoryItem *item : categories) {
        if (groups.contains(item->group))
            continue;
        groups.append(item->group);
        for (int i = 0; i < BenchSubcategoriesPerGroup; ++i) {
            tree.addBindValue(++treeId);
            tree.addBindValue(QString::number(item->group));
            tree.addBindValue(QStringLiteral("Podkategoria %1").arg(i + 1, 2, 10, QLatin1Char('0')));
            ExecOrThrow(tree);
        }
    }
    QSqlQuery doc(db);
    doc.prepare(QStringLiteral("INSERT INTO kompo (KMP_ID, KMP_TR_ID, KATEGORIA, KATEGORIA2, SCIEZKA, NAZWA) "
                               "VALUES (?, ?, ?, ?, ?, ?)"));
    for (int id = 1; id <= count; ++id) {
        const QString category
            = id % BenchBigShare == 0 ? BenchBigCategory : categories.at(id % categories.size())->categoryName();
        const QString subcategory
            = QStringLiteral("Podkategoria %1").arg(id % BenchSubcategoriesPerGroup + 1, 2, 10, QLatin1Char('0'));
        const QString name = words.at(id % words.size()) + QLatin1Char(' ') + topics.at((id / 7) % topics.size())
            + QLatin1Char(' ') + QString::number(id);
        doc.addBindValue(id);
        doc.addBindValue(id % treeId + 1);
        doc.addBindValue(category);
        doc.addBindValue(subcategory);
        doc.addBindValue(QStringLiteral("dane/") + category + QLatin1Char('/') + subcategory + QLatin1Char('/') + name
                         + QStringLiteral(".doc"));
        doc.addBindValue(name);
        ExecOrThrow(doc);
    }
    QSqlQuery generator(db);
    ExecOrThrow(generator, QStringLiteral("SET GENERATOR g_kompo TO %1").arg(count));
    db.commit();
}

inline QString withThousands(int count)
{
    return QLocale(QLocale::English).toString(count);
}
