// The engine through its C entry points on small loads whose best plan is
// known: result codes, container choice, loading sides, delivery ranks, the
// pieces calculator's pallet, bad input. Every plan is also checked by the
// plan validator.
#include "brimloload.h"
#include "exchangefile.h"
#include "planvalidator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>

using namespace brimloload::check;

namespace {

// The tag is appended to every connection string the fixture builds. BadInputAndBadCalls shows the
// engine refusing a string without it or with another tag, unless BRIMLOLOAD_ACCESS_TAG names that
// other tag.
constexpr const char* kTag = "<BL7Kq2Xw9RmT>";

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX of pattern in place and creates the folder, so each test has
        // its own exchange file.
        char pattern[] = "/tmp/brimloload-test-XXXXXX";
        folder_ = mkdtemp(pattern);
        path_ = folder_ + "/BoxData.mdb";
        // These variables change how the engine runs; clearing them keeps a value set by an
        // earlier test or by the shell from reaching this one.
        unsetenv("BRIMLOLOAD_ACCESS_TAG");
        unsetenv("BRIMLOLOAD_SEARCH_SECONDS");
        unsetenv("BRIMLOLOAD_EFFORT");
    }
    // remove_all deletes the folder with the exchange file and anything else left in it.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string connection() const {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path_ + kTag;
    }

    // Writes the offer, runs the engine, reads and validates the plan.
    int16_t run(const std::vector<ContainerRow>& containers, const std::vector<BoxRow>& boxes,
                bool prices = false) {
        // loads starts empty and is filled from LoadTable after the run, so validatePlan sees the
        // offer together with the engine's answer.
        offer_ = {containers, boxes, {}};
        EXPECT_EQ(writeExchangeFile(path_, containers, boxes), "");
        // -1 makes price part of the container choice and 0 leaves it out;
        // ChoosesTheContainerByVolumeOrByPrice relies on both.
        ConsiderPrice(prices ? -1 : 0);
        const int16_t code = Optimize(connection().c_str());
        std::string error;
        // The load table is read and the plan validated even when the code reports that not
        // everything was loaded.
        offer_.loads = readLoadTable(path_, error);
        EXPECT_EQ(error, "");
        const ValidationReport report = validatePlan(offer_);
        // The streamed message is evaluated only when the expectation fails, so front() is reached
        // only when failures is not empty.
        EXPECT_TRUE(report.failures.empty()) << report.failures.front();
        return code;
    }

    // Each LoadTable row is one placed box, so counting the rows of a box id gives how many of
    // that type went in.
    size_t placedOf(int64_t boxId) const {
        return size_t(std::count_if(offer_.loads.begin(), offer_.loads.end(),
                                    [&](const LoadRow& r) { return r.boxId == boxId; }));
    }

    // The exchange file is opened as an SQLite database. sqlite3_exec runs every statement in sql,
    // which lets one case drop a table and create it again. The ASSERT returns only from this
    // helper.
    void execute(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }

    std::string folder_, path_;
    ExchangeContent offer_;
};

ContainerRow container(int64_t id, double w, double l, double h, int64_t qty = 1,
                       double maxWeight = 0, int side = 0, double price = 0) {
    // The name is "C" plus the id, which is why ContainerNumbersAndOrderOfUse expects "C4" for id
    // 4.
    return {id, "C" + std::to_string(id), w, l, h, qty, maxWeight, side, price};
}

BoxRow box(int64_t id, double w, double l, double h, int64_t qty, double weight = 1,
           const char* direction = "Yes", int dest = 0) {
    // The colour is 100 plus the id, so id 1 gives 101. Direction "Yes" keeps the height upright
    // and "No" lets the box lie down, as the two cases of a 500-high box in a 400-high container
    // show.
    return {id, "B" + std::to_string(id), w, l, h, direction, qty, weight, 100 + id, dest};
}

struct CodeCase {
    const char* name;
    std::vector<ContainerRow> containers;
    std::vector<BoxRow> boxes;
    int16_t code;
    std::vector<std::pair<int64_t, size_t>> placed; // box id, count
    int containersUsed;
};

} // namespace

// The cases give these codes: 0 when everything fits with containers to spare, 5 when everything
// fits and every offered container is used, 2 when boxes are left over, and 8 when weight stops
// the load. Code 3 comes when the only box is too large, and 9 when one of several types is too
// large.
TEST_F(EngineTest, ResultCodesAndCountsOnKnownLoads) {
    const CodeCase cases[] = {
        {"exact fit, the one container used",
         {container(1, 1000, 1000, 1000)},
         {box(1, 500, 500, 500, 8)},
         5,
         {{1, 8}},
         1},
        {"room to spare",
         {container(1, 1000, 1000, 1000, 2)},
         {box(1, 500, 500, 500, 8)},
         0,
         {{1, 8}},
         1},
        {"one too many",
         {container(1, 1000, 1000, 1000)},
         {box(1, 500, 500, 500, 9)},
         2,
         {{1, 8}},
         1},
        {"weight limit hit",
         {container(1, 1000, 1000, 1000, 1, 50)},
         {box(1, 500, 500, 500, 8, 10)},
         8,
         {{1, 5}},
         1},
        {"box heavier than every container",
         {container(1, 1000, 1000, 1000, 1, 50)},
         {box(1, 500, 500, 500, 1, 60), box(2, 500, 500, 500, 2, 10)},
         8,
         {{1, 0}, {2, 2}},
         1},
        {"the only box too large",
         {container(1, 1000, 1000, 1000)},
         {box(1, 1200, 500, 500, 1)},
         3,
         {{1, 0}},
         0},
        {"upright box taller than the container",
         {container(1, 1000, 1000, 400)},
         {box(1, 300, 300, 500, 2)},
         3,
         {{1, 0}},
         0},
        {"the same box may lie down",
         {container(1, 1000, 1000, 400)},
         {box(1, 300, 300, 500, 2, 1, "No")},
         5,
         {{1, 2}},
         1},
        {"one of two types too large",
         {container(1, 1000, 1000, 1000)},
         {box(1, 500, 500, 500, 2), box(2, 500, 2000, 500, 1)},
         9,
         {{1, 2}, {2, 0}},
         1},
        {"every container used",
         {container(1, 1000, 1000, 1000, 2)},
         {box(1, 500, 500, 500, 16)},
         5,
         {{1, 16}},
         2},
        {"fewest containers",
         {container(1, 1000, 1000, 1000, 3)},
         {box(1, 500, 500, 500, 12)},
         0,
         {{1, 12}},
         2},
        {"containers not enough",
         {container(1, 1000, 1000, 1000, 2)},
         {box(1, 500, 500, 500, 17)},
         2,
         {{1, 16}},
         2},
        {"absurd quantity",
         {container(1, 1000, 1000, 1000, 2)},
         {box(1, 500, 500, 500, 2000000000)},
         2,
         {{1, 16}},
         2},
    };
    // Each case rewrites the exchange file through run, so no plan carries over from the case
    // before.
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.containers, c.boxes), c.code);
        for (const auto& [id, count] : c.placed) {
            EXPECT_EQ(placedOf(id), count) << "box " << id;
        }
        // A plan with no boxes counts 0 containers, as the two cases with a box that is too large
        // for the container expect.
        EXPECT_EQ(validatePlan(offer_).containersUsed, c.containersUsed);
    }
}

TEST_F(EngineTest, ContainerNumbersAndOrderOfUse) {
    // Eight cubes fill a container, so rows 1 to 8 go into container 1, rows 9 to 16 into
    // container 2 and rows 17 to 20 into container 3. The code is 5 because all three containers
    // are used.
    ASSERT_EQ(run({container(4, 1000, 1000, 1000, 3)}, {box(1, 500, 500, 500, 20)}), 5);
    ASSERT_EQ(offer_.loads.size(), 20u);
    for (size_t i = 0; i < offer_.loads.size(); ++i) {
        const LoadRow& r = offer_.loads[i];
        EXPECT_EQ(r.id, int64_t(i + 1));
        EXPECT_EQ(r.containerNum, r.containerCount);
        EXPECT_EQ(r.containerNum, i < 8 ? 1 : i < 16 ? 2 : 3);
        EXPECT_EQ(r.containerName, "C4");
        EXPECT_EQ(r.boxName, "B1");
        EXPECT_EQ(r.boxColor, 101);
    }
}

TEST_F(EngineTest, LargeBoxesFirstSaveContainers) {
    // Two large boxes fit a container, and two small ones beside them; filling
    // the first containers with small boxes alone would need two more.
    ASSERT_EQ(run({container(1, 600, 1000, 1600, 40)},
                  {box(1, 600, 200, 800, 20, 1, "No"), box(2, 400, 800, 1000, 50, 1, "No")}),
              0);
    // The 50 large boxes go two to a container into 25 containers, and the 20 small ones fit
    // beside them, 70 rows in all. The code is 0 because 15 of the 40 containers stay unused.
    EXPECT_EQ(offer_.loads.size(), 70u);
    EXPECT_EQ(validatePlan(offer_).containersUsed, 25);
}

TEST_F(EngineTest, ChoosesTheContainerByVolumeOrByPrice) {
    // The large container is cheap, the small one dear; eight cubes fit in either.
    const std::vector<ContainerRow> offer = {container(1, 2000, 1000, 1000, 1, 0, 0, 100),
                                             container(2, 1000, 1000, 1000, 1, 0, 0, 500)};
    const std::vector<BoxRow> cubes = {box(1, 500, 500, 500, 8)};
    ASSERT_EQ(run(offer, cubes, false), 0);
    // Container 1 is 2000 x 1000 x 1000 and container 2 is 1000 x 1000 x 1000. Without prices the
    // smaller volume wins; with prices the cheaper container wins, at 100 against 500.
    EXPECT_EQ(offer_.loads.front().containerId, 2) << "without prices: the least volume";
    ASSERT_EQ(run(offer, cubes, true), 0);
    EXPECT_EQ(offer_.loads.front().containerId, 1) << "with prices: the least price";
}

TEST_F(EngineTest, FirstBoxGoesWhereEachLoadingSideStarts) {
    struct Side {
        int code;
        double x, z;
    };
    // Container 1000 wide, 2000 long: the first box stands at the far end from
    // the opening, on the side where loading starts.
    const Side sides[] = {{0, 0, 0}, {1, 600, 0}, {2, 0, 0}, {3, 0, 1600}};
    for (const Side& s : sides) {
        SCOPED_TRACE(s.code);
        ASSERT_EQ(run({container(1, 1000, 2000, 1000, 2, 0, s.code)}, {box(1, 400, 400, 400, 1)}),
                  0);
        ASSERT_EQ(offer_.loads.size(), 1u);
        EXPECT_EQ(offer_.loads[0].posX, s.x);
        EXPECT_EQ(offer_.loads[0].posY, 0);
        EXPECT_EQ(offer_.loads[0].posZ, s.z);
    }
}

TEST_F(EngineTest, EarlierDeliveriesStandNearerTheOpening) {
    // Ranks 30 (delivered first), 29 and 28; together they fill the container.
    const std::vector<BoxRow> boxes = {box(1, 500, 500, 500, 8, 1, "Yes", 28),
                                       box(2, 500, 500, 500, 8, 1, "Yes", 30),
                                       box(3, 500, 500, 500, 8, 1, "Yes", 29)};
    // A 1000 x 3000 x 1000 room holds 2 x 6 x 2 = 24 cubes of 500, exactly the three ranks' 24
    // boxes. The second container stays unused, so the code is 0.
    for (int side : {0, 2}) {
        SCOPED_TRACE(side);
        // Loaded through the end (depth along Z) or through the long side (along X).
        const ContainerRow c = side == 0 ? container(1, 1000, 3000, 1000, 2, 0, side)
                                         : container(1, 3000, 1000, 1000, 2, 0, side);
        // Everything goes in; the validator in run() has checked that no box
        // of an earlier delivery stands behind one of a later delivery.
        ASSERT_EQ(run({c}, boxes), 0);
        EXPECT_EQ(offer_.loads.size(), 24u);
    }
}

TEST_F(EngineTest, LeavesTheLatestDeliveriesOutWhenNotEverythingFits) {
    const std::vector<BoxRow> boxes = {box(1, 500, 500, 500, 8, 1, "Yes", 10),
                                       box(2, 500, 500, 500, 8, 1, "Yes", 11)};
    // The one container holds 8 of the 16 cubes. Rank 11 is delivered before rank 10, so rank 10's
    // boxes are left out and the code is 2.
    EXPECT_EQ(run({container(1, 1000, 1000, 1000)}, boxes), 2);
    EXPECT_EQ(placedOf(2), 8u);
    EXPECT_EQ(placedOf(1), 0u);
}

TEST_F(EngineTest, PiecesCalculatorPallet) {
    // The window's rows at scale x10: one pallet as the only container, loaded
    // from above, the article offered 9999 times and a placeholder too large
    // for anything. Counts are the best layered patterns.
    struct Pallet {
        const char* name;
        double articleW, articleL, articleH;
        size_t pieces;
    };
    const Pallet pallets[] = {
        {"400 x 300 x 200 on 1200 x 800, 850 high", 3000, 4000, 2000, 32},
        {"500 x 300 x 200 needs both turns in a layer", 5000, 3000, 2000, 24},
    };
    for (const Pallet& p : pallets) {
        SCOPED_TRACE(p.name);
        // At the x10 scale, 8000 x 12000 x 8500 is an 800 x 1200 pallet loaded up to 850 high;
        // side code 4 is the loading from above.
        ContainerRow pallet{1, "Pallet", 8000, 12000, 8500, 1, 0, 4, 0};
        // A weight of 0 takes weight out of the count, and 9999 pieces are far more than any
        // pattern takes, so only the room limits the count.
        BoxRow article = box(1, p.articleW, p.articleL, p.articleH, 9999, 0);
        // The placeholder measures 99999 on every side and fits nowhere, which gives code 9 as in
        // the case with one of two types too large.
        BoxRow none{2, "Nessuno", 99999, 99999, 99999, "Yes", 1, 0, 0, 0};
        EXPECT_EQ(run({pallet}, {article, none}), 9);
        // For 300 x 400 pieces, an 800 x 1200 layer holds 960000 / 120000 = 8, and 4 layers of 200
        // fit within 850, giving 32. For 500 x 300 pieces, a layer takes 6 with both turns mixed,
        // and 4 layers give 24.
        EXPECT_EQ(placedOf(1), p.pieces);
        EXPECT_EQ(placedOf(2), 0u);
    }
}

TEST_F(EngineTest, SameInputSamePlan) {
    // A lower effort keeps the two runs short; SetUp of the next test clears the variable again.
    setenv("BRIMLOLOAD_EFFORT", "20000", 1);
    const std::vector<ContainerRow> truck = {container(1, 2330, 5870, 2200)};
    const std::vector<BoxRow> boxes = {box(1, 570, 780, 580, 14, 1, "No"),
                                       box(2, 1070, 570, 570, 11, 1, "No"),
                                       box(3, 620, 480, 400, 20, 1, "Yes")};
    // The return code is ignored here; the test checks only that both runs give the same plan.
    run(truck, boxes);
    const std::vector<LoadRow> first = offer_.loads;
    run(truck, boxes);
    ASSERT_EQ(first.size(), offer_.loads.size());
    ASSERT_FALSE(first.empty());
    // The rows are compared index by index, so the order of the rows must match as well as the
    // positions.
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].boxId, offer_.loads[i].boxId);
        EXPECT_EQ(first[i].posX, offer_.loads[i].posX);
        EXPECT_EQ(first[i].posY, offer_.loads[i].posY);
        EXPECT_EQ(first[i].posZ, offer_.loads[i].posZ);
    }
}

TEST_F(EngineTest, TimeLimitEndsTheSearchWithAPlan) {
    // SetUp does not clear this variable, so the test clears it right after the run.
    setenv("BRIMLOLOAD_TIME_LIMIT", "0.001", 1);
    const int16_t code =
        run({container(1, 2330, 5870, 2200)},
            {box(1, 570, 780, 580, 56, 1, "No"), box(2, 1070, 570, 570, 44, 1, "No"),
             box(3, 620, 480, 400, 80, 1, "Yes")}); // more than fits
    unsetenv("BRIMLOLOAD_TIME_LIMIT");
    // Code 6 reports that the time limit ended the search, and the best plan found so far is still
    // written.
    EXPECT_EQ(code, 6);
    EXPECT_FALSE(offer_.loads.empty()) << "the best plan found so far is written";
}

TEST_F(EngineTest, BadInputAndBadCalls) {
    struct Bad {
        const char* name;
        const char* sql; // run on a sound exchange file before the engine
        int16_t code;
    };
    // Each statement breaks one rule of a sound exchange file, and each case must answer 4.
    const Bad cases[] = {
        {"box table missing", "DROP TABLE BoxDataTable", 4},
        {"container table missing", "DROP TABLE ContainerTable", 4},
        {"text for a size", "UPDATE BoxDataTable SET Width = 'wide'", 4},
        {"box of size 0", "UPDATE BoxDataTable SET Height = 0", 4},
        {"negative weight", "UPDATE BoxDataTable SET Weight = -1", 4},
        {"container beyond a kilometre", "UPDATE ContainerTable SET Length = 2000000000", 4},
        {"no container offered", "DELETE FROM ContainerTable", 4},
        {"only containers of quantity 0", "UPDATE ContainerTable SET Quantity = 0", 4},
        {"two box rows with one ID",
         "INSERT INTO BoxDataTable (ID, Name, Width, Length, Height, Direction, Quantity, Weight) "
         "VALUES (1, 'Other', 100, 100, 100, 'Yes', 1, 1)",
         4},
        {"two container rows with one ID, one offering nothing",
         "INSERT INTO ContainerTable (ID, ContainerName, Width, Length, Height, Quantity) "
         "VALUES (1, 'Other', 1000, 1000, 1000, 0)",
         4},
        {"quantity beyond the integer range", "UPDATE BoxDataTable SET Quantity = 1e300", 4},
        {"infinite container quantity", "UPDATE ContainerTable SET Quantity = 9e999", 4},
        {"infinite box ID", "UPDATE BoxDataTable SET ID = -9e999", 4},
        {"container ID beyond the integer range", "UPDATE ContainerTable SET ID = 1e300", 4},
        {"colour beyond the integer range", "UPDATE BoxDataTable SET Color = 1e300", 4},
        {"delivery rank beyond the integer range", "UPDATE BoxDataTable SET Dest = -1e300", 4},
        {"loading side beyond the integer range", "UPDATE ContainerTable SET LoadPriority = 1e300",
         4},
        {"infinite weight", "UPDATE BoxDataTable SET Weight = 9e999", 4},
        {"infinite price", "UPDATE ContainerTable SET Price = 9e999", 4},
        {"load table without a column",
         "DROP TABLE LoadTable; CREATE TABLE LoadTable (ID LONG NOT NULL PRIMARY KEY, BoxID LONG)",
         4},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.name);
        // Each case starts from a sound file with one container and two cubes.
        ASSERT_EQ(
            writeExchangeFile(path_, {container(1, 1000, 1000, 1000)}, {box(1, 500, 500, 500, 2)}),
            "");
        execute(b.sql);
        // A marker row goes into LoadTable before the run. In the last case it still fits the
        // recreated table, which keeps the ID and BoxID columns.
        execute("INSERT INTO LoadTable (ID, BoxID) VALUES (77, 1)");
        ConsiderPrice(0);
        EXPECT_EQ(Optimize(connection().c_str()), b.code);
        // Nothing half-written: what LoadTable held is still there.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ID FROM LoadTable", -1, &s, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int64(s, 0), 77);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    ASSERT_EQ(
        writeExchangeFile(path_, {container(1, 1000, 1000, 1000)}, {box(1, 500, 500, 500, 2)}), "");
    const std::string base = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
    // A missing file answers 1, like the unusable files below. A wrong tag, a missing tag and a
    // null string each answer 4.
    EXPECT_EQ(Optimize((base + folder_ + "/Missing.mdb" + kTag).c_str()), 1);
    EXPECT_EQ(Optimize((base + path_ + "<WRONGtag1234>").c_str()), 4);
    EXPECT_EQ(Optimize((base + path_).c_str()), 4);
    EXPECT_EQ(Optimize(nullptr), 4);
    // With the variable set, the tag it names is the one accepted. kTag now answers 4, while the
    // named tag runs the plan and answers 5, because the two cubes use the only container.
    setenv("BRIMLOLOAD_ACCESS_TAG", "<OtherTag0001>", 1);
    EXPECT_EQ(Optimize(connection().c_str()), 4);
    EXPECT_EQ(Optimize((base + path_ + "<OtherTag0001>").c_str()), 5);
}

TEST_F(EngineTest, EveryUnusableFileAnswersOne) {
    ASSERT_EQ(
        writeExchangeFile(path_, {container(1, 1000, 1000, 1000)}, {box(1, 500, 500, 500, 2)}), "");
    const auto soundSize = std::filesystem::file_size(path_);
    // The file must be larger than two 4096-byte pages, so both cuts below fall inside a real
    // file.
    ASSERT_GT(soundSize, 8192u);
    std::string sound(soundSize, '\0');
    {
        std::ifstream in(path_, std::ios::binary);
        in.read(sound.data(), std::streamsize(soundSize));
    }
    std::string noise(soundSize, '\0');
    for (size_t i = 0; i < noise.size(); ++i) {
        // The bytes come from a fixed formula of the index, so the noise is the same on every run.
        noise[i] = char((i * 2654435761u) >> 13);
    }
    struct Unusable {
        const char* name;
        std::string content;
    };
    const Unusable cases[] = {
        {"zero-length file", ""},
        {"random bytes", noise},
        {"cut after the first page", sound.substr(0, 4096)},
        {"cut in the middle", sound.substr(0, soundSize / 2)},
        {"a database without the exchange tables", ""}, // made below
    };
    for (const Unusable& u : cases) {
        SCOPED_TRACE(u.name);
        // The old file is removed first, so every case writes a new file; in the last case
        // execute's sqlite3_open creates it.
        std::filesystem::remove(path_);
        // rfind at position 0 tests whether the name starts with "a database". That case has no
        // content and is made with execute instead, giving an SQLite file that holds only the
        // table Other.
        if (std::string(u.name).rfind("a database", 0) == 0) {
            execute("CREATE TABLE Other (A INTEGER)");
        } else {
            std::ofstream out(path_, std::ios::binary);
            out.write(u.content.data(), std::streamsize(u.content.size()));
        }
        ConsiderPrice(0);
        EXPECT_EQ(Optimize(connection().c_str()), 1);
    }
}

TEST_F(EngineTest, EmptyOfferWritesAnEmptyPlan) {
    // An offer without boxes answers 0 and leaves LoadTable empty.
    EXPECT_EQ(run({container(1, 1000, 1000, 1000)}, {}), 0);
    EXPECT_TRUE(offer_.loads.empty());
}
