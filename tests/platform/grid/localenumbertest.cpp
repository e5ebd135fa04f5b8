// The numbers of the grids written without QLocale are QLocale's texts, byte
// for byte: the halves QLocale rounds away from zero and C to even, a
// negative zero, the edges where 'g' turns to an exponent, numbers too large
// or not finite, locales whose digits, signs or grouping differ from the
// Italian one; and a seeded sweep of numbers of every size. Texts appended
// in UTF-8 are those QString::toUtf8 gives.
#include "platform/grid/localenumber.h"
#include "platform/grid/numberformat.h"
#include "platform/grid/utf8text.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

// The locales the writer is checked in: the program's own, one grouping by
// another sign, one with a narrow space, one grouping in twos and threes,
// one with digits of its own.
const QLocale kLocales[] = {
    QLocale(QLocale::Italian, QLocale::Italy), QLocale(QLocale::English, QLocale::UnitedStates),
    QLocale(QLocale::French, QLocale::France), QLocale(QLocale::Hindi, QLocale::India),
    QLocale(QLocale::Arabic, QLocale::Egypt)};

// Every text the writer gives `value`, set against QLocale's; the first that
// differs, or empty.
std::string differs(const LocaleNumber& writer, const QLocale& locale, double value) {
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto check = [&](const char* what, int decimals, const QString& mine,
                           const QString& theirs, const QByteArray& appended) -> std::string {
        if (mine == theirs && appended == theirs.toUtf8())
            return {};
        return std::string(what) + std::to_string(decimals) + " of " +
               QString::number(value, 'g', 17).toStdString() + ": " + mine.toStdString() + " / " +
               appended.toStdString() + " against " + theirs.toStdString();
    };
    for (int decimals = 0; decimals <= 5; ++decimals)
        for (const bool grouped : {false, true}) {
            QByteArray appended;
            writer.appendFixed(value, decimals, grouped, &appended);
            const std::string wrong =
                check(grouped ? "grouped f" : "f", decimals, writer.fixed(value, decimals, grouped),
                      (grouped ? locale : ungrouped).toString(value, 'f', decimals), appended);
            if (!wrong.empty())
                return wrong;
        }
    QByteArray appended;
    writer.appendGeneral(value, &appended);
    return check("g", 15, writer.general(value), ungrouped.toString(value, 'g', 15), appended);
}

TEST(LocaleNumber, WritesWhatQLocaleWritesAtTheEdges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double value;
    } cases[] = {
        {"zero", 0.0},
        {"negative zero", -0.0},
        {"a half, to even in C", 2.5},
        {"a half, away already", 3.5},
        {"a negative half", -2.5},
        {"an eighth at two decimals", 0.125},
        {"not quite a half", 0.015},
        {"a half at the last whole digit", 123456789012344.5},
        {"a half whose rounding carries", 999999999999999.5},
        {"nines that carry", 99999999999999.99},
        {"a half at four decimals", 1.03125},
        {"below a half after rounding", -0.004},
        {"tiny and negative", -0.001},
        {"the smallest general without exponent", 1e-4},
        {"just below it", std::nextafter(1e-4, 0.0)},
        {"an exponent for general", 1e-5},
        {"the largest written plainly", std::nextafter(1e15, 0.0)},
        {"ten to the fifteen", 1e15},
        {"beyond", 1e21},
        {"whole beyond 2^53", 9007199254740993.0},
        {"a whole number", 1200.0},
        {"a negative whole number", -7.0},
        {"the largest whole written plainly", 999999999999999.0},
        {"the largest negative whole written plainly", -999999999999999.0},
        {"ten to the fourteen", 1e14},
        {"a grouped million", -1234567.125},
        {"the smallest number", std::numeric_limits<double>::denorm_min()},
        {"the largest number", std::numeric_limits<double>::max()},
        {"not a number", nan},
        {"infinite", inf},
        {"minus infinite", -inf},
    };
    for (const QLocale& locale : kLocales) {
        const LocaleNumber writer(locale);
        for (const auto& c : cases)
            EXPECT_EQ(differs(writer, locale, c.value), "")
                << c.name << " in " << locale.name().toStdString();
    }
}

TEST(LocaleNumber, WritesWhatQLocaleWritesForNumbersOfEverySize) {
    std::mt19937_64 random(20240307);
    for (const QLocale& locale : kLocales) {
        const LocaleNumber writer(locale);
        int wrong = 0;
        for (int i = 0; i < 4000 && wrong < 5; ++i) {
            double value = 0;
            switch (i % 5) {
            case 0: // any size, from tiny to huge
                value = std::ldexp(double(random() >> 11), int(random() % 120) - 100);
                break;
            case 1: // halves, quarters and eighths
                value = double(std::int64_t(random() % 2000001) - 1000000) / 8;
                break;
            case 2: // thousandths, as typed
                value = double(std::int64_t(random() % 200000001) - 100000000) / 1000;
                break;
            case 3: // large halves
                value = double(std::int64_t(random() >> 14)) + 0.5;
                break;
            default: // any bits at all
                value = std::bit_cast<double>(random());
            }
            const std::string differ = differs(writer, locale, value);
            if (!differ.empty()) {
                ++wrong;
                ADD_FAILURE() << differ << " in " << locale.name().toStdString();
            }
        }
    }
}

TEST(LocaleNumber, FollowsTheDefaultLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString english = LocaleNumber::current().fixed(1234.5, 2, true);
    QLocale::setDefault(before);
    EXPECT_EQ(english, QStringLiteral("1,234.50"));
    EXPECT_EQ(LocaleNumber::current().fixed(1234.5, 2, true), QStringLiteral("1.234,50"));
}

TEST(Utf8Text, AppendsWhatToUtf8Gives) {
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"ASCII", QStringLiteral("Pallet 12 <&>")},
        {"accents", QStringLiteral("Città è più Zürich")},
        {"beyond the basic plane", QStringLiteral("a😀b😀")},
        {"a lone low surrogate", QString(QStringLiteral("x") + QChar(0xDC00) + u'y')},
        {"a lone high surrogate at the end", QString(QStringLiteral("x") + QChar(0xD83D))},
        {"only others", QStringLiteral("èè")},
    };
    for (const auto& c : cases) {
        QByteArray appended("before|");
        Utf8Text::append(c.text, &appended);
        EXPECT_EQ(appended, QByteArray("before|") + c.text.toUtf8()) << c.name;
    }
}

// A format read once shows each value as the same text, whether as a text or
// appended in UTF-8.
TEST(NumberFormat, ShowsAValueAsTheSameTextInUtf8) {
    const char* formats[] = {"",         "General Number",  "0",          "0.0000",
                             "Standard", "General Date",    "Short Time", "#,##0.00 €",
                             "% 0.000",  "FormatText Event"};
    const QVariant values[] = {QVariant(),
                               2.5,
                               -0.0,
                               1234567.125,
                               7,
                               qint64(3000000000),
                               true,
                               QStringLiteral("12,5"),
                               QStringLiteral("n/d"),
                               QDateTime(QDate(2024, 3, 7), QTime(8, 5)),
                               QDate(2024, 3, 7),
                               std::numeric_limits<double>::infinity()};
    for (const char* name : formats) {
        const NumberFormat::Format format{QString::fromUtf8(name)};
        for (const QVariant& value : values) {
            const QString text = format.text(value);
            QByteArray appended;
            format.appendUtf8(value, LocaleNumber::current(), &appended);
            EXPECT_EQ(appended, text.toUtf8()) << name << " " << value.toString().toStdString();
        }
    }
}

} // namespace
