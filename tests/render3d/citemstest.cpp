// The scene list: positions, case-insensitive keys, the failures of Add.
#include "recordingsink.h"

#include "render3d/citems.h"

#include <gtest/gtest.h>

namespace {

// Returns whatever Add returns, null when it refuses. Every other argument is held at a fixed
// value, so the tests differ only in key and box id, and the box id defaults to "7".
std::shared_ptr<cItem> addBox(cItems& list, const QString& key,
                              const QString& boxId = QStringLiteral("7")) {
    // By the checks below, 11 goes to Id, 3 to Order, 10 to X, 500 and 600 to W and H, 128 to G,
    // "A1" to Code, the box id string to IdBox, and 4 and 5 to StepX and StepY.
    return list.Add(key, 11, 3, 10, 20, 30, 400, 500, 600, 255, 128, 0, 2, QStringLiteral("A1"),
                    boxId, 4, 5);
}

TEST(SceneList, NewItemIsEmpty) {
    const cItem item;
    EXPECT_TRUE(item.key.isEmpty());
    EXPECT_EQ(item.Index, 0);
    EXPECT_EQ(item.IdBox, 0);
    EXPECT_EQ(item.X + item.Y + item.Z + item.L + item.W + item.H, 0);
    EXPECT_EQ(item.R + item.G + item.B + item.StepX + item.StepY + item.TipoSolid, 0);
    EXPECT_TRUE(item.Code.isEmpty());
}

// Index is the 1-based position at which an item was added: 1, 2 and 3 here.
TEST(SceneList, AddCopiesArgumentsAndNumbersPositions) {
    cItems list;
    const auto first = addBox(list, QStringLiteral("1K"));
    const auto second = addBox(list, QStringLiteral("2K"), QStringLiteral(" 42 "));
    const auto third = list.Add(QStringLiteral("3K"), 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->Index, 1);
    EXPECT_EQ(second->Index, 2);
    EXPECT_EQ(third->Index, 3);
    EXPECT_EQ(first->key, QStringLiteral("1K"));
    EXPECT_EQ(first->Id, 11);
    EXPECT_EQ(first->Order, 3);
    EXPECT_EQ(first->X, 10);
    EXPECT_EQ(first->W, 500);
    EXPECT_EQ(first->H, 600);
    EXPECT_EQ(first->G, 128);
    EXPECT_EQ(first->Code, QStringLiteral("A1"));
    EXPECT_EQ(first->IdBox, 7);
    EXPECT_EQ(first->StepX, 4);
    EXPECT_EQ(first->StepY, 5);
    // The box id " 42 " is read as 42, so blanks around the number are accepted.
    EXPECT_EQ(second->IdBox, 42);
    // Defaults of the arguments left out.
    EXPECT_EQ(third->TipoSolid, 2);
    EXPECT_TRUE(third->Code.isEmpty());
    EXPECT_EQ(third->IdBox, 0);
    EXPECT_EQ(third->StepX, 0);
    // Item takes either a 1-based position or a key, and both give back the same shared item.
    EXPECT_EQ(list.Item(2), second);
    EXPECT_EQ(list.Item(QStringLiteral("2K")), second);
    EXPECT_EQ(list.Count(), 3);
}

TEST(SceneList, LookupsThatFindNothing) {
    ReportRecorder reports;
    cItems list;
    addBox(list, QStringLiteral("1"));
    addBox(list, QStringLiteral("10K"));
    // Positions start at 1, so 0 finds nothing, and neither does Count()+1, one past the end.
    EXPECT_EQ(list.Item(0), nullptr);
    EXPECT_EQ(list.Item(list.Count() + 1), nullptr);
    EXPECT_EQ(list.Item(QStringLiteral("missing")), nullptr);
    // A key made of digits is looked up as a key, not as a position.
    EXPECT_EQ(list.Item(QStringLiteral("1")), list.Item(1));
    EXPECT_EQ(list.Item(QStringLiteral("2")), nullptr);
    // "10k" finds the item added as "10K", because keys are matched without regard to case.
    EXPECT_EQ(list.Item(QStringLiteral("10k")), list.Item(2));
    // A lookup that finds nothing returns null and does not report an error.
    EXPECT_TRUE(reports.errors.isEmpty());
}

TEST(SceneList, RefusedAdds) {
    struct Case {
        const char* name;
        const char* key;
        const char* boxId;
    };
    // Each case is refused. The key "abck" matches "ABCK" ignoring case; the box ids are empty,
    // not a number, or 2147483648, one past the largest qint32.
    const Case cases[] = {
        {"key differing only in case", "abck", "1"},
        {"box id empty", "new", ""},
        {"box id not a number", "new", "12a"},
        {"box id beyond 32 bits", "new", "2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRecorder reports;
        cItems list;
        addBox(list, QStringLiteral("ABCK"));
        // A refused Add returns null, leaves the count at 1, and reports exactly one error whose
        // text starts with the routine name.
        EXPECT_EQ(addBox(list, QString::fromLatin1(c.key), QString::fromLatin1(c.boxId)), nullptr);
        EXPECT_EQ(list.Count(), 1);
        ASSERT_EQ(reports.errors.size(), 1);
        EXPECT_TRUE(reports.errors[0].startsWith(QStringLiteral("cItems.Add")));
    }
}

TEST(SceneList, FullListRefusesOneMore) {
    ReportRecorder reports;
    cItems list;
    // By the assertion below, kMaxItems is 32767, so this loop fills the list exactly.
    for (int i = 1; i <= cItems::kMaxItems; ++i)
        list.Add(QString::number(i), i, i, 0, 0, 0, 1, 1, 1, 0, 0, 0);
    ASSERT_EQ(list.Count(), 32767);
    EXPECT_EQ(list.Item(32767)->Index, 32767);
    // Once the list is full, an Add is refused in the same way as a bad argument: null, no change,
    // and one error.
    EXPECT_EQ(addBox(list, QStringLiteral("one more")), nullptr);
    EXPECT_EQ(list.Count(), 32767);
    EXPECT_EQ(reports.errors.size(), 1);
}

TEST(SceneList, ClearRemoveAndSharedItems) {
    cItems list;
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    const auto kept = addBox(list, QStringLiteral("1K"));
    addBox(list, QStringLiteral("2K"));
    addBox(list, QStringLiteral("3K"));
    // The list hands out the item itself.
    kept->R = 3;
    EXPECT_EQ(list.Item(QStringLiteral("1k"))->R, 3);

    list.Remove(QStringLiteral("2K"));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(2)->key, QStringLiteral("3K"));
    // After 2K is removed, 3K moves up to position 2 but keeps its Index of 3.
    EXPECT_EQ(list.Item(2)->Index, 3); // never renumbered
    // Removing a position past the end leaves the list as it was.
    list.Remove(5);
    EXPECT_EQ(list.Count(), 2);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // Clear drops the list's hold on its items, and the shared_ptr here keeps this item alive.
    EXPECT_EQ(kept->R, 3); // a holder keeps its item
    // Numbering restarts at 1 after Clear.
    EXPECT_EQ(addBox(list, QStringLiteral("1K"))->Index, 1);
}

} // namespace
