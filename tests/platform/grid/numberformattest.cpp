// Cell texts by number format, in the Italian locale the tests pin.
#include "platform/grid/numberformat.h"

#include <QDateTime>

#include <gtest/gtest.h>

// Each case hands a value and a format name to NumberFormat::format and sets the text against what
// the Italian locale writes: a decimal comma, points grouping thousands only under Standard, day
// before month, so 1234.5 under "Standard" reads "1.234,50".
TEST(NumberFormat, FormatsByName) {
    struct Case {
        const char* name;
        QVariant value;
        const char* format;
        const char* text;
    };
    // The cases also pin the edges: a null value gives empty text, text under a number format
    // comes back unchanged, and true with no format is written as -1.
    const Case cases[] = {
        {"null", QVariant(), "0.00", ""},
        {"general whole", 1200, "General Number", "1200"},
        {"general fraction", 2.5, "General Number", "2,5"},
        {"general large has no grouping", 1234567.0, "General Number", "1234567"},
        {"zero decimals rounds", 2.6, "0", "3"},
        {"one decimal", 2.25, "0.0", "2,3"},
        {"four decimals", 0.5, "0.0000", "0,5000"},
        {"standard groups", 1234.5, "Standard", "1.234,50"},
        {"standard text stays", QStringLiteral("ABC"), "Standard", "ABC"},
        {"text under a number format", QStringLiteral("n/d"), "0.00", "n/d"},
        {"date only", QDateTime(QDate(2024, 3, 7), QTime(0, 0)), "General Date", "07/03/2024"},
        {"date and time", QDateTime(QDate(2024, 3, 7), QTime(8, 5, 0)), "General Date",
         "07/03/2024 08:05:00"},
        {"short time", QDateTime(QDate(2024, 3, 7), QTime(14, 30)), "Short Time", "14:30"},
        {"no format keeps text", QStringLiteral("Bilico"), "", "Bilico"},
        {"yes/no as number", true, "", "-1"},
    };
    for (const Case& c : cases) {
        // The format name is read as Latin-1 and the expected text as UTF-8.
        EXPECT_EQ(NumberFormat::format(c.value, QLatin1String(c.format)), QString::fromUtf8(c.text))
            << c.name;
    }
}
