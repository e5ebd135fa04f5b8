// The pieces' colours taken in one go match, colour for colour and cursor
// for cursor, what one cFunction::GetNextColor call per piece hands out:
// from the start of the cycle, wrapping past its end, from a cursor beyond
// every position, and from an empty cycle that gets its seed row.
#include "windowfixture.h"

#include "calculator/layercolours.h"

namespace {

class PieceColoursTest : public PiecesWindowTest {
protected:
    void setCycle(const QList<QPair<int, int>>& rows) {
        bMain::cnLocale->Execute(QStringLiteral("DELETE FROM AN03_COLORDEFAULT"));
        for (const auto& [pos, colour] : rows)
            bMain::cnLocale->Execute(
                QStringLiteral(
                    "INSERT INTO AN03_COLORDEFAULT (AN03_POS, AN03_COLOR) VALUES (%1, %2)")
                    .arg(pos)
                    .arg(colour));
    }
    int cycleRows() {
        const auto rst =
            bMain::cnLocale->Execute(QStringLiteral("SELECT COUNT(*) FROM AN03_COLORDEFAULT"));
        return rst->Fields(0).Value().toInt();
    }
};

TEST_F(PieceColoursTest, OneGoHandsOutWhatOneCallPerPieceWould) {
    struct Case {
        const char* name;
        QList<QPair<int, int>> cycle;
        qint16 startPos;
        int count;
    };
    const QList<QPair<int, int>> three{{20, 0x0000FF}, {30, 0x00FF00}, {50, 0xFF0000}};
    const Case cases[] = {
        {"from the start", three, 10, 2},
        {"wrapping past the end", three, 30, 8},
        {"cursor beyond every position", three, 32000, 4},
        {"cursor between positions", three, 25, 3},
        {"one colour", {{7, 0x123456}}, 7, 3},
        {"empty cycle gets its seed", {}, 10, 3},
        {"a single piece", three, 20, 1},
    };
    for (const Case& c : cases) {
        setCycle(c.cycle);
        host.colorPos = c.startPos;
        host.colorVal = -1;
        QList<qint32> expected;
        for (int i = 0; i < c.count; ++i) {
            bMain::oFunction->GetNextColor(host.colorPos, host.colorVal);
            expected << host.colorVal;
        }
        const qint16 expectedPos = host.colorPos;
        const int expectedRows = cycleRows();

        setCycle(c.cycle);
        host.colorPos = c.startPos;
        host.colorVal = -1;
        EXPECT_EQ(PieceColours::handOut(c.count), expected) << c.name;
        EXPECT_EQ(host.colorPos, expectedPos) << c.name;
        EXPECT_EQ(host.colorVal, expected.last()) << c.name;
        EXPECT_EQ(cycleRows(), expectedRows) << c.name;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(PieceColoursTest, NoPiecesTakeNoColour) {
    host.colorPos = 20;
    host.colorVal = 99;
    EXPECT_TRUE(PieceColours::handOut(0).isEmpty());
    EXPECT_EQ(host.colorPos, 20);
    EXPECT_EQ(host.colorVal, 99);
}

} // namespace
