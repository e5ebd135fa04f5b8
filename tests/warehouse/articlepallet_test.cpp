// An article's pallet becoming a pallet in stock.
#include "warehousefixture.h"

#include "platform/jet/error.h"
#include "warehouse/articlepallet.h"

namespace {

using ArticlePalletTest = WarehouseFixture;

// `values` is pasted unquoted as the SQL text of the thirteen values, in the column order above.
// Strings must therefore carry their own quotes, and null stands for NULL.
void addArticle(jet::Connection& cn, const QString& values) {
    cn.Execute(QStringLiteral("insert into MG03_GOODS (MG03_CODE, MG03_CODEPALL, MG03_NAMEPALL, "
                              "MG03_LENGTHPALL, MG03_WIDTHPALL, MG03_HEIGHTPALL, MG03_WEIGHTPALL, "
                              "MG03_ROTATIONPALL, MG03_COLORPALL, MG03_CLIENTE_AN04, "
                              "MG03_DESTPALL_AN01, MG03_QTAPALLET, MG03_VALORE) values (") +
               values + QLatin1Char(')'));
}

// Each case empties the goods and pallet tables, then stores one article with only its code and
// pallet code, adding the listed pallet when one is given. A pallet code of only blanks counts as
// missing, the same as null. An existing pallet is found regardless of letter case.
TEST_F(ArticlePalletTest, ChecksCodesAndExistingPallets) {
    const struct {
        const char* name;
        const char* article;
        const char* existing; // a pallet code already in stock, or ""
        ArticlePallet::Check expected;
    } cases[] = {
        {"both codes", "'A1', 'PA1'", "", ArticlePallet::Check::Ok},
        {"pallet code blanks", "'A1', '   '", "", ArticlePallet::Check::MissingCodes},
        {"pallet code missing", "'A1', null", "", ArticlePallet::Check::MissingCodes},
        {"existing code", "'A1', 'PA1'", "PA1", ArticlePallet::Check::Exists},
        {"existing in other case", "'A1', 'pa1'", "PA1", ArticlePallet::Check::Exists},
        {"apostrophe found", "'A1', 'L''A'", "L''A", ArticlePallet::Check::Exists},
    };
    for (const auto& c : cases) {
        // The table rows are cleared each round, so one case's article or pallet cannot decide the
        // next case.
        cn->Execute(QStringLiteral("delete * from MG03_GOODS"));
        cn->Execute(QStringLiteral("delete * from MG02_BOXES"));
        cn->Execute(QStringLiteral("insert into MG03_GOODS (MG03_CODE, MG03_CODEPALL) values (") +
                    QString::fromUtf8(c.article) + QLatin1Char(')'));
        if (*c.existing)
            addPallet(QString::fromUtf8(c.existing));
        auto articles = open(QStringLiteral("select * from [MG03_GOODS]"));
        EXPECT_EQ(ArticlePallet::check(*articles, *cn), c.expected) << c.name;
    }
}

// A1's pallet takes the article's pallet fields. Its value is 40 pieces x 2.5 = 100.0, its colour
// is the 4242 passed in rather than the article's 255, and its quantity is 1. A2, with every
// pallet field null, still gets a pallet: value 0.0, null length, quantity 1.
TEST_F(ArticlePalletTest, NewPalletCopiesTheArticlesPallet) {
    addArticle(*cn, QStringLiteral("'A1', 'PA1', 'Pedana', 1000, 600, 900, 25.5, 0, 255, 'C1', "
                                   "'D1', 40, 2.5"));
    addArticle(*cn, QStringLiteral("'A2', 'PA2', null, null, null, null, null, null, null, null, "
                                   "null, null, null"));
    // Ordered by code, so the first add() reads A1 and MoveNext() then reaches A2.
    auto articles = open(QStringLiteral("select * from [MG03_GOODS] order by MG03_CODE"));
    auto boxes = open(QStringLiteral("select * from [MG02_BOXES]"));
    ArticlePallet::add(*articles, *boxes, 4242);
    EXPECT_EQ(boxes->Fields("MG02_CODE").Value().toString(), QStringLiteral("PA1"));
    EXPECT_FALSE(boxes->Fields("MG02_ID").Value().isNull());
    const struct {
        const char* field;
        QVariant expected;
    } fields[] = {
        {"MG02_NAME", QStringLiteral("Pedana")},
        {"MG02_LENGTH", 1000},
        {"MG02_WIDTH", 600},
        {"MG02_HEIGHT", 900},
        {"MG02_QTA", 1},
        {"MG02_WEIGHT", 26}, // whole kilograms, halves to the even one
        {"MG02_ROTATION_MG00", 0},
        {"MG02_COLOR", 4242},
        {"MG02_CLIENTE_AN04", QStringLiteral("C1")},
        {"MG02_DESTIN_AN01", QStringLiteral("D1")},
        {"MG02_PZXPALLET", 40},
        {"MG02_VALORE", 100.0},
        {"MG02_DISPONIBILE", true},
        {"MG02_ORDER", 0.0},
    };
    // Compared as text, so an expected int still matches a stored double: 100.0 and 100 both read
    // as 100.
    for (const auto& f : fields)
        EXPECT_EQ(boxes->Fields(QLatin1String(f.field)).Value().toString(), f.expected.toString())
            << f.field;

    articles->MoveNext();
    ArticlePallet::add(*articles, *boxes, 7);
    EXPECT_EQ(boxes->Fields("MG02_VALORE").Value().toDouble(), 0.0);
    EXPECT_TRUE(boxes->Fields("MG02_LENGTH").Value().isNull());
    EXPECT_EQ(boxes->Fields("MG02_QTA").Value().toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("select * from MG02_BOXES")), 2);
}

// The pallet recordset is opened before the outside pallet exists. add() therefore fails only when
// it stores the row, and it throws jet::Error.
TEST_F(ArticlePalletTest, RefusedRowIsCancelledNotLeftPending) {
    addArticle(*cn, QStringLiteral("'A1', 'PA1', 'x', 1, 1, 1, 1, 1, 1, 'C', 'D', 1, 1"));
    auto articles = open(QStringLiteral("select * from [MG03_GOODS]"));
    auto boxes = open(QStringLiteral("select * from [MG02_BOXES]"));
    // Another workstation stored the same code meanwhile.
    addPallet(QStringLiteral("PA1"));
    EXPECT_THROW(ArticlePallet::add(*articles, *boxes, 1), jet::Error);
    // After the throw, the recordset is out of edit mode and holds none of the refused row. The
    // table keeps only the outside pallet.
    EXPECT_EQ(boxes->editMode(), jet::adEditNone);
    EXPECT_EQ(boxes->RecordCount(), 0);
    EXPECT_EQ(count(QStringLiteral("select * from MG02_BOXES")), 1);
}

} // namespace
