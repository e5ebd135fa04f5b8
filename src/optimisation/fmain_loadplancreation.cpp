// "Crea PDC": the current result stored as a new numbered load plan, with its
// containers, boxes and route legs, in one write transaction on the plans'
// database.
#include "mainwindow/fmain.h"

#include "navbar/navbarmini.h"
#include "optimisation/loadplannumber.h"
#include "optimisation/resultrows.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/procedure.h"
#include "startup/bmain.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

void copy(jet::Recordset& to, const char* toField, jet::Recordset& from, const char* fromField) {
    to.Fields(QString::fromLatin1(toField))
        .setValue(from.Fields(QString::fromLatin1(fromField)).Value());
}

} // namespace

void fMain::btnOptimCreaPDC_Click() {
    // A click that arrives while a plan is being made (the creation yields
    // to the message loop) starts nothing.
    if (bCreazionePdc)
        return;
    // While a plan is made (the creation yields to the message loop),
    // nothing may change its sources or its tables: the grids, their bars
    // and the result and plan buttons wait, as the ribbon's commands do.
    GridLock gridLock(*this);
    Procedure proc(QStringLiteral("fMain.btnOptimCreaPDC_Click"));
    jet::Connection& plans = *ConnectionOf(rstPdc.get());
    const auto step = [&] {
        QCoreApplication::processEvents();
        if (prgPane)
            prgPane->setValue(prgPane->value() + 1);
    };
    bool inTransaction = false;
    // A plan the file refuses to store (another workstation holds it, a full
    // disk) is said once, in the planner's words, after the window is
    // given back. The route legs are read from the work database, which
    // is named when it is the file that refuses.
    QString refused;
    QString refusing = plans.DataSource();

    const bool ran = proc.run([&] {
        refused = DatabaseFailure::passingText(refusing, [&] {
            proc.at(1000);
            bCreazionePdc = true;
            QCoreApplication::processEvents();
            if (prgPane) {
                prgPane->setValue(0);
                prgPane->setMaximum(int(rstOptimCont->RecordCount()) + 5);
            }
            gridOptimCont->setDataSource(nullptr);
            gridOptim->setDataSource(nullptr);

            // One reading of the clock gives the year, the date and the time.
            proc.at(1005);
            const QDateTime now = QDateTime::currentDateTime();
            const int year = now.date().year();
            // The write lock is taken before counting, so two workstations on a
            // shared database never give two plans the same number.
            plans.BeginTrans();
            inTransaction = true;
            const double number = LoadPlanNumber::next(plans, year);
            step();

            proc.at(1010);
            rstPdc->AddNew();
            rstPdc->Fields(QStringLiteral("PC01_NUM")).setValue(number);
            rstPdc->Fields(QStringLiteral("PC01_ANNO")).setValue(year);
            for (const char* field : {"PC01_DATAREG", "PC01_DATAPDC", "PC01_DATASPED"})
                rstPdc->Fields(QString::fromLatin1(field)).setValue(now.date());
            for (const char* field : {"PC01_ORAREG", "PC01_ORASPED"})
                rstPdc->Fields(QString::fromLatin1(field)).setValue(now.time());
            rstPdc->Fields(QStringLiteral("PC01_IDCLIENTE_AN04")).setValue(0);
            rstPdc->Fields(QStringLiteral("PC01_COSTOSPED")).setValue(0);
            rstPdc->Update();
            const QVariant headId = rstPdc->Fields(QStringLiteral("PC01_ID")).Value();
            step();

            proc.at(1015);
            if (!rstOptimCont->BOF() && !rstOptimCont->EOF_()) {
                double totalCost = 0;
                for (rstOptimCont->MoveFirst(); !rstOptimCont->EOF_(); rstOptimCont->MoveNext()) {
                    step();
                    rstPdcC->AddNew();
                    rstPdcC->Fields(QStringLiteral("PC02_ID_PC01")).setValue(headId);
                    static const char* const containerColumns[][2] = {
                        {"PC02_CONTID_MG01", "MG07_CONTID_MG01"},
                        {"PC02_CONTNAME", "MG07_CONTNAME"},
                        {"PC02_CONTNUM", "MG07_CONTNUM"},
                        {"PC02_CONTCOUNT", "MG07_CONTCOUNT"},
                        {"PC02_LENGTH", "MG07_LENGTH"},
                        {"PC02_WIDTH", "MG07_WIDTH"},
                        {"PC02_HIEGHT", "MG07_HIEGHT"},
                        {"PC02_MAXWEIGHT", "MG07_MAXWEIGHT"},
                        {"PC02_LATOCARICO", "MG07_LATOCARICO"},
                        {"PC02_LATOINIZIO", "MG07_LATOINIZIO"},
                        {"PC02_COSTO", "MG07_COSTO"},
                        {"PC02_PERCUSO", "MG07_PERCUSO"},
                        {"PC02_KMTARIFFA", "MG07_KMTARIFFA"},
                        {"PC02_PESOUTILIZZATO", "MG07_PESOUTILIZZATO"},
                        {"PC02_METRICUBI", "MG07_METRICUBI"}};
                    for (const auto& c : containerColumns)
                        copy(*rstPdcC, c[0], *rstOptimCont, c[1]);
                    rstPdcC->Update();
                    const QVariant containerId = rstPdcC->Fields(QStringLiteral("PC02_ID")).Value();
                    totalCost +=
                        bFunction::NVL(rstOptimCont->Fields(QStringLiteral("MG07_COSTO")), 0)
                            .toDouble();

                    proc.at(1020);
                    rstOptim->setFilter(ResultRows::detailFilter(*rstOptimCont));
                    rstOptim->setSort(QStringLiteral(" MG04_ORDER ASC"));
                    if (rstOptim->BOF() && rstOptim->EOF_())
                        continue;
                    for (rstOptim->MoveFirst(); !rstOptim->EOF_(); rstOptim->MoveNext()) {
                        rstPdcB->AddNew();
                        rstPdcB->Fields(QStringLiteral("PC03_ID_PC01")).setValue(headId);
                        rstPdcB->Fields(QStringLiteral("PC03_ID_PC02")).setValue(containerId);
                        // The plan keeps X across, Y along the length and Z up.
                        static const char* const boxColumns[][2] = {
                            {"PC03_ORDER", "MG04_ORDER"},
                            {"PC03_BOXID_MG02", "MG04_BOXID_MG02"},
                            {"PC03_BOXCODE", "MG04_BOXCODE"},
                            {"PC03_BOXCOLOR", "MG04_BOXCOLOR"},
                            {"PC03_CONTID_MG01", "MG04_CONTID_MG01"},
                            {"PC03_CONTNAME", "MG04_CONTNAME"},
                            {"PC03_CONTNUM", "MG04_CONTNUM"},
                            {"PC03_CONTCOUNT", "MG04_CONTCOUNT"},
                            {"PC03_POSX", "MG04_POSX"},
                            {"PC03_POSY", "MG04_POSZ"},
                            {"PC03_POSZ", "MG04_POSY"},
                            {"PC03_STEPVIEWX", "MG04_STEPVIEWX"},
                            {"PC03_STEPVIEWY", "MG04_STEPVIEWY"},
                            {"PC03_LENGTH", "MG04_LENGTH"},
                            {"PC03_WIDTH", "MG04_WIDTH"},
                            {"PC03_HEIGHT", "MG04_HEIGHT"},
                            {"PC03_PERCVOLUME", "MG04_PERCVOLUME"},
                            {"PC03_PERCUSO", "MG04_PERCUSO"},
                            {"PC03_INCIDENZA", "MG04_INCIDENZA"},
                            {"PC03_DESTIN", "MG04_DESTIN"},
                            {"PC03_CLIENTE_AN04", "MG04_CLIENTE_AN04"},
                            {"PC03_CLI_RAGSOC", "MG04_CLI_RAGSOC"},
                            {"PC03_PZXPALLET", "MG04_PZXPALLET"},
                            {"PC03_INCPEZZO", "MG04_INCPEZZO"},
                            {"PC03_LATITUDE", "MG04_LATITUDE"},
                            {"PC03_LONGITUDE", "MG04_LONGITUDE"},
                            {"PC03_WEIGHT", "MG04_WEIGHT"},
                            {"PC03_ORIGNAME", "MG04_ORIGNAME"},
                            {"PC03_ORIGLENGTH", "MG04_ORIGLENGTH"},
                            {"PC03_ORIGWIDTH", "MG04_ORIGWIDTH"},
                            {"PC03_ORIGHEIGHT", "MG04_ORIGHEIGHT"}};
                        for (const auto& c : boxColumns)
                            copy(*rstPdcB, c[0], *rstOptim, c[1]);
                        rstPdcB->Fields(QStringLiteral("PC03_VALORE"))
                            .setValue(
                                bFunction::NVL(rstOptim->Fields(QStringLiteral("MG04_VALORE")), 0));
                        rstPdcB->Update();
                    }
                }
                step();
                proc.at(1025);
                // The new head is still the plan list's current row.
                if (rstPdc->Fields(QStringLiteral("PC01_ID")).Value() != headId)
                    throw std::runtime_error("The new load plan is no longer the current row.");
                rstPdc->Fields(QStringLiteral("PC01_COSTOSPED")).setValue(totalCost);
                rstPdc->Update();
            }

            // The route legs of the result, whatever selection they were made for.
            proc.at(1030);
            step();
            refusing = bMain::cnTemp->DataSource();
            auto legs = bMain::cnTemp->Execute(QStringLiteral(
                "select MG08_N, MG08_DA, MG08_A, MG08_KM_TER, MG08_KM_AIR, MG08_TEMPO\r\n"
                "from MG08_TMPROUTE\r\norder by MG08_N asc\r\n"));
            refusing = plans.DataSource();
            if (!(legs->BOF() && legs->EOF_())) {
                for (legs->MoveFirst(); !legs->EOF_(); legs->MoveNext()) {
                    const auto literal = [&](const char* field, int kind) {
                        return bFunction::FormatoDB(legs->Fields(QString::fromLatin1(field)), kind,
                                                    true)
                            .toString();
                    };
                    plans.Execute(
                        QStringLiteral(
                            "insert into PC04_ROUTES\r\n(PC04_N, PC04_DA, PC04_A, "
                            "PC04_KM_TER, PC04_KM_AIR, PC04_ID_PC01, PC04_TEMPO)\r\nvalues "
                            "\r\n(\r\n ") +
                        literal("MG08_N", bFunction::Decimale) + QStringLiteral("\r\n,") +
                        literal("MG08_DA", bFunction::Testo) + QStringLiteral("\r\n,") +
                        literal("MG08_A", bFunction::Testo) + QStringLiteral("\r\n,") +
                        literal("MG08_KM_TER", bFunction::Decimale) + QStringLiteral("\r\n,") +
                        literal("MG08_KM_AIR", bFunction::Decimale) + QStringLiteral("\r\n,") +
                        bFunction::FormatoDB(headId, bFunction::Intero, true).toString() +
                        QStringLiteral("\r\n,") + literal("MG08_TEMPO", bFunction::Decimale) +
                        QStringLiteral("\r\n)\r\n"));
                }
            }
            proc.at(1035);
            plans.CommitTrans();
            inTransaction = false;
            step();
        });
    });
    const bool created = ran && refused.isEmpty();

    // A failure leaves no partial plan: the transaction is rolled back and
    // the plan lists read again, so no grid shows rows that do not exist. A
    // row the file refused to store is given up first: left pending, the
    // next move of its list would try to store it again.
    if (!created) {
        if (inTransaction) {
            try {
                plans.RollbackTrans();
            } catch (...) {
            }
        }
        for (jet::Recordset* rs : {rstPdc.get(), rstPdcC.get(), rstPdcB.get()}) {
            try {
                rs->CancelUpdate();
                rs->Requery();
            } catch (...) {
            }
        }
    }

    Procedure finish(QStringLiteral("fMain.btnOptimCreaPDC_Click"));
    finish.run([&] {
        finish.at(1040);
        rstPdc->setSort(QStringLiteral(" PC01_ANNO desc, PC01_NUM desc"));
        gridOptimCont->setDataSource(rstOptimCont.get());
        gridOptim->setDataSource(rstOptimCont ? rstOptim.get() : nullptr);
        QCoreApplication::processEvents();
        if (prgPane)
            prgPane->setValue(0);
        bCreazionePdc = false;
        if (!(rstOptimCont->BOF() && rstOptimCont->EOF_()))
            rstOptimCont->MoveFirst();
        if (!(rstPdc->BOF() && rstPdc->EOF_()))
            rstPdc->MoveFirst();
    });
    if (!refused.isEmpty())
        bMain::oFunction->ShowMessage(
            this, TSK, QStringLiteral("Attenzione"), QStringLiteral("Piano di carico non creato."),
            QStringLiteral("Il piano di carico non è stato salvato.\r\n\r\n") + refused, 1, 1);
}
