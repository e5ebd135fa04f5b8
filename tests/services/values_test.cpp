// bFunction: SQL literals by kind, missing values, the recordset copy, and
// the small texts.
#include "dialogrecorder.h"
#include "fakehost.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "startup/apptitle.h"
#include "support/datafolder.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QVariant kEmpty;
const QVariant kNull = QVariant(QMetaType::fromType<QString>());

TEST(FormatoDB, LiteralsOfEveryKind) {
    const QDate march5(2024, 3, 5);
    const struct {
        const char* name;
        QVariant value;
        int kind;
        bool nullable;
        QVariant literal; // invalid: an empty value
    } cases[] = {
        {"text", QStringLiteral("l'uomo"), 0, false, QStringLiteral("'l''uomo'")},
        {"blanks kept", QStringLiteral("   "), 0, false, QStringLiteral("'   '")},
        {"empty text", QString(), 0, false, QStringLiteral("''")},
        {"integer down", 12.7, 1, false, QStringLiteral("12")},
        {"negative integer down", -12.7, 1, false, QStringLiteral("-13")},
        {"integer from comma text", QStringLiteral("12,7"), 1, false, QStringLiteral("12")},
        {"empty integer", kEmpty, 1, false, 0},
        {"decimal", 1234.5, 2, false, QStringLiteral("1234.5")},
        {"typed decimal", QStringLiteral("1.234,56"), 2, false, QStringLiteral("1234.56")},
        {"typed with a point", QStringLiteral("12.5"), 2, false, QStringLiteral("12.5")},
        {"typed thousands", QStringLiteral("1.200"), 2, false, QStringLiteral("1200")},
        {"typed point that groups nothing", QStringLiteral("45.4642"), 2, false,
         QStringLiteral("45.4642")},
        {"integer from typed thousands", QStringLiteral("1.234"), 1, false, QStringLiteral("1234")},
        {"integer from grouped decimals", QStringLiteral("1.234,9"), 1, false,
         QStringLiteral("1234")},
        {"empty decimal", QString(), 2, false, 0},
        {"date", march5, 3, false, QStringLiteral("#05/03/2024#")},
        {"date and time", QDateTime(QDate(2024, 12, 25), QTime(8, 0)), 3, false,
         QStringLiteral("#25/12/2024#")},
        {"date text", QStringLiteral("25/12/2024"), 3, false, QStringLiteral("#25/12/2024#")},
        {"not a date", QStringLiteral("domani"), 3, false, QStringLiteral("#01/01/1900#")},
        {"empty date", kNull, 3, false, QStringLiteral("#01/01/1900#")},
        {"true", true, 4, false, QStringLiteral("True")},
        {"false", false, 4, false, QStringLiteral("False")},
        {"minus one", -1, 4, false, QStringLiteral("True")},
        {"one", 1, 4, false, QStringLiteral("False")},
        {"empty boolean", kEmpty, 4, false, QStringLiteral("False")},
        {"time", QDateTime(march5, QTime(14, 30)), 5, false, QStringLiteral("'14:30:00'")},
        {"time text", QStringLiteral("9:05"), 5, false, QStringLiteral("'09:05:00'")},
        {"date without time", march5, 5, false, QStringLiteral("'00:00:00'")},
        {"empty time", kEmpty, 5, false, QStringLiteral("'00:00:00'")},
        {"kind 6", QStringLiteral("x"), 6, false, QVariant()},
        {"kind 6 empty", kEmpty, 6, false, QVariant()},
        {"zero is not empty", 0, 1, true, QStringLiteral("0")},
        {"false is not empty", false, 4, true, QStringLiteral("False")},
    };
    for (const auto& c : cases) {
        const QVariant got = bFunction::FormatoDB(c.value, c.kind, c.nullable);
        EXPECT_EQ(got.isValid(), c.literal.isValid()) << c.name;
        EXPECT_EQ(got.toString(), c.literal.toString()) << c.name;
    }
}

TEST(FormatoDB, EmptyValuesAreNullForEveryKindWhenAllowed) {
    for (int kind = 0; kind <= 6; ++kind)
        for (const QVariant& v : {kEmpty, kNull, QVariant(QString())})
            EXPECT_EQ(bFunction::FormatoDB(v, kind, true).toString(), QStringLiteral("NULL"))
                << kind;
}

TEST(FormatoDB, TextThatIsNoNumberIsReportedAndNeverReachesTheStatement) {
    DialogRecorder dialogs;
    EXPECT_FALSE(
        bFunction::FormatoDB(QStringLiteral("1; DELETE * FROM MG02_BOXES"), 2, false).isValid());
    EXPECT_FALSE(bFunction::FormatoDB(QStringLiteral("abc"), 1, false).isValid());
    EXPECT_FALSE(bFunction::FormatoDB(1e30, 1, false).isValid()) << "beyond a whole number";
    EXPECT_FALSE(bFunction::FormatoDB(QStringLiteral("1,234.5"), 2, false).isValid())
        << "two decimal points read as no number, not as another one";
    ASSERT_EQ(dialogs.shown.size(), 4);
    EXPECT_TRUE(
        dialogs.shown.at(0).content.contains(QStringLiteral("Routine: bFunction.FormatoDB()")));
}

TEST(NVL, DefaultsTrimsAndPassesThrough) {
    const struct {
        const char* name;
        QVariant value;
        QVariant fallback;
        QVariant expected;
    } cases[] = {
        {"null", kNull, 0, 0},
        {"never assigned", kEmpty, QStringLiteral("x"), QStringLiteral("x")},
        {"zero-length text", QString(QLatin1String("")), 5, QString(QLatin1String(""))},
        {"blanks around", QStringLiteral("  abc "), QString(), QStringLiteral("abc")},
        {"all blanks", QStringLiteral("   "), 7, QString(QLatin1String(""))},
        {"zero", 0, 5, 0},
        {"false", false, true, false},
    };
    for (const auto& c : cases) {
        const QVariant got = bFunction::NVL(c.value, c.fallback);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

class RecordsetValues : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
        cn = std::make_shared<jet::Connection>(
            cFunction().GetStringConnection(folder.file(QStringLiteral("BrimloData.mdb"))));
        cn->Execute(QStringLiteral("DELETE * FROM AN03_COLORDEFAULT"));
        cn->Execute(QStringLiteral("INSERT INTO AN03_COLORDEFAULT (AN03_POS, AN03_COLOR) VALUES "
                                   "(1, 100), (2, NULL), (3, 300)"));
        source.Open(QStringLiteral("select AN03_POS, AN03_COLOR from AN03_COLORDEFAULT order by "
                                   "AN03_POS"),
                    *cn);
    }
    TempDataFolder folder;
    std::shared_ptr<jet::Connection> cn;
    jet::Recordset source;
};

TEST_F(RecordsetValues, NVLOfFieldsIncludingNoCurrentRow) {
    EXPECT_EQ(bFunction::NVL(source.Fields(QStringLiteral("AN03_COLOR")), -1).toInt(), 100);
    source.MoveNext();
    EXPECT_EQ(bFunction::NVL(source.Fields(QStringLiteral("AN03_COLOR")), -1).toInt(), -1);
    source.MoveLast();
    source.MoveNext();
    ASSERT_TRUE(source.EOF_());
    EXPECT_FALSE(bFunction::NVL(source.Fields(QStringLiteral("AN03_COLOR")), -1).isValid());
}

TEST_F(RecordsetValues, CopyTakesTheRowsFromTheCurrentOneAndIsEditable) {
    auto copy = bFunction::CopiaRecordset(source);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(source.EOF_()) << "the source is left after its last row";
    EXPECT_EQ(copy->RecordCount(), 3);
    EXPECT_EQ(copy->Fields().Count(), 2);
    EXPECT_EQ(copy->Fields(0).Name(), QStringLiteral("AN03_POS"));
    EXPECT_EQ(copy->Fields(QStringLiteral("AN03_POS")).Value().toInt(), 1)
        << "the copy stands on its first row";
    copy->MoveNext();
    EXPECT_TRUE(copy->Fields(QStringLiteral("AN03_COLOR")).isNull());
    copy->Fields(QStringLiteral("AN03_COLOR")).setValue(222);
    copy->Update();
    EXPECT_EQ(copy->Fields(QStringLiteral("AN03_COLOR")).Value().toInt(), 222);
    auto stored =
        cn->Execute(QStringLiteral("select AN03_COLOR from AN03_COLORDEFAULT where AN03_POS = 2"));
    EXPECT_TRUE(stored->Fields(0).isNull()) << "the copy is free-standing";

    auto empty = bFunction::CopiaRecordset(source);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Fields().Count(), 2);
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_TRUE(source.EOF_());
}

TEST_F(RecordsetValues, CopyStartsAtTheSourcesCurrentRow) {
    source.MoveNext();
    auto copy = bFunction::CopiaRecordset(source);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->RecordCount(), 2);
    EXPECT_EQ(copy->Fields(0).Value().toInt(), 2);
}

TEST(SmallTexts, PathsDatesAndTimes) {
    const struct {
        const char* path;
        const char* folder;
    } paths[] = {{"C:\\data\\file.txt", "C:\\data\\"},
                 {"file.txt", ""},
                 {"/home/ana/Brimlo/", "/home/ana/Brimlo/"},
                 {"/home/ana/BrimloData.mdb", "/home/ana/"}};
    for (const auto& p : paths)
        EXPECT_EQ(bFunction::pathOfFile(QString::fromLatin1(p.path)),
                  QString::fromLatin1(p.folder));

    EXPECT_EQ(bFunction::FormatDataENG(QDate(2024, 3, 5)), QStringLiteral("03/05/2024"));
    EXPECT_EQ(bFunction::FormatDataENG(QDateTime(QDate(987, 12, 31), QTime(10, 0))),
              QStringLiteral("12/31/0987"));
    EXPECT_EQ(bFunction::FormatoDB(QDate(2024, 3, 5), 3, false).toString(),
              QStringLiteral("#05/03/2024#"));
    DialogRecorder dialogs;
    EXPECT_EQ(bFunction::FormatDataENG(QStringLiteral("nessuna data")), QString());
    EXPECT_EQ(dialogs.shown.size(), 1);

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d,\\d\\d$"))
                    .match(bFunction::MyTime())
                    .hasMatch())
        << bFunction::MyTime().toStdString();
}

TEST(CambiaTitolo, SetsTheMainWindowCaption) {
    {
        FakeHost host;
        host.window.setWindowTitle(QStringLiteral("vecchio"));
        bFunction::CambiaTitolo();
        EXPECT_EQ(host.window.windowTitle(), AppTitle::title());
        EXPECT_EQ(bFunction::APP_NAME(), AppTitle::title());
    }
    DialogRecorder dialogs;
    bFunction::CambiaTitolo();
    ASSERT_EQ(dialogs.shown.size(), 1) << "no main window: the standard report";
    EXPECT_TRUE(
        dialogs.shown.at(0).content.contains(QStringLiteral("Routine: bFunction.CambiaTitolo()")));
}

} // namespace
