// The Jet dialect translator, Jet's LIKE, rounding and date literals, each
// as a table of cases.
#include "platform/jet/error.h"
#include "platform/jet/sqlfunctions.h"
#include "platform/jet/sqltranslator.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

using jet::SqlTranslator;

namespace {

// One row of a translation table: a name printed when the row fails, the Jet text handed to the
// translator, and the SQLite text it must give back.
struct TranslateCase {
    const char* name;
    QString jet;
    QString sqlite;
};

// Each row checks one rewrite. TOP n becomes a trailing LIMIT n, even inside a subquery; True and
// False become -1 and 0; # dates become quoted text with seconds; ^ becomes power(); & becomes ||;
// IsNull becomes jet_isnull; a division gets *1.0 before its slash. Equality with quoted text, and
// GROUP BY and ORDER BY columns, gain COLLATE BRIMLO_NOCASE.
TEST(SqlTranslator, RewritesTheJetDialect) {
    const TranslateCase cases[] = {
        {"delete star", QStringLiteral("delete * from [MG02_BOXES]"),
         QStringLiteral("delete from [MG02_BOXES]")},
        {"delete qualified star", QStringLiteral("DELETE MG02_BOXES.* FROM MG02_BOXES"),
         QStringLiteral("DELETE FROM MG02_BOXES")},
        {"top without order",
         QStringLiteral("select top 1 MG03_CODE from [MG03_GOODS] where MG03_CODE = '_ART5'"),
         QStringLiteral("select MG03_CODE from [MG03_GOODS] where MG03_CODE = '_ART5' COLLATE "
                        "BRIMLO_NOCASE LIMIT 1")},
        {"top with order and true",
         QStringLiteral(" select top 1 MG01_HIEGHT from [MG01_CONTAINERS] where MG01_DISPONIBILE = "
                        "true order by "
                        "MG01_HIEGHT asc"),
         QStringLiteral(
             "select MG01_HIEGHT from [MG01_CONTAINERS] where MG01_DISPONIBILE = -1 order by "
             "MG01_HIEGHT COLLATE BRIMLO_NOCASE asc LIMIT 1")},
        {"top in a subquery",
         QStringLiteral("SELECT * FROM t WHERE a IN (SELECT TOP 2 a FROM t) AND b = False"),
         QStringLiteral("SELECT * FROM t WHERE a IN (SELECT a FROM t LIMIT 2 ) AND b = 0")},
        {"crlf and trailing semicolon",
         QStringLiteral("SELECT top 1 AN03_POS, AN03_COLOR\r\nFROM AN03_COLORDEFAULT\r\n;"),
         QStringLiteral("SELECT AN03_POS, AN03_COLOR FROM AN03_COLORDEFAULT LIMIT 1")},
        {"date month first", QStringLiteral("SELECT * FROM t WHERE d >= #03/05/2024#"),
         QStringLiteral("SELECT * FROM t WHERE d >= '2024-03-05 00:00:00'")},
        {"date day first when above 12", QStringLiteral("UPDATE t SET d = #25/12/2024 14:30#"),
         QStringLiteral("UPDATE t SET d = '2024-12-25 14:30:00'")},
        {"jet functions", QStringLiteral("SELECT IIf(IsNull(a), Nz(b, 0), Year(c)) FROM t"),
         QStringLiteral("SELECT IIf(jet_isnull(a), Nz(b, 0), Year(c)) FROM t")},
        {"double minus is not a comment", QStringLiteral("SELECT (a--9.2)^2 FROM t"),
         QStringLiteral("SELECT power((a- -9.2),2) FROM t")},
        {"concatenation", QStringLiteral("SELECT a & ' ' & b FROM t"),
         QStringLiteral("SELECT a || ' ' || b FROM t")},
        {"floating division", QStringLiteral("SELECT sum((a * b) / 1000000000) FROM t"),
         QStringLiteral("SELECT sum((a * b) *1.0/ 1000000000) FROM t")},
        {"power binds to its operands", QStringLiteral("SELECT SQR((x - 1)^2 + y.z^2) FROM t"),
         QStringLiteral("SELECT SQR(power((x - 1),2) + power(y.z,2)) FROM t")},
        {"double-quoted strings", QStringLiteral("SELECT * FROM t WHERE a = \"it's\""),
         QStringLiteral("SELECT * FROM t WHERE a = 'it''s' COLLATE BRIMLO_NOCASE")},
        {"text in quotes is untouched",
         QStringLiteral("INSERT INTO t (a) VALUES ('True & #1/2/2000# / top 1')"),
         QStringLiteral("INSERT INTO t (a) VALUES ('True & #1/2/2000# / top 1')")},
        {"group by without case",
         QStringLiteral("select a, count(*) from t group by a, b order by a desc"),
         QStringLiteral("select a, count(*) from t group by a COLLATE BRIMLO_NOCASE, b COLLATE "
                        "BRIMLO_NOCASE order by a COLLATE BRIMLO_NOCASE desc")},
        {"alter table compression",
         QStringLiteral("ALTER TABLE [T] ADD COLUMN [C] TEXT(50) WITH COMPRESSION NULL"),
         QStringLiteral("ALTER TABLE [T] ADD COLUMN [C] TEXT(50) NULL")},
        {"update with join",
         QStringLiteral("UPDATE MG04_OPTIMIZED \r\n\r\ninner join MG07_OPTIM_CONT \r\non "
                        "MG04_OPTIMIZED.MG04_CONTID_MG01 "
                        "= MG07_OPTIM_CONT.MG07_CONTID_MG01\r\nand MG04_OPTIMIZED.MG04_CONTNUM = "
                        "MG07_OPTIM_CONT.MG07_CONTNUM\r\n\r\nSET MG04_OPTIMIZED.MG04_PERCUSO = 100 "
                        "/ MG07_PERCUSO "
                        "WHERE MG04_OPTIMIZED.MG04_ORDER > 0\r\n"),
         QStringLiteral("UPDATE MG04_OPTIMIZED SET MG04_PERCUSO = 100 *1.0/ MG07_PERCUSO FROM "
                        "MG07_OPTIM_CONT WHERE"
                        "(MG04_OPTIMIZED . MG04_CONTID_MG01 = MG07_OPTIM_CONT . MG07_CONTID_MG01 "
                        "and MG04_OPTIMIZED "
                        ". MG04_CONTNUM = MG07_OPTIM_CONT . MG07_CONTNUM ) AND ( "
                        "MG04_OPTIMIZED.MG04_ORDER > 0)")},
        {"insert into another file",
         QStringLiteral("insert into MG02_BOXES \r\n(MG02_CODE, MG02_NAME)\r\nin \"/tmp/x "
                        "y/BrimloDataTemp.mdb\" "
                        "\r\n\r\nselect MG02_CODE, MG02_NAME\r\nfrom MG02_BOXES \r\n"),
         QStringLiteral("insert into jet_in.MG02_BOXES (MG02_CODE, MG02_NAME) select MG02_CODE, "
                        "MG02_NAME from "
                        "MG02_BOXES")},
    };
    for (const TranslateCase& c : cases) {
        const jet::TranslatedSql t = SqlTranslator::translate(c.jet);
        // Both sides go through simplified(), so only runs of blanks and line breaks may differ;
        // the CR/LF and a trailing ";" of the Jet text are judged by the tokens that remain.
        EXPECT_EQ(t.sql.simplified(), c.sqlite.simplified()) << c.name;
    }
}

// The file named by IN "..." after an insert's column list leaves the text and comes back in
// attachPath, as written, with its blank and single quote; the sql then names the target as
// jet_in.<table>, as the last row of the table above shows.
TEST(SqlTranslator, HandsBackTheFileOfAnInClause) {
    const jet::TranslatedSql t = SqlTranslator::translate(
        QStringLiteral("insert into MG02_BOXES (MG02_CODE) in \"/data/it's here.mdb\" select "
                       "MG02_CODE from MG02_BOXES"));
    EXPECT_EQ(t.attachPath, QStringLiteral("/data/it's here.mdb"));
    // An IN followed by a parenthesised list is the ordinary operator, so no file is handed back.
    EXPECT_TRUE(SqlTranslator::translate(QStringLiteral("SELECT a FROM t WHERE a IN ('x')"))
                    .attachPath.isEmpty());
}

// Every text must throw jet::Error numbered CommandError whose description quotes the whole
// statement. The texts hold an open quote, an open bracket, 31 February, an unclosed date, a
// second statement after ";" and block comments, closed or not. A lone trailing ";" is accepted,
// as a row of the first table shows.
TEST(SqlTranslator, RefusesUnreadableText) {
    const QString bad[] = {
        QStringLiteral("SELECT * FROM t WHERE a = 'open"),
        QStringLiteral("SELECT * FROM [t WHERE a = 1"),
        QStringLiteral("SELECT * FROM t WHERE d = #31/02/2024#"),
        QStringLiteral("SELECT * FROM t WHERE d = #1/2/2024"),
        QStringLiteral("UPDATE T SET B='q' WHERE A='x'; DROP TABLE T"),
        QStringLiteral("SELECT * FROM t WHERE A = 10 /* x */ OR 1=1"),
        QStringLiteral("SELECT * FROM t WHERE A = 10/*x"),
    };
    for (const QString& sql : bad) {
        try {
            SqlTranslator::translate(sql);
            // Reached only when translate returned instead of throwing.
            ADD_FAILURE() << qPrintable(sql);
        } catch (const jet::Error& e) {
            EXPECT_EQ(e.number(), jet::Error::CommandError) << qPrintable(sql);
            EXPECT_TRUE(e.description().contains(sql)) << qPrintable(e.description());
        }
    }
}

// SQLite reads "/*" as a comment, so no rewrite may put a "/" right before
// a "*": the division's scale factor would swallow the rest of the text.
TEST(SqlTranslator, DivisionNeverOpensAComment) {
    const TranslateCase cases[] = {
        {"division by a product's factor", QStringLiteral("SELECT a / *b FROM t"),
         QStringLiteral("SELECT a *1.0/ *b FROM t")},
        {"division without blanks", QStringLiteral("SELECT a/ (b) FROM t"),
         QStringLiteral("SELECT a*1.0/ (b) FROM t")},
    };
    // Compared exactly, without simplified(), because a blank is what keeps the slash from
    // touching the star: "a / *b" becomes "a *1.0/ *b", and in "a/ (b)" the blank after the slash
    // stays.
    for (const TranslateCase& c : cases) {
        const QString sql = SqlTranslator::translate(c.jet).sql;
        EXPECT_EQ(sql, c.sqlite) << c.name;
        EXPECT_FALSE(sql.contains(QLatin1String("/*"))) << c.name;
    }
}

// parseDateLiteral reads the order monthFirst asks for unless that gives a month above 12:
// "25/12/2024" is 25 December even with monthFirst true, and "12/25/2024" likewise with false. A
// year-first text ignores the flag, "2:05 PM" reads as 14:05, a time alone falls on 30 December
// 1899, and an impossible or unreadable text gives a null QDateTime.
TEST(SqlTranslator, ReadsDateLiteralsInBothOrders) {
    struct Case {
        const char* text;
        bool monthFirst;
        QDateTime expected;
    };
    const Case cases[] = {
        {"03/05/2024", true, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"03/05/2024", false, QDateTime(QDate(2024, 5, 3), QTime(0, 0))},
        {"25/12/2024", true, QDateTime(QDate(2024, 12, 25), QTime(0, 0))},
        {"12/25/2024", false, QDateTime(QDate(2024, 12, 25), QTime(0, 0))},
        {"2024-03-05 14:30:15", true, QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15))},
        {"1/2/2024 2:05 PM", true, QDateTime(QDate(2024, 1, 2), QTime(14, 5))},
        {"10:30", true, QDateTime(QDate(1899, 12, 30), QTime(10, 30))},
        {"31/02/2024", false, QDateTime()},
        {"not a date", true, QDateTime()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlTranslator::parseDateLiteral(QString::fromLatin1(c.text), c.monthFirst),
                  c.expected)
            << c.text;
}

// In these patterns "*" matches any run, "?" one character, "#" one digit, "[a-c]" a set and
// "[!a-c]" its complement. Letters match without case ("[a-c]" takes "B"), the whole value must
// match ("a*b*c" fails on "aXXbYY"), leading blanks count, and "%" is an ordinary character.
TEST(SqlFunctions, LikeFollowsJetPatterns) {
    struct Case {
        const char* pattern;
        const char* value;
        bool matches;
    };
    const Case cases[] = {
        {"*AB*", "xxabyy", true},   {"*AB*", "xxa", false},
        {"AB", "ab", true},         {"a?c", "abc", true},
        {"a?c", "ac", false},       {"a#c", "a5c", true},
        {"a#c", "abc", false},      {"[a-c]x", "Bx", true},
        {"[!a-c]x", "bx", false},   {"*", "", true},
        {"*x", "abx", true},        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false}, {"  ab*", "  abc", true},
        {"50%", "50%", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jet::SqlFunctions::likeMatch(QString::fromLatin1(c.pattern),
                                               QString::fromLatin1(c.value)),
                  c.matches)
            << c.pattern << " / " << c.value;
}

// Ties go to the even neighbour at the decimal asked for: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
// A value written with a trailing 5 counts as a tie even where its double lies slightly off it:
// 2.45 to one decimal gives 2.4, and 2.55 gives 2.6.
TEST(SqlFunctions, RoundsHalvesToEven) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {2.5, 0, 2},
        {3.5, 0, 4},
        {-2.5, 0, -2},
        {2.45, 1, 2.4},
        {2.55, 1, 2.6},
        {1.2345, 3, 1.234},
        {0.125, 2, 0.12},
        {2.6, 0, 3},
        {12.34567, 5, 12.34567},
        {-3.5, 0, -4},
        {-2.6, 0, -3},
        {-2.4, 0, -2},
        {100.5, 0, 100},
        {101.5, 0, 102},
        // The doubles either side of a half are no half.
        {2.5000000000000004, 0, 3},
        {2.4999999999999996, 0, 2},
        {4503599627370495.5, 0, 4503599627370496},
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so a result such as 2.4 need not be
    // the very double its literal names.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(jet::SqlFunctions::roundHalfEven(c.value, c.decimals), c.expected)
            << c.value << " to " << c.decimals;
}

// The order every text column's indexes were built in: SQLite's own for the
// ASCII characters up to the first other one, then QString's comparison
// without case of what follows.
int storedOrder(const QByteArray& a, const QByteArray& b) {
    // Only the shared length is walked; the bytes past it decide only through the length test
    // below.
    const qsizetype common = std::min(a.size(), b.size());
    qsizetype i = 0;
    // While both bytes are ASCII the order is byte by byte after lowering: "_" against "a" gives
    // 0x5F - 0x61 = -2, so "_" sorts first.
    for (; i < common && uchar(a[i]) < 0x80 && uchar(b[i]) < 0x80; ++i) {
        const int ca = QChar::toLower(uchar(a[i]));
        const int cb = QChar::toLower(uchar(b[i]));
        if (ca != cb)
            return ca - cb;
    }
    // One text is a case-blind prefix of the other, so the shorter comes first: "Z_" against "z"
    // gives 2 - 1 = 1.
    if (i == common)
        return int(a.size() - b.size());
    // From the first byte that is not ASCII in either text, both remainders are decoded from UTF-8
    // and compared by QString without case; "ZOO" against "ÉTAPE" gets here at the very first
    // byte.
    return QString::fromUtf8(a.mid(i)).compare(QString::fromUtf8(b.mid(i)), Qt::CaseInsensitive);
}

// Reduces a comparison to -1, 0 or 1, since the checks hold only the direction of an order, not
// its size.
int sign(int value) {
    return (value > 0) - (value < 0);
}

// The fixed rows test the byte overload on hand-picked pairs: case pairs both ways, title case,
// final sigma, characters beyond the first 65,536, bytes that are not UTF-8, and "ß" kept apart
// from "ss" ("strasse" sorts before "STRAßE").
TEST(SqlFunctions, TextWithoutCaseKeepsTheOrderOfTheStoredIndexes) {
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"CANTÙ", "cantù", 0}, {"Cantu", "cantù", -1}, {"Àb", "àa", 1}, {"_", "a", -1},
        {"Z_", "z", 1},        {"ZOO", "ÉTAPE", -1},   {"ǅ", "ǆ", 0},   {"Σ", "ς", 0},
        {"𐐀x", "𐐨X", 0},       {"a\xC3", "A\xC3", 0},  {"", "à", -1},   {"strasse", "STRAßE", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sign(jet::SqlFunctions::compareWithoutCase(c.a, int(std::strlen(c.a)), c.b,
                                                             int(std::strlen(c.b)))),
                  c.order)
            << c.a << " / " << c.b;

    // Texts of letters that fold in every way, characters beyond the first
    // 65,536, and bytes that are no UTF-8, against the stored order, as
    // stored and as read.
    const QList<QByteArray> fragments =
        QByteArray("a|A|z|Z|_|0| |\u00E0|\u00C0|\u00DF|\u1E9E|\u212A|k|\u017F|s|\u0131|\u0130|"
                   "i|\u03A3|\u03C3|\u03C2|\u01C5|\u01C6|\U0001F600|\U00010400|\U00010428|"
                   "\uE000|\uFFFD|\uFEFF|\u00FF|\u0178|\xC3|\x80|\xED\xA0\x80|\xC0\xAF|"
                   "\xE0\x80\xAF|\xF0\x80\x80\xAF|\xF4\x90\x80\x80")
            .split('|');
    // A fixed seed makes every run draw the same 200,000 pairs, so a failure printed in hex
    // repeats.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> fragment(0, int(fragments.size()) - 1);
    // Up to five fragments per text, so empty texts come up too, and texts that are prefixes of
    // one another.
    std::uniform_int_distribution<int> length(0, 5);
    const auto text = [&] {
        QByteArray t;
        for (int n = length(random); n > 0; --n)
            t += fragments[fragment(random)];
        return t;
    };
    // Odd rounds pair two independent texts; even rounds begin b with an upper-cased copy of a, so
    // the comparison has to get past a case-blind common prefix before it decides.
    for (int round = 0; round < 200000; ++round) {
        const QByteArray a = text();
        const QByteArray b = round % 2 ? text() : a.toUpper() + text();
        const int stored = sign(storedOrder(a, b));
        // ASSERT stops at the first mismatch and prints both texts in hex, since many of them are
        // not valid UTF-8.
        ASSERT_EQ(sign(jet::SqlFunctions::compareWithoutCase(a.constData(), int(a.size()),
                                                             b.constData(), int(b.size()))),
                  stored)
            << a.toHex().constData() << " / " << b.toHex().constData();
        // The texts as a recordset reads them order as the file orders them,
        // but for two it reads alike (a byte order mark alone reads as the
        // empty text), which no order of what it holds can tell apart.
        const QString readA = QString::fromUtf8(a);
        const QString readB = QString::fromUtf8(b);
        // The QString overload is held to the order computed on the original bytes, not on the
        // decoded texts.
        if (readA != readB)
            ASSERT_EQ(sign(jet::SqlFunctions::compareWithoutCase(readA, readB)), stored)
                << a.toHex().constData() << " / " << b.toHex().constData() << " read";
    }
}

} // namespace
