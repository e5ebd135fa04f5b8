// The pallet selection: toggles, select-all under a filter, and dropping the
// entries of rows that are gone.
#include "warehousefixture.h"

#include "services/cfunction.h"
#include "services/keyeddictionary.h"
#include "warehouse/palletselection.h"

namespace {

// Adds a helper that turns a selection back into the pallet codes it selects, so tests can check a
// selection against the table rather than against the dictionaries' keys.
class Selection : public WarehouseFixture {
protected:
    // The codes of the pallets the selection's filter names, in order.
    QString selectedCodes(const KeyedDictionary& ids, const KeyedDictionary& sel) {
        // GetFiltroBoxesSel builds a condition from the ids and flags that is pasted straight
        // after "where". Ordering by code keeps the joined result stable whatever the table's
        // physical order, e.g. "P1,P3,P4,P6".
        cFunction f;
        auto selected =
            open(QStringLiteral("select MG02_CODE from MG02_BOXES where") +
                 f.GetFiltroBoxesSel(&ids, &sel) + QStringLiteral(" order by MG02_CODE"));
        QStringList codes;
        for (; !selected->EOF_(); selected->MoveNext())
            codes << selected->Fields(0).Value().toString();
        return codes.join(u',');
    }
};

// Three toggles of key "K12" must give true, false, then true. Both dictionaries stay at one entry
// each and the id stays 12, so a toggle updates the existing entries in place and never adds a
// duplicate key.
TEST_F(Selection, ToggleFollowsTheStoredFlag) {
    KeyedDictionary ids, sel;
    const QString key = PalletSelection::keyOf(12);
    EXPECT_EQ(key, QStringLiteral("K12"));
    const bool expected[] = {true, false, true};
    for (bool flag : expected) {
        PalletSelection::toggle(ids, sel, key, 12);
        EXPECT_EQ(PalletSelection::isSelected(&sel, key), flag);
        EXPECT_EQ(ids.Item(key).toInt(), 12);
        EXPECT_EQ(ids.Count(), 1);
        EXPECT_EQ(sel.Count(), 1);
    }
    // A null flag dictionary and an unknown key both read as not selected.
    EXPECT_FALSE(PalletSelection::isSelected(nullptr, key));
    EXPECT_FALSE(PalletSelection::isSelected(&sel, QStringLiteral("K99")));
}

// The filter shows P2, P5 and P9, and the cursor is parked on the last row first. No MoveComplete
// may fire, so selectShown visits the shown rows without moving the recordset's current row.
TEST_F(Selection, SelectShownTakesOnlyTheFilteredRowsWithoutMoving) {
    for (int i = 1; i <= 10; ++i)
        addPallet(QStringLiteral("P%1").arg(i));
    auto rs = open(QStringLiteral("select * from [MG02_BOXES]"));
    KeyedDictionary ids, sel;
    // An earlier selection outside the filter is replaced.
    ids.Add(QStringLiteral("K999"), 999);
    sel.Add(QStringLiteral("K999"), true);
    rs->setFilter(QStringLiteral("MG02_CODE = 'P2' or MG02_CODE = 'P5' or MG02_CODE = 'P9'"));
    rs->MoveLast();
    int moves = 0;
    QObject::connect(rs.get(), &jet::Recordset::MoveComplete, [&] { ++moves; });
    PalletSelection::selectShown(*rs, ids, sel);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(ids.Count(), 3);
    cFunction f;
    // The total counts the selected flags; three shown rows give 3.0.
    EXPECT_EQ(f.GetTotPalletSelezionati(&sel), 3.0);
    // With the filter cleared, every one of the ten rows is checked. Only P2, P5 and P9 may be
    // flagged, and each flagged row's bookmark key must map to that row's MG02_ID.
    rs->setFilter(QString());
    long selected = 0;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        const QString code = rs->Fields("MG02_CODE").Value().toString();
        const bool isSel =
            PalletSelection::isSelected(&sel, PalletSelection::keyOf(rs->Bookmark()));
        EXPECT_EQ(isSel, code == "P2" || code == "P5" || code == "P9") << code.toStdString();
        // The bool adds 0 or 1, so this counts the flagged rows.
        selected += isSel;
        if (isSel) {
            EXPECT_EQ(ids.Item(PalletSelection::keyOf(rs->Bookmark())),
                      rs->Fields("MG02_ID").Value());
        }
    }
    EXPECT_EQ(selected, 3);
}

// P1 is really deleted and P2 is only hidden. dropGone removes one key (P1's), keeps P2's entry,
// and must leave the caller's filter as it was, so it judges rows against the whole recordset and
// not the filtered view.
TEST_F(Selection, GoneRowsLoseTheirEntriesFilteredRowsKeepThem) {
    for (int i = 1; i <= 4; ++i)
        addPallet(QStringLiteral("P%1").arg(i));
    auto rs = open(QStringLiteral("select * from [MG02_BOXES]"));
    KeyedDictionary ids, sel;
    PalletSelection::selectShown(*rs, ids, sel);
    ASSERT_EQ(ids.Count(), 4);
    // P1 deleted through another statement, P2 hidden by the filter.
    cn->Execute(QStringLiteral("delete * from MG02_BOXES where MG02_CODE = 'P1'"));
    rs->Requery();
    rs->setFilter(QStringLiteral("MG02_CODE <> 'P2'"));
    EXPECT_EQ(PalletSelection::dropGone(ids, sel, *rs), 1);
    EXPECT_EQ(ids.Count(), 3);
    EXPECT_EQ(sel.Count(), 3);
    EXPECT_EQ(rs->Filter(), QStringLiteral("MG02_CODE <> 'P2'"));
    // Everything deleted: nothing stays selected.
    cn->Execute(QStringLiteral("delete * from MG02_BOXES"));
    rs->Requery();
    PalletSelection::dropGone(ids, sel, *rs);
    cFunction f;
    EXPECT_EQ(f.GetTotPalletSelezionati(&sel), 0.0);
    EXPECT_EQ(ids.Count(), 0);
}

// Runs under the table's own order and under descending code order, so dropGone must not depend on
// bookmarks arriving in ascending order.
TEST_F(Selection, GoneRowsAreDroppedWhateverTheOrderOfTheRows) {
    const char* const sources[] = {"select * from [MG02_BOXES]",
                                   "select * from [MG02_BOXES] order by MG02_CODE desc"};
    for (const char* source : sources) {
        cn->Execute(QStringLiteral("delete * from MG02_BOXES"));
        for (int i = 1; i <= 6; ++i)
            addPallet(QStringLiteral("P%1").arg(i));
        auto rs = open(QString::fromLatin1(source));
        KeyedDictionary ids, sel;
        PalletSelection::selectShown(*rs, ids, sel);
        // A key no bookmark is written as, and a key only the flags hold.
        ids.Add(QStringLiteral("Knome"), 5);
        sel.Add(QStringLiteral("Knome"), true);
        sel.Add(QStringLiteral("K-1"), true);
        cn->Execute(QStringLiteral("delete * from MG02_BOXES where MG02_CODE in ('P2', 'P5')"));
        rs->Requery();
        EXPECT_EQ(PalletSelection::dropGone(ids, sel, *rs), 4) << source;
        EXPECT_EQ(ids.Count(), 4) << source;
        EXPECT_EQ(sel.Count(), 4) << source;
        EXPECT_EQ(selectedCodes(ids, sel), QStringLiteral("P1,P3,P4,P6")) << source;
        // A second pass finds nothing left to drop.
        EXPECT_EQ(PalletSelection::dropGone(ids, sel, *rs), 0) << source;
    }
}

// A pallet id beyond 32 bits names its own pallet, never the one whose id
// it would be cut to: 3000000000 cut to 32 bits is -1294967296.
TEST_F(Selection, IdsBeyond32BitsNameTheirOwnPallet) {
    // ZWRAP's id is exactly what ZBIG's id becomes when cut to 32 bits, so any truncation would
    // select the wrong pallet.
    cn->Execute(QStringLiteral("insert into MG02_BOXES (MG02_ID, MG02_CODE) values "
                               "(3000000000, 'ZBIG'), (-1294967296, 'ZWRAP'), (7, 'SMALL')"));
    auto rs = open(QStringLiteral("select * from [MG02_BOXES]"));

    // Select-all under a filter that shows ZBIG alone.
    KeyedDictionary ids, sel;
    rs->setFilter(QStringLiteral("MG02_CODE = 'ZBIG'"));
    PalletSelection::selectShown(*rs, ids, sel);
    // With only ZBIG shown, the current row is ZBIG. Its stored id must read back as the full
    // 64-bit value.
    EXPECT_EQ(ids.Item(PalletSelection::keyOf(rs->Bookmark())).toLongLong(), 3000000000LL);
    EXPECT_EQ(selectedCodes(ids, sel), QStringLiteral("ZBIG"));
    EXPECT_TRUE(PalletSelection::isRowSelected(&sel, rs->Bookmark()));

    // A tick of ZBIG alone, and of ZWRAP: each names its own pallet.
    for (const char* code : {"ZBIG", "ZWRAP"}) {
        KeyedDictionary tickedIds, ticked;
        rs->setFilter(QStringLiteral("MG02_CODE = '") + QLatin1String(code) + u'\'');
        // The id goes in as a long long. selectedCodes must return just the ticked code, so ZBIG
        // and ZWRAP never alias.
        PalletSelection::toggle(tickedIds, ticked, PalletSelection::keyOf(rs->Bookmark()),
                                rs->Fields(QStringLiteral("MG02_ID")).Value().toLongLong());
        EXPECT_EQ(selectedCodes(tickedIds, ticked), QLatin1String(code));
    }

    // Every pallet selected; ZWRAP deleted: only its entry goes.
    rs->setFilter(QString());
    // With no filter, all three pallets are selected. Deleting ZWRAP then drops only its key,
    // leaving SMALL and ZBIG, whose id stays wider than 32 bits.
    PalletSelection::selectShown(*rs, ids, sel);
    cn->Execute(QStringLiteral("delete * from MG02_BOXES where MG02_CODE = 'ZWRAP'"));
    rs->Requery();
    EXPECT_EQ(PalletSelection::dropGone(ids, sel, *rs), 1);
    EXPECT_EQ(selectedCodes(ids, sel), QStringLiteral("SMALL,ZBIG"));
}

// Stored keys: "K5" is true, 2^40 = 1099511627776 is true, and "K-2" is false. An int, a long long
// and the string "5" must all find K5, so keyOf writes them alike. K-2 shows that a stored false
// flag counts as unselected, not merely that the key is present.
TEST_F(Selection, ARowIsFoundByItsBookmarkAsByItsKey) {
    KeyedDictionary sel;
    sel.Add(QStringLiteral("K5"), true);
    sel.Add(QStringLiteral("K1099511627776"), true);
    sel.Add(QStringLiteral("K-2"), false);
    const struct {
        QVariant bookmark;
        bool selected;
    } cases[] = {
        {5, true},
        {QVariant(qlonglong(5)), true},
        {QStringLiteral("5"), true},
        {QVariant(qlonglong(1) << 40), true},
        {-2, false},
        {6, false},
        {QVariant(), false},
    };
    for (const auto& c : cases) {
        const QString key = PalletSelection::keyOf(c.bookmark);
        EXPECT_EQ(PalletSelection::isRowSelected(&sel, c.bookmark), c.selected) << qPrintable(key);
        EXPECT_EQ(PalletSelection::isSelected(&sel, key), c.selected) << qPrintable(key);
        // A null flag dictionary never reports a row as selected.
        EXPECT_FALSE(PalletSelection::isRowSelected(nullptr, c.bookmark)) << qPrintable(key);
    }
}

} // namespace
