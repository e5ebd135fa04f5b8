// fMain: the containers grid gridCamion — the values of emptied cells, the
// side texts, the filter bar, the notices of refused rows, and the "Info"
// round trip through the container dialog fContainer.
#include "mainwindow/fmain.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/jet/recordset.h"
#include "services/procedure.h"
#include "warehouse/containerexchange.h"
#include "warehouse/fcontainer.h"
#include "warehouse/warehousecolumns.h"
#include "warehouse/warehousecommon.h"

#include <QLineEdit>

namespace Col = WarehouseColumns::Camion;
using WarehouseColumns::containers;

namespace {

void fillDialog(fContainer& d, const ContainerExchange::Values& v) {
    d.txtNome->setText(v.txtNome);
    d.txtLunghezza->setText(v.txtLunghezza);
    d.txtLarghezza->setText(v.txtLarghezza);
    d.txtAltezza->setText(v.txtAltezza);
    d.txtQta->setText(v.txtQta);
    d.txtPeso->setText(v.txtPeso);
    d.LatoDiCarico = v.LatoDiCarico;
    d.InizioCarico = v.InizioCarico;
    d.txtCostoMedio->setText(v.txtCostoMedio);
    d.txtKmCompresi->setText(v.txtKmCompresi);
}

ContainerExchange::Values readDialog(const fContainer& d) {
    ContainerExchange::Values v;
    v.txtNome = d.txtNome->text();
    v.txtLunghezza = d.txtLunghezza->text();
    v.txtLarghezza = d.txtLarghezza->text();
    v.txtAltezza = d.txtAltezza->text();
    v.txtQta = d.txtQta->text();
    v.txtPeso = d.txtPeso->text();
    v.LatoDiCarico = d.LatoDiCarico;
    v.InizioCarico = d.InizioCarico;
    v.txtCostoMedio = d.txtCostoMedio->text();
    v.txtKmCompresi = d.txtKmCompresi->text();
    return v;
}

} // namespace

void fMain::gridCamion_AfterColEdit(int ColIndex) {
    Procedure proc(QStringLiteral("fMain.gridCamion_AfterColEdit"));
    proc.run([&] {
        proc.at(1000);
        const QVariant edited = gridCamion->column(ColIndex)->value();
        if (ColIndex == Col::Disp || (!edited.isNull() && !edited.toString().isEmpty()))
            return;
        proc.at(1005);
        WarehouseCommon::writeEmptyDefault(*gridCamion, containers(), ColIndex);
    });
}

void fMain::gridCamion_BeforeColUpdate(int ColIndex, QVariant* Value, bool* Cancel) {
    Procedure proc(QStringLiteral("fMain.gridCamion_BeforeColUpdate"));
    proc.run([&] {
        proc.at(1000);
        *Cancel =
            WarehouseCommon::refuseOutOfRange(*this, *gridCamion, containers(), ColIndex, *Value);
        if (!*Cancel && ColIndex == Col::MaxPeso)
            WarehouseCommon::wholeKilograms(Value);
    });
}

void fMain::gridCamion_ButtonClick(int ColIndex) {
    Procedure proc(QStringLiteral("fMain.gridCamion_ButtonClick"));
    proc.run([&] {
        proc.at(1000);
        if (ColIndex != Col::Info)
            return;
        proc.at(1005);
        if (!AggiornaTuttiRecordset() || !WarehouseCommon::hasCurrentRow(rstContainers))
            return;
        proc.at(1010);
        // Closing the dialog unloads it, so the next opening loads afresh
        // (both calendars on today) and never shows the last one's dates.
        struct Unload {
            ~Unload() { fContainer::Release(); }
        } unload;
        fContainer* dialog = fContainer::Instance();
        dialog->IdContainer = rstContainers->Fields(QStringLiteral("MG01_ID")).Value().toInt();
        fillDialog(*dialog, ContainerExchange::fromContainer(*rstContainers));
        proc.at(1015);
        dialog->AggiornaCombo();
        dialog->CalcolaKm();
        proc.at(1020);
        // Owned by the main window: opens centred on it.
        dialog->move(frameGeometry().center() - dialog->rect().center());
        dialog->exec();
        proc.at(1025);
        if (!dialog->SalvaDatiContainer)
            return;
        // Every value is checked before the row is touched, so a refused
        // text leaves the container as it was.
        const ContainerExchange::Values values = readDialog(*dialog);
        const QString refused = ContainerExchange::check(values, *rstContainers);
        if (!refused.isEmpty()) {
            WarehouseCommon::notice(*this, QStringLiteral("Dati del container non salvati"),
                                    refused, 1);
            return;
        }
        proc.at(1030);
        try {
            ContainerExchange::writeBack(values, *rstContainers);
        } catch (...) {
            rstContainers->CancelUpdate();
            throw;
        }
        proc.at(1035);
        AggiornaTuttiRecordset();
    });
}

void fMain::gridCamion_Error(long DataError, int* Response) {
    Procedure proc(QStringLiteral("fMain.gridCamion_Error"));
    proc.run([&] {
        proc.at(1000);
        WarehouseCommon::answerDataError(*this, DataError, Response,
                                         QStringLiteral("Codice Container duplicato"),
                                         QStringLiteral("Impossibile inserire due Container con lo "
                                                        "stesso codice."),
                                         1);
    });
}

void fMain::gridCamion_FilterChange() {
    WarehouseCommon::filterGrid(*this, gridCamion, rstContainers, containers(),
                                QStringLiteral("fMain.gridCamion_FilterChange"));
}

void fMain::gridCamion_FormatText(int ColIndex, QVariant* Value) {
    Procedure proc(QStringLiteral("fMain.gridCamion_FormatText"));
    proc.run([&] {
        proc.at(1000);
        if (Value->isNull())
            return;
        const QString v = Value->toString();
        if (ColIndex == Col::LatoCarico) {
            if (v == QLatin1String("0"))
                *Value = QStringLiteral("Larghezza");
            else if (v == QLatin1String("1"))
                *Value = QStringLiteral("Lunghezza");
        } else if (ColIndex == Col::LatoInizio) {
            if (v == QLatin1String("0"))
                *Value = QStringLiteral("Sinistra");
            else if (v == QLatin1String("1"))
                *Value = QStringLiteral("Destra");
        }
    });
}

void fMain::gridCamion_MouseMove() {
    WarehouseCommon::hint(*this, gridCamion->splitCaption());
}
