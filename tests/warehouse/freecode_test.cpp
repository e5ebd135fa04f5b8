// Generated codes: a free one is found on the table's connection, a crowded
// table still gives the lowest free number, a full one gives none.
#include "warehousefixture.h"

#include "warehouse/freecode.h"

namespace {

using FreeCodes = WarehouseFixture;

void fillCodes(jet::Connection& cn, const QString& prefix, int from, int to) {
    cn.BeginTrans();
    for (int n = from; n <= to; ++n)
        cn.Execute(QStringLiteral("insert into MG02_BOXES (MG02_CODE) values ('") + prefix +
                   QString::number(n) + QStringLiteral("')"));
    cn.CommitTrans();
}

TEST_F(FreeCodes, DrawnCodeIsTakenWhenFree) {
    addPallet(QStringLiteral("_PALLET5"));
    QList<int> draws = {5, 5, 42};
    const auto code = FreeCode::find(*cn, QStringLiteral("MG02_BOXES"), QStringLiteral("MG02_CODE"),
                                     QStringLiteral("_PALLET"), [&] { return draws.takeFirst(); });
    EXPECT_EQ(code, QStringLiteral("_PALLET42"));
}

TEST_F(FreeCodes, UsedInAnyLetterCaseCountsAsUsed) {
    addPallet(QStringLiteral("_pallet7"));
    QList<int> draws = {7, 8};
    const auto code = FreeCode::find(*cn, QStringLiteral("MG02_BOXES"), QStringLiteral("MG02_CODE"),
                                     QStringLiteral("_PALLET"), [&] { return draws.takeFirst(); });
    EXPECT_EQ(code, QStringLiteral("_PALLET8"));
}

TEST_F(FreeCodes, CrowdedTableGivesTheLowestFreeFullTableNone) {
    fillCodes(*cn, QStringLiteral("_PALLET"), 1, 9999);
    // A code with a leading zero is another code, not number 0.
    addPallet(QStringLiteral("_PALLET00"));
    const auto always = [] {
        return 9999;
    };
    EXPECT_EQ(FreeCode::find(*cn, "MG02_BOXES", "MG02_CODE", "_PALLET", always),
              QStringLiteral("_PALLET0"));
    addPallet(QStringLiteral("_PALLET0"));
    EXPECT_EQ(FreeCode::find(*cn, "MG02_BOXES", "MG02_CODE", "_PALLET", always), std::nullopt);
    // Another prefix is not crowded by these.
    EXPECT_EQ(FreeCode::find(*cn, "MG02_BOXES", "MG02_CODE", "_ART", always),
              QStringLiteral("_ART9999"));
}

} // namespace
