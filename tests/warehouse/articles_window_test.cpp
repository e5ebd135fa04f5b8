// The articles panel of the real window: its grid, its bar and the loading
// of an article's pallet into the warehouse.
#include "warehousewindow.h"

#include "calculator/fcalcolapezzi.h"
#include "services/errorreport.h"
#include "support/patience.h"
#include "warehouse/warehousecolumns.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

namespace Col = WarehouseColumns::Articolo;

// Two articles: A1 with full pallet data, and A2 whose pallet code is two blanks and whose pallet
// name and value are null. The pallets table starts empty.
class ArticlesPanel : public WarehouseWindow {
protected:
    void SetUp() override {
        WarehouseWindow::SetUp();
        // Articles live in the default database, pallets in the local one;
        // with no shared database attached both are the local file.
        bMain::cnDati->Execute("delete * from MG03_GOODS");
        bMain::cnDati->Execute(
            "insert into MG03_GOODS (MG03_CODE, MG03_DESCR, MG03_CODEPALL, MG03_NAMEPALL, "
            "MG03_LENGTHPALL, MG03_WIDTHPALL, MG03_HEIGHTPALL, MG03_QTAPALLET, MG03_VALORE, "
            "MG03_COLORPALL) values ('A1', 'Piastrelle', 'PA1', 'Pedana', 1200, 800, 1000, 40, "
            "2.5, 255), ('A2', 'Senza pallet', '  ', null, 1200, 800, 1000, 1, null, 0)");
        sql("delete * from MG02_BOXES");
        // The window is read afresh after the writes, and its grid shows both rows.
        reopen();
        grid = w->gridArticoli;
        ASSERT_EQ(grid->rowCountShown(), 2);
    }
    // Reads a field of the articles recordset's current row, which is the row the last click or
    // command left current.
    QVariant field(const char* name) { return w->rstArticoli->Fields(QLatin1String(name)).Value(); }

    DataGrid* grid = nullptr;
};

// Emptying a cell of A1 stores a fixed default, not the old value. The pallet height becomes 1300
// although A1 had 1000. Rotation and destination become null, the quantity per pallet becomes 1,
// and the other numbers become 0.
TEST_F(ArticlesPanel, EmptiedCellsTakeTheirDefaults) {
    const struct {
        int column;
        const char* field;
        QVariant expected;
    } cases[] = {
        {Col::Descrizione, "MG03_DESCR", QString("")},
        {Col::Lung, "MG03_LENGT", 0},
        {Col::QtaPallet, "MG03_QTAPALLET", 1},
        {Col::LungPallet, "MG03_LENGTHPALL", 1200},
        {Col::LargPallet, "MG03_WIDTHPALL", 800},
        {Col::AltPallet, "MG03_HEIGHTPALL", 1300},
        {Col::SpessBase, "MG03_SPESSPALLET", 144},
        {Col::PesoPallet, "MG03_WEIGHTPALL", 0},
        {Col::Rotazione, "MG03_ROTATIONPALL", QVariant()},
        {Col::Destinazione, "MG03_DESTPALL_AN01", QVariant()},
        {Col::Valore, "MG03_VALORE", 0},
    };
    for (const auto& c : cases) {
        typeIntoCell(grid, 0, c.column, QString());
        const QVariant value = field(c.field);
        // Nullness is checked on its own, because a null QVariant and an empty string both read as
        // "".
        EXPECT_EQ(value.isNull(), c.expected.isNull()) << c.field;
        EXPECT_EQ(value.toString(), c.expected.toString()) << c.field;
    }
    EXPECT_EQ(grid->columnCount(), 18);
    EXPECT_FALSE(grid->column(Col::Colore)->isVisible());
}

// Loading A1 stores one PA1 pallet worth 40 x 2.5 = 100.0. Its colour is the window's current
// colour rather than the article's 255. Loading A1 again is refused and leaves the current colour
// as it was. A2's blank pallet code is refused with its own words.
TEST_F(ArticlesPanel, LoadingThePalletAddsOneStockPalletOnce) {
    clickCell(grid, 0, Col::Codice);
    const int colourBefore = w->ColorCurrVal;
    w->navArticoli_CaricaMagazzino();
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(", ").toStdString();
    auto pallet = bMain::cnLocale->Execute("select * from MG02_BOXES");
    ASSERT_EQ(pallet->RecordCount(), 1);
    EXPECT_EQ(pallet->Fields("MG02_CODE").Value().toString(), QStringLiteral("PA1"));
    EXPECT_DOUBLE_EQ(pallet->Fields("MG02_VALORE").Value().toDouble(), 100.0);
    EXPECT_EQ(pallet->Fields("MG02_PZXPALLET").Value().toInt(), 40);
    EXPECT_EQ(pallet->Fields("MG02_QTA").Value().toInt(), 1);
    EXPECT_EQ(pallet->Fields("MG02_COLOR").Value().toInt(), w->ColorCurrVal);
    EXPECT_NE(pallet->Fields("MG02_COLOR").Value().toInt(), 255);
    EXPECT_EQ(w->rstBoxes->Fields("MG02_CODE").Value().toString(), QStringLiteral("PA1"));
    Q_UNUSED(colourBefore);

    // Kept to show that the refused second load does not move on to another colour.
    const int colourAfterFirst = w->ColorCurrVal;
    w->navArticoli_CaricaMagazzino();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Impossibile aggiungere il Pallet"));
    EXPECT_EQ(w->ColorCurrVal, colourAfterFirst);

    shown.clear();
    clickCell(grid, 1, Col::Codice);
    w->navArticoli_CaricaMagazzino();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].mainInstruction,
              QStringLiteral("Impossibile aggiungere Pallet senza codici"));
    EXPECT_EQ(stored("select count(*) from MG02_BOXES").toInt(), 1);
}

// Each added article gets a code starting with _ART, different from the one before. Its pallet
// code equals that code, and its pallet colour is the current colour, so the two added articles
// make 4 rows. Answering No to "delete all" keeps every row; with Yes, one delete leaves 3 and
// "delete all" leaves 0.
TEST_F(ArticlesPanel, AddedArticlesGetFreeCodesAndDeletesAsk) {
    w->navArticoli_Aggiungi();
    const QString first = field("MG03_CODE").toString();
    w->navArticoli_Aggiungi();
    const QString second = field("MG03_CODE").toString();
    EXPECT_TRUE(first.startsWith(QStringLiteral("_ART")));
    EXPECT_NE(first, second);
    EXPECT_EQ(field("MG03_CODEPALL").toString(), second);
    EXPECT_EQ(field("MG03_COLORPALL").toInt(), w->ColorCurrVal);
    EXPECT_EQ(stored("select count(*) from MG03_GOODS").toInt(), 4);

    answer = TaskDialog::NoButton;
    w->navArticoli_EliminaTutti();
    EXPECT_EQ(stored("select count(*) from MG03_GOODS").toInt(), 4);
    answer = TaskDialog::YesButton;
    w->navArticoli_Elimina();
    EXPECT_EQ(stored("select count(*) from MG03_GOODS").toInt(), 3);
    w->navArticoli_EliminaTutti();
    EXPECT_EQ(stored("select count(*) from MG03_GOODS").toInt(), 0);
}

// Runs `inCalculator` while the pieces calculator is shown from the bar.
void throughCalculator(fMain* w, const std::function<void(fCalcolaPezzi&)>& inCalculator) {
    // Queued with a zero timer before the command starts, so it runs from the event loop once
    // control returns there. It waits up to kPatienceMs for the calculator to show and skips
    // `inCalculator` if the calculator never appears.
    QTimer::singleShot(0, [&] {
        fCalcolaPezzi* c = fCalcolaPezzi::Instance();
        if (!QTest::qWaitFor([&] { return c->isVisible(); }, kPatienceMs))
            return;
        inCalculator(*c);
        // Closes only what `inCalculator` left open; a successful save has already closed the
        // calculator.
        if (c->isVisible())
            c->close(); // the close box
    });
    w->navArticoli_CalcolaPezzi();
}

// With no article shown, the command reports through the application-error box. That report names
// the method, and the calculator never appears.
TEST_F(ArticlesPanel, PiecesCalculatorWithoutAnArticleEndsInTheErrorBox) {
    bMain::cnDati->Execute("delete * from MG03_GOODS");
    reopen();
    ASSERT_EQ(grid->rowCountShown(), 0);
    w->navArticoli_CalcolaPezzi();
    ASSERT_EQ(shown.size(), 1) << "the command ended without a word";
    EXPECT_EQ(shown[0].windowTitle, QLatin1String(ErrorReport::kTitle));
    EXPECT_TRUE(shown[0].content.contains(QStringLiteral("fMain.navArticoli_CalcolaPezzi()")))
        << shown[0].content.toStdString();
    EXPECT_FALSE(fCalcolaPezzi::Instance()->isVisible());
}

// The calculator shows A1's values. Its piece height is 1300 - 144 = 1156, the pallet height less
// the base, and the piece count 1250 is shown as 1.250. The first run changes the length but
// closes without saving, so 1200 stays. The second run saves into A1's row: the typed code RENAMED
// creates no row, and 2.000 is stored as 2000.
TEST_F(ArticlesPanel, PiecesCalculatorGetsTheArticleAndSavesOnlyWhenAsked) {
    bMain::cnDati->Execute("update MG03_GOODS set MG03_HEIGHTPALL = 1300, MG03_SPESSPALLET = 144, "
                           "MG03_QTAPALLET = 1250 where MG03_CODE = 'A1'");
    reopen();
    // Makes A1 the current article before the calculator opens.
    clickCell(grid, 0, Col::Descrizione);
    throughCalculator(w, [](fCalcolaPezzi& c) {
        EXPECT_EQ(c.txtCodArt->text(), QStringLiteral("A1"));
        EXPECT_EQ(c.txtSpzLung->text(), QStringLiteral("1200"));
        EXPECT_EQ(c.txtSpzAlt->text(), QStringLiteral("1156"));
        EXPECT_EQ(c.lblPezziPerPallet->text(), QStringLiteral("1.250"));
        c.txtLungPallet->setText(QStringLiteral("999"));
    });
    EXPECT_EQ(stored("select MG03_LENGTHPALL from MG03_GOODS where MG03_CODE = 'A1'").toInt(),
              1200);

    throughCalculator(w, [](fCalcolaPezzi& c) {
        c.txtCodArt->setText(QStringLiteral("RENAMED"));
        c.txtLungPallet->setText(QStringLiteral("1000"));
        c.txtSpessPallet->setText(QStringLiteral("150"));
        c.txtLargArt->setText(QStringLiteral("250"));
        c.lblPezziPerPallet->setText(QStringLiteral("2.000"));
        c.cmdSalvaNumPezzi_Click();
    });
    auto row = bMain::cnDati->Execute("select * from MG03_GOODS where MG03_CODE = 'A1'");
    ASSERT_FALSE(row->EOF_());
    EXPECT_EQ(row->Fields("MG03_LENGTHPALL").Value().toInt(), 1000);
    EXPECT_EQ(row->Fields("MG03_SPESSPALLET").Value().toInt(), 150);
    EXPECT_EQ(row->Fields("MG03_QTAPALLET").Value().toInt(), 2000);
    EXPECT_EQ(row->Fields("MG03_WIDTH").Value().toInt(), 250);
    EXPECT_EQ(stored("select count(*) from MG03_GOODS where MG03_CODE = 'RENAMED'").toInt(), 0);
}

// An emptied pallet size is refused in the calculator, as the grid never
// leaves one without a value and the pallet loaded from the article would
// carry none; the pallet code goes back as typed, as the grid stores it.
TEST_F(ArticlesPanel, PiecesCalculatorRefusesEmptiedSizesAndKeepsTheCodeAsTyped) {
    bMain::cnDati->Execute("update MG03_GOODS set MG03_HEIGHTPALL = 1300, MG03_SPESSPALLET = 144, "
                           "MG03_LENGT = 300, MG03_WIDTH = 200, MG03_HEIGHT = 100 "
                           "where MG03_CODE = 'A1'");
    reopen();
    struct Case {
        const char* name;
        // A member pointer, so each case names the line edit it types into, and one loop serves
        // every case.
        QLineEdit* fCalcolaPezzi::*field;
        const char* typed;
        const char* column;
        const char* stored; // null: refused, the column keeps its value
    };
    const Case cases[] = {
        {"emptied pallet length", &fCalcolaPezzi::txtLungPallet, "", "MG03_LENGTHPALL", nullptr},
        {"emptied pallet width", &fCalcolaPezzi::txtLargPallet, "", "MG03_WIDTHPALL", nullptr},
        {"emptied pallet height", &fCalcolaPezzi::txtAltPallet, " ", "MG03_HEIGHTPALL", nullptr},
        {"emptied base", &fCalcolaPezzi::txtSpessPallet, "", "MG03_SPESSPALLET", nullptr},
        {"emptied article width", &fCalcolaPezzi::txtLargArt, "", "MG03_WIDTH", nullptr},
        {"code with blanks around", &fCalcolaPezzi::txtCodPallet, "  PB  ", "MG03_CODEPALL",
         "  PB  "},
        {"emptied code", &fCalcolaPezzi::txtCodPallet, "", "MG03_CODEPALL", ""},
    };
    for (const Case& c : cases) {
        const QString query =
            QStringLiteral("select %1 from MG03_GOODS where MG03_CODE = 'A1'").arg(c.column);
        const QVariant before = stored(query);
        // A1 is made current again every round, and `shown` is cleared just before the calculator
        // so that only this round's boxes are counted.
        clickCell(grid, 0, Col::Descrizione);
        shown.clear();
        bool openAfterSaving = false;
        throughCalculator(w, [&](fCalcolaPezzi& calculator) {
            (calculator.*c.field)->setText(QString::fromUtf8(c.typed));
            calculator.cmdSalvaNumPezzi->click();
            openAfterSaving = calculator.isVisible();
        });
        const QVariant after = stored(query);
        // A refused save keeps the calculator open, shows one "Impossibile salvare." box and
        // leaves the column's value unchanged and not null. An accepted save closes the calculator
        // silently and stores the code exactly as typed, blanks included. An emptied code is
        // stored as an empty string, not null.
        if (!c.stored) {
            EXPECT_TRUE(openAfterSaving) << c.name;
            ASSERT_EQ(shown.size(), 1) << c.name;
            EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Impossibile salvare.")) << c.name;
            EXPECT_FALSE(after.isNull()) << c.name;
            EXPECT_EQ(after, before) << c.name;
        } else {
            EXPECT_FALSE(openAfterSaving) << c.name;
            EXPECT_TRUE(shown.isEmpty()) << c.name << ": " << mainTexts().join(", ").toStdString();
            EXPECT_FALSE(after.isNull()) << c.name;
            EXPECT_EQ(after.toString(), QString::fromUtf8(c.stored)) << c.name;
        }
    }
}

} // namespace
