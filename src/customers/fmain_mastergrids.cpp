// fMain: the events the four master-data grids handle alike — a write the
// table refused becomes the panel's own dialog, the filter bars filter the
// recordsets (the button and "EU" columns excepted), the pointer over a
// grid shows its caption as a hint — and the coordinates a planner types.
#include "mainwindow/fmain.h"

#include "customers/coordinates.h"
#include "customers/masterpanel.h"
#include "platform/grid/datagrid.h"
#include "platform/jet/errortext.h"
#include "platform/jet/recordset.h"

namespace {

// Column indexes of the coordinates and of the columns whose filter cells
// stay empty.
constexpr int kClientiLat = 16;
constexpr int kClientiLng = 17;
constexpr int kClientiGeo = 18;
constexpr int kProvinceLat = 5;
constexpr int kProvinceLng = 6;
constexpr int kProvinceGeo = 7;
constexpr int kCountryUe = 2;

// A typed coordinate is stored as the number it shows; one that is no
// number, or none on the globe (the Italian "45.464" is 45464), is refused
// with the grid's data message.
void readTypedCoordinate(DataGrid& grid, double limit, QVariant* value, bool* cancel) {
    if (value->typeId() != QMetaType::QString || value->toString().trimmed().isEmpty())
        return;
    if (const std::optional<double> number = Coordinates::fromTyped(value->toString(), limit)) {
        *value = *number;
        return;
    }
    *cancel = true;
    grid.refuseValue(
        QStringLiteral("\"%1\" non è una coordinata: scrivere i gradi con la "
                       "virgola per i decimali, tra -%2 e %2.")
            .arg(jet::ErrorText::shownValue(value->toString().trimmed()), QString::number(limit)));
}

} // namespace

void fMain::gridClienti_Error(long DataError, int* Response) {
    MasterPanel::answerWriteError(
        *this, DataError, Response, true, QStringLiteral("Modificare il codice."),
        QStringLiteral("Impossibile inserire due Clienti con lo stesso codice."),
        QStringLiteral("fMain.gridClienti_Error"));
}

void fMain::gridColor_Error(long DataError, int* Response) {
    MasterPanel::answerWriteError(
        *this, DataError, Response, false, QStringLiteral("Modificare la posizione."),
        QStringLiteral("Impossibile inserire due Colori con lo stesso ordine di posizione."),
        QStringLiteral("fMain.gridColor_Error"));
}

void fMain::gridCountry_Error(long DataError, int* Response) {
    MasterPanel::answerWriteError(
        *this, DataError, Response, true, QStringLiteral("Modificare il codice."),
        QStringLiteral("Impossibile inserire due Nazioni con lo stesso codice."),
        QStringLiteral("fMain.gridCountry_Error"));
}

void fMain::gridProvince_Error(long DataError, int* Response) {
    MasterPanel::answerWriteError(
        *this, DataError, Response, false, QStringLiteral("Modificare il codice."),
        QStringLiteral("Impossibile inserire due Destinazioni con lo stesso codice."),
        QStringLiteral("fMain.gridProvince_Error"));
}

void fMain::gridClienti_FilterChange() {
    MasterPanel::filterChanged(*this, gridClienti, rstClienti.get(), kClientiGeo,
                               QStringLiteral("fMain.gridClienti_FilterChange"));
}

void fMain::gridCountry_FilterChange() {
    MasterPanel::filterChanged(*this, gridCountry, rstCountry.get(), kCountryUe,
                               QStringLiteral("fMain.gridCountry_FilterChange"));
}

void fMain::gridProvince_FilterChange() {
    MasterPanel::filterChanged(*this, gridProvince, rstProvince.get(), kProvinceGeo,
                               QStringLiteral("fMain.gridProvince_FilterChange"));
}

void fMain::gridClienti_MouseMove() {
    MasterPanel::hint(*this, gridClienti->splitCaption());
}
void fMain::gridColor_MouseMove() {
    MasterPanel::hint(*this, gridColor->splitCaption());
}
void fMain::gridCountry_MouseMove() {
    MasterPanel::hint(*this, gridCountry->splitCaption());
}
void fMain::gridProvince_MouseMove() {
    MasterPanel::hint(*this, gridProvince->splitCaption());
}

void fMain::gridClienti_BeforeColUpdate(int ColIndex, QVariant* Value, bool* Cancel) {
    if (ColIndex == kClientiLat)
        readTypedCoordinate(*gridClienti, Coordinates::kLatitudeLimit, Value, Cancel);
    else if (ColIndex == kClientiLng)
        readTypedCoordinate(*gridClienti, Coordinates::kLongitudeLimit, Value, Cancel);
}

void fMain::gridProvince_BeforeColUpdate(int ColIndex, QVariant* Value, bool* Cancel) {
    if (ColIndex == kProvinceLat)
        readTypedCoordinate(*gridProvince, Coordinates::kLatitudeLimit, Value, Cancel);
    else if (ColIndex == kProvinceLng)
        readTypedCoordinate(*gridProvince, Coordinates::kLongitudeLimit, Value, Cancel);
}
