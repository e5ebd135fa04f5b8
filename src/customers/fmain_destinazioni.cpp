// fMain: the destinations panel — a new destination with a free code and
// the destination's address geolocated ("Geo!").
#include "mainwindow/fmain.h"

#include "customers/coordinates.h"
#include "customers/masterpanel.h"
#include "platform/jet/recordset.h"
#include "services/procedure.h"
#include "warehouse/warehousecommon.h"

namespace {

// Index of the "Geo!" column in the gridProvince layout built by designCustomerGrids.
constexpr int kGeo = 7;
// The number of candidate codes given to freeCode; the failure message names _DEST0 through
// _DEST99, which is one hundred codes.
constexpr int kCodes = 100;

// Reads the named field of the recordset's current row as text.
QString stored(jet::Recordset& rs, const char* field) {
    return rs.Fields(QLatin1String(field)).Value().toString();
}

} // namespace

void fMain::navDestinazioni_Aggiungi() {
    Procedure proc(QStringLiteral("fMain.navDestinazioni_Aggiungi"));
    proc.run([&] {
        proc.at(1000);
        const QString what = QStringLiteral("la destinazione");
        jet::Connection& destinations = MasterPanel::connectionOf(*this, rstProvince.get());
        std::optional<QString> code;
        // addingStep runs the code search; when it returns false the add is abandoned before any
        // row is created.
        if (!WarehouseCommon::addingStep(*this, what, destinations, [&] {
                code = MasterPanel::freeCode(destinations, QStringLiteral("AN01_DESTINATIONS"),
                                             QStringLiteral("AN01_CODE"), QStringLiteral("_DEST"),
                                             kCodes);
            }))
            return;
        // An empty optional means every candidate code is taken, so the user is told the range and
        // nothing is added.
        if (!code) {
            MasterPanel::tellNoFreeCode(*this, QStringLiteral("una destinazione"),
                                        QStringLiteral("_DEST0"), QStringLiteral("_DEST99"));
            return;
        }
        proc.at(1005);
        MasterPanel::addRow(*this, what, *rstProvince, {{QStringLiteral("AN01_CODE"), *code}});
    });
}

void fMain::gridProvince_ButtonClick(int ColIndex) {
    // Clicks on any other column return before the grid lock is taken.
    if (ColIndex != kGeo)
        return;
    GridLock gridLock(*this);
    Procedure proc(QStringLiteral("fMain.gridProvince_ButtonClick"));
    proc.run([&] {
        proc.at(1000);
        jet::Recordset& rs = *rstProvince;
        // The search text is built from country, city and address in that order, and the result
        // goes into the latitude and longitude fields of the current row.
        MasterPanel::geolocate(
            *this, rs,
            Coordinates::searchText({stored(rs, "AN01_COUNTRY_AN00"), stored(rs, "AN01_CITY"),
                                     stored(rs, "AN01_ADDRESS")}),
            QStringLiteral("AN01_LATITUDE"), QStringLiteral("AN01_LONGITUDE"));
    });
}
