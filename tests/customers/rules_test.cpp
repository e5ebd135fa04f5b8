// The city codes of destinations and the reading of coordinates.
#include "customers/citycode.h"
#include "customers/coordinates.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CityCode, CodesAreCutTrimmedAndFreeOfApostrophes) {
    const struct {
        const char* city;
        const char* code;
        const char* older;
        bool cut;
    } cases[] = {
        {"L'Aquila", "LAQUILA", "LAQUILA", false},
        {"  Reggio nell'Emilia ", "REGGIO NELLEMIL", "REGGIO NELLEMIL", true},
        {"Casalecchio di Reno", "CASALECCHIO DI", "CASALECCHIO DI ", true},
        {"Forlì", "FORLÌ", "FORLÌ", false},
        {" San Giovanni in ", "SAN GIOVANNI IN", "SAN GIOVANNI IN", false},
        {"Sant'Ilario d'Enza", "SANTILARIO DENZ", "SANTILARIO DENZ", true},
        {"   ", "", "", false},
        // Letters beyond the first 65,536 count one each, as the column
        // counts them, and are never cut in two.
        {"𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄", "𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄", "𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄", false},
        {"𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄", "𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄", "𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄𝔄", true},
        {"Abcdefghijklmn𝔄 x", "ABCDEFGHIJKLMN𝔄", "ABCDEFGHIJKLMN𝔄", true},
    };
    for (const auto& c : cases) {
        const QString city = QString::fromUtf8(c.city);
        EXPECT_EQ(CityCode::of(city), QString::fromUtf8(c.code)) << c.city;
        EXPECT_EQ(CityCode::olderFormOf(city), QString::fromUtf8(c.older)) << c.city;
        EXPECT_EQ(CityCode::isCut(city), c.cut) << c.city;
    }
}

TEST(CityCode, AlternativesStayWithinFifteenCharactersAndDiffer) {
    const QString city = QStringLiteral("San Giovanni in Persiceto");
    EXPECT_EQ(CityCode::candidate(city, 0), QStringLiteral("SAN GIOVANNI IN"));
    EXPECT_EQ(CityCode::candidate(city, 1), QStringLiteral("SAN GIOVANNI 2"));
    EXPECT_EQ(CityCode::candidate(city, 98), QStringLiteral("SAN GIOVANNI 99"));
    EXPECT_EQ(CityCode::candidate(QStringLiteral("Bra"), 1), QStringLiteral("BRA 2"));
    QSet<QString> seen;
    for (int k = 0; k <= CityCode::kCandidates; ++k) {
        const QString code = CityCode::candidate(city, k);
        EXPECT_LE(code.size(), CityCode::kCodeLength) << code.toStdString();
        EXPECT_FALSE(code.endsWith(QLatin1Char(' '))) << code.toStdString();
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), CityCode::kCandidates + 1);
}

TEST(CityCode, AlternativesCountLettersBeyondTheFirst65536AsOne) {
    const QString letter = QStringLiteral("𝔄");
    const QString city = letter.repeated(20);
    EXPECT_EQ(CityCode::candidate(city, 0), letter.repeated(15));
    EXPECT_EQ(CityCode::candidate(city, 1), letter.repeated(13) + QStringLiteral(" 2"));
    EXPECT_EQ(CityCode::candidate(city, 98), letter.repeated(12) + QStringLiteral(" 99"));
}

TEST(CityCode, SameCityIgnoresCaseBlanksAndApostrophes) {
    EXPECT_TRUE(CityCode::sameCity(QStringLiteral("L'Aquila"), QStringLiteral(" laquila ")));
    EXPECT_FALSE(CityCode::sameCity(QStringLiteral("San Giovanni in Persiceto"),
                                    QStringLiteral("San Giovanni in Fiore")));
}

// The service's numbers read the same under any workstation format.
TEST(Coordinates, ServiceNumbersUseThePointAndRoundHalfToEven) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"45.4642035", 45.4642035}, {"-33.86881975", -33.8688198}, // half, odd digit before it: up
        {"1.00000005", 1.0},        // half, even digit before it: stays
        {"1.000000051", 1.0000001}, // more than half
        {"1.00000015", 1.0000002},  {"9.99999999", 10.0},
        {"-0.00000004", -0.0},      {"12", 12.0},
        {"45,46", std::nullopt},    {"4.5.6", std::nullopt},
        {"", std::nullopt},         {"-", std::nullopt},
        {"abc", std::nullopt},      {" 45.1", std::nullopt},
    };
    for (const QLocale& locale : {QLocale(QLocale::Italian), QLocale(QLocale::English)}) {
        QLocale::setDefault(locale);
        for (const auto& c : cases) {
            const std::optional<double> read =
                Coordinates::fromService(QString::fromLatin1(c.text));
            ASSERT_EQ(read.has_value(), c.value.has_value()) << c.text;
            if (read) {
                EXPECT_DOUBLE_EQ(*read, *c.value) << c.text;
            }
        }
    }
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

TEST(Coordinates, TypedNumbersAreReadAsEveryTypedNumberAndStayOnTheGlobe) {
    const double lat = Coordinates::kLatitudeLimit;
    const double lng = Coordinates::kLongitudeLimit;
    const struct {
        const char* text;
        double limit;
        std::optional<double> value;
    } cases[] = {
        {"45,464", lat, 45.464},
        {"45.4642", lat, 45.4642},
        {" -7,5 ", lat, -7.5},
        {"9", lat, 9.0},
        {",5", lat, 0.5},
        {"-90", lat, -90.0},
        {"179,9", lng, 179.9},
        {"45.464", lat, std::nullopt}, // 45464, the Italian reading
        {"90,1", lat, std::nullopt},
        {"180.5", lng, std::nullopt},
        {"1.234,5", lng, std::nullopt},
        {"1,2,3", lat, std::nullopt},
        {"x", lat, std::nullopt},
        {"", lat, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> read =
            Coordinates::fromTyped(QString::fromLatin1(c.text), c.limit);
        ASSERT_EQ(read.has_value(), c.value.has_value()) << c.text;
        if (read) {
            EXPECT_DOUBLE_EQ(*read, *c.value) << c.text;
        }
    }
}

TEST(Coordinates, FragmentGivesBothOrNeither) {
    const QString crlf = QStringLiteral("\r\n");
    auto fragment = [&](const char* lat, const char* lng) -> QString {
        return QStringLiteral("<location>") + crlf + QStringLiteral("<lat>") +
               QString::fromLatin1(lat) + QStringLiteral("</lat>") + crlf +
               QStringLiteral("<lng>") + QString::fromLatin1(lng) + QStringLiteral("</lng>") +
               crlf + QStringLiteral("</location>") + crlf;
    };
    const auto both = Coordinates::fromFragment(fragment("44.4949", "11.3426"));
    ASSERT_TRUE(both);
    EXPECT_DOUBLE_EQ(both->latitude, 44.4949);
    EXPECT_DOUBLE_EQ(both->longitude, 11.3426);
    EXPECT_FALSE(Coordinates::fromFragment(fragment("44.4949", "abc")));
    EXPECT_FALSE(Coordinates::fromFragment(fragment("", "11.3")));
    EXPECT_FALSE(Coordinates::fromFragment(QStringLiteral("<lat>1</lat><lng>2</lng>")));
    EXPECT_FALSE(Coordinates::fromFragment(QString()));
}

TEST(Coordinates, SearchTextKeepsBothSeparators) {
    EXPECT_EQ(Coordinates::searchText({QString(), QString(), QString()}), QStringLiteral(", , "));
    EXPECT_EQ(Coordinates::searchText({QStringLiteral("Italia"), QStringLiteral("Bra")}),
              QStringLiteral("Italia, Bra"));
}

} // namespace
