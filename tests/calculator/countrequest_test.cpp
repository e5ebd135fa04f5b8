// The calculator's request apart from the window: typed sizes, the usable
// height, the checks in their order, the exchange rows in tenths and what
// each engine answer means.
#include "calculator/countrequest.h"
#include "services/qstringprint.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace PiecesRequest;

// A comma is read as the decimal separator and a point as the thousands separator, so "1.200,5"
// reads as 1200.5 and "1,200.5" is refused. Blanks around the number are allowed. Blank text,
// trailing text such as "12cm", an exponent as large as 9e99 and "inf" all give no value.
TEST(PiecesRequest, ReadsTypedSizesAsMeant) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"whole number", "1200", 1200},
        {"decimal comma", "12,5", 12.5},
        {"decimal point", "12.5", 12.5},
        {"thousands", "1.200", 1200},
        {"thousands and decimals", "1.200,5", 1200.5},
        {"two decimal points", "1,200.5", std::nullopt},
        {"blanks around", "  800 ", 800},
        {"negative", "-150", -150},
        {"blank", "   ", std::nullopt},
        {"empty", "", std::nullopt},
        {"text", "abc", std::nullopt},
        {"number then text", "12cm", std::nullopt},
        {"exponent beyond any pallet", "9e99", std::nullopt},
        {"infinity", "inf", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> read = readSize(QString::fromUtf8(c.text));
        // A mismatch in presence fails here, so values are compared below only when both the read
        // and the expected one exist.
        EXPECT_EQ(read.has_value(), c.expected.has_value()) << c.name;
        if (read && c.expected) {
            EXPECT_DOUBLE_EQ(*read, *c.expected) << c.name;
        }
    }
}

// Only empty or blank text, or a whole non-negative value, is savable. "12.0" passes because its
// value is whole. "0" passes here even though check refuses a zero article size. "12,5", negatives
// and text are refused.
TEST(PiecesRequest, OnlyBlankOrWholeSizesGoBackToTheArticle) {
    struct Case {
        const char* text;
        bool savable;
    };
    for (const Case& c :
         {Case{"1200", true}, Case{"", true}, Case{"  ", true}, Case{"0", true}, Case{"12.0", true},
          Case{"12,5", false}, Case{"-5", false}, Case{"abc", false}})
        EXPECT_EQ(savable(QString::fromUtf8(c.text)), c.savable) << c.text;
}

// tenths multiplies by ten and rounds to the nearest whole. 849.96 gives 8499.6, which becomes
// 8500. 0.1 gives exactly 1 despite floating-point error. 99999 shows that five-digit sizes do not
// overflow.
TEST(PiecesRequest, TenthsAreWholeAndRounded) {
    struct Case {
        double size;
        qint64 tenths;
    };
    for (const Case& c : {Case{1200, 12000}, Case{12.5, 125}, Case{0.1, 1}, Case{849.96, 8500},
                          Case{99999, 999990}})
        EXPECT_EQ(tenths(c.size), c.tenths) << c.size;
}

// usableHeight takes and returns text. "1200" less "12,5" is written back with a decimal comma as
// "1187,5". A negative difference is kept as "-50", and a blank base counts as 0. A blank or
// unreadable height, or an unreadable base, gives an empty string rather than an error.
TEST(PiecesRequest, UsableHeightIsPalletHeightLessBase) {
    struct Case {
        const char* name;
        const char* height;
        const char* base;
        const char* expected;
    };
    const Case cases[] = {
        {"pallet 1200, base 150", "1200", "150", "1050"},
        {"base thicker than the pallet", "100", "150", "-50"},
        {"decimal comma in the base", "1200", "12,5", "1187,5"},
        {"blank base counts as none", "1200", "", "1200"},
        {"blank height", "", "150", ""},
        {"text in the height", "alto", "150", ""},
        {"text in the base", "1200", "x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(usableHeight(QString::fromUtf8(c.height), QString::fromUtf8(c.base)),
                  QString::fromUtf8(c.expected))
            << c.name;
}

// Braced initialisation fills Fields in declaration order. These eleven texts pass check, and
// every case below breaks exactly one member of this good set.
Fields goodFields() {
    return {QStringLiteral("ART"),  QStringLiteral("400"),  QStringLiteral("300"),
            QStringLiteral("200"),  QStringLiteral("1200"), QStringLiteral("800"),
            QStringLiteral("1000"), QStringLiteral("150"),  QStringLiteral("1200"),
            QStringLiteral("800"),  QStringLiteral("850")};
}

// Each row overwrites one member and expects the refusal category that check reports first. A
// blank base thickness and a blank code are accepted. A zero, negative or blank usable size is a
// UsableSpace refusal rather than a Pallet one.
TEST(PiecesRequest, ChecksArticleThenPalletThenUsableSpace) {
    struct Case {
        const char* name;
        QString Fields::*field;
        const char* text;
        Refusal expected;
    };
    const Case cases[] = {
        {"article length 0", &Fields::lungArt, "0", Refusal::Article},
        {"article width blank", &Fields::largArt, "", Refusal::Article},
        {"article thickness text", &Fields::altArt, "abc", Refusal::Article},
        {"pallet length negative", &Fields::lungPallet, "-1", Refusal::Pallet},
        {"pallet height text", &Fields::altPallet, "alto", Refusal::Pallet},
        {"base thickness text", &Fields::spessPallet, "x", Refusal::Pallet},
        {"base thickness negative", &Fields::spessPallet, "-5", Refusal::Pallet},
        {"base thickness blank", &Fields::spessPallet, "", Refusal::None},
        {"usable height 0", &Fields::spzAlt, "0", Refusal::UsableSpace},
        {"usable height below 0", &Fields::spzAlt, "-50", Refusal::UsableSpace},
        {"usable width blank", &Fields::spzLarg, "", Refusal::UsableSpace},
        {"code blank", &Fields::codArt, "", Refusal::None},
    };
    for (const Case& c : cases) {
        Fields f = goodFields();
        // Assigning through the pointer to member lets one loop reach any field named in the
        // table.
        f.*c.field = QString::fromUtf8(c.text);
        EXPECT_EQ(check(f).refusal, c.expected) << c.name;
    }
    // Both article and pallet wrong: the article is told first.
    Fields both = goodFields();
    both.altArt = QStringLiteral("0");
    both.altPallet = QStringLiteral("0");
    EXPECT_EQ(check(both).refusal, Refusal::Article);
    // Each category has its own text, so the user can tell which group of sizes was refused.
    EXPECT_NE(refusalText(Refusal::Article), refusalText(Refusal::Pallet));
    EXPECT_NE(refusalText(Refusal::Pallet), refusalText(Refusal::UsableSpace));
}

// The lookup scans the row's name and value pairs in order, and the first match wins. A missing
// column records a non-fatal failure and returns an invalid QVariant. Its toLongLong or toInt then
// gives 0, so the caller's expectation fails as well.
QVariant valueOf(const Row& row, const char* column) {
    for (const auto& [name, value] : row)
        if (name == QLatin1String(column))
            return value;
    ADD_FAILURE() << "no column " << column;
    return {};
}

TEST(PiecesRequest, RowsCarryTheUsableSpaceAndTheArticleInTenths) {
    Fields f = goodFields();
    // A decimal comma in the article height carries through to the rows: 20.5 becomes 205 tenths.
    f.altArt = QStringLiteral("20,5");
    const Checked checked = check(f);
    ASSERT_EQ(checked.refusal, Refusal::None);

    // The container row holds the usable space in tenths, 800 by 1200 by 850 from goodFields, as a
    // single container.
    const Row container = containerRow(checked.sizes);
    EXPECT_EQ(valueOf(container, "Width").toLongLong(), 8000);
    EXPECT_EQ(valueOf(container, "Length").toLongLong(), 12000);
    EXPECT_EQ(valueOf(container, "Height").toLongLong(), 8500);
    EXPECT_EQ(valueOf(container, "Quantity").toInt(), 1);
    // Loaded from the top: the engine's pallet side.
    EXPECT_EQ(valueOf(container, "LoadPriority").toInt(), 4);

    // The row list holds two boxes: the article itself in a quantity of 9999, then a second row
    // named "Nessuno".
    const QList<Row> boxes = boxRows(QStringLiteral("ART"), checked.sizes);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(valueOf(boxes[0], "Name").toString(), QStringLiteral("ART"));
    EXPECT_EQ(valueOf(boxes[0], "Width").toLongLong(), 3000);
    EXPECT_EQ(valueOf(boxes[0], "Length").toLongLong(), 4000);
    EXPECT_EQ(valueOf(boxes[0], "Height").toLongLong(), 205);
    EXPECT_EQ(valueOf(boxes[0], "Quantity").toInt(), 9999);
    EXPECT_EQ(valueOf(boxes[1], "Name").toString(), QStringLiteral("Nessuno"));
    // Larger than any pallet the four-digit pallet fields can describe.
    for (const char* size : {"Width", "Length", "Height"})
        EXPECT_GT(valueOf(boxes[1], size).toLongLong(), tenths(9999)) << size;
}

// outcomeOf reads the engine's return code together with the number of placements. Codes 9, 2 and
// 5 are ordinary answers. Code 3 means the article does not fit, with no message. Codes -2, 1 and
// 4 fail with a message. Code 6 fails only when nothing was placed: with 30 placements it counts
// as a result.
TEST(PiecesRequest, EngineAnswersAndWhatTheyMean) {
    struct Case {
        const char* name;
        qint32 code;
        long placements;
        bool failed;
        bool message;
        bool doesNotFit;
    };
    const Case cases[] = {
        {"boxes left out, the usual answer", 9, 48, false, false, false},
        {"containers not enough", 2, 48, false, false, false},
        {"every container used", 5, 48, false, false, false},
        {"article does not fit", 3, 0, false, false, true},
        {"engine not started", -2, 0, true, true, false},
        {"database unusable", 1, 0, true, true, false},
        {"engine error", 4, 0, true, true, false},
        {"time limit with nothing placed", 6, 0, true, true, false},
        {"time limit with pieces placed", 6, 30, false, false, false},
    };
    for (const Case& c : cases) {
        const Outcome o = outcomeOf(c.code, c.placements);
        EXPECT_EQ(o.failed, c.failed) << c.name;
        EXPECT_EQ(!o.message.isEmpty(), c.message) << c.name;
        EXPECT_EQ(o.doesNotFit, c.doesNotFit) << c.name;
    }
    // Only the text for -2 is pinned here. The other messages are checked only for being
    // non-empty.
    EXPECT_EQ(outcomeOf(-2, 0).message,
              QStringLiteral("Impossibile avviare il motore di ottimizzazione."));
}

} // namespace
