// How far a check of a whole file has come, heard by the thread that runs
// it: the checks told while it listens move on as they go and end whole,
// one after another; a listener made inside another hears in its place
// until it goes; a check on another thread is not heard here; and a
// compaction's check of its copy is heard as one.
#include "platform/jet/checkheadway.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Enough pallets, each in an index besides its key, that a check of their
// file takes many of the engine's steps.
const QStringList kPallets = {
    QStringLiteral("CREATE TABLE MG02_BOXES (MG02_ID INTEGER PRIMARY KEY, MG02_CODE TEXT, "
                   "MG02_WEIGHT REAL)"),
    QStringLiteral("CREATE INDEX MG02_CODE_INDEX ON MG02_BOXES (MG02_CODE)"),
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                   "20000) INSERT INTO MG02_BOXES (MG02_CODE, MG02_WEIGHT) SELECT 'PAL-' || i, "
                   "i * 1.5 FROM n"),
};

// Runs a check of the whole file on `cn`, told to this thread's listener;
// whether the file passed.
bool checkWhole(jet::Connection& cn) {
    const jet::CheckTold told(cn);
    const auto result = cn.Execute(QStringLiteral("PRAGMA integrity_check"));
    return result && !result->EOF_() && result->Fields(0).Value().toString() == u"ok";
}

// Whether `heard` never goes back.
bool onwards(const std::vector<double>& heard) {
    for (size_t i = 1; i < heard.size(); ++i)
        if (heard[i] < heard[i - 1])
            return false;
    return true;
}

// Whether some of `heard` lie strictly between `from` and `to`: the check
// was heard while it went on, not only once it had ended.
bool heardBetween(const std::vector<double>& heard, double from, double to) {
    for (const double passed : heard)
        if (passed > from && passed < to)
            return true;
    return false;
}

TEST(JetCheckHeadway, ChecksAreHeardAsTheyGoOnAndEndWhole) {
    const TestDatabase db(kPallets);
    jet::Connection cn(db.connectionString());
    std::vector<double> heard;
    const jet::CheckListening listening([&heard](double passed) { heard.push_back(passed); });

    ASSERT_TRUE(checkWhole(cn));
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heardBetween(heard, 0, 1));
    EXPECT_EQ(heard.back(), 1.0);
    const size_t firstCheck = heard.size();

    ASSERT_TRUE(checkWhole(cn));
    EXPECT_TRUE(heardBetween(heard, 1, 2));
    EXPECT_EQ(heard.back(), 2.0);
    EXPECT_GT(heard.size(), firstCheck);
    EXPECT_TRUE(onwards(heard));

    // Once the check has ended, the connection's statements are no longer
    // told as checks.
    const size_t afterChecks = heard.size();
    cn.Execute(QStringLiteral("SELECT count(*) FROM MG02_BOXES WHERE MG02_CODE LIKE '*9*'"));
    EXPECT_EQ(heard.size(), afterChecks);
}

TEST(JetCheckHeadway, AnInnerListenerHearsInTheOuterOnesPlaceUntilItGoes) {
    const TestDatabase db(kPallets);
    jet::Connection cn(db.connectionString());
    std::vector<double> outer;
    std::vector<double> inner;
    const jet::CheckListening outerListening([&outer](double passed) { outer.push_back(passed); });
    ASSERT_TRUE(checkWhole(cn));
    const size_t outerBefore = outer.size();
    {
        const jet::CheckListening innerListening(
            [&inner](double passed) { inner.push_back(passed); });
        ASSERT_TRUE(checkWhole(cn));
    }
    EXPECT_EQ(outer.size(), outerBefore);
    ASSERT_FALSE(inner.empty());
    EXPECT_EQ(inner.back(), 1.0);

    // The outer one goes on from its own count.
    ASSERT_TRUE(checkWhole(cn));
    EXPECT_EQ(outer.back(), 2.0);
    EXPECT_TRUE(onwards(outer));
}

TEST(JetCheckHeadway, ChecksNobodyListensToOnTheirThreadAreHeardByNobody) {
    const TestDatabase db(kPallets);
    std::vector<double> heard;
    const jet::CheckListening listening([&heard](double passed) { heard.push_back(passed); });
    bool passedElsewhere = false;
    std::thread elsewhere([&] {
        jet::Connection cn(db.connectionString());
        passedElsewhere = checkWhole(cn);
    });
    elsewhere.join();
    EXPECT_TRUE(passedElsewhere);
    EXPECT_TRUE(heard.empty());
}

TEST(JetCheckHeadway, ACompactionsCheckOfItsCopyIsHeardAsOne) {
    const TestDatabase db(kPallets);
    const QString copy = db.folder() + QStringLiteral("/compattato.mdb");
    std::vector<double> heard;
    {
        const jet::CheckListening listening([&heard](double passed) { heard.push_back(passed); });
        jet::CompactDatabase(db.path(), copy);
    }
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heardBetween(heard, 0, 1));
    EXPECT_EQ(heard.back(), 1.0);
    EXPECT_TRUE(onwards(heard));
}

} // namespace
