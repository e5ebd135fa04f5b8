// The keyed dictionary of the pallet selection and the filters built on it.
#include "dialogrecorder.h"
#include "services/cfunction.h"
#include "services/keyeddictionary.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyedDictionary, KeepsInsertionOrderAndMovesRewrittenKeysToTheEnd) {
    KeyedDictionary d;
    EXPECT_TRUE(d.Add(QStringLiteral("3K"), 30));
    EXPECT_TRUE(d.Add(QStringLiteral("1K"), 10));
    EXPECT_TRUE(d.Add(QStringLiteral("2K"), 20));
    EXPECT_FALSE(d.Add(QStringLiteral("1K"), 99)) << "a second Add of a key is refused";
    d.setItem(QStringLiteral("3K"), 31);
    EXPECT_EQ(d.Keys(),
              (QStringList{QStringLiteral("3K"), QStringLiteral("1K"), QStringLiteral("2K")}))
        << "replacing an item keeps its place";
    EXPECT_TRUE(d.Remove(QStringLiteral("3K")));
    d.setItem(QStringLiteral("3K"), 32);
    EXPECT_EQ(d.Keys(),
              (QStringList{QStringLiteral("1K"), QStringLiteral("2K"), QStringLiteral("3K")}));
    EXPECT_EQ(d.Item(QStringLiteral("3K")).toInt(), 32);
    EXPECT_FALSE(d.Item(QStringLiteral("9K")).isValid());
    EXPECT_FALSE(d.Exists(QStringLiteral("9K")));
    EXPECT_FALSE(d.Remove(QStringLiteral("9K")));
    KeyedDictionary copy = d;
    d.RemoveAll();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Keys().last(), QStringLiteral("3K"));
}

struct Pallet {
    const char* key;
    int id;
    bool selected;
};

void fill(KeyedDictionary& ids, KeyedDictionary& sel, std::initializer_list<Pallet> pallets) {
    for (const Pallet& p : pallets) {
        ids.setItem(QString::fromLatin1(p.key), p.id);
        sel.setItem(QString::fromLatin1(p.key), p.selected);
    }
}

TEST(SelectionFilters, FollowTheDictionaryOrderAndIgnoreUnflaggedKeys) {
    const struct {
        const char* name;
        std::initializer_list<Pallet> pallets;
        const char* filter;
        const char* orderFilter;
        double count;
    } cases[] = {
        {"empty", {}, " (MG02_ID = -1)", " (MG02_ID = -1)", 0},
        {"all unflagged",
         {{"1K", 4, false}, {"2K", 5, false}},
         " (MG02_ID = -1)",
         " (MG02_ID = -1)",
         0},
        {"one", {{"1K", 7, true}}, " (MG02_ID = 7)", " (MG02_ID = 7 and MG02_ORDER > 0)", 1},
        {"second of three off",
         {{"5K", 12, true}, {"2K", 3, false}, {"9K", 40, true}},
         " (MG02_ID IN (12, 40))",
         " (MG02_ID IN (12, 40) and MG02_ORDER > 0)",
         2},
    };
    for (const auto& c : cases) {
        KeyedDictionary ids;
        KeyedDictionary sel;
        fill(ids, sel, c.pallets);
        cFunction f;
        EXPECT_EQ(f.GetFiltroBoxesSel(&ids, &sel), QString::fromLatin1(c.filter)) << c.name;
        EXPECT_EQ(f.GetFiltroBoxesSelOrder(&ids, &sel), QString::fromLatin1(c.orderFilter))
            << c.name;
        EXPECT_EQ(f.GetTotPalletSelezionati(&sel), c.count) << c.name;
    }
}

TEST(SelectionFilters, PalletTickedTwiceIsLeftOutThoughItsKeyRemains) {
    KeyedDictionary ids;
    KeyedDictionary sel;
    fill(ids, sel, {{"1K", 1, true}, {"2K", 2, true}});
    // The grid's second tick writes the key anew with the flag flipped.
    ids.Remove(QStringLiteral("1K"));
    sel.Remove(QStringLiteral("1K"));
    fill(ids, sel, {{"1K", 1, false}});
    cFunction f;
    EXPECT_EQ(f.GetFiltroBoxesSel(&ids, &sel), QStringLiteral(" (MG02_ID = 2)"));
    EXPECT_EQ(f.GetTotPalletSelezionati(&sel), 1);
    EXPECT_EQ(sel.Count(), 2);
}

TEST(SelectionFilters, ManyPalletsMakeOneListWithoutLimit) {
    KeyedDictionary ids;
    KeyedDictionary sel;
    for (int i = 1; i <= 20000; ++i) {
        const QString key = QString::number(i) + QLatin1Char('K');
        ids.Add(key, i);
        sel.Add(key, true);
    }
    cFunction f;
    const QString filter = f.GetFiltroBoxesSel(&ids, &sel);
    EXPECT_TRUE(filter.startsWith(QStringLiteral(" (MG02_ID IN (1, 2, 3, ")));
    EXPECT_TRUE(filter.endsWith(QStringLiteral(", 19999, 20000))")));
    EXPECT_EQ(filter.count(QLatin1Char(',')), 19999);
    EXPECT_EQ(f.GetTotPalletSelezionati(&sel), 20000);
}

TEST(SelectionFilters, MissingDictionaryShowsTheErrorReport) {
    DialogRecorder dialogs;
    KeyedDictionary sel;
    sel.Add(QStringLiteral("1K"), true);
    cFunction f;
    EXPECT_EQ(f.GetFiltroBoxesSel(nullptr, &sel), QString());
    EXPECT_EQ(f.GetFiltroBoxesSelOrder(nullptr, &sel), QString());
    EXPECT_EQ(f.GetTotPalletSelezionati(nullptr), 0);
    ASSERT_EQ(dialogs.shown.size(), 3);
    EXPECT_TRUE(dialogs.shown.at(0).content.contains(
        QStringLiteral("Routine: cFunction.GetFiltroBoxesSel()")));
    EXPECT_TRUE(dialogs.shown.at(2).content.contains(
        QStringLiteral("Routine: cFunction.GetTotPalletSelezionati()")));
}

TEST(SelectionFilters, SelectedKeyWithoutIdIsReportedNotPastedIntoTheFilter) {
    DialogRecorder dialogs;
    KeyedDictionary ids;
    KeyedDictionary sel;
    sel.Add(QStringLiteral("1K"), true);
    cFunction f;
    EXPECT_EQ(f.GetFiltroBoxesSel(&ids, &sel), QString());
    EXPECT_EQ(dialogs.shown.size(), 1);
}

} // namespace
