// fMain: the articles grid gridArticoli — the values of emptied cells, the
// destination that follows the customer, the rotation texts, the filter bar
// and the notices of refused rows.
#include "mainwindow/fmain.h"
#include "platform/dialogs/colorpicker.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/jet/recordset.h"
#include "services/procedure.h"
#include "warehouse/warehousecolumns.h"
#include "warehouse/warehousecommon.h"

namespace Col = WarehouseColumns::Articolo;
using WarehouseColumns::articles;

void fMain::gridArticoli_AfterColEdit(int ColIndex) {
    Procedure proc(QStringLiteral("fMain.gridArticoli_AfterColEdit"));
    proc.run([&] {
        proc.at(1000);
        const QVariant edited = gridArticoli->column(ColIndex)->value();
        const QString t = edited.isNull() ? QString() : edited.toString();
        if (ColIndex == Col::Cliente) {
            proc.at(1005);
            const QString destination =
                rstClienti ? WarehouseCommon::customerDestination(*rstClienti, t) : QString();
            gridArticoli->column(Col::Destinazione)->setValue(destination);
        }
        if (!t.isEmpty())
            return;
        proc.at(1010);
        WarehouseCommon::writeEmptyDefault(*gridArticoli, articles(), ColIndex);
    });
}

void fMain::gridArticoli_BeforeColUpdate(int ColIndex, QVariant* Value, bool* Cancel) {
    Procedure proc(QStringLiteral("fMain.gridArticoli_BeforeColUpdate"));
    proc.run([&] {
        proc.at(1000);
        *Cancel =
            WarehouseCommon::refuseOutOfRange(*this, *gridArticoli, articles(), ColIndex, *Value);
    });
}

void fMain::gridArticoli_Error(long DataError, int* Response) {
    Procedure proc(QStringLiteral("fMain.gridArticoli_Error"));
    proc.run([&] {
        proc.at(1000);
        WarehouseCommon::answerDataError(*this, DataError, Response,
                                         QStringLiteral("Codice Articolo duplicato"),
                                         QStringLiteral("Impossibile inserire due Articoli con lo "
                                                        "stesso codice."),
                                         1);
    });
}

void fMain::gridArticoli_FilterChange() {
    WarehouseCommon::filterGrid(*this, gridArticoli, rstArticoli, articles(),
                                QStringLiteral("fMain.gridArticoli_FilterChange"));
}

void fMain::gridArticoli_FormatText(int ColIndex, QVariant* Value) {
    Procedure proc(QStringLiteral("fMain.gridArticoli_FormatText"));
    proc.run([&] {
        proc.at(1000);
        WarehouseCommon::rotationText(ColIndex, Col::Rotazione, Value);
    });
}

void fMain::gridArticoli_MouseMove() {
    WarehouseCommon::hint(*this, gridArticoli->splitCaption());
}

void fMain::gridArticoli_RowColChange() {
    if (cboColor)
        cboColor->hide();
}
