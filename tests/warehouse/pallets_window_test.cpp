// The pallets panel of the real window: its grid and its bar.
#include "warehousewindow.h"

#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "services/cfunction.h"
#include "services/keyeddictionary.h"
#include "support/outsidewrite.h"
#include "support/patience.h"
#include "support/refusedcommit.h"
#include "support/rowsread.h"
#include "warehouse/palletselection.h"
#include "warehouse/warehousecolumns.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTimer>

namespace {

namespace Col = WarehouseColumns::Pallet;

class PalletsPanel : public WarehouseWindow {
protected:
    void SetUp() override {
        WarehouseWindow::SetUp();
        sql("delete * from MG02_BOXES");
        for (int i = 1; i <= 4; ++i)
            sql(QStringLiteral(
                    "insert into MG02_BOXES (MG02_CODE, MG02_NAME, MG02_QTA, MG02_ORDER, "
                    "MG02_DESTIN_AN01, MG02_CLIENTE_AN04, MG02_VALORE) "
                    "values ('P%1', 'Pallet %1', %1, %1, 'D%1', 'C%1', 5)")
                    .arg(i));
        reopen();
        grid = w->gridPallet;
        ASSERT_EQ(grid->rowCountShown(), 4);
    }
    QVariant field(const char* name) { return w->rstBoxes->Fields(QLatin1String(name)).Value(); }
    double selectedCount() { return cFunction().GetTotPalletSelezionati(w->dicMagSel.get()); }

    DataGrid* grid = nullptr;
};

TEST_F(PalletsPanel, EmptiedCellsTakeTheirDefaults) {
    const struct {
        int column;
        const char* field;
        QVariant expected;
    } cases[] = {
        {Col::Codice, "MG02_CODE", QString("")},
        {Col::Descrizione, "MG02_NAME", QString("")},
        {Col::Lunghezza, "MG02_LENGTH", 1200},
        {Col::Larghezza, "MG02_WIDTH", 800},
        {Col::Altezza, "MG02_HEIGHT", 1300},
        {Col::Qta, "MG02_QTA", 1},
        {Col::PzPallet, "MG02_PZXPALLET", 1},
        {Col::Peso, "MG02_WEIGHT", 0},
        {Col::Ordine, "MG02_ORDER", 0},
        {Col::Valore, "MG02_VALORE", 0},
        {Col::Destinazione, "MG02_DESTIN_AN01", QString("")},
        {Col::Cliente, "MG02_CLIENTE_AN04", QVariant()},
    };
    for (const auto& c : cases) {
        typeIntoCell(grid, 1, c.column, QString());
        const QVariant value = field(c.field);
        EXPECT_EQ(value.isNull(), c.expected.isNull()) << c.field;
        EXPECT_EQ(value.toString(), c.expected.toString()) << c.field;
    }
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

TEST_F(PalletsPanel, RoutePositionKeepsOneDecimalHalvesToEven) {
    const struct {
        const char* typed;
        double stored;
    } cases[] = {{"2,35", 2.4}, {"2.35", 2.4}, {"2,25", 2.2}, {"7", 7}, {"3,14159", 3.1}};
    for (const auto& c : cases) {
        typeIntoCell(grid, 0, Col::Ordine, QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(field("MG02_ORDER").toDouble(), c.stored) << c.typed;
    }
}

TEST_F(PalletsPanel, ClearingStackableMakesThePalletUpright) {
    sql("update MG02_BOXES set MG02_ROTATION_MG00 = 0, MG02_IMPILABILE = True");
    reopen();
    clickCell(grid, 1, Col::Codice);
    clickCell(grid, 1, Col::Impilabile);
    EXPECT_FALSE(field("MG02_IMPILABILE").toBool());
    EXPECT_EQ(field("MG02_ROTATION_MG00").toInt(), 1);
    EXPECT_EQ(grid->cellText(1, Col::Rotazione), QStringLiteral("Verticale"));
    // Ticking it again changes nothing else.
    clickCell(grid, 1, Col::Impilabile);
    EXPECT_TRUE(field("MG02_IMPILABILE").toBool());
    EXPECT_EQ(field("MG02_ROTATION_MG00").toInt(), 1);
}

TEST_F(PalletsPanel, CustomerBringsItsDestinationAndLeavesTheCustomersGridAlone) {
    bMain::cnDati->Execute("delete * from AN04_CLIENTI");
    bMain::cnDati->Execute("insert into AN04_CLIENTI (AN04_CODICE, AN04_DESTIN_AN01) values "
                           "('C1', ' D1 '), ('C''2', null)");
    reopen();
    w->rstClienti->setFilter(QStringLiteral("AN04_CODICE = 'C1'"));
    typeIntoCell(grid, 0, Col::Destinazione, QStringLiteral("MANO"));
    const struct {
        const char* customer;
        const char* destination;
    } cases[] = {{"C'2", ""}, {"C1", "D1"}, {"NONE", ""}};
    for (const auto& c : cases) {
        typeIntoCell(grid, 0, Col::Cliente, QString::fromUtf8(c.customer));
        EXPECT_EQ(field("MG02_DESTIN_AN01").toString(), QString::fromUtf8(c.destination))
            << c.customer;
    }
    EXPECT_EQ(w->rstClienti->Filter(), QStringLiteral("AN04_CODICE = 'C1'"));
}

// The customer picked again from the list brings its destination back over
// one typed by hand, in both grids that carry a customer, whether the cell
// is left with Enter or a command stores the editor still open.
TEST_F(PalletsPanel, PickingTheSameCustomerAgainReplacesAHandTypedDestination) {
    bMain::cnDati->Execute("delete * from AN04_CLIENTI");
    bMain::cnDati->Execute("insert into AN04_CLIENTI (AN04_CODICE, AN04_DESTIN_AN01) values "
                           "('C1', 'D1'), ('C2', 'D2')");
    bMain::cnDati->Execute("delete * from MG03_GOODS");
    bMain::cnDati->Execute("insert into MG03_GOODS (MG03_CODE, MG03_CODEPALL, MG03_CLIENTE_AN04, "
                           "MG03_DESTPALL_AN01) values ('A1', 'PA1', 'C1', 'D1')");
    reopen();
    namespace Art = WarehouseColumns::Articolo;
    const struct {
        const char* name;
        DataGrid* grid;
        int customer;
        int destination;
        jet::Recordset* rs;
        const char* field;
    } cases[] = {
        {"pallets", w->gridPallet, Col::Cliente, Col::Destinazione, w->rstBoxes.get(),
         "MG02_DESTIN_AN01"},
        {"articles", w->gridArticoli, Art::Cliente, Art::Destinazione, w->rstArticoli.get(),
         "MG03_DESTPALL_AN01"},
    };
    for (const bool byCommand : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byCommand ? ", a command" : ", Enter"));
            typeIntoCell(c.grid, 0, c.destination, QStringLiteral("MANO"));
            ASSERT_EQ(c.rs->Fields(QLatin1String(c.field)).Value().toString(),
                      QStringLiteral("MANO"));
            pickFromList(c.grid, 0, c.customer, QStringLiteral("C1"));
            if (byCommand)
                EXPECT_TRUE(w->AggiornaTuttiRecordset());
            else
                confirmList(c.grid);
            EXPECT_EQ(c.rs->Fields(QLatin1String(c.field)).Value().toString(),
                      QStringLiteral("D1"));
            EXPECT_EQ(c.grid->cellText(0, c.destination), QStringLiteral("D1"));
        }
    }
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

TEST_F(PalletsPanel, RefusedInputLeavesTheRowAsItWas) {
    sql("update MG02_BOXES set MG02_LENGTH = 1000");
    reopen();
    const struct {
        const char* name;
        int column;
        QString typed;
        const char* notice;
    } cases[] = {
        {"negative size", Col::Lunghezza, "-5", "Valore non valido"},
        {"text in a number", Col::Lunghezza, "lungo", "Dati mancanti o non corretti"},
        {"two decimal points", Col::Lunghezza, "1,200.5", "Dati mancanti o non corretti"},
        {"10,000-character name", Col::Descrizione, QString(10000, 'x'),
         "Dati mancanti o non corretti"},
    };
    for (const auto& c : cases) {
        shown.clear();
        typeIntoCell(grid, 0, c.column, c.typed);
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_EQ(shown[0].mainInstruction.toStdString(), c.notice) << c.name;
        storeRow(grid, 1);
        EXPECT_EQ(stored("select MG02_LENGTH from MG02_BOXES where MG02_CODE = 'P1'").toInt(), 1000)
            << c.name;
        EXPECT_EQ(stored("select MG02_NAME from MG02_BOXES where MG02_CODE = 'P1'").toString(),
                  QStringLiteral("Pallet 1"))
            << c.name;
    }
}

TEST_F(PalletsPanel, DuplicateCodeInAnyCaseIsRefusedOnce) {
    typeIntoCell(grid, 0, Col::Codice, QStringLiteral("p2"));
    shown.clear();
    storeRow(grid, 2);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Modificare il codice."));
    EXPECT_EQ(stored("select count(*) from MG02_BOXES where MG02_CODE = 'P1'").toInt(), 1);
}

TEST_F(PalletsPanel, SelectionToggleFollowsTheStoredFlag) {
    const bool expected[] = {true, false, true};
    clickCell(grid, 2, Col::Codice);
    for (bool flag : expected) {
        clickCell(grid, 2, Col::Disp);
        EXPECT_EQ(selectedCount(), flag ? 1.0 : 0.0);
        EXPECT_EQ(grid->cellValue(2, Col::Disp).toBool(), flag);
    }
    EXPECT_EQ(w->dicMagId->Count(), 1);
}

TEST_F(PalletsPanel, SelectAndDeselectAllShowTheStoredFlagOnTheClickedRow) {
    const struct {
        const char* name;
        int clicks;
        const char* button;
        bool selected;
    } cases[] = {
        {"ticked, then all deselected", 1, "cmdDeselAll", false},
        {"ticked and unticked, then all selected", 2, "cmdSelAll", true},
    };
    for (const auto& c : cases) {
        w->navMagazzino_DeselezionaTutti();
        clickCell(grid, 0, Col::Codice);
        for (int i = 0; i < c.clicks; ++i)
            clickCell(grid, 0, Col::Disp);
        clickBar(w->navMagazzino, c.button);
        EXPECT_EQ(grid->cellValue(0, Col::Disp).toBool(), c.selected) << c.name;
        EXPECT_EQ(grid->cellText(0, Col::Disp), c.selected ? "-1" : "0") << c.name;
        // The next click flips the stored flag, and the box shows the flip.
        clickCell(grid, 0, Col::Disp);
        const bool flipped = !c.selected;
        EXPECT_EQ(PalletSelection::isSelected(w->dicMagSel.get(),
                                              PalletSelection::keyOf(grid->bookmark())),
                  flipped)
            << c.name;
        EXPECT_EQ(grid->cellValue(0, Col::Disp).toBool(), flipped) << c.name;
    }
}

TEST_F(PalletsPanel, WeightIsKeptInWholeKilograms) {
    const struct {
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {
        {"12,4", 12, "12"},
        {"12,5", 12, "12"},
        {"13,5", 14, "14"},
        {"13.6", 14, "14"},
        {"750", 750, "750"},
        {"0,5000000001", 1, "1"},
        {"1000000001", 1000000001, "1000000001"},
        {"2147483647,4", 2147483647, "2147483647"},
    };
    for (const auto& c : cases) {
        typeIntoCell(grid, 0, Col::Peso, QString::fromLatin1(c.typed));
        storeRow(grid, 1);
        EXPECT_EQ(stored("select MG02_WEIGHT from MG02_BOXES where MG02_CODE = 'P1'").toDouble(),
                  c.stored)
            << c.typed;
        EXPECT_EQ(grid->cellText(0, Col::Peso).toStdString(), c.shown) << c.typed;
    }
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(", ").toStdString();

    // A weight with decimals written by a statement reads in whole
    // kilograms, as in every whole-number column.
    sql("update MG02_BOXES set MG02_WEIGHT = 12.5 where MG02_CODE = 'P2'");
    reopen();
    EXPECT_EQ(grid->cellText(1, Col::Peso).toStdString(), "12");
}

// Weights are whole kilograms in every grid and in the pallet an article
// loads into the warehouse; a number that a size, quantity or weight column
// cannot hold is refused with a notice naming the column, the value and why,
// and the cell keeps what it held.
TEST_F(WarehouseWindow, WeightsAreWholeKilogramsAndARefusedNumberIsNamed) {
    sql("delete * from MG01_CONTAINERS");
    sql("insert into MG01_CONTAINERS (MG01_NAME, MG01_MAXWEIGHT) values ('Box 1', 900), "
        "('Box 2', 900)");
    sql("delete * from MG02_BOXES");
    sql("insert into MG02_BOXES (MG02_CODE, MG02_WEIGHT) values ('P1', 900), ('P2', 900)");
    bMain::cnDati->Execute("delete * from MG03_GOODS");
    bMain::cnDati->Execute("insert into MG03_GOODS (MG03_CODE, MG03_CODEPALL, MG03_WEIGHTPALL) "
                           "values ('A1', 'PA1', 900), ('A2', 'PA2', 900)");
    reopen();
    const QString tooLarge(40, u'1');
    const struct {
        const char* name;
        DataGrid* fMain::*grid;
        int column;
        const char* query;
        QString typed;
        int stored;
        const char* refusal; // empty: taken
    } cases[] = {
        {"container weight with decimals", &fMain::gridCamion, WarehouseColumns::Camion::MaxPeso,
         "select MG01_MAXWEIGHT from MG01_CONTAINERS where MG01_NAME = 'Box 1'", "12,5", 12, ""},
        {"pallet weight with decimals", &fMain::gridPallet, Col::Peso,
         "select MG02_WEIGHT from MG02_BOXES where MG02_CODE = 'P1'", "13,5", 14, ""},
        {"article's pallet weight with decimals", &fMain::gridArticoli,
         WarehouseColumns::Articolo::PesoPallet,
         "select MG03_WEIGHTPALL from MG03_GOODS where MG03_CODE = 'A1'", "12,5", 12, ""},
        {"40 digits as a container weight", &fMain::gridCamion, WarehouseColumns::Camion::MaxPeso,
         "select MG01_MAXWEIGHT from MG01_CONTAINERS where MG01_NAME = 'Box 1'", tooLarge, 12,
         "Colonna \"Max peso (kg)\": il valore \"1111111111111111111111111111111111111111\" non "
         "è stato salvato. Misure, quantità e pesi non possono superare 2.147.483.647."},
        {"40 digits as a pallet weight", &fMain::gridPallet, Col::Peso,
         "select MG02_WEIGHT from MG02_BOXES where MG02_CODE = 'P1'", tooLarge, 14,
         "Colonna \"Peso (kg)\": il valore \"1111111111111111111111111111111111111111\" non è "
         "stato salvato. Misure, quantità e pesi non possono superare 2.147.483.647."},
        {"40 digits as a length", &fMain::gridPallet, Col::Lunghezza,
         "select MG02_LENGTH from MG02_BOXES where MG02_CODE = 'P1'", tooLarge, 1200,
         "Colonna \"Lunghezza (mm)\": il valore \"1111111111111111111111111111111111111111\" "
         "non è stato salvato. Misure, quantità e pesi non possono superare 2.147.483.647."},
        {"negative container weight", &fMain::gridCamion, WarehouseColumns::Camion::MaxPeso,
         "select MG01_MAXWEIGHT from MG01_CONTAINERS where MG01_NAME = 'Box 1'", "-5", 12,
         "Colonna \"Max peso (kg)\": il valore \"-5\" non è stato salvato. Misure, quantità e "
         "pesi non possono essere negativi."},
    };
    for (const auto& c : cases) {
        shown.clear();
        DataGrid* grid = w->*(c.grid);
        typeIntoCell(grid, 0, c.column, c.typed);
        storeRow(grid, 1);
        EXPECT_EQ(stored(QString::fromUtf8(c.query)), c.stored) << c.name;
        EXPECT_EQ(grid->cellText(0, c.column), QString::number(c.stored)) << c.name;
        if (*c.refusal) {
            ASSERT_EQ(shown.size(), 1) << c.name;
            EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Valore non valido")) << c.name;
            EXPECT_EQ(shown[0].content, QString::fromUtf8(c.refusal)) << c.name;
        } else {
            EXPECT_TRUE(shown.isEmpty()) << c.name << ": " << mainTexts().join(", ").toStdString();
        }
    }

    // The article's pallet goes into the warehouse with the article's whole
    // kilograms.
    clickCell(w->gridArticoli, 0, WarehouseColumns::Articolo::Codice);
    w->navArticoli_CaricaMagazzino();
    EXPECT_EQ(stored("select MG02_WEIGHT from MG02_BOXES where MG02_CODE = 'PA1'"), 12);
}

TEST_F(PalletsPanel, NumbersAreReadAsThePlannerWritesThem) {
    const struct {
        const char* name;
        int column;
        const char* field;
        const char* typed;
        double stored;
    } cases[] = {
        {"thousands in a length", Col::Lunghezza, "MG02_LENGTH", "1.200", 1200},
        {"thousands in a weight", Col::Peso, "MG02_WEIGHT", "1.200", 1200},
        {"grouped weight with decimals", Col::Peso, "MG02_WEIGHT", "1.234,6", 1235},
        {"grouped value with decimals", Col::Valore, "MG02_VALORE", "1.234,5678", 1234.5678},
        {"a point that groups nothing", Col::Ordine, "MG02_ORDER", "1.5", 1.5},
    };
    for (const auto& c : cases) {
        typeIntoCell(grid, 0, c.column, QString::fromLatin1(c.typed));
        storeRow(grid, 1);
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("select %1 from MG02_BOXES where MG02_CODE = 'P1'")
                                    .arg(QLatin1String(c.field)))
                             .toDouble(),
                         c.stored)
            << c.name;
    }
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

// Only "*" stands for other characters in a filter text; every other
// character the planner types is looked for as it is.
TEST_F(PalletsPanel, FilterTextsFindWhatIsTypedWithStarAsTheOnlyWildcard) {
    sql("update MG02_BOXES set MG02_CODE = case MG02_CODE when 'P1' then '_P1' when 'P2' then "
        "'XP1' when 'P3' then 'P?2 [X]' else 'PX2 #' end");
    reopen();
    const struct {
        const char* typed;
        const char* codes; // the rows shown, joined by "|"
    } cases[] = {
        {"_P1", "_P1"},   {"P?2", "P?2 [X]"}, {"[X]", "P?2 [X]"},       {"#", "PX2 #"},
        {"2 #", "PX2 #"}, {"*P1", "_P1|XP1"}, {"P*2", "P?2 [X]|PX2 #"}, {"_X", ""},
    };
    for (const auto& c : cases) {
        w->navMagazzino_NoFilter();
        typeIntoFilter(grid, Col::Codice, QString::fromLatin1(c.typed));
        QStringList codes;
        for (int row = 0; row < grid->rowCountShown(); ++row)
            codes << grid->cellText(row, Col::Codice);
        EXPECT_EQ(codes.join(u'|').toStdString(), c.codes) << c.typed;
    }
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

TEST_F(PalletsPanel, SelectAllUnderAFilterThenDeletesDropTheirEntries) {
    typeIntoFilter(grid, Col::Codice, QStringLiteral("P"));
    typeIntoFilter(grid, Col::Qta, QStringLiteral("3"));
    ASSERT_EQ(grid->rowCountShown(), 1);
    w->navMagazzino_SelezionaTutti();
    EXPECT_FALSE(w->bSelezioneInCorso);
    EXPECT_EQ(selectedCount(), 1.0);
    w->navMagazzino_NoFilter();
    EXPECT_EQ(grid->rowCountShown(), 4);
    w->navMagazzino_SelezionaTutti();
    EXPECT_EQ(selectedCount(), 4.0);

    // One deleted through the bar, the rest through delete-all: nothing
    // stays selected, so an optimisation would say no pallet is selected.
    answer = TaskDialog::YesButton;
    clickCell(grid, 0, Col::Codice);
    w->navMagazzino_Elimina();
    EXPECT_EQ(selectedCount(), 3.0);
    w->navMagazzino_EliminaTutti();
    EXPECT_EQ(stored("select count(*) from MG02_BOXES").toInt(), 0);
    EXPECT_EQ(selectedCount(), 0.0);
}

// "Elimina tutti" deletes while the window answers, held as during any file
// work; afterwards the grid shows no pallet, nothing stays selected, and
// the window takes clicks again.
TEST_F(PalletsPanel, DeleteAllRunsWhileTheWindowAnswersHeld) {
    w->navMagazzino_SelezionaTutti();
    ASSERT_EQ(selectedCount(), 4.0);
    answer = TaskDialog::YesButton;
    bool answered = false;
    bool held = false;
    QMetaObject::invokeMethod(
        w,
        [&] {
            answered = true;
            held = !grid->isEnabled() && !w->navMagazzino->isEnabled();
        },
        Qt::QueuedConnection);
    w->navMagazzino_EliminaTutti();
    EXPECT_TRUE(answered) << "the window answered while the pallets were deleted";
    EXPECT_TRUE(held);
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_TRUE(w->navMagazzino->isEnabled());
    EXPECT_EQ(stored("select count(*) from MG02_BOXES").toInt(), 0);
    EXPECT_EQ(grid->rowCountShown(), 0);
    EXPECT_EQ(w->rstBoxes->RecordCount(), 0);
    EXPECT_EQ(selectedCount(), 0.0);
    ASSERT_EQ(shown.size(), 1) << mainTexts().join(", ").toStdString();
    EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Eliminazione Pallet."));
}

// Another workstation deletes a pallet the filter shows and changes
// another. "Sel. tutti" and "Desel. tutti" read the table again before they
// tick, apart from the window's thread while the window answers, held under
// the wait pointer: the deleted pallet leaves the grid and is never
// selected, the changed one shows its change. While nobody else has
// written, they read nothing and only show the ticks anew.
TEST_F(PalletsPanel, SelectAndDeselectAllShowThePalletsAnotherWorkstationLeft) {
    const struct {
        const char* name;
        const char* button;
        double selected;
    } cases[] = {
        {"select all", "cmdSelAll", 1.0},
        {"deselect all", "cmdDeselAll", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("delete * from MG02_BOXES");
        sql("insert into MG02_BOXES (MG02_CODE, MG02_NAME, MG02_QTA) values ('P1', 'alfa', 1), "
            "('P2', 'beta', 1), ('P3', 'beta', 1), ('P4', 'gamma', 1)");
        reopen();
        typeIntoFilter(grid, Col::Descrizione, QStringLiteral("beta"));
        ASSERT_EQ(grid->rowCountShown(), 2);
        const QVariant p2 = stored("select MG02_ID from MG02_BOXES where MG02_CODE = 'P2'");

        QSignalSpy reads(grid->model(), &QAbstractItemModel::modelReset);
        clickBar(w->navMagazzino, c.button);
        EXPECT_EQ(reads.count(), 0) << "nobody else wrote: nothing is read again";

        writeFromOutside(bMain::sDbLocale, "UPDATE MG02_BOXES SET MG02_QTA = 7 WHERE "
                                           "MG02_CODE = 'P2'; DELETE FROM MG02_BOXES WHERE "
                                           "MG02_CODE = 'P3'");
        bool answered = false;
        bool held = false;
        bool waitPointer = false;
        QMetaObject::invokeMethod(
            w,
            [&] {
                answered = true;
                held = !grid->isEnabled() && !w->navMagazzino->isEnabled();
                const QCursor* pointer = QGuiApplication::overrideCursor();
                waitPointer = pointer && pointer->shape() == Qt::WaitCursor;
            },
            Qt::QueuedConnection);
        RowsRead rowsRead(*w->ConnectionOf(w->rstBoxes.get()));
        clickBar(w->navMagazzino, c.button);
        EXPECT_TRUE(answered) << "the window answered while the pallets were read again";
        EXPECT_TRUE(held);
        EXPECT_TRUE(waitPointer);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer given back";
        EXPECT_LE(rowsRead.count, 1) << "no pallet read again on the window's connection";

        EXPECT_EQ(grid->rowCountShown(), 1);
        EXPECT_EQ(grid->cellText(0, Col::Codice), QStringLiteral("P2"));
        EXPECT_EQ(grid->cellText(0, Col::Qta), QStringLiteral("7"));
        EXPECT_EQ(selectedCount(), c.selected);
        EXPECT_EQ(grid->cellValue(0, Col::Disp).toBool(), c.selected > 0);
        const QString filter = cFunction().GetFiltroBoxesSel(w->dicMagId.get(), w->dicMagSel.get());
        EXPECT_EQ(filter, c.selected > 0 ? QStringLiteral(" (MG02_ID = ") + p2.toString() + u')'
                                         : QStringLiteral(" (MG02_ID = -1)"));
        rowsRead.count = 0;
        w->rstBoxes->Resync(jet::adAffectAll, jet::adResyncAllValues);
        EXPECT_EQ(rowsRead.count, 0) << "the rows held are the file's";
    }
}

// "Zero" writes every pallet's quantity beside the window, which answers
// meanwhile, held; the grid then shows 0 for every pallet without reading
// the pallets on the window's connection. A change another workstation made
// before it shows too, every pallet read again apart from the window. While
// another workstation writes the file, the refusal is told in the planner's
// words and nothing changes. Either way the grid's rows are the file's, and
// a re-read finds nothing to read.
TEST_F(PalletsPanel, ZeroWritesBesideTheWindowAndTheGridShowsWhatTheFileHolds) {
    const struct {
        const char* name;
        const char* before; // by another workstation
        bool busy;          // another workstation writes the file meanwhile
        const char* shown;  // the grid's rows, "code:description:quantity"
    } cases[] = {
        {"nobody else wrote", nullptr, false,
         "P1:Pallet 1:0,P2:Pallet 2:0,P3:Pallet 3:0,P4:Pallet 4:0"},
        {"a pallet renamed and one deleted elsewhere",
         "UPDATE MG02_BOXES SET MG02_NAME = 'altro' WHERE MG02_CODE = 'P2'; "
         "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P3'",
         false, "P1:Pallet 1:0,P2:altro:0,P4:Pallet 4:0"},
        {"the file written elsewhere meanwhile", nullptr, true,
         "P1:Pallet 1:1,P2:Pallet 2:2,P3:Pallet 3:3,P4:Pallet 4:4"},
    };
    const auto gridRows = [&] {
        QStringList rows;
        for (int row = 0; row < grid->rowCountShown(); ++row)
            rows << grid->cellText(row, Col::Codice) + u':' +
                        grid->cellText(row, Col::Descrizione) + u':' +
                        grid->cellText(row, Col::Qta);
        return rows.join(u',');
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("delete * from MG02_BOXES");
        for (int i = 1; i <= 4; ++i)
            sql(QStringLiteral("insert into MG02_BOXES (MG02_CODE, MG02_NAME, MG02_QTA) values "
                               "('P%1', 'Pallet %1', %1)")
                    .arg(i));
        reopen();
        if (c.before)
            writeFromOutside(bMain::sDbLocale, c.before);
        bool answered = false;
        bool held = false;
        QMetaObject::invokeMethod(
            w,
            [&] {
                answered = true;
                held = !grid->isEnabled() && !w->navMagazzino->isEnabled();
            },
            Qt::QueuedConnection);
        shown.clear();
        RowsRead reads(*w->ConnectionOf(w->rstBoxes.get()));

        if (c.busy)
            whileWrittenFromOutside(bMain::sDbLocale,
                                    [&] { clickBar(w->navMagazzino, "cmdZero"); });
        else
            clickBar(w->navMagazzino, "cmdZero");

        EXPECT_TRUE(answered) << "the window answered while the quantities were written";
        EXPECT_TRUE(held);
        EXPECT_LE(reads.count, 1) << "no pallet read again on the window's connection";
        EXPECT_EQ(gridRows(), QLatin1String(c.shown));
        EXPECT_EQ(stored("select count(*) from MG02_BOXES where MG02_QTA = 0").toInt(),
                  c.busy ? 0 : grid->rowCountShown());
        if (c.busy) {
            ASSERT_EQ(shown.size(), 1) << mainTexts().join(", ").toStdString();
            EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Quantità non azzerate."));
            EXPECT_TRUE(shown[0].content.contains(QStringLiteral("è aperto in un altro programma")))
                << shown[0].content.toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(", ").toStdString();
        }
        reads.count = 0;
        w->rstBoxes->Resync(jet::adAffectAll, jet::adResyncAllValues);
        EXPECT_EQ(reads.count, 0) << "the rows held are the file's";
        EXPECT_EQ(gridRows(), QLatin1String(c.shown));
        QCoreApplication::processEvents();
    }
}

// Another workstation deletes the pallet the grid stands on, the last one.
// A command that reads the table again leaves the grid on the row before
// it: Ctrl+End goes to the last row, and "Elimina" asks about that row.
TEST_F(PalletsPanel, ACurrentPalletDeletedElsewhereLeavesTheGridOnARow) {
    clickCell(grid, 3, Col::Codice);
    ASSERT_EQ(field("MG02_CODE").toString(), QStringLiteral("P4"));
    writeFromOutside(bMain::sDbLocale, "DELETE FROM MG02_BOXES WHERE MG02_CODE = 'P4'");
    w->navMagazzino_AzzeraQuantita();
    ASSERT_EQ(grid->rowCountShown(), 3);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(field("MG02_CODE").toString(), QStringLiteral("P3"));

    clickCell(grid, 1, Col::Codice);
    press(grid, Qt::Key_Home);
    QTest::keyClick(grid->view(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(field("MG02_CODE").toString(), QStringLiteral("P3"));

    answer = TaskDialog::YesButton;
    shown.clear();
    w->navMagazzino_Elimina();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Eliminazione Pallet."));
    EXPECT_EQ(stored("select count(*) from MG02_BOXES").toInt(), 2);
    EXPECT_EQ(stored("select count(*) from MG02_BOXES where MG02_CODE = 'P3'").toInt(), 0);
}

TEST_F(PalletsPanel, DeletesAskAndOnlyYesDeletes) {
    const struct {
        const char* name;
        int answer;
        void (fMain::*command)();
        int remaining;
    } cases[] = {
        {"one, No", TaskDialog::NoButton, &fMain::navMagazzino_Elimina, 4},
        {"all, No", TaskDialog::NoButton, &fMain::navMagazzino_EliminaTutti, 4},
        {"one, Yes", TaskDialog::YesButton, &fMain::navMagazzino_Elimina, 3},
        {"all, Yes", TaskDialog::YesButton, &fMain::navMagazzino_EliminaTutti, 0},
        {"one on an empty table asks nothing", TaskDialog::YesButton, &fMain::navMagazzino_Elimina,
         0},
    };
    for (const auto& c : cases) {
        answer = c.answer;
        shown.clear();
        (w->*(c.command))();
        EXPECT_EQ(stored("select count(*) from MG02_BOXES").toInt(), c.remaining) << c.name;
        if (c.remaining == 0 && c.command == &fMain::navMagazzino_Elimina) {
            EXPECT_TRUE(shown.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(shown.size(), 1) << c.name;
            EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Eliminazione Pallet.")) << c.name;
            EXPECT_EQ(shown[0].commonButtons, TaskDialog::YesButton + TaskDialog::NoButton);
            EXPECT_TRUE(shown[0].content.endsWith(QStringLiteral("\r\n\r\nContinuare?")));
        }
    }
}

TEST_F(PalletsPanel, BarCommandsActOnTheDatabaseTheGridShows) {
    // A shared database is attached and the choice moves to it after the
    // grid was opened: the commands still act on the rows the planner sees.
    const QString shared = path("Condiviso.mdb");
    ASSERT_TRUE(QFile::copy(bMain::sDbLocale, shared));
    auto cnShared = std::make_shared<jet::Connection>(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + shared + ';');
    bMain::cnDati = cnShared;
    bMain::nDatabasePallet = 2;
    w->navMagazzino_AzzeraQuantita();
    EXPECT_EQ(stored("select sum(MG02_QTA) from MG02_BOXES").toInt(), 0);
    EXPECT_EQ(field("MG02_QTA").toInt(), 0);
    w->stBar->pane(5)->setText(QStringLiteral("Percorso calcolato"));
    w->navMagazzino_AzzeraOrdinamento();
    EXPECT_EQ(stored("select sum(MG02_ORDER) from MG02_BOXES").toInt(), 0);
    EXPECT_EQ(w->stBar->pane(5)->text(), QStringLiteral("Nessun percorso"));
    w->navMagazzino_Aggiungi();
    EXPECT_EQ(stored("select count(*) from MG02_BOXES").toInt(), 5);
    EXPECT_TRUE(field("MG02_CODE").toString().startsWith(QStringLiteral("_PALLET")));
    EXPECT_EQ(field("MG02_COLOR").toInt(), w->ColorCurrVal);
    EXPECT_FALSE(field("MG02_ID").isNull());
    auto untouched =
        cnShared->Execute("select count(*), sum(MG02_QTA), sum(MG02_ORDER) from MG02_BOXES");
    EXPECT_EQ(untouched->Fields(0).Value().toInt(), 4);
    EXPECT_EQ(untouched->Fields(1).Value().toInt(), 10);
    EXPECT_EQ(untouched->Fields(2).Value().toInt(), 10);
}

TEST_F(PalletsPanel, RefusedCellWhileTypingRowsKeepsTheWindowAndTheRows) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, kPatienceMs));
    // Like a message box, the answer runs the window's events until it is
    // given; it notes whether the refused text was still being stored.
    const QString refused = QStringLiteral("Merce Rossi");
    DataGrid* current = nullptr;
    int shownWhileStoring = 0;
    answers.reset();
    answers = std::make_unique<ScopedTaskDialogAnswerer>([&](const TaskDialog::Message& m) {
        shown.append(m);
        for (const QLineEdit* editor : current->view()->viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible() && editor->text() == refused)
                ++shownWhileStoring;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        return answer;
    });
    const struct {
        const char* name;
        QWidget* panel;
        DataGrid* grid;
        QWidget* bar;
        int textColumn;
        int numberColumn;
        const char* table;
    } cases[] = {
        {"pallets", w->picPallet, w->gridPallet, w->navMagazzino, Col::Descrizione, Col::Lunghezza,
         "MG02_BOXES"},
        {"containers", w->picCamion, w->gridCamion, w->navContainer, WarehouseColumns::Camion::Nome,
         WarehouseColumns::Camion::Lunghezza, "MG01_CONTAINERS"},
        {"articles", w->picArticoli, w->gridArticoli, w->navArticoli,
         WarehouseColumns::Articolo::Descrizione, WarehouseColumns::Articolo::Lung, "MG03_GOODS"},
    };
    for (const auto& c : cases) {
        // Only the panel on view takes clicks and keys.
        w->BringToFront(c.panel);
        current = c.grid;
        shown.clear();
        shownWhileStoring = 0;
        const long before = c.grid->dataSource()->RecordCount();
        for (const char* code : {"M-100", "M-200"}) {
            clickBar(c.bar, "cmdAdd");
            const int row = c.grid->row();
            clickCell(c.grid, row, c.textColumn);
            type(c.grid, QString::fromLatin1(code));
            press(c.grid, Qt::Key_Tab);
            // Refused when the planner leaves the cell with Tab, and with
            // Enter, which stores the cell a moment later.
            type(c.grid, refused);
            press(c.grid, Qt::Key_Tab);
            type(c.grid, QStringLiteral("1200"));
            press(c.grid, Qt::Key_Tab);
            press(c.grid, Qt::Key_Escape);
            clickCell(c.grid, row, c.numberColumn);
            type(c.grid, refused);
            press(c.grid, Qt::Key_Enter);
            press(c.grid, Qt::Key_Escape);
        }
        clickCell(c.grid, 0, c.textColumn);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.size(), 4) << c.name << ": " << mainTexts().join(", ").toStdString();
        EXPECT_EQ(shownWhileStoring, 0) << c.name;
        EXPECT_EQ(c.grid->dataSource()->RecordCount(), before + 2) << c.name;
        EXPECT_EQ(stored(QStringLiteral("select count(*) from ") + QLatin1String(c.table) +
                         QStringLiteral(" where ") + c.grid->column(c.textColumn)->dataField() +
                         QStringLiteral(" in ('M-100', 'M-200')"))
                      .toInt(),
                  2)
            << c.name;
    }
}

// A table that has handed out its largest identifier takes no new row: the
// add says so in one notice naming the table and the file, not that the
// disk is full, and no row is added.
TEST_F(PalletsPanel, AnAddPastTheLargestIdentifierSaysSoAndAddsNothing) {
    const struct {
        const char* table;
        void (fMain::*add)();
        const char* what;
    } cases[] = {
        {"MG02_BOXES", &fMain::navMagazzino_Aggiungi, "il pallet"},
        {"MG01_CONTAINERS", &fMain::navContainer_Aggiungi, "il container"},
    };
    for (const auto& c : cases) {
        const QString table = QLatin1String(c.table);
        sql(QStringLiteral("update sqlite_sequence set seq = 9223372036854775807 where name = '") +
            table + u'\'');
        const int before = stored(QStringLiteral("select count(*) from ") + table).toInt();
        shown.clear();
        (w->*(c.add))();
        ASSERT_EQ(shown.size(), 1) << c.table << ": " << mainTexts().join(", ").toStdString();
        EXPECT_EQ(shown[0].mainInstruction,
                  QStringLiteral("Impossibile aggiungere ") + QLatin1String(c.what));
        for (const QString& words : QStringList{table, u'"' + bMain::sDbLocale + u'"',
                                                QStringLiteral("9223372036854775807")})
            EXPECT_TRUE(shown[0].content.contains(words)) << shown[0].content.toStdString();
        EXPECT_FALSE(shown[0].content.contains(QStringLiteral("pieno")))
            << shown[0].content.toStdString();
        EXPECT_EQ(stored(QStringLiteral("select count(*) from ") + table).toInt(), before);
    }
    EXPECT_EQ(grid->rowCountShown(), 4);
}

// A pallet cell edit discards the computed route. When the work file
// refuses it (another program holds it past the layer's wait, or its disk is
// full), one box in the planner's words says that the route stays and why,
// naming the file; the legs and the route pane stay as they were, and the
// edit itself is stored as ever.
class RefusedRouteReset : public PalletsPanel,
                          public ::testing::WithParamInterface<RefusedCommit::Cause> {
protected:
    RefusedCommit refused; // watches the connections start-up opens
};

TEST_P(RefusedRouteReset, ACellEditSaysSoInOneBoxAndKeepsTheEdit) {
    bMain::cnTemp->Execute(QStringLiteral(
        "INSERT INTO MG08_TMPROUTE (MG08_N, MG08_DA, MG08_A, MG08_KM_TER, MG08_KM_AIR) "
        "VALUES (1, 'SEDE', 'D1', 12.5, 10)"));
    w->stBar->pane(5)->setText(QStringLiteral("Percorso recuperato"));
    const QString temp = bMain::cnTemp->DataSource();
    if (GetParam() == RefusedCommit::DiskFull)
        refused.fillUp(temp);
    else
        refused.arm(temp, RefusedCommit::FileInUse);

    typeIntoCell(grid, 0, Col::Qta, QStringLiteral("7"));
    storeRow(grid, 1);
    refused.clear();

    ASSERT_EQ(shown.size(), 1) << mainTexts().join(", ").toStdString();
    EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Percorso non azzerato."));
    for (const QString& words :
         QStringList{u'"' + temp + u'"', GetParam() == RefusedCommit::FileInUse
                                             ? QStringLiteral("è aperto in un altro programma")
                                             : QStringLiteral("è pieno")})
        EXPECT_TRUE(shown[0].content.contains(words)) << shown[0].content.toStdString();
    auto legs = bMain::cnTemp->Execute(QStringLiteral("SELECT COUNT(*) FROM MG08_TMPROUTE"));
    EXPECT_EQ(legs->Fields(0).Value().toInt(), 1);
    EXPECT_EQ(w->stBar->pane(5)->text(), QStringLiteral("Percorso recuperato"));
    EXPECT_EQ(stored("select MG02_QTA from MG02_BOXES where MG02_CODE = 'P1'").toInt(), 7);
}

INSTANTIATE_TEST_SUITE_P(Causes, RefusedRouteReset,
                         ::testing::Values(RefusedCommit::FileInUse, RefusedCommit::DiskFull),
                         ::testing::PrintToStringParamName());

} // namespace
