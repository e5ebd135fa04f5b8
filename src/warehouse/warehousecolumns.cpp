#include "warehouse/warehousecolumns.h"

#include "platform/grid/datagrid.h"
#include "platform/grid/datagridcolumn.h"

namespace WarehouseColumns {
namespace {

const QString kGeneral = QStringLiteral("General Number");
const QString kFormatText = QStringLiteral("FormatText Event");
const QVariant kNoValue;
const QVariant kEmptyText = QString(QLatin1String(""));

} // namespace

const QList<Column>& containers() {
    static const QList<Column> table = {
        {"ID", "MG01_ID", kGeneral, kNoValue, 40, false},
        {"Disp.", "MG01_DISPONIBILE", {}, kNoValue, 40},
        {"Nome", "MG01_NAME", {}, kEmptyText, 160},
        {"Lunghezza (mm)", "MG01_LENGTH", kGeneral, 0, 115},
        {"Larghezza (mm)", "MG01_WIDTH", kGeneral, 0, 115},
        {"Altezza (mm)", "MG01_HIEGHT", kGeneral, 0, 105},
        {"Quantità", "MG01_QTA", kGeneral, 1, 70},
        {"Max peso (kg)", "MG01_MAXWEIGHT", kGeneral, 0, 100},
        {"Lato di carico", "MG01_LATOCARICO", kFormatText, 1, 100},
        {"Inzio carico da", "MG01_LATOINIZIO", kFormatText, 0, 100},
        {"Costo medio", "MG01_COSTO", "0.00", 0, 90},
        {"Km x tariffa", "MG01_KMTARIFFA", "0.00", kNoValue, 90},
        {"Info", {}, {}, kNoValue, 50},
    };
    return table;
}

const QList<Column>& pallets() {
    static const QList<Column> table = {
        {"ID", "MG02_ID", kGeneral, kNoValue, 40, false},
        {"Disp.", {}, {}, kNoValue, 40},
        {"Codice Pallet", "MG02_CODE", {}, kEmptyText, 110},
        {"Descrizione", "MG02_NAME", {}, kEmptyText, 160},
        {"Lunghezza (mm)", "MG02_LENGTH", kGeneral, 1200, 115},
        {"Larghezza (mm)", "MG02_WIDTH", kGeneral, 800, 115},
        {"Altezza (mm)", "MG02_HEIGHT", kGeneral, 1300, 105},
        {"Quantità", "MG02_QTA", kGeneral, 1, 70},
        {"Pezzi per Pallet", "MG02_PZXPALLET", "0", 1, 110},
        {"Peso (kg)", "MG02_WEIGHT", kGeneral, 0, 80},
        {"Rotazione", "MG02_ROTATION_MG00", kFormatText, 1, 80},
        {"Impilabile", "MG02_IMPILABILE", {}, kNoValue, 70},
        {"Colore", "MG02_COLOR", kGeneral, kNoValue, 100},
        {"Destinazione", "MG02_DESTIN_AN01", {}, kEmptyText, 100},
        {"Ordine di carico", "MG02_ORDER", "0.0", 0, 115},
        {"Cod. Cliente", "MG02_CLIENTE_AN04", {}, kNoValue, 100},
        {"Valore pallet", "MG02_VALORE", "0.0000", 0, 100},
    };
    return table;
}

const QList<Column>& articles() {
    static const QList<Column> table = {
        {"Codice", "MG03_CODE", {}, kEmptyText, 100},
        {"Descrizione", "MG03_DESCR", {}, kEmptyText, 160},
        {"Lung.", "MG03_LENGT", "0", 0, 60},
        {"Larg.", "MG03_WIDTH", "0", 0, 60},
        {"Spess.", "MG03_HEIGHT", "0", 0, 60},
        {"Qta per 1 Pallet", "MG03_QTAPALLET", kGeneral, 1, 115},
        {"Codice Pallet", "MG03_CODEPALL", {}, kEmptyText, 100},
        {"Descr. Pallet", "MG03_NAMEPALL", {}, kEmptyText, 130},
        {"Lung. Pallet", "MG03_LENGTHPALL", kGeneral, 1200, 80},
        {"Larg. Pallet", "MG03_WIDTHPALL", kGeneral, 800, 80},
        {"Alt. Pallet", "MG03_HEIGHTPALL", kGeneral, 1300, 80},
        {"Spess. Base", "MG03_SPESSPALLET", "0", 144, 80},
        {"Peso Pallet", "MG03_WEIGHTPALL", kGeneral, 0, 80},
        {"Rotaz. Pallet", "MG03_ROTATIONPALL", kFormatText, kNoValue, 90},
        {"Colore Pallet", "MG03_COLORPALL", kGeneral, kNoValue, 80, false},
        {"Destin. Pallet", "MG03_DESTPALL_AN01", {}, kNoValue, 100},
        {"Cod. Cliente", "MG03_CLIENTE_AN04", {}, kNoValue, 100},
        {"Valore pezzo", "MG03_VALORE", "0.0000", 0, 90},
    };
    return table;
}

QVariant emptyValue(const QList<Column>& table, int index) {
    return index >= 0 && index < table.size() ? table[index].emptyValue : QVariant();
}

bool isUnfilterable(const QList<Column>& table, int index) {
    if (&table == &containers())
        return index == Camion::Disp || index == Camion::LatoCarico || index == Camion::LatoInizio;
    if (&table == &pallets())
        return index == Pallet::Disp || index == Pallet::Rotazione || index == Pallet::Impilabile ||
               index == Pallet::Colore || index == Pallet::Destinazione || index == Pallet::Cliente;
    if (&table == &articles())
        return index == Articolo::Rotazione || index == Articolo::Destinazione ||
               index == Articolo::Cliente;
    return false;
}

bool isSizeColumn(const QList<Column>& table, int index) {
    if (&table == &containers())
        return index >= Camion::Lunghezza && index <= Camion::MaxPeso;
    if (&table == &pallets())
        return (index >= Pallet::Lunghezza && index <= Pallet::Peso);
    if (&table == &articles())
        return (index >= Articolo::Lung && index <= Articolo::QtaPallet) ||
               (index >= Articolo::LungPallet && index <= Articolo::PesoPallet);
    return false;
}

void layOut(DataGrid& grid, const QList<Column>& table, const QString& splitCaption) {
    grid.clearColumns();
    for (const Column& c : table) {
        DataGridColumn* column = grid.addColumn(c.caption, c.dataField);
        column->setNumberFormat(c.numberFormat);
        column->setWidth(c.width);
        column->setVisible(c.visible);
        // Numbers to the right; coded values show as words, to the left.
        if (!c.numberFormat.isEmpty() && c.numberFormat != kFormatText)
            column->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    grid.setSplitCaption(splitCaption);
    grid.setFilterBar(true);
    grid.setRecordSelectors(true);
}

} // namespace WarehouseColumns
