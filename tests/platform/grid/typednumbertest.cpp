// The one reading of typed number text: Italian grouping and decimal comma,
// a point that groups nothing as the decimal point, and refusal of anything
// that could only be read as another number.
#include "platform/grid/typednumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Each case is a text and the double it must read as, or nullopt where it must be refused; by
// these cases a point followed by exactly three digits groups thousands ("1.200" is 1200), while
// one that groups nothing is the decimal point ("45.4642", "12.5", and "0.500" read 0.5).
TEST(TypedNumber, ReadsWhatThePlannerWritesAndRefusesTheRest) {
    const struct {
        const char* name;
        QString text;
        std::optional<double> value;
    } cases[] = {
        {"whole number", "1200", 1200},
        {"point grouping thousands", "1.200", 1200},
        {"points grouping millions", "1.234.567", 1234567},
        {"grouping and decimal comma", "1.234,56", 1234.56},
        {"negative thousands", "-2.500", -2500},
        {"decimal comma", "12,5", 12.5},
        {"comma first", ",5", 0.5},
        {"comma last", "5,", 5},
        {"point that groups nothing", "45.4642", 45.4642},
        {"one decimal after a point", "12.5", 12.5},
        {"first group of four digits", "1234.567", 1234.567},
        {"leading zero before three digits", "0.500", 0.5},
        {"point first", ".5", 0.5},
        {"plus sign", "+7", 7},
        {"leading zeros", "007", 7},
        {"negative decimal comma first", "-,25", -0.25},
        {"more digits than a double keeps", "12345678901234567890,5", 12345678901234567890.5},
        {"blanks around", "  800 ", 800},
        {"empty", "", std::nullopt},
        {"blanks only", "   ", std::nullopt},
        {"sign alone", "-", std::nullopt},
        {"separators alone", ".,", std::nullopt},
        {"letters", "abc", std::nullopt},
        {"number then letters", "12cm", std::nullopt},
        {"blank inside", "1 200", std::nullopt},
        {"exponent", "1e3", std::nullopt},
        {"infinity", "inf", std::nullopt},
        {"beyond any double", QString(400, QLatin1Char('9')), std::nullopt},
        {"two lone points", "1.2.3", std::nullopt},
        {"group of two", "1.20.000", std::nullopt},
        {"two commas", "1,2,3", std::nullopt},
        {"sign after digits", "12-", std::nullopt},
        {"two signs", "+-5", std::nullopt},
        {"point after the decimal comma", "1,234.5", std::nullopt},
        {"comma after a point that groups nothing", "1.2,5", std::nullopt},
        {"statement", "12; drop table", std::nullopt},
    };
    // ASSERT on has_value ends the test at the first reading or refusal that differs, so *read and
    // *c.value are only taken when both hold a value.
    for (const auto& c : cases) {
        const std::optional<double> read = TypedNumber::read(c.text);
        ASSERT_EQ(read.has_value(), c.value.has_value()) << c.name;
        if (read) {
            // EXPECT_DOUBLE_EQ allows a few units in the last place, so a text with more digits
            // than a double keeps only has to land on a near double.
            EXPECT_DOUBLE_EQ(*read, *c.value) << c.name;
        }
    }
}

// Plain digits take a shorter road than grouped numbers: both must give the
// same double, the sign of zero included.
TEST(TypedNumber, PlainDigitsReadAsTheirGroupedSpelling) {
    // Each pair spells one number twice: plain digits with at most a comma, and the same number
    // with grouping points or a point as decimal.
    const struct {
        QString plain;
        QString grouped;
    } cases[] = {
        {"1200", "1.200"}, {"-2500", "-2.500"}, {"1234,56", "1.234,56"},
        {"0,1", "0.1"},    {"-0", "-0.0"},      {"9007199254740993", "9.007.199.254.740.993"},
    };
    for (const auto& c : cases) {
        const std::optional<double> plain = TypedNumber::read(c.plain);
        const std::optional<double> grouped = TypedNumber::read(c.grouped);
        ASSERT_TRUE(plain && grouped) << c.plain.toStdString();
        // Unlike the first test this compares exactly, so 9007199254740993, beyond 2^53, must
        // round to the same double both ways.
        EXPECT_EQ(*plain, *grouped) << c.plain.toStdString();
        // -0.0 == 0.0 holds for doubles, so the sign is checked apart: "-0" and "-0.0" must both
        // read as negative zero.
        EXPECT_EQ(std::signbit(*plain), std::signbit(*grouped)) << c.plain.toStdString();
    }
}

} // namespace
