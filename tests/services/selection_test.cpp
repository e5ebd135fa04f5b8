// The keyed dictionary of the pallet selection and the filters built on it.
#include "dialogrecorder.h"
#include "services/cfunction.h"
#include "services/keyeddictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

// Traces the order rules. Add appends and refuses a key already present. setItem on a present key
// keeps its slot, but setItem after Remove appends, so "3K" moves from first place to last.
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
    // A missing key gives an invalid QVariant, not a zero, and Remove reports false, so a caller
    // can tell a missing key from a stored 0.
    EXPECT_FALSE(d.Item(QStringLiteral("9K")).isValid());
    EXPECT_FALSE(d.Exists(QStringLiteral("9K")));
    EXPECT_FALSE(d.Remove(QStringLiteral("9K")));
    // The copy is taken before RemoveAll and still counts three entries afterwards, so clearing
    // the original leaves the copy untouched.
    KeyedDictionary copy = d;
    d.RemoveAll();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Keys().last(), QStringLiteral("3K"));
}

// numberOf accepts only a capital "K" followed by the canonical decimal text of a qint32: an
// optional minus, no leading zeros, no plus, no "-0", no spaces or trailing characters, and
// nothing outside the 32-bit range. "K2147483648" is one past the maximum and "K-2147483649" one
// below the minimum.
TEST(KeyedDictionary, NumberedKeysAreTheSelectionsOwnForm) {
    const struct {
        const char* key;
        std::optional<qint32> number;
    } cases[] = {
        {"K0", 0},
        {"K12", 12},
        {"K-5", -5},
        {"K2147483647", 2147483647},
        {"K-2147483648", std::numeric_limits<qint32>::min()},
        {"K2147483648", std::nullopt},
        {"K-2147483649", std::nullopt},
        {"K007", std::nullopt},
        {"K-0", std::nullopt},
        {"K+1", std::nullopt},
        {"K", std::nullopt},
        {"K-", std::nullopt},
        {"k1", std::nullopt},
        {"12K", std::nullopt},
        {"K1a", std::nullopt},
        {"K 1", std::nullopt},
        {"K99999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(KeyedDictionary::numberOf(key), c.number) << c.key;
        // Whatever form a key has, it comes back as it was written.
        KeyedDictionary d;
        // A plain key goes in first, so the case key lands second; this checks that numbered and
        // other keys share one insertion order.
        d.Add(QStringLiteral("first"), 1);
        ASSERT_TRUE(d.Add(key, 2)) << c.key;
        EXPECT_EQ(d.Keys(), (QStringList{QStringLiteral("first"), key})) << c.key;
        EXPECT_TRUE(d.Exists(key)) << c.key;
        // Only keys with a number can be reached through Numbered, and that lookup must find the
        // entry the text key added.
        if (c.number) {
            EXPECT_EQ(d.Item(KeyedDictionary::Numbered{*c.number}), QVariant(2)) << c.key;
        }
    }
}

// A key given by a number beyond 32 bits is the key of its text, kept
// beside the compact ones; so is an item beyond 32 bits.
TEST(KeyedDictionary, NumbersBeyond32BitsAreKeysAndItemsAsTheirText) {
    using Numbered = KeyedDictionary::Numbered;
    // Numbered carries a qint64. A number outside qint32 must act as the text key "K" followed by
    // its decimal, so Numbered{3000000000} and "K3000000000" are the same key.
    const struct {
        qint64 number;
        const char* key;
    } cases[] = {
        {3000000000LL, "K3000000000"},
        {-3000000000LL, "K-3000000000"},
        {std::numeric_limits<qint64>::max(), "K9223372036854775807"},
        {std::numeric_limits<qint64>::min(), "K-9223372036854775808"},
        {2147483648LL, "K2147483648"},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        KeyedDictionary d;
        // Numbered{1} is a compact neighbour whose item must survive every lookup and removal of
        // the wide key.
        ASSERT_TRUE(d.Add(Numbered{1}, true)) << c.key;
        ASSERT_TRUE(d.Add(Numbered{c.number}, QVariant(qlonglong(c.number)))) << c.key;
        // Adding the text form is refused, which proves the wide number and its text are one key,
        // not two.
        EXPECT_FALSE(d.Add(key, 0)) << c.key << ": the same key as its text";
        EXPECT_EQ(d.Keys(), (QStringList{QStringLiteral("K1"), key})) << c.key;
        EXPECT_EQ(d.Item(key).toLongLong(), c.number) << c.key;
        EXPECT_EQ(d.Item(Numbered{c.number}).toLongLong(), c.number) << c.key;
        // The cast wraps the value: 3000000000 becomes -1294967296, the qint64 maximum becomes -1
        // and its minimum 0. None of these may find the wide entry, so wide keys are never folded
        // to 32 bits.
        EXPECT_FALSE(d.Item(Numbered{qint64(qint32(c.number))}).isValid())
            << c.key << ": not the key it would be cut to";
        // Removing by number deletes the entry that the text key names.
        EXPECT_TRUE(d.Remove(Numbered{c.number})) << c.key;
        EXPECT_FALSE(d.Exists(key)) << c.key;
        EXPECT_EQ(d.Item(Numbered{1}), QVariant(true)) << c.key;
    }
}

// The dictionary against the plainest one that behaves as it should: a
// list of pairs searched from the start.
class PlainDictionary {
public:
    // Add refuses a present key and otherwise appends. This is the reference behaviour
    // KeyedDictionary is compared against.
    bool Add(const QString& key, const QVariant& item) {
        if (find(key) != m_entries.end())
            return false;
        m_entries.emplace_back(key, item);
        return true;
    }
    // setItem overwrites in place when the key is present and appends otherwise; unlike Add, it
    // never refuses.
    void setItem(const QString& key, const QVariant& item) {
        const auto it = find(key);
        if (it == m_entries.end())
            m_entries.emplace_back(key, item);
        else
            it->second = item;
    }
    // vector::erase keeps the remaining pairs in order, and the Keys comparison depends on that
    // order.
    bool Remove(const QString& key) {
        const auto it = find(key);
        if (it == m_entries.end())
            return false;
        m_entries.erase(it);
        return true;
    }
    void RemoveAll() { m_entries.clear(); }
    // Item searches on its own because find is not const; a missing key gives an invalid QVariant,
    // as in KeyedDictionary.
    QVariant Item(const QString& key) const {
        const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                     [&](const auto& e) { return e.first == key; });
        return it == m_entries.end() ? QVariant() : it->second;
    }
    QStringList Keys() const {
        QStringList keys;
        for (const auto& e : m_entries)
            keys << e.first;
        return keys;
    }

private:
    std::vector<std::pair<QString, QVariant>>::iterator find(const QString& key) {
        return std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const auto& e) { return e.first == key; });
    }
    std::vector<std::pair<QString, QVariant>> m_entries;
};

// Runs 40 rounds. Each rebuilds both dictionaries, then applies 300 random Add, setItem, Remove or
// remove-then-add steps. After every step it compares key order, count, each pool key's item and
// type, and Exists. The fixed seed makes each run take the same sequence, so a reported round and
// step can be reproduced.
TEST(KeyedDictionary, BehavesAsAPlainListOfPairsWhateverTheKeysAndItems) {
    // Numbered keys (many, so that rebuilds after removals happen), keys of
    // other forms, and items of every kind the selection and others give.
    QStringList pool;
    // This gives 153 numbered keys, from "K-3" to "K149".
    for (int i = -3; i < 150; ++i)
        pool << QStringLiteral("K%1").arg(i);
    // These five keys of other forms come last. The rebuild stops at pool.size() - 5, because
    // numberOf(...).value() would throw bad_optional_access on them.
    pool << QStringLiteral("K007") << QStringLiteral("12K") << QStringLiteral("nome")
         << QStringLiteral("K99999999999") << QString();
    // The list covers bool, int, the int minimum written so it stays an int expression, qlonglong
    // both small and past 32 bits, double, string, invalid and uint. The type check below tells
    // apart equal numbers held in different types.
    const QVariant items[] = {true,
                              false,
                              7,
                              -2147483647 - 1,
                              QVariant(qlonglong(12)),
                              QVariant(qlonglong(1) << 40),
                              2.5,
                              QStringLiteral("testo"),
                              QVariant(),
                              QVariant(uint(4))};
    std::mt19937 random(20240611);
    // Returns a value from 0 to n-1.
    const auto pick = [&](int n) {
        return int(random() % unsigned(n));
    };
    KeyedDictionary d;
    PlainDictionary plain;
    for (int round = 0; round < 40; ++round) {
        // A rebuild over rows in key order, as select-all gives, then edits.
        d.RemoveAll();
        plain.RemoveAll();
        // Its items all the same flag, or each the number of its key (the
        // ids of select-all), as a 32- or 64-bit whole number.
        const auto ownNumber = [&](const QString& key, int form) {
            // A key that is not numbered gets 0, so "nome" in form 1 holds QVariant(0).
            const qint32 number = KeyedDictionary::numberOf(key).value_or(0);
            return form == 0   ? QVariant(true)
                   : form == 1 ? QVariant(number)
                               : QVariant(qlonglong(number));
        };
        // Every other round with the flags or the 64-bit ids, the keys go in
        // together as select-all adds them, and in some of those rounds
        // into a dictionary that holds a key already.
        const bool together = round % 2 == 1 && round % 3 != 1;
        // "together" holds in rounds 3, 5, 9, 11, 15 and so on. Of these, rounds 3, 11 and 15
        // first put "nome" into both dictionaries, so a bulk add must append after an existing
        // key.
        if (together && round % 4 == 3) {
            d.Add(QStringLiteral("nome"), true);
            plain.Add(QStringLiteral("nome"), true);
        }
        // The numbers are gathered in pool order, which is ascending key order, as select-all
        // gives.
        std::vector<qint64> numbers;
        for (int i = 0; i < pool.size() - 5; ++i) {
            // About one key in three is skipped, so the rebuilt rows have gaps.
            if (pick(3) == 0)
                continue;
            if (together)
                numbers.push_back(KeyedDictionary::numberOf(pool[i]).value());
            else
                d.Add(pool[i], ownNumber(pool[i], round % 3));
            // The plain list always takes keys one at a time. It is the expectation for both the
            // one-by-one adds and the bulk adds.
            plain.Add(pool[i], ownNumber(pool[i], round % 3));
        }
        // In together rounds round % 3 is 0 or 2. At 0 the plain items are all true, matching
        // addEach with true. At 2 they are each key's number as qlonglong, which
        // addEachWithOwnNumber must produce with the same type.
        if (together && round % 3 == 0)
            d.addEach(numbers, true);
        else if (together)
            d.addEachWithOwnNumber(numbers);
        for (int step = 0; step < 300; ++step) {
            // The key may be any pool key, including the empty string and the forms that have no
            // number.
            const QString key = pool[pick(int(pool.size()))];
            // About a third of the items are the key's own value in this round's form, so entries
            // like select-all's get rewritten too.
            const QVariant item =
                pick(3) == 0 ? ownNumber(key, round % 3) : items[pick(int(std::size(items)))];
            switch (pick(4)) {
            case 0:
                ASSERT_EQ(d.Add(key, item), plain.Add(key, item)) << qPrintable(key);
                break;
            case 1:
                d.setItem(key, item);
                plain.setItem(key, item);
                break;
            case 2:
                ASSERT_EQ(d.Remove(key), plain.Remove(key)) << qPrintable(key);
                break;
            default: {
                // A second tick: written anew at the end.
                const bool had = plain.Remove(key);
                ASSERT_EQ(d.Remove(key), had);
                d.Add(key, item);
                plain.Add(key, item);
            }
            }
            const QStringList keys = plain.Keys();
            ASSERT_EQ(d.Keys(), keys) << "round " << round << ", step " << step;
            ASSERT_EQ(d.Count(), keys.size());
            for (const QString& k : pool) {
                const QVariant expected = plain.Item(k);
                const QVariant found = d.Item(k);
                // The types are compared first because QVariant equality can match numbers held in
                // different types, such as int 7 and qlonglong 7.
                ASSERT_EQ(found.typeId(), expected.typeId()) << qPrintable(k);
                ASSERT_EQ(found, expected) << qPrintable(k);
                ASSERT_EQ(d.Exists(k), keys.contains(k)) << qPrintable(k);
            }
        }
    }
}

// Iterating a dictionary yields Entry values in insertion order and skips removed keys. An Entry
// can be passed to another dictionary's Item to look up the same key. "K8" is missing from ids, so
// an invalid QVariant gives an empty string after the colon. "K1" was removed from sel and is not
// visited.
TEST(KeyedDictionary, EntriesAreReadInOrderAndLookedUpInAnother) {
    KeyedDictionary ids;
    KeyedDictionary sel;
    ids.Add(QStringLiteral("K3"), 30);
    ids.Add(QStringLiteral("nome"), 7);
    ids.Add(QStringLiteral("K1"), 10);
    sel.Add(QStringLiteral("nome"), true);
    sel.Add(QStringLiteral("K3"), false);
    sel.Add(QStringLiteral("K1"), true);
    sel.Add(QStringLiteral("K8"), true);
    sel.Remove(QStringLiteral("K1"));
    QStringList seen;
    for (const KeyedDictionary::Entry& entry : sel)
        seen << QStringLiteral("%1=%2:%3")
                    .arg(entry.key(), entry.item().toString(), ids.Item(entry).toString());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("nome=true:7"), QStringLiteral("K3=false:30"),
                                 QStringLiteral("K8=true:")}));
}

struct Pallet {
    const char* key;
    int id;
    bool selected;
};

// Both dictionaries are written with setItem, so they keep the same key order and a repeated key
// overwrites rather than being refused.
void fill(KeyedDictionary& ids, KeyedDictionary& sel, std::initializer_list<Pallet> pallets) {
    for (const Pallet& p : pallets) {
        ids.setItem(QString::fromLatin1(p.key), p.id);
        sel.setItem(QString::fromLatin1(p.key), p.selected);
    }
}

// A single flagged id gives "=", and two or more give IN with ids in dictionary order, separated
// by ", ". With nothing flagged, both filters name -1 instead of being empty. The order filter
// adds "MG02_ORDER > 0" only when some pallet is flagged. Every filter starts with a space.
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

// Removing and then setting "1K" moves it to the end with its flag false. The filter and the total
// leave it out, yet sel still holds two keys, so the total counts true flags, not keys.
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

// These keys put the number before "K", so numberOf gives them no number and they are stored as
// plain text. All 20000 ids must form one IN list in order, with 19999 commas.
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

// A null dictionary makes each call return an empty string or 0 and show one error report, three
// reports in all. Each report names its routine.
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

// A flagged key missing from ids gives an empty result and one dialog, not a filter with a blank
// id.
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
