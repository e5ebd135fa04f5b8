// Value texts under the Italian locale the tests pin.
#include "platform/report/reportvalue.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

struct FormatCase {
    const char* name;
    QVariant value;
    const char* format;
    const char* expected;
};

TEST(ReportValue, FormatsValuesAsTheLocaleWritesThem) {
    const FormatCase cases[] = {
        {"cost with grouping", 1500.0, "n2", "1.500,00"},
        {"volume below one", 0.5, "n3", "0,500"},
        {"weight rounded", 18234.6, "n0", "18.235"},
        {"percentage rounded", 87.456, "n2", "87,46"},
        {"negative number", -2.5, "n1", "-2,5"},
        {"whole number plain", qlonglong(12000), "", "12000"},
        {"whole double plain", 2390.0, "", "2390"},
        {"fraction plain", 2.25, "", "2,25"},
        {"text plain", QStringLiteral("A-01"), "", "A-01"},
        {"null plain", QVariant(), "", ""},
        {"null number", QVariant(), "n2", ""},
        {"text no number", QStringLiteral("abc"), "n2", ""},
        {"date", QDate(2026, 3, 9), "d", "09/03/2026"},
        {"iso date text", QStringLiteral("2026-03-09"), "d", "09/03/2026"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(ReportValue::format(c.value, QLatin1String(c.format)),
                  QString::fromUtf8(c.expected))
            << c.name;
}

TEST(ReportValue, ReadsColourNumbersAsRedGreenBlue) {
    EXPECT_EQ(ReportValue::colour(255), QColor(255, 0, 0));
    EXPECT_EQ(ReportValue::colour(65536 * 204 + 256 * 255 + 255), QColor(255, 255, 204));
    EXPECT_EQ(ReportValue::colour(0), QColor(0, 0, 0));
    EXPECT_FALSE(ReportValue::colour(QVariant()).isValid());
    EXPECT_FALSE(ReportValue::colour(QStringLiteral("rosso")).isValid());
}

} // namespace
