// The column tables of the three warehouse grids (containers, pallets,
// articles): caption, bound field, number format and the value an emptied
// cell receives, in the grids' column order. The handlers address columns by
// these indexes; the grids are laid out from the same tables.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class DataGrid;

namespace WarehouseColumns {

struct Column {
    QString caption;
    // Empty for a column bound to no field.
    QString dataField;
    QString numberFormat;
    // What an emptied cell becomes: a number, the empty text, or no value
    // (a null QVariant). Ignored where the column is not edited.
    QVariant emptyValue;
    // Width in pixels before a layout file exists.
    int width = 80;
    bool visible = true;
};

const QList<Column>& containers();
const QList<Column>& pallets();
const QList<Column>& articles();

// The value an emptied cell of column `index` receives; no value for an
// index outside the table.
QVariant emptyValue(const QList<Column>& table, int index);

// Columns of the grids by index, as the handlers name them.
namespace Camion {
enum {
    Id = 0,
    Disp = 1,
    Nome = 2,
    Lunghezza = 3,
    Larghezza = 4,
    Altezza = 5,
    Qta = 6,
    MaxPeso = 7,
    LatoCarico = 8,
    LatoInizio = 9,
    Costo = 10,
    KmTariffa = 11,
    Info = 12
};
}
namespace Pallet {
enum {
    Id = 0,
    Disp = 1,
    Codice = 2,
    Descrizione = 3,
    Lunghezza = 4,
    Larghezza = 5,
    Altezza = 6,
    Qta = 7,
    PzPallet = 8,
    Peso = 9,
    Rotazione = 10,
    Impilabile = 11,
    Colore = 12,
    Destinazione = 13,
    Ordine = 14,
    Cliente = 15,
    Valore = 16
};
}
namespace Articolo {
enum {
    Codice = 0,
    Descrizione = 1,
    Lung = 2,
    Larg = 3,
    Spess = 4,
    QtaPallet = 5,
    CodPallet = 6,
    DescrPallet = 7,
    LungPallet = 8,
    LargPallet = 9,
    AltPallet = 10,
    SpessBase = 11,
    PesoPallet = 12,
    Rotazione = 13,
    Colore = 14,
    Destinazione = 15,
    Cliente = 16,
    Valore = 17
};
}

// Columns whose filter text is set back at once (their values are codes).
bool isUnfilterable(const QList<Column>& table, int index);

// Size columns, which take no negative value.
bool isSizeColumn(const QList<Column>& table, int index);

// Lays out a grid from its table: captions, fields, formats, widths, hidden
// columns; split caption, filter bar and record selectors as the warehouse
// grids have them. Check boxes, value items, buttons and drop-downs are set
// by the window that binds the grid.
void layOut(DataGrid& grid, const QList<Column>& table, const QString& splitCaption);

} // namespace WarehouseColumns
