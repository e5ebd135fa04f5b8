// Plain number reading and the map site's addresses.
#include "routes/routetexts.h"

#include <gtest/gtest.h>

namespace {

// Each case expects readPlain to accept only a text that is one whole number. Spaces around or
// inside it are dropped, so "\t1 2 3\n" reads 123. A text whose beginning alone would parse, such
// as "150km" or "12,5", is refused.
TEST(RouteTexts, NumbersFromOutsideAreReadThePlainWay) {
    const struct {
        const char* text;
        double value;
        bool ok;
    } cases[] = {
        {"150", 150, true},
        {" 12.5 ", 12.5, true},
        {"\t1 2 3\n", 123, true},
        {"", 0, false},
        {"abc", 0, false},
        {"<html>", 0, false},
        {"-", 0, false},
        {".", 0, false},
        {"0", 0, true},
        {"+7", 7, true},
        {"5.", 5, true},
        {".5", 0.5, true},
        {"1.5E2", 150, true},
        {"1e300", 1e300, true},
        {"-2.5e-1", -0.25, true},
        // Their beginnings would be other numbers: refused whole.
        {"12,5", 0, false},
        {"-3.5x", 0, false},
        {"1.2.3", 0, false},
        {"150km", 0, false},
        {"1e", 0, false},
        {"e5", 0, false},
        {"1e300e1", 0, false},
    };
    for (const auto& c : cases) {
        // The flag starts opposite to the expected result, so the check below proves readPlain
        // sets it in every case rather than leaving it as it was.
        bool ok = !c.ok;
        // A refused text must also yield 0.
        EXPECT_DOUBLE_EQ(RouteTexts::readPlain(QString::fromLatin1(c.text), &ok), c.value)
            << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

// A point item joins its five values with '|' and ends with '*'. A code holding either sign would
// split the list, so fitsPointList refuses it, while an apostrophe, a space, '&' or '#' pass.
TEST(RouteTexts, PointItemsAndCodesThatCannotTravel) {
    EXPECT_EQ(RouteTexts::pointItem(1, QStringLiteral("D001"), 45.1, 9.6, 54.4),
              QStringLiteral("1|D001|45.1|9.6|54.4*"));
    // The coordinates keep every digit given, and a whole value such as 12 is written without a
    // decimal point.
    EXPECT_EQ(RouteTexts::pointItem(3, QStringLiteral("SEDE"), -33.8688197, 151.2092955, 12),
              QStringLiteral("3|SEDE|-33.8688197|151.2092955|12*"));
    for (const char* code : {"A|B", "A*", "|"})
        EXPECT_FALSE(RouteTexts::fitsPointList(QString::fromLatin1(code))) << code;
    for (const char* code : {"D001", "L'AQUILA", "A B&C#"})
        EXPECT_TRUE(RouteTexts::fitsPointList(QString::fromLatin1(code))) << code;
}

// The company name is percent-encoded with its apostrophe dropped: "d'Esempio" becomes "dEsempio",
// and "&" becomes "%26". The point list keeps its '|' and '*'; only its space becomes "%20".
TEST(RouteTexts, AddressesEncodeValuesAndKeepThePointList) {
    const QString points = QStringLiteral("1|D 01|45.1|9.6|54.4*");
    EXPECT_EQ(RouteTexts::routePageAddress(QStringLiteral("http://h"), 45.5, 9.2,
                                           QStringLiteral("Ditta d'Esempio & C. #1"), points,
                                           QStringLiteral("pc_1"), 1),
              QStringLiteral("http://h/maps/routes.php?LAT=45.5&LNG=9.2&RGS=Ditta%20dEsempio%20%"
                             "26%20C.%20%231&PNTS=1|D%2001|45.1|9.6|54.4*&PC=pc_1&TIPO=1"));
    // With an empty request key the PC parameter is left out entirely, not sent empty.
    EXPECT_EQ(RouteTexts::routePageAddress(QStringLiteral("http://h"), 45.5, 9.2,
                                           QStringLiteral("X"), points, QString(), 0),
              QStringLiteral("http://h/maps/routes.php?LAT=45.5&LNG=9.2&RGS=X&PNTS=1|D%2001|45.1|"
                             "9.6|54.4*&TIPO=0"))
        << "a load plan's page has no request key";
    EXPECT_EQ(RouteTexts::companyMapAddress(QStringLiteral("http://h"), 45.4642035, -0.5,
                                            QStringLiteral("L'Officina")),
              QStringLiteral("http://h/maps/mappa-azienda.php?LAT=45.4642035&LNG=-0.5&RGS="
                             "LOfficina"));
}

} // namespace
