// The load lists of the current result and of a stored plan: grouping,
// loading order, colour cells, client mode and the PDF of the preview; and
// the commands that read stored plans (load list, 3D view, route,
// statistics) while another workstation holds the file they read.
#include "reportsfixture.h"
#include "services/errorreport.h"
#include "startup/bmain.h"
#include "support/exclusivehold.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>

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

struct HeldReadCase {
    const char* name;
    // The ribbon command, on the plan list's first plan; none: the result
    // tab's print button.
    const char* command;
    // The file the command reads: the data file, else the result's.
    bool dataFile;
    const char* title;
    const char* notDone;
};

void PrintTo(const HeldReadCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldFileRead : public LoadListTest, public ::testing::WithParamInterface<HeldReadCase> {
protected:
    void SetUp() override {
        LoadListTest::SetUp();
        storePlans();
        storeResult();
        window->rstPdc->Requery();
        window->rstPdc->setFilter(QStringLiteral("PC01_ID = 1"));
        chooseDates(QString(), QString(), QString());
    }
    QString file() const {
        return (GetParam().dataFile ? bMain::cnDati : bMain::cnTemp)->DataSource();
    }
    void press() {
        if (const char* command = GetParam().command)
            execute(QString::fromLatin1(command));
        else
            window->btnOptimStampa->click();
    }
};

// A file held past the database layer's wait: one box in the planner's
// words says what was not done and names the file and why, never the error
// report, and nothing opens; the window's thread never waited for the file.
TEST_P(HeldFileRead, StillHeldIsToldInOneBoxAndNothingOpens) {
    const HeldReadCase& c = GetParam();
    ExclusiveHold otherWorkstation(file());
    ASSERT_TRUE(otherWorkstation.holds());
    const PrintedReport report = printed([&] { press(); });
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
    otherWorkstation.letGo();

    EXPECT_FALSE(report.shown);
    ASSERT_EQ(dialogs.shown.size(), 1);
    const TaskDialog::Message& told = dialogs.shown[0];
    EXPECT_NE(told.windowTitle, QLatin1String(ErrorReport::kTitle));
    EXPECT_EQ(told.windowTitle, QString::fromUtf8(c.title));
    EXPECT_EQ(told.mainInstruction, QString::fromUtf8(c.notDone));
    for (const QString& words :
         QStringList{u'"' + file() + u'"', QStringLiteral("è aperto in un altro programma")})
        EXPECT_TRUE(told.content.contains(words)) << told.content.toStdString();
}

// A hold let go while the command waits for it beside the window: the
// print goes on as if the file had been free.
class HeldFileReadOfAPrint : public HeldFileRead {};

TEST_P(HeldFileReadOfAPrint, LetGoWhileWaitedForThePrintGoesOn) {
    ExclusiveHold otherWorkstation(file());
    ASSERT_TRUE(otherWorkstation.holds());
    otherWorkstation.letGoOnceWaitedOffTheWindowsThread();
    const PrintedReport report = printed([&] { press(); });
    EXPECT_FALSE(otherWorkstation.waitedOnTheWindowsThread());
    EXPECT_TRUE(otherWorkstation.waitedOffTheWindowsThread());
    EXPECT_TRUE(report.shown);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).mainInstruction.toStdString();
}

const HeldReadCase kHeldPrints[] = {
    {"result_load_list", nullptr, false, "Lista di Carico", "Lista di carico non stampata."},
    {"plan_load_list", "ID_STAMPALISTADICARICO", true, "Lista di Carico",
     "Lista di carico non stampata."},
    {"plan_statistics", "ID_STATISTICHEPIANIDICARICO", true, "Attenzione",
     "Statistica non stampata."},
    {"container_statistics", "ID_STATISTICHECONTAINER", true, "Attenzione",
     "Statistica non stampata."},
};

// The view and the route open windows of their own once the file is read.
const HeldReadCase kHeldViews[] = {
    {"plan_3d_view", "ID_VISUALIZZA3D", true, "Visualizzazione 3D", "Vista 3D non aperta."},
    {"plan_route", "ID_VIEWROUTEMAPS", true, "Impossibile continuare",
     "Percorso non visualizzato."},
};

std::string caseName(const ::testing::TestParamInfo<HeldReadCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Prints, HeldFileRead, ::testing::ValuesIn(kHeldPrints), caseName);
INSTANTIATE_TEST_SUITE_P(Views, HeldFileRead, ::testing::ValuesIn(kHeldViews), caseName);
INSTANTIATE_TEST_SUITE_P(Prints, HeldFileReadOfAPrint, ::testing::ValuesIn(kHeldPrints), caseName);

} // namespace
