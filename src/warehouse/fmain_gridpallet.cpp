// fMain: the pallets grid gridPallet — the selection column "Disp.", the
// values of emptied cells, the destination that follows the customer, the
// stackable rule, the route position, the colour column with its picker and
// swatch, the rotation texts, the filter bar, the notices of refused rows.
#include "mainwindow/fmain.h"
#include "platform/dialogs/colorpicker.h"
#include "platform/grid/cellstyle.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"
#include "platform/grid/typednumber.h"
#include "platform/jet/recordset.h"
#include "services/bfunction.h"
#include "services/keyeddictionary.h"
#include "services/procedure.h"
#include "warehouse/palletselection.h"
#include "warehouse/warehousecolumns.h"
#include "warehouse/warehousecommon.h"

#include <QLocale>

namespace Col = WarehouseColumns::Pallet;
using WarehouseColumns::pallets;

namespace {

void ensureSelection(fMain& w) {
    if (!w.dicMagId)
        w.dicMagId = std::make_unique<KeyedDictionary>();
    if (!w.dicMagSel)
        w.dicMagSel = std::make_unique<KeyedDictionary>();
}

QColor colourOf(qint64 value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

void fMain::gridPallet_UnboundColumnFetch(const QVariant& Bookmark, int Col, QVariant* Value) {
    Procedure proc(QStringLiteral("fMain.gridPallet_UnboundColumnFetch"));
    proc.run([&] {
        proc.at(1000);
        if (bSelezioneInCorso || Col != Col::Disp)
            return;
        ensureSelection(*this);
        *Value = PalletSelection::isRowSelected(dicMagSel.get(), Bookmark);
    });
}

void fMain::gridPallet_AfterColEdit(int ColIndex) {
    Procedure proc(QStringLiteral("fMain.gridPallet_AfterColEdit"));
    proc.run([&] {
        proc.at(1000);
        const QVariant edited = gridPallet->column(ColIndex)->value();
        const QString t = edited.isNull() ? QString() : edited.toString();
        if (ColIndex == Col::Disp) {
            proc.at(1005);
            ensureSelection(*this);
            const QString key = PalletSelection::keyOf(rstBoxes->Bookmark());
            const qint64 id = rstBoxes->Fields(QStringLiteral("MG02_ID")).Value().toLongLong();
            PalletSelection::toggle(*dicMagId, *dicMagSel, key, id);
            proc.at(1010);
            rstBoxes->Update();
            rstBoxes->UpdateBatch();
            rstBoxes->Resync(jet::adAffectAll, jet::adResyncAllValues);
        }
        if (ColIndex == Col::Cliente) {
            proc.at(1015);
            const QString destination =
                rstClienti ? WarehouseCommon::customerDestination(*rstClienti, t) : QString();
            gridPallet->column(Col::Destinazione)->setValue(destination);
        }
        if (ColIndex == Col::Impilabile && !edited.isNull() && !edited.toBool()) {
            // A pallet that may carry nothing is loaded upright only.
            proc.at(1020);
            gridPallet->column(Col::Rotazione)->setValue(QVariant::fromValue<qint16>(1));
        }
        if (t.isEmpty() && ColIndex != Col::Disp && ColIndex != Col::Impilabile) {
            proc.at(1025);
            WarehouseCommon::writeEmptyDefault(*gridPallet, pallets(), ColIndex);
        }
        proc.at(1030);
        AzzeraPercorso();
    });
}

void fMain::gridPallet_BeforeColUpdate(int ColIndex, QVariant* Value, bool* Cancel) {
    Procedure proc(QStringLiteral("fMain.gridPallet_BeforeColUpdate"));
    proc.run([&] {
        proc.at(1000);
        if (WarehouseCommon::refuseOutOfRange(*this, *gridPallet, pallets(), ColIndex, *Value)) {
            *Cancel = true;
            return;
        }
        if (ColIndex == Col::Peso) {
            WarehouseCommon::wholeKilograms(Value);
            return;
        }
        if (ColIndex != Col::Ordine || Value->toString().trimmed().isEmpty())
            return;
        // The stop keeps one decimal; a text that is no number is left for
        // the grid to refuse.
        proc.at(1005);
        if (const std::optional<double> typed = TypedNumber::read(Value->toString()))
            *Value = WarehouseCommon::roundHalfEvenTo(*typed, 1);
    });
}

void fMain::gridPallet_ButtonClick(int ColIndex) {
    Procedure proc(QStringLiteral("fMain.gridPallet_ButtonClick"));
    proc.run([&] {
        proc.at(1000);
        nTipoColore = 0;
        if (ColIndex != Col::Colore || !cboColor)
            return;
        proc.at(1005);
        QWidget* host = cboColor->parentWidget() ? cboColor->parentWidget() : this;
        const QPoint topLeft =
            gridPallet->mapTo(host, QPoint(gridPallet->columnLeft(Col::Colore),
                                           gridPallet->rowTop(gridPallet->row())));
        const QRect cell(topLeft,
                         QSize(gridPallet->column(Col::Colore)->width(), gridPallet->rowHeight()));
        proc.at(1010);
        const int colour =
            bFunction::NVL(rstBoxes->Fields(QStringLiteral("MG02_COLOR")), 16000000).toInt();
        cboColor->setColor(colour);
        cboColor->setDefaultColor(colour);
        proc.at(1015);
        cboColor->showOver(cell);
        cboColor->raise();
        cboColor->setFocus();
    });
}

void fMain::gridPallet_Error(long DataError, int* Response) {
    Procedure proc(QStringLiteral("fMain.gridPallet_Error"));
    proc.run([&] {
        proc.at(1000);
        WarehouseCommon::answerDataError(*this, DataError, Response,
                                         QStringLiteral("Modificare il codice."),
                                         QStringLiteral("Impossibile inserire due Pallet con lo "
                                                        "stesso codice."),
                                         3);
    });
}

void fMain::gridPallet_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* style) {
    Procedure proc(QStringLiteral("fMain.gridPallet_FetchCellStyle"));
    proc.run([&] {
        proc.at(1000);
        if (Col != Col::Colore)
            return;
        // The stored number, not its shown text, which the locale may group.
        const int row = gridPallet->rowOfBookmark(Bookmark);
        const QVariant value = row >= 0 ? gridPallet->cellValue(row, Col) : QVariant();
        style->backColor = colourOf(value.isNull() ? 0 : value.toLongLong());
        // The number stays readable on a dark swatch.
        style->foreColor =
            style->backColor.lightness() < 110 ? QColor(Qt::white) : QColor(Qt::black);
    });
}

void fMain::gridPallet_FilterChange() {
    WarehouseCommon::filterGrid(*this, gridPallet, rstBoxes, pallets(),
                                QStringLiteral("fMain.gridPallet_FilterChange"));
}

void fMain::gridPallet_FormatText(int ColIndex, QVariant* Value) {
    Procedure proc(QStringLiteral("fMain.gridPallet_FormatText"));
    proc.run([&] {
        proc.at(1000);
        WarehouseCommon::rotationText(ColIndex, Col::Rotazione, Value);
    });
}

void fMain::gridPallet_MouseMove() {
    WarehouseCommon::hint(*this, gridPallet->splitCaption());
}

void fMain::gridPallet_RowColChange() {
    if (cboColor)
        cboColor->hide();
}
