// The filter expression built from a grid's filter bar.
#include "warehouse/gridfilter.h"

#include <gtest/gtest.h>

namespace {

using GridFilter::Column;

Column text(const QString& field, const QString& typed) {
    return {typed, field, QString(), false, false};
}
Column number(const QString& field, const QString& typed,
              const QString& format = "General Number") {
    return {typed, field, format, false, false};
}

TEST(GridFilter, OneColumnClauses) {
    const struct {
        const char* name;
        Column column;
        const char* expected;
    } cases[] = {
        {"text", text("MG02_CODE", "AB"), "MG02_CODE LIKE '*AB*' "},
        {"text Standard", {"x", "MG02_NAME", "Standard", false, false}, "MG02_NAME LIKE '*x*' "},
        {"leading blanks stay", text("MG02_CODE", "  ab"), "MG02_CODE LIKE '*  ab*' "},
        {"apostrophe doubled", text("MG02_NAME", "l'uovo"), "MG02_NAME LIKE '*l''uovo*' "},
        {"blanks only", text("MG02_CODE", "   "), ""},
        {"empty", text("MG02_CODE", ""), ""},
        {"check box", {"1", "MG01_DISPONIBILE", QString(), true, false}, ""},
        {"excluded from text", {"x", "MG02_NAME", QString(), false, true}, ""},
        {"customer code always",
         {"C1", "PC01_CODICE_AN04", QString(), true, true},
         "PC01_CODICE_AN04 LIKE '*C1*' "},
        {"number", number("MG02_QTA", "3"), "MG02_QTA = 3 "},
        {"letters give 0", number("MG02_QTA", "abc"), "MG02_QTA = 0 "},
        {"leading number", number("MG02_QTA", "12abc"), "MG02_QTA = 12 "},
        {"blank inside", number("MG02_QTA", "1 2"), "MG02_QTA = 12 "},
        {"decimal comma", number("MG01_COSTO", "3,5", "0.00"), "MG01_COSTO = 3.5 "},
        {"decimal point", number("MG01_COSTO", "3.5", "0.00"), "MG01_COSTO = 3.5 "},
        {"thousands as a cell reads them", number("MG01_LENGTH", "1.200"), "MG01_LENGTH = 1200 "},
        {"second separator ends", number("MG02_ORDER", "2,5,1", "0.0"), "MG02_ORDER = 2.5 "},
        {"negative", number("MG02_QTA", "-4"), "MG02_QTA = -4 "},
        {"exponent", number("MG02_QTA", "1E3"), "MG02_QTA = 1000 "},
        {"hexadecimal", number("MG02_QTA", "&H1F"), "MG02_QTA = 31 "},
        {"octal", number("MG02_QTA", "&O17"), "MG02_QTA = 15 "},
        {"whole format 0", number("MG03_LENGT", "7", "0"), "MG03_LENGT = 7 "},
        {"coded values", number("MG02_ROTATION_MG00", "1", "FormatText Event"),
         "MG02_ROTATION_MG00 = 1 "},
        {"four decimals ignored", number("MG02_VALORE", "5", "0.0000"), ""},
        {"time ignored", number("X", "10:00", "Short Time"), ""},
        {"date day first", number("PC01_DATASPED", "3/4/2026", "General Date"),
         "PC01_DATASPED = #03/04/2026# "},
        {"date with dots", number("PC01_DATASPED", "25.12.2025", "General Date"),
         "PC01_DATASPED = #25/12/2025# "},
        {"two-digit year", number("PC01_DATASPED", "01-02-26", "General Date"),
         "PC01_DATASPED = #01/02/2026# "},
        {"no such day", number("PC01_DATASPED", "31/02/2026", "General Date"), ""},
        {"not a date", number("PC01_DATASPED", "domani", "General Date"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridFilter::build({c.column}).toStdString(), c.expected) << c.name;
}

TEST(GridFilter, ClausesJoinWithAndAfterTheFirst) {
    const QList<Column> columns = {
        text("MG02_CODE", "AB"), text("MG02_NAME", ""),        number("MG02_VALORE", "7", "0.0000"),
        number("MG02_QTA", "3"), number("MG02_WEIGHT", "2,5"),
    };
    EXPECT_EQ(GridFilter::build(columns).toStdString(),
              "MG02_CODE LIKE '*AB*'  AND MG02_QTA = 3  AND MG02_WEIGHT = 2.5 ");
    EXPECT_EQ(GridFilter::build({}).toStdString(), "");
}

TEST(GridFilter, LeadingNumberAndDayFirstDate) {
    EXPECT_DOUBLE_EQ(GridFilter::leadingNumber(" 1 234,5 kg"), 1234.5);
    EXPECT_DOUBLE_EQ(GridFilter::leadingNumber(",5"), 0.5);
    EXPECT_DOUBLE_EQ(GridFilter::leadingNumber("+7"), 7);
    EXPECT_DOUBLE_EQ(GridFilter::leadingNumber("-"), 0);
    EXPECT_EQ(GridFilter::dayFirstDate("12/01/2026"), QDate(2026, 1, 12));
    EXPECT_FALSE(GridFilter::dayFirstDate("2026-01-12").has_value());
}

} // namespace
