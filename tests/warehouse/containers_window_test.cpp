// The containers panel of the real window: its grid, its bar and the
// container dialog opened from the "Info" column.
#include "warehousewindow.h"

#include "support/patience.h"
#include "warehouse/fcontainer.h"
#include "warehouse/warehousecolumns.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

namespace Col = WarehouseColumns::Camion;

// Each test starts from the real window, with the containers table reset to two known rows. The
// tests then drive that window through the grid, the filter bar, the bar commands and the Info
// dialog.
class ContainersPanel : public WarehouseWindow {
protected:
    void SetUp() override {
        WarehouseWindow::SetUp();
        // All rows are deleted first, so every test sees exactly these two: Box 20 (quantity 2,
        // unavailable, cost 1250.5, km 600) and Box 40 (available, no km limit). The tests address
        // Box 20 as row 0 and Box 40 as row 1.
        sql("delete * from MG01_CONTAINERS");
        sql("insert into MG01_CONTAINERS (MG01_NAME, MG01_LENGTH, MG01_WIDTH, MG01_HIEGHT, "
            "MG01_QTA, MG01_MAXWEIGHT, MG01_LATOCARICO, MG01_LATOINIZIO, MG01_COSTO, "
            "MG01_KMTARIFFA, MG01_DISPONIBILE) values ('Box 20', 5900, 2350, 2390, 2, 21000, 1, 0, "
            "1250.5, 600, False), ('Box 40', 12000, 2350, 2390, 1, 26000, 1, 1, 2000, null, True)");
        // The rows were written by statement, so the window is reopened to read them. The
        // assertion stops the test if the grid does not show both.
        reopen();
        grid = w->gridCamion;
        ASSERT_EQ(grid->rowCountShown(), 2);
    }
    void TearDown() override {
        // The dialog reached through fContainer::Instance() is released before the base fixture
        // tears the window down.
        fContainer::Release();
        WarehouseWindow::TearDown();
    }
    QVariant field(const char* name) {
        // Reads the window's containers recordset on the row it is positioned on. stored() reads
        // what the table itself holds, so comparing the two shows whether only one side changed.
        return w->rstContainers->Fields(QLatin1String(name)).Value();
    }
    // Opens the dialog from the "Info" column of the first row; `inDialog`
    // runs while it is shown.
    void openInfo(const std::function<void(fContainer&)>& inDialog) {
        // Selecting a cell of row 0 first makes Box 20 the row that the Info button works on.
        clickCell(grid, 0, Col::Nome);
        // The zero-delay timer queues the callback so it runs once events are processed while the
        // click below is showing the dialog. The callback captures this call's arguments by
        // reference.
        QTimer::singleShot(0, [&] {
            fContainer* d = fContainer::Instance();
            // If the dialog is not visible within kPatienceMs, inDialog is skipped and its
            // expectations never run.
            if (!QTest::qWaitFor([&] { return d->isVisible(); }, kPatienceMs))
                return;
            inDialog(*d);
            // If inDialog left the dialog open, rejecting it closes it without saving. This
            // happens when nothing was saved, or when a save was refused.
            if (d->isVisible())
                d->reject();
        });
        w->gridCamion_ButtonClick(Col::Info);
    }

    DataGrid* grid = nullptr;
};

// Each case empties one cell of Box 40 and checks both the recordset value and the shown text.
// Blank numbers become 0, quantity becomes 1, the loading side becomes 1 shown as "Lunghezza", the
// start side becomes 0 shown as "Sinistra", cost shows "0,00", and the km limit gets no value.
TEST_F(ContainersPanel, EmptiedCellsTakeTheirDefaultsAndSidesShowAsWords) {
    const struct {
        int column;
        const char* field;
        QVariant expected;
        const char* shown;
    } cases[] = {
        {Col::Nome, "MG01_NAME", QString(""), ""},
        {Col::Lunghezza, "MG01_LENGTH", 0, "0"},
        {Col::Qta, "MG01_QTA", 1, "1"},
        {Col::MaxPeso, "MG01_MAXWEIGHT", 0, "0"},
        {Col::LatoCarico, "MG01_LATOCARICO", 1, "Lunghezza"},
        {Col::LatoInizio, "MG01_LATOINIZIO", 0, "Sinistra"},
        {Col::Costo, "MG01_COSTO", 0, "0,00"},
        {Col::KmTariffa, "MG01_KMTARIFFA", QVariant(), ""},
    };
    for (const auto& c : cases) {
        typeIntoCell(grid, 1, c.column, QString());
        const QVariant value = field(c.field);
        // Null-ness is compared separately because a null value and an empty string both give ""
        // from toString.
        EXPECT_EQ(value.isNull(), c.expected.isNull()) << c.field;
        EXPECT_EQ(value.toString(), c.expected.toString()) << c.field;
        EXPECT_EQ(grid->cellText(1, c.column).toStdString(), c.shown) << c.field;
    }
}

// The typed text "40" keeps only Box 40, and "l'x" keeps none while its apostrophe stays in the
// box. "1250,5", with a decimal comma, finds Box 20's cost of 1250.5. On the loading-side and
// availability columns the typed text is dropped and both rows stay shown.
TEST_F(ContainersPanel, FilterBarFiltersNumbersAndIgnoresCodedColumns) {
    const struct {
        int column;
        const char* typed;
        int rows;
        const char* keptText;
    } cases[] = {
        {Col::Nome, "40", 1, "40"},          {Col::Nome, "l'x", 0, "l'x"},
        {Col::Costo, "1250,5", 1, "1250,5"}, {Col::Costo, "2000", 1, "2000"},
        {Col::LatoCarico, "1", 2, ""},       {Col::Disp, "1", 2, ""},
    };
    for (const auto& c : cases) {
        // Filters are cleared before each case so that one case's text never narrows the next.
        w->navContainer_NoFilter();
        typeIntoFilter(grid, c.column, QString::fromUtf8(c.typed));
        EXPECT_EQ(grid->rowCountShown(), c.rows) << c.typed;
        EXPECT_EQ(grid->column(c.column)->filterText().toStdString(), c.keptText) << c.typed;
    }
    // No message appeared across all cases, so neither the apostrophe nor the comma raised an
    // error.
    EXPECT_TRUE(shown.isEmpty()) << mainTexts().join(", ").toStdString();
}

// The first opening types a name and is rejected. The second saves several edits. The third tries
// a refused value.
TEST_F(ContainersPanel, InfoShowsTheRowAndSavesOnlyWhenConfirmed) {
    openInfo([](fContainer& d) {
        EXPECT_EQ(d.txtNome->text(), QStringLiteral("Box 20"));
        EXPECT_EQ(d.txtCostoMedio->text(), QStringLiteral("1250,5"));
        EXPECT_EQ(d.cboLatoDiCarico->currentText(), QStringLiteral("Lunghezza"));
        d.txtNome->setText(QStringLiteral("Not saved"));
    });
    // Box 20 is found by its cost, because its name is what this test changes. After the reject it
    // still reads "Box 20".
    EXPECT_EQ(stored("select MG01_NAME from MG01_CONTAINERS where MG01_COSTO > 1000 and "
                     "MG01_COSTO < 1500")
                  .toString(),
              QStringLiteral("Box 20"));

    openInfo([](fContainer& d) {
        d.txtNome->setText(QStringLiteral("Box 20 HC"));
        d.txtAltezza->setText(QStringLiteral("2690"));
        d.txtCostoMedio->setText(QStringLiteral("1300,25"));
        // An emptied km box is saved as no value, as checked below.
        d.txtKmCompresi->setText(QString());
        // Index 1 of the start box is stored as MG01_LATOINIZIO 1.
        d.cboIniziaCarico->setCurrentIndex(1);
        d.cmdSalvaModifiche->click();
    });
    auto row =
        bMain::cnLocale->Execute("select * from MG01_CONTAINERS where MG01_NAME = 'Box 20 HC'");
    ASSERT_FALSE(row->EOF_());
    EXPECT_EQ(row->Fields("MG01_HIEGHT").Value().toInt(), 2690);
    EXPECT_DOUBLE_EQ(row->Fields("MG01_COSTO").Value().toDouble(), 1300.25);
    EXPECT_TRUE(row->Fields("MG01_KMTARIFFA").Value().isNull());
    EXPECT_EQ(row->Fields("MG01_LATOINIZIO").Value().toInt(), 1);

    // A refused value leaves the row untouched.
    shown.clear();
    // A negative width is refused. It gives exactly one message, and the table keeps width 2350
    // together with the name saved before.
    openInfo([](fContainer& d) {
        d.txtNome->setText(QStringLiteral("Other"));
        d.txtLarghezza->setText(QStringLiteral("-2350"));
        d.cmdSalvaModifiche->click();
    });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].mainInstruction, QStringLiteral("Dati del container non salvati"));
    EXPECT_EQ(stored("select count(*) from MG01_CONTAINERS where MG01_NAME = 'Box 20 HC' and "
                     "MG01_WIDTH = 2350")
                  .toInt(),
              1);
    // The recordset row was not changed either: it still holds "Box 20 HC", not "Other".
    EXPECT_EQ(field("MG01_NAME").toString(), QStringLiteral("Box 20 HC"));
}

// Dates set in one opening do not carry over. Two openings with two date boxes each give four
// dates, all of them today.
TEST_F(ContainersPanel, EachInfoOpensOnToday) {
    const QDate today = QDate::currentDate();
    QList<QDate> opened;
    for (int i = 0; i < 2; ++i)
        openInfo([&](fContainer& d) {
            opened << d.dtDaData->date() << d.dtAData->date();
            d.dtDaData->setDate(today.addDays(-30));
            d.dtAData->setDate(today.addDays(-1));
        });
    EXPECT_EQ(opened, QList<QDate>({today, today, today, today}));
}

// The cases show typed weights stored in whole kilograms, with halves going to the even neighbour.
// So 21000,4 and 21000,5 give 21000, 21001,5 gives 21002, and 900 stays 900.
TEST_F(ContainersPanel, MaxWeightIsKeptInWholeKilogramsAndTheDialogSavesIt) {
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{"21000,4", 21000}, {"21000,5", 21000}, {"21001,5", 21002}, {"900", 900}};
    for (const auto& c : cases) {
        shown.clear();
        typeIntoCell(grid, 0, Col::MaxPeso, QString::fromLatin1(c.typed));
        // Moving to row 1 stores the edit typed into row 0.
        storeRow(grid, 1);
        EXPECT_EQ(stored("select MG01_MAXWEIGHT from MG01_CONTAINERS where MG01_COSTO > 1000 and "
                         "MG01_COSTO < 1500")
                      .toDouble(),
                  c.stored)
            << c.typed;
        // The dialog takes the weight the grid stored, and saves it.
        openInfo([&](fContainer& d) {
            // The dialog shows the stored whole number. Saving it unchanged must raise no message.
            EXPECT_EQ(d.txtPeso->text(), QString::number(c.stored)) << c.typed;
            d.cmdSalvaModifiche->click();
        });
        EXPECT_TRUE(shown.isEmpty()) << c.typed << ": " << mainTexts().join(", ").toStdString();
    }

    // A weight with decimals written by a statement reads in whole
    // kilograms, in the grid and in the dialog, as in every whole-number
    // column.
    sql("update MG01_CONTAINERS set MG01_MAXWEIGHT = 21001.5 where MG01_NAME = 'Box 20'");
    // The window is reopened so the value of 21001.5 written by the statement is read again. It
    // shows as 21002.
    reopen();
    EXPECT_EQ(grid->cellText(0, Col::MaxPeso).toStdString(), "21002");
    openInfo([](fContainer& d) { EXPECT_EQ(d.txtPeso->text(), QStringLiteral("21002")); });
}

// What the dialog shows it saves: a weight with decimals (from an older
// version or an import) in whole kilograms, as the grid keeps a typed one,
// and typed numbers read as the grid reads them.
TEST_F(ContainersPanel, TheDialogSavesAWeightWithDecimalsAndReadsTypedNumbers) {
    const struct {
        const char* name;
        const char* storedWeight;
        // A pointer to one of the dialog's line edits. When it is null, the case types nothing and
        // saves what the dialog showed.
        QLineEdit* fContainer::*box; // null: saved as shown
        const char* typed;
        const char* field;
        double saved;
    } cases[] = {
        {"weight with half a kilogram", "26500.5", nullptr, "", "MG01_MAXWEIGHT", 26500},
        {"odd weight with half a kilogram", "26501.5", nullptr, "", "MG01_MAXWEIGHT", 26502},
        {"typed grouped weight", "21000", &fContainer::txtPeso, "26.500,4", "MG01_MAXWEIGHT",
         26500},
        {"typed grouped length", "21000", &fContainer::txtLunghezza, "12.000", "MG01_LENGTH",
         12000},
    };
    for (const auto& c : cases) {
        shown.clear();
        // Length is reset together with weight, so one case's save cannot leak into the next.
        // Reopening makes the window read both values.
        sql(QStringLiteral("update MG01_CONTAINERS set MG01_MAXWEIGHT = %1, MG01_LENGTH = 5900 "
                           "where MG01_NAME = 'Box 20'")
                .arg(QLatin1String(c.storedWeight)));
        reopen();
        openInfo([&](fContainer& d) {
            // Typed numbers use a period to group thousands and a comma for decimals. So
            // "26.500,4" is read as 26500.4 and stored as 26500, and "12.000" is read as 12000.
            if (c.box)
                (d.*(c.box))->setText(QString::fromLatin1(c.typed));
            d.cmdSalvaModifiche->click();
        });
        EXPECT_TRUE(shown.isEmpty()) << c.name << ": " << mainTexts().join(", ").toStdString();
        // Reads back whichever column the case names, so weight and length cases share one check.
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("select %1 from MG01_CONTAINERS where MG01_NAME = "
                                               "'Box 20'")
                                    .arg(QLatin1String(c.field)))
                             .toDouble(),
                         c.saved)
            << c.name;
    }
}

TEST_F(ContainersPanel, BarAddsSelectsZeroesAndDeletes) {
    // A new row gets a name starting "Container n.", sizes 5900 × 2350 × 2390, km 600 and an ID.
    // The window is positioned on it.
    w->navContainer_Aggiungi();
    EXPECT_TRUE(field("MG01_NAME").toString().startsWith(QStringLiteral("Container n.")));
    EXPECT_EQ(field("MG01_LENGTH").toInt(), 5900);
    EXPECT_EQ(field("MG01_WIDTH").toInt(), 2350);
    EXPECT_EQ(field("MG01_HIEGHT").toInt(), 2390);
    EXPECT_EQ(field("MG01_KMTARIFFA").toInt(), 600);
    EXPECT_FALSE(field("MG01_ID").isNull());

    // The filter "Box" shows only the two seeded rows, hiding the new one.
    typeIntoFilter(grid, Col::Nome, QStringLiteral("Box"));
    ASSERT_EQ(grid->rowCountShown(), 2);
    // Select-all marks all three rows available, including the one the filter hides.
    w->navContainer_SelezionaTutti();
    EXPECT_EQ(stored("select count(*) from MG01_CONTAINERS where MG01_DISPONIBILE = True").toInt(),
              3);
    // Zeroing reaches every row in the table, and also the row the recordset is on.
    w->navContainer_AzzeraQuantita();
    EXPECT_EQ(stored("select sum(MG01_QTA) from MG01_CONTAINERS").toInt(), 0);
    EXPECT_EQ(field("MG01_QTA").toInt(), 0);
    w->navContainer_DeselezionaTutti();
    EXPECT_EQ(stored("select count(*) from MG01_CONTAINERS where MG01_DISPONIBILE = True").toInt(),
              0);

    // Answering Yes to the confirmation lets delete-all empty both the table and the grid.
    answer = TaskDialog::YesButton;
    w->navContainer_EliminaTutti();
    EXPECT_EQ(stored("select count(*) from MG01_CONTAINERS").toInt(), 0);
    EXPECT_EQ(grid->rowCountShown(), 0);
    shown.clear();
    // Deleting on an empty grid shows no message.
    w->navContainer_Elimina();
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace
