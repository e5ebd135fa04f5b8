// What goes from a row into the container dialog and the pieces calculator,
// and what comes back: texts are checked before anything is written.
#include "warehousefixture.h"

#include "warehouse/calculatorexchange.h"
#include "warehouse/containerexchange.h"

namespace {

using Exchange = WarehouseFixture;

// A1 has every pallet field. A2 has null pallet height and pieces, and a base of 0.
TEST_F(Exchange, CalculatorFieldsFromTheArticle) {
    cn->Execute(QStringLiteral(
        "insert into MG03_GOODS (MG03_CODE, MG03_LENGT, MG03_WIDTH, MG03_HEIGHT, MG03_CODEPALL, "
        "MG03_LENGTHPALL, MG03_WIDTHPALL, MG03_HEIGHTPALL, MG03_SPESSPALLET, MG03_QTAPALLET) "
        "values ('A1', 300, 200, 100, 'PA1', 1200, 800, 1300, 144, 1250)"));
    cn->Execute(QStringLiteral("insert into MG03_GOODS (MG03_CODE, MG03_QTAPALLET, "
                               "MG03_HEIGHTPALL, MG03_SPESSPALLET) values ('A2', null, null, 0)"));
    auto articles = open(QStringLiteral("select * from [MG03_GOODS] order by MG03_CODE"));
    CalculatorExchange::Fields f = CalculatorExchange::fromArticle(*articles);
    EXPECT_EQ(f.txtCodArt, "A1");
    EXPECT_EQ(f.txtLungArt, "300");
    EXPECT_EQ(f.txtCodPallet, "PA1");
    EXPECT_EQ(f.txtSpzLung, "1200");
    EXPECT_EQ(f.txtSpzLarg, "800");
    // The pallet space height is the pallet height minus the base: 1300 − 144 = 1156.
    EXPECT_EQ(f.txtSpzAlt, "1156");
    // The pieces label groups thousands with a period, and piecesOfLabel reads "1.250" back as
    // 1250.
    EXPECT_EQ(f.lblPezziPerPallet, "1.250");
    EXPECT_EQ(CalculatorExchange::piecesOfLabel(f.lblPezziPerPallet), 1250);

    articles->MoveNext();
    f = CalculatorExchange::fromArticle(*articles);
    // For A2, null values give empty texts, while the space height works out to "0".
    EXPECT_EQ(f.txtAltPallet, "");
    EXPECT_EQ(f.lblPezziPerPallet, "");
    EXPECT_EQ(f.txtSpzAlt, "0");
}

TEST_F(Exchange, CalculatorWriteBackChecksThenWrites) {
    cn->Execute(QStringLiteral("insert into MG03_GOODS (MG03_CODE, MG03_CODEPALL, MG03_LENGTHPALL, "
                               "MG03_WIDTHPALL, MG03_SPESSPALLET, MG03_HEIGHT) "
                               "values ('A1', 'PA1', 1200, null, 144, 100)"));
    auto articles = open(QStringLiteral("select * from [MG03_GOODS]"));
    CalculatorExchange::Fields good = CalculatorExchange::fromArticle(*articles);
    // The article code is edited here, but the stored code stays "A1" after writeBack.
    good.txtCodArt = "RENAMED";
    // Blanks around the pallet code are kept exactly as typed.
    good.txtCodPallet = "  PB  ";
    good.txtLungPallet = "1000";
    // An empty pallet width is accepted because the stored width is null.
    good.txtLargPallet = "";
    good.txtAltPallet = "1400";
    good.txtSpessPallet = "150";
    good.txtLungArt = "10";
    good.lblPezziPerPallet = "1.250";

    // The refusals cover letters, blanks, negatives, fractions and a 26-character code. An emptied
    // pallet length is refused because the article had 1200, and an emptied article height because
    // it had 100.
    const struct {
        const char* name;
        QString CalculatorExchange::Fields::*field;
        const char* typed;
    } refused[] = {
        {"letters in a size", &CalculatorExchange::Fields::txtLungPallet, "mille"},
        {"emptied pallet length", &CalculatorExchange::Fields::txtLungPallet, ""},
        {"blanks as the base", &CalculatorExchange::Fields::txtSpessPallet, "  "},
        {"emptied article height", &CalculatorExchange::Fields::txtAltArt, ""},
        {"negative size", &CalculatorExchange::Fields::txtAltArt, "-5"},
        {"fraction in a whole size", &CalculatorExchange::Fields::txtLargArt, "2,5"},
        {"pallet code too long", &CalculatorExchange::Fields::txtCodPallet,
         "12345678901234567890123456"},
    };
    for (const auto& c : refused) {
        // Each case copies good, so exactly one field differs. A non-empty result from
        // checkWriteBack means the value was refused.
        CalculatorExchange::Fields bad = good;
        bad.*(c.field) = QString::fromUtf8(c.typed);
        EXPECT_FALSE(CalculatorExchange::checkWriteBack(bad, *articles).isEmpty()) << c.name;
    }
    ASSERT_TRUE(CalculatorExchange::checkWriteBack(good, *articles).isEmpty());
    // writeBack only fills the recordset. Update commits it, and a fresh select then reads the
    // table.
    CalculatorExchange::writeBack(good, *articles);
    articles->Update();
    auto stored = cn->Execute(QStringLiteral("select * from MG03_GOODS"));
    EXPECT_EQ(stored->Fields("MG03_CODE").Value().toString(), "A1");
    EXPECT_EQ(stored->Fields("MG03_CODEPALL").Value().toString(), "  PB  ");
    EXPECT_EQ(stored->Fields("MG03_QTAPALLET").Value().toInt(), 1250);
    EXPECT_EQ(stored->Fields("MG03_LENGTHPALL").Value().toInt(), 1000);
    // A size the article never had may stay without a value.
    EXPECT_TRUE(stored->Fields("MG03_WIDTHPALL").Value().isNull());
    EXPECT_EQ(stored->Fields("MG03_HEIGHTPALL").Value().toInt(), 1400);
    EXPECT_EQ(stored->Fields("MG03_SPESSPALLET").Value().toInt(), 150);
    EXPECT_EQ(stored->Fields("MG03_LENGT").Value().toInt(), 10);

    // An emptied code is stored as the empty text, as the grid stores it.
    good.txtCodPallet = "";
    // An emptied pallet code is stored as the empty text, not as no value.
    ASSERT_TRUE(CalculatorExchange::checkWriteBack(good, *articles).isEmpty());
    CalculatorExchange::writeBack(good, *articles);
    articles->Update();
    const QVariant code =
        cn->Execute(QStringLiteral("select MG03_CODEPALL from MG03_GOODS"))->Fields(0).Value();
    EXPECT_FALSE(code.isNull());
    EXPECT_EQ(code.toString(), "");
}

TEST_F(Exchange, ContainerValuesRoundTripAndRefusals) {
    cn->Execute(QStringLiteral(
        "insert into MG01_CONTAINERS (MG01_NAME, MG01_LENGTH, MG01_WIDTH, MG01_HIEGHT, MG01_QTA, "
        "MG01_MAXWEIGHT, MG01_LATOCARICO, MG01_LATOINIZIO, MG01_COSTO, MG01_KMTARIFFA) values "
        "('Box 20', 5900, 2350, 2390, 2, 21000, 1, 0, 1250.5, null)"));
    auto rs = open(QStringLiteral("select * from [MG01_CONTAINERS]"));
    // The cost is read with a decimal comma, the null km limit as the empty text, and the loading
    // side as the integer 1.
    ContainerExchange::Values v = ContainerExchange::fromContainer(*rs);
    EXPECT_EQ(v.txtNome, "Box 20");
    EXPECT_EQ(v.txtCostoMedio, "1250,5");
    EXPECT_EQ(v.txtKmCompresi, "");
    EXPECT_EQ(v.LatoDiCarico, 1);
    EXPECT_TRUE(ContainerExchange::check(v, *rs).isEmpty());

    const struct {
        const char* name;
        QString ContainerExchange::Values::*box;
        const char* typed;
    } refused[] = {
        {"letters in a size", &ContainerExchange::Values::txtLunghezza, "abc"},
        {"negative width", &ContainerExchange::Values::txtLarghezza, "-1"},
        {"empty height", &ContainerExchange::Values::txtAltezza, ""},
        {"fraction in quantity", &ContainerExchange::Values::txtQta, "1,5"},
        {"negative cost", &ContainerExchange::Values::txtCostoMedio, "-3"},
        {"letters in km", &ContainerExchange::Values::txtKmCompresi, "tanti"},
        {"40 digits as the maximum weight", &ContainerExchange::Values::txtPeso,
         "1111111111111111111111111111111111111111"},
    };
    for (const auto& c : refused) {
        // As in the calculator test, each copy differs from v in one box, and a non-empty result
        // from check means it was refused.
        ContainerExchange::Values bad = v;
        bad.*(c.box) = QString::fromUtf8(c.typed);
        EXPECT_FALSE(ContainerExchange::check(bad, *rs).isEmpty()) << c.name;
    }
    ContainerExchange::Values longName = v;
    // A 10000-character name is refused by check before anything is written.
    longName.txtNome = QString(10000, QLatin1Char('x'));
    EXPECT_FALSE(ContainerExchange::check(longName, *rs).isEmpty());

    v.txtNome = "Box 40";
    v.txtLunghezza = "12000";
    v.txtCostoMedio = "99,75";
    v.txtKmCompresi = "650";
    v.InizioCarico = 1;
    // A change is written only after check returns empty text.
    ASSERT_TRUE(ContainerExchange::check(v, *rs).isEmpty());
    ContainerExchange::writeBack(v, *rs);
    rs->Update();
    auto stored = cn->Execute(QStringLiteral("select * from MG01_CONTAINERS"));
    EXPECT_EQ(stored->Fields("MG01_NAME").Value().toString(), "Box 40");
    EXPECT_EQ(stored->Fields("MG01_LENGTH").Value().toInt(), 12000);
    EXPECT_DOUBLE_EQ(stored->Fields("MG01_COSTO").Value().toDouble(), 99.75);
    EXPECT_DOUBLE_EQ(stored->Fields("MG01_KMTARIFFA").Value().toDouble(), 650);
    EXPECT_EQ(stored->Fields("MG01_LATOINIZIO").Value().toInt(), 1);
    // An emptied limit is stored as no value.
    v.txtKmCompresi = "";
    ContainerExchange::writeBack(v, *rs);
    rs->Update();
    EXPECT_TRUE(cn->Execute(QStringLiteral("select MG01_KMTARIFFA from MG01_CONTAINERS"))
                    ->Fields(0)
                    .Value()
                    .isNull());
}

// The container's name and the pallet code are counted in characters, as
// the table counts them: one beyond the first 65,536 takes two UTF-16 units
// and is one character, so a text the table takes is never refused here.
TEST_F(Exchange, NamesAndCodesAreCountedInCharacters) {
    // Seeds one container and one article, so each select below reads the single row just written.
    cn->Execute(QStringLiteral("insert into MG01_CONTAINERS (MG01_NAME, MG01_LENGTH, MG01_WIDTH, "
                               "MG01_HIEGHT, MG01_QTA, MG01_MAXWEIGHT) values ('Box', 5900, 2350, "
                               "2390, 1, 21000)"));
    cn->Execute(QStringLiteral("insert into MG03_GOODS (MG03_CODE, MG03_CODEPALL, MG03_LENGT, "
                               "MG03_WIDTH, MG03_HEIGHT, MG03_LENGTHPALL, MG03_WIDTHPALL, "
                               "MG03_HEIGHTPALL, MG03_SPESSPALLET) values ('A1', 'PA1', 300, 200, "
                               "100, 1200, 800, 1300, 144)"));
    auto containers = open(QStringLiteral("select * from [MG01_CONTAINERS]"));
    auto articles = open(QStringLiteral("select * from [MG03_GOODS]"));
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* name;
        int characters;
        bool taken;
    } cases[] = {
        {"half the size", 13, true},
        {"the whole size", 25, true},
        {"one more", 26, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContainerExchange::Values container = ContainerExchange::fromContainer(*containers);
        // The name repeats face twice as many times as the code: 26, 50 and 52 times against 13,
        // 25 and 26. So the name is taken at 50 and refused at 52, while the code is taken at 25
        // and refused at 26.
        container.txtNome = face.repeated(2 * c.characters);
        EXPECT_EQ(ContainerExchange::check(container, *containers).isEmpty(), c.taken);
        CalculatorExchange::Fields article = CalculatorExchange::fromArticle(*articles);
        article.txtCodPallet = face.repeated(c.characters);
        EXPECT_EQ(CalculatorExchange::checkWriteBack(article, *articles).isEmpty(), c.taken);
        // Refused cases stop here, with nothing written.
        if (!c.taken)
            continue;
        ContainerExchange::writeBack(container, *containers);
        containers->Update();
        CalculatorExchange::writeBack(article, *articles);
        articles->Update();
        // The whole stored text is compared with what was written, so a taken text must come back
        // complete.
        EXPECT_EQ(
            cn->Execute(QStringLiteral("select MG01_NAME from MG01_CONTAINERS"))->Fields(0).Value(),
            QVariant(container.txtNome));
        EXPECT_EQ(
            cn->Execute(QStringLiteral("select MG03_CODEPALL from MG03_GOODS"))->Fields(0).Value(),
            QVariant(article.txtCodPallet));
    }
}

} // namespace
