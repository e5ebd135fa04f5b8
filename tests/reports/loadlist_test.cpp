// The load lists of the current result and of a stored plan: grouping,
// loading order, colour cells, client mode and the PDF of the preview.
#include "reportsfixture.h"
#include "startup/bmain.h"

#include <gtest/gtest.h>

namespace {

class LoadListTest : public ReportsFixture {
protected:
    void TearDown() override {
        bMain::bClientMode = false;
        ReportsFixture::TearDown();
    }

    // Container 1: four boxes "P1" (one of them larger), then two "P0";
    // container 2: one "P1". Colours: P1 red, P0 blue.
    void storeResult() {
        const char* rows[] = {
            "1, 1, 255, 'P1', 101, 1200, 800, 1000",    "1, 2, 255, 'P1', 102, 1200, 800, 1000",
            "1, 3, 255, 'P1', 103, 1200, 800, 1000",    "1, 4, 255, 'P1', 104, 1200, 800, 1500",
            "1, 5, 16711680, 'P0', 105, 600, 400, 500", "1, 6, 16711680, 'P0', 106, 600, 400, 500",
            "2, 7, 255, 'P1', 107, 1200, 800, 1000",
        };
        for (const char* row : rows)
            run(QStringLiteral(
                    "INSERT INTO MG04_OPTIMIZED (MG04_CONTCOUNT, MG04_ORDER, "
                    "MG04_BOXCOLOR, MG04_BOXCODE, MG04_BOXID_MG02, MG04_ORIGLENGTH, "
                    "MG04_ORIGWIDTH, MG04_ORIGHEIGHT, MG04_PZXPALLET, MG04_CLIENTE_AN04, "
                    "MG04_CLI_RAGSOC, MG04_DESTIN) VALUES (") +
                    QString::fromLatin1(row) + QStringLiteral(", 12, 'C1', 'Rossi', 'MI')"),
                bMain::cnTemp);
    }
};

TEST_F(LoadListTest, CurrentResultListsGroupsInLoadingOrderWithTheirColours) {
    storeResult();
    struct Case {
        bool client;
        QStringList captions;
        QList<QStringList> rows;
    };
    const Case cases[] = {
        {false,
         {"Container", "Colore", "Codice", "Qta", "Lunghezza", "Larghezza", "Altezza",
          "Pz x Pallet", "Cliente", "Ragione Sociale", "Destinazione", "Fatto"},
         {{"1", "255", "P1", "3", "1200", "800", "1000", "12", "C1", "Rossi", "MI", ""},
          {"1", "255", "P1", "1", "1200", "800", "1500", "12", "C1", "Rossi", "MI", ""},
          {"1", "16711680", "P0", "2", "600", "400", "500", "12", "C1", "Rossi", "MI", ""},
          {"2", "255", "P1", "1", "1200", "800", "1000", "12", "C1", "Rossi", "MI", ""}}},
        {true,
         {"Container", "Colore", "Codice", "N.Pallet", "Pz x Pallet", "Cliente", "Ragione Sociale",
          "Destinazione", "Fatto"},
         {{"1", "255", "P1", "4", "12", "C1", "Rossi", "MI", ""},
          {"1", "16711680", "P0", "2", "12", "C1", "Rossi", "MI", ""},
          {"2", "255", "P1", "1", "12", "C1", "Rossi", "MI", ""}}},
    };
    for (const Case& c : cases) {
        bMain::bClientMode = c.client;
        window->nTipoStampa = 2; // left by a statistics print
        const PrintedReport report = printed([&] { window->cmdStpLstMag_Click(); });
        ASSERT_TRUE(report.shown);
        EXPECT_EQ(window->nTipoStampa, 0);
        EXPECT_EQ(report.title, QStringLiteral("Lista di Carico"));
        EXPECT_EQ(report.captions, c.captions);
        EXPECT_EQ(report.rows, c.rows);
        EXPECT_TRUE(report.rowColours.isEmpty());
        QList<QColor> colours;
        for (const QStringList& row : c.rows)
            colours << (row[1] == QLatin1String("255") ? QColor(255, 0, 0) : QColor(0, 0, 255));
        EXPECT_EQ(report.cellColours, colours);
        const QString pdf = report.pdf.allText();
        EXPECT_TRUE(pdf.contains(QStringLiteral("Lista di Carico")));
        EXPECT_TRUE(pdf.contains(QStringLiteral("Fatto")));
        EXPECT_TRUE(pdf.contains(QStringLiteral("16711680")));
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(LoadListTest, PlanListShowsOnlyTheCurrentPlansBoxes) {
    storePlans();
    window->rstPdc->Requery();
    window->rstPdc->setFilter(QStringLiteral("PC01_ID = 1"));
    const PrintedReport report = printed([&] { window->StampaListaDiCaricoDaPDC(); });
    ASSERT_TRUE(report.shown);
    // The fixture's boxes have no container count: A of both containers
    // make one group, B another.
    ASSERT_EQ(report.rows.size(), 2);
    int boxes = 0;
    for (const QStringList& row : report.rows)
        boxes += row[3].toInt();
    EXPECT_EQ(boxes, 6);
}

// With no plan to print, the ribbon's command says so in the planner's words
// and opens no preview.
TEST_F(LoadListTest, NoPlanInTheListIsSaidAndNothingIsPrinted) {
    const struct {
        const char* list;
        bool plansStored;
    } cases[] = {{"no plan stored", false}, {"filtered to no plan", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        if (c.plansStored)
            storePlans();
        window->rstPdc->Requery();
        window->rstPdc->setFilter(c.plansStored ? QStringLiteral("PC01_ID = 99") : QString());
        dialogs.shown.clear();
        const PrintedReport none =
            printed([&] { execute(QStringLiteral("ID_STAMPALISTADICARICO")); });
        EXPECT_FALSE(none.shown);
        ASSERT_EQ(dialogs.shown.size(), 1);
        const TaskDialog::Message& told = dialogs.shown[0];
        EXPECT_EQ(told.windowTitle, QStringLiteral("Lista di Carico"));
        EXPECT_EQ(told.mainInstruction, QStringLiteral("Nessun Piano di Carico da stampare."));
        EXPECT_EQ(told.content,
                  QStringLiteral("Nell'elenco dei Piani di Carico non c'è un piano selezionato. "
                                 "Selezionare il piano di cui stampare la lista di carico e "
                                 "ripetere il comando."));
        EXPECT_FALSE(told.content.contains(QStringLiteral("Routine")));
    }
}

} // namespace
