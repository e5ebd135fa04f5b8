// fMain: the countries and default-colours panels — a new country with a
// free code, a new default colour at the end of the cycle, the colour
// picker over a colour cell, and each colour cell painted in its colour.
#include "mainwindow/fmain.h"

#include "customers/masterpanel.h"
#include "platform/dialogs/colorpicker.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/bfunction.h"
#include "services/procedure.h"
#include "warehouse/gridfilter.h"
#include "warehouse/warehousecommon.h"

namespace {

// Index of the colour column in gridColor: only this column opens the picker and is painted in its
// own colour.
constexpr int kColore = 1;
// How many codes freeCode may hand out; with the "_" prefix that is "_0" to "_9", the range the
// no-free-code notice names.
constexpr int kCountryCodes = 10;
// Gap between consecutive AN03_POS values, so a new colour sorts after the current last one: a
// last position of 30 gives 40.
constexpr int kPositionStep = 10;

} // namespace

// The code is chosen inside WarehouseCommon::addingStep; when that step returns false the add
// stops and nothing is written.
void fMain::navNazioni_Aggiungi() {
    Procedure proc(QStringLiteral("fMain.navNazioni_Aggiungi"));
    proc.run([&] {
        proc.at(1000);
        const QString what = QStringLiteral("la nazione");
        jet::Connection& countries = MasterPanel::connectionOf(*this, rstCountry.get());
        std::optional<QString> code;
        if (!WarehouseCommon::addingStep(*this, what, countries, [&] {
                code = MasterPanel::freeCode(countries, QStringLiteral("AN00_COUNTRIES"),
                                             QStringLiteral("AN00_CODE"), QStringLiteral("_"),
                                             kCountryCodes);
            }))
            return;
        // All ten codes are taken: the user is told the full range and no row is added.
        if (!code) {
            MasterPanel::tellNoFreeCode(*this, QStringLiteral("una nazione"), QStringLiteral("_0"),
                                        QStringLiteral("_9"));
            return;
        }
        proc.at(1005);
        MasterPanel::addRow(*this, what, *rstCountry, {{QStringLiteral("AN00_CODE"), *code}});
    });
}

// Adds a default colour after the last one in the cycle, with AN03_COLOR 0; its position is read
// inside the adding step, as the country code is.
void fMain::navColori_Aggiungi() {
    Procedure proc(QStringLiteral("fMain.navColori_Aggiungi"));
    proc.run([&] {
        proc.at(1000);
        const QString what = QStringLiteral("il colore");
        jet::Connection& colours = MasterPanel::connectionOf(*this, rstColor.get());
        // The first colour of an empty cycle takes position 0.
        qint64 position = 0;
        if (!WarehouseCommon::addingStep(*this, what, colours, [&] {
                const auto last = colours.Execute(QStringLiteral(
                    "select top 1 AN03_POS from [AN03_COLORDEFAULT] order by AN03_POS DESC"));
                // A null recordset, or one at both BOF and EOF, means no colours yet, so position
                // stays 0; a null last position counts as 0 and gives 10.
                if (last && !(last->BOF() && last->EOF_()))
                    position = bFunction::NVL(last->Fields(0), 0).toLongLong() + kPositionStep;
            }))
            return;
        proc.at(1005);
        MasterPanel::addRow(
            *this, what, *rstColor,
            {{QStringLiteral("AN03_POS"), position}, {QStringLiteral("AN03_COLOR"), 0}});
    });
}

// Opens the colour picker over the current row's colour cell, preset to the colour stored in that
// row.
void fMain::gridColor_ButtonClick(int ColIndex) {
    nTipoColore = 1;
    if (ColIndex != kColore)
        return;
    Procedure proc(QStringLiteral("fMain.gridColor_ButtonClick"));
    proc.run([&] {
        proc.at(1000);
        // The cell's top-left corner is mapped from grid coordinates into the picker's parent
        // widget, so that showOver can lay the picker exactly over the cell.
        const QPoint topLeft =
            gridColor->mapTo(cboColor->parentWidget(), QPoint(gridColor->columnLeft(kColore),
                                                              gridColor->rowTop(gridColor->row())));
        const QRect cell(topLeft,
                         QSize(gridColor->column(kColore)->width(), gridColor->rowHeight()));
        proc.at(1005);
        // A null AN03_COLOR reads as 0; the picker takes the value as both its default and its
        // current colour.
        const int colour =
            bFunction::NVL(rstColor->Fields(QStringLiteral("AN03_COLOR")), 0).toInt();
        cboColor->setDefaultColor(colour);
        cboColor->setColor(colour);
        proc.at(1010);
        cboColor->showOver(cell);
    });
}

// Paints each cell of the colour column in the colour its number stands for; every other column
// keeps its style.
void fMain::gridColor_FetchCellStyle(int Col, const QVariant& Bookmark, CellStyle* style) {
    if (Col != kColore)
        return;
    Procedure proc(QStringLiteral("fMain.gridColor_FetchCellStyle"));
    proc.run([&] {
        proc.at(1000);
        // The source is the cell's shown text for this bookmark, not the recordset's current row,
        // so each row is painted from its own value.
        const QString text = gridColor->column(kColore)->cellText(Bookmark);
        const QColor colour = ColorPicker::toQColor(int(GridFilter::leadingNumber(text)));
        style->backColor = colour;
        // The number stays readable on dark and light colours alike.
        style->foreColor = colour.lightness() < 128 ? Qt::white : Qt::black;
    });
}

// Moving to another row or column hides the picker, so it never stays over a cell it no longer
// edits.
void fMain::gridColor_RowColChange() {
    cboColor->hide();
}
