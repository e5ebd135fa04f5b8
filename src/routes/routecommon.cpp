// What the route procedures share.
#include "routes/routecommon.h"

#include "mainwindow/fmain.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/web/webaddresses.h"
#include "routes/routetexts.h"
#include "services/apperror.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "startup/bmain.h"

#include <QStringList>

namespace RouteCommon {

jet::Connection& palletConnection(fMain& window) {
    const std::shared_ptr<jet::Connection> connection = window.ConnectionOf(window.rstBoxes.get());
    if (!connection)
        throw AppError(QStringLiteral("Object variable or With block variable not set"));
    return *connection;
}

Company company(fMain& window) {
    if (!window.rstAziende || window.rstAziende->EOF_() || window.rstAziende->BOF())
        throw AppError(QStringLiteral("Nessun dato azienda"));
    jet::Recordset& row = *window.rstAziende;
    Company c;
    c.latitude = bFunction::NVL(row.Fields(QStringLiteral("AN05_LAT")), 0).toDouble();
    c.longitude = bFunction::NVL(row.Fields(QStringLiteral("AN05_LNG")), 0).toDouble();
    c.name = bFunction::NVL(row.Fields(QStringLiteral("AN05_RAGSOC")), QString()).toString();
    c.code = bFunction::NVL(row.Fields(QStringLiteral("AN05_CODE")), 1).toString();
    return c;
}

bool destinationStored(const QString& code) {
    const auto place = bMain::cnDati->Execute(
        QStringLiteral("select top 1 AN01_CODE from AN01_DESTINATIONS where AN01_CODE = ") +
        bFunction::FormatoDB(code, bFunction::Testo, false).toString());
    return place && !place->EOF_();
}

void tell(fMain& window, const QString& title, const QString& main, const QString& content) {
    bMain::oFunction->ShowMessage(&window, window.TSK, title, main, content, 3, 1);
}

bool companyGeolocated(fMain& window, const Company& c) {
    if (c.latitude != 0 || c.longitude != 0)
        return true;
    tell(window, QStringLiteral("Impossibile continuare"),
         QStringLiteral("Azienda non geolocalizzata"),
         QStringLiteral("La posizione dell'azienda, punto di partenza di ogni percorso, non è "
                        "nota.\r\n\r\nAprire la scheda \"Dati Azienda\", controllare l'indirizzo "
                        "e premere \"Salva dati Azienda\"."));
    return false;
}

QString mapSite() {
    return web::routeBase();
}

bool codesFitPointList(fMain& window, const QStringList& codes) {
    for (const QString& code : codes) {
        if (RouteTexts::fitsPointList(code))
            continue;
        tell(window, QStringLiteral("Impossibile continuare"),
             QStringLiteral("Codice destinazione non valido"),
             QStringLiteral("Il codice di destinazione contiene i caratteri \"|\" o \"*\", che la "
                            "pagina del percorso non accetta.\r\n\r\nDestinazione: ") +
                 code);
        return false;
    }
    return true;
}

} // namespace RouteCommon
