// The statistics over the stored load plans: per plan and box code, and per
// container with subtotal lines.
#include "mainwindow/fmain.h"

#include "platform/commandbars/commandbarcontrol.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "reports/containerstatistics.h"
#include "reports/planstatistics.h"
#include "reports/reporthold.h"
#include "reports/reportopen.h"
#include "reports/reportrun.h"
#include "services/apperror.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/filesteps.h"
#include "services/filework.h"
#include "services/freedmemory.h"
#include "services/procedure.h"
#include "startup/bmain.h"

namespace {

QString textOf(const CommandBarControl* combo) {
    return combo ? combo->text() : QString();
}

Reports::StatsDates chosenDates(const fMain& window) {
    return {textOf(window.cmbStatsAnno), textOf(window.cmbStatsMese),
            textOf(window.cmbStatsGiorno)};
}

void requireData() {
    if (!bMain::cnDati)
        throw AppError(QStringLiteral("Object variable or With block variable not set"));
}

// The statistics' plans could not be read now: the box's words.
Reports::NotPrinted notPrinted() {
    return {QStringLiteral("Attenzione"), QStringLiteral("Statistica non stampata."),
            QStringLiteral("I piani di carico non possono essere letti ora.")};
}

void tellNothingFound(fMain& window, const Reports::StatsDates& dates) {
    bMain::oFunction->ShowMessage(&window, window.TSK, QStringLiteral("Attenzione"),
                                  QStringLiteral("Impossibile stampare"),
                                  Reports::noResultText(dates), 3, 1);
}

} // namespace

void fMain::StampaStatistichePdC_CUSTOM() {
    Procedure proc(QStringLiteral("fMain.StampaStatistichePdC_CUSTOM"));
    proc.run([&] {
        proc.at(1000);
        nTipoStampa = 1;
        nUltimoGruppo = 0;
        const Reports::StatsDates dates = chosenDates(*this);
        const QString sql = Reports::planStatisticsSql(dates);
        requireData();
        Reports::ReportHold hold(*this);
        proc.at(1005);
        const std::unique_ptr<Reports::ReportRun> run =
            Reports::openRunOrTell(*this, hold, *bMain::cnDati, sql, notPrinted());
        if (!run)
            return;
        // The copy of years of lines and their trip numbers are made beside
        // the window, which answers meanwhile and shows how far the copy has
        // come; the reports stay on its thread.
        std::shared_ptr<jet::Recordset> lines;
        {
            FileWork work(*this);
            proc.at(1010);
            lines = bFunction::CopiaRecordsetBeside(*run->rows, work);
            if (!lines)
                throw AppError(QStringLiteral("Le righe della statistica non sono state copiate."));
            run->rows->Close();
            proc.at(1015);
            work.run([&] {
                FileSteps::checkpoint("number trips");
                Reports::numberTrips(*lines);
            });
        }
        rstStampa = lines;
        if (rstStampa->BOF() && rstStampa->EOF_()) {
            rstStampa.reset();
            hold.laidOut();
            tellNothingFound(*this, dates);
            return;
        }
        proc.at(1020);
        run->print(*gridStampa, Reports::planStatisticsColumns(), Reports::planStatisticsSetup(),
                   width(), rstStampa.get(), [&hold] { hold.laidOut(); });
        gridStampa->setDataSource(nullptr);
        rstStampa.reset();
    });
    // The lines, their pages and the query's run are gone with the preview.
    FreedMemory::giveBack();
}

void fMain::StampaStatisticheContainer() {
    Procedure proc(QStringLiteral("fMain.StampaStatisticheContainer"));
    proc.run([&] {
        proc.at(1000);
        nTipoStampa = 2;
        const Reports::StatsDates dates = chosenDates(*this);
        const QString sql = Reports::containerStatisticsSql(dates);
        requireData();
        Reports::ReportHold hold(*this);
        proc.at(1005);
        const std::unique_ptr<Reports::ReportRun> run =
            Reports::openRunOrTell(*this, hold, *bMain::cnDati, sql, notPrinted());
        if (!run)
            return;
        proc.at(1010);
        // The sums over years of plans and the lines are made beside the
        // window, which answers meanwhile; the lines then belong to its
        // thread.
        std::shared_ptr<jet::Recordset> lines;
        {
            FileWork work(*this);
            work.run([&] {
                FileSteps::checkpoint("container lines");
                lines = Reports::containerStatisticsLines(*run->rows, *run->connection);
                lines->moveToThread(thread());
            });
        }
        rstStampa = lines;
        run->rows->Close();
        if (rstStampa->BOF() && rstStampa->EOF_()) {
            rstStampa.reset();
            hold.laidOut();
            tellNothingFound(*this, dates);
            return;
        }
        proc.at(1015);
        run->print(*gridStampa, Reports::containerStatisticsColumns(),
                   Reports::containerStatisticsSetup(), width(), rstStampa.get(),
                   [&hold] { hold.laidOut(); });
        gridStampa->setDataSource(nullptr);
        rstStampa.reset();
    });
    FreedMemory::giveBack();
}
