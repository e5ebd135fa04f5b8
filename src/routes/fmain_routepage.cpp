// The route of the selected pallets: its legs in the work database, its
// page on the map site with a new request key, and the countdown to its
// road distances.
#include "mainwindow/fmain.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "routes/routecommon.h"
#include "routes/routetexts.h"
#include "services/apperror.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "startup/bmain.h"

#include <QRadioButton>
#include <QStringList>
#include <QTimer>

#include <cmath>

namespace {

// Great-circle kilometres rounded to one decimal, halves to the even digit.
double airKm(double lat1, double lng1, double lat2, double lng2) {
    const double km = bMain::oFunction->GetDistanzaKm2Punti(lat1, lng1, lat2, lng2);
    const double scaled = km * 10.0;
    const double whole = std::floor(scaled);
    const double diff = scaled - whole;
    double rounded = std::round(scaled);
    if (std::fabs(diff - 0.5) < 1e-9)
        rounded = std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1.0;
    return rounded / 10.0;
}

struct Leg {
    long number = 0;
    QString from;
    QString to;
    double km = 0;
};

QString legInsert(const Leg& leg) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("insert into MG08_TMPROUTE") + crlf +
           QStringLiteral("(MG08_N,MG08_DA,MG08_A,MG08_KM_TER,MG08_KM_AIR, MG08_TEMPO)") + crlf +
           QStringLiteral("values") + crlf + QStringLiteral("( ") + crlf + QStringLiteral("  ") +
           QString::number(leg.number) + crlf + QStringLiteral(", ") +
           bFunction::FormatoDB(leg.from, bFunction::Testo, false).toString() + crlf +
           QStringLiteral(", ") + bFunction::FormatoDB(leg.to, bFunction::Testo, false).toString() +
           crlf + QStringLiteral(", 0") + crlf + QStringLiteral(", ") +
           bFunction::FormatoDB(leg.km, bFunction::Decimale, false).toString() + crlf +
           QStringLiteral(", 0") + crlf + QStringLiteral(")") + crlf;
}

} // namespace

void fMain::navMagazzino_PercorsoSuMappa() {
    ViewPercorsoSuMappa();
}

void fMain::ViewPercorsoSuMappa() {
    Procedure proc(QStringLiteral("fMain.ViewPercorsoSuMappa"));
    proc.run([&] {
        proc.at(1000);
        const QString crlf = QStringLiteral("\r\n");
        const QString filter = bMain::oFunction->GetFiltroBoxesSel(dicMagId.get(), dicMagSel.get());
        if (filter.isEmpty())
            throw AppError(QStringLiteral("Selezione dei pallet non disponibile"));
        jet::Connection& pallets = RouteCommon::palletConnection(*this);

        proc.at(1005);
        const auto stops =
            pallets.Execute(QStringLiteral("SELECT MG02_ORDER, MG02_DESTIN_AN01") + crlf +
                            QStringLiteral("FROM MG02_BOXES ") + crlf + QStringLiteral("where ") +
                            filter + crlf + QStringLiteral("and MG02_ORDER <> 0 ") + crlf +
                            QStringLiteral("GROUP BY MG02_ORDER, MG02_DESTIN_AN01"));
        const long rows = stops ? stops->RecordCount() : 0;
        if (rows == 0) {
            RouteCommon::tell(*this, QStringLiteral("Nessun percorso"),
                              QStringLiteral("Impossibile visualizzare un percorso"),
                              QStringLiteral("Non è possibile visualizzare un percorso se non "
                                             "vengono prima inserite le destinazioni e avviato "
                                             "l'ordinamento"));
            return;
        }
        if (rows >= 10) {
            RouteCommon::tell(*this, QStringLiteral("Impossibile continuare"),
                              QStringLiteral("Troppe destinazioni"),
                              QStringLiteral("E' stato superato il numero massimo di destinazioni "
                                             "consentite da Google.\r\n\r\nInserire massimo 10 "
                                             "destinazioni diverse (compresa la partenza, cioè la "
                                             "sede aziendale)."));
            return;
        }

        // Every destination of the selection must carry one stop number.
        proc.at(1010);
        const auto check = pallets.Execute(QStringLiteral("select MG02_DESTIN_AN01, MG02_ORDER") +
                                           crlf + QStringLiteral("from MG02_BOXES ") + crlf +
                                           QStringLiteral("where ") + filter + crlf +
                                           QStringLiteral("group by MG02_DESTIN_AN01, MG02_ORDER"));
        QStringList seen;
        for (check->MoveFirst(); !check->EOF_(); check->MoveNext()) {
            const QString code =
                bFunction::NVL(check->Fields(QStringLiteral("MG02_DESTIN_AN01")), QString())
                    .toString();
            // Codes that differ only in case are one destination, as the
            // grouping above takes them.
            if (seen.contains(code, Qt::CaseInsensitive)) {
                AbilitaPilsantiMappa(true);
                RouteCommon::tell(
                    *this, QStringLiteral("Impossibile continuare"),
                    QStringLiteral("Destinazioni incongruenti"),
                    QStringLiteral("Ci sono dei pallet che hanno la stessa destinazine ma con un "
                                   "numero di ordinamento diverso. Ogni destinazione deve avere lo "
                                   "stesso numero di ordinamento in tutti i pallet dove è "
                                   "selezionata.\r\n\r\nDestinazione: ") +
                        code);
                return;
            }
            seen.append(code);
        }

        // From here on the route is this selection's, and the route opened
        // last gives way to it whether or not it can be made: its countdown
        // stops (a route that is made starts its own), and when this one
        // cannot be made, its legs must not stay for the next load plan to
        // copy. A route refused above leaves the last one as it was.
        stopRoadDistanceCountdown();
        proc.at(1015);
        const RouteCommon::Company company = RouteCommon::company(*this);
        if (!RouteCommon::companyGeolocated(*this, company)) {
            AzzeraPercorso();
            return;
        }
        QStringList codes;
        for (stops->MoveFirst(); !stops->EOF_(); stops->MoveNext())
            codes.append(stops->Fields(QStringLiteral("MG02_DESTIN_AN01")).Value().toString());
        if (!RouteCommon::codesFitPointList(*this, codes)) {
            AzzeraPercorso();
            return;
        }

        // The legs are made in full before any is stored, so the table never
        // holds half a route.
        proc.at(1020);
        const QString sede = QStringLiteral("SEDE");
        QString fromCode = sede;
        double fromLat = company.latitude;
        double fromLng = company.longitude;
        long legNumber = 0;
        QString points;
        QList<Leg> legs;
        bool missing = false;
        for (stops->MoveFirst(); !stops->EOF_(); stops->MoveNext()) {
            ++legNumber;
            const QString code =
                stops->Fields(QStringLiteral("MG02_DESTIN_AN01")).Value().toString();
            const auto place = bMain::cnDati->Execute(
                QStringLiteral("SELECT AN01_LATITUDE, AN01_LONGITUDE") + crlf +
                QStringLiteral("FROM AN01_DESTINATIONS ") + crlf +
                QStringLiteral("where AN01_CODE = ") +
                bFunction::FormatoDB(code, bFunction::Testo, false).toString() + ' ');
            if (!place || place->EOF_()) {
                missing = true;
                break;
            }
            const QVariant latValue = place->Fields(QStringLiteral("AN01_LATITUDE")).Value();
            const QVariant lngValue = place->Fields(QStringLiteral("AN01_LONGITUDE")).Value();
            if (latValue.isNull() || lngValue.isNull()) {
                missing = true;
                break;
            }
            const double lat = latValue.toDouble();
            const double lng = lngValue.toDouble();
            const double km = airKm(fromLat, fromLng, lat, lng);
            const long stop = stops->Fields(QStringLiteral("MG02_ORDER")).Value().toLongLong();
            points += RouteTexts::pointItem(stop, code, lat, lng, km);
            legs.append(Leg{legNumber, fromCode, code, km});
            fromCode = code;
            fromLat = lat;
            fromLng = lng;
        }
        if (missing) {
            AzzeraPercorso();
            RouteCommon::tell(*this, QStringLiteral("Impossibile continuare"),
                              QStringLiteral("Destinazioni errate"),
                              QStringLiteral("Non è stato possibile recuperare le destinazioni o "
                                             "la loro geolocalizzazione.\r\n\r\nControllare "
                                             "l'anagrafica e ricalcolare il percorso."));
            return;
        }
        const bool returns = optCalcoloPercorso[1] && optCalcoloPercorso[1]->isChecked();
        if (returns) {
            ++legNumber;
            const double km = airKm(fromLat, fromLng, company.latitude, company.longitude);
            points +=
                RouteTexts::pointItem(legNumber, sede, company.latitude, company.longitude, km);
            legs.append(Leg{legNumber, fromCode, sede, km});
        }

        proc.at(1025);
        jet::Connection& work = *bMain::cnTemp;
        work.BeginTrans();
        try {
            work.Execute(QStringLiteral("delete from MG08_TMPROUTE"));
            for (const Leg& leg : legs)
                work.Execute(legInsert(leg));
            work.CommitTrans();
        } catch (...) {
            work.RollbackTrans();
            throw;
        }

        proc.at(1030);
        bMain::oFunction->PC_KEY_SESSION = bMain::oFunction->GetNamePC();
        const QString address = RouteTexts::routePageAddress(
            RouteCommon::mapSite(), company.latitude, company.longitude, company.name, points,
            bMain::oFunction->PC_KEY_SESSION, returns ? 1 : 0);

        proc.at(1035);
        if (!bMain::oFunction->Navigate(this, address)) {
            RouteCommon::tell(*this, QStringLiteral("Impossibile continuare"),
                              QStringLiteral("Pagina del percorso non aperta"),
                              QStringLiteral("Nessun browser ha aperto la pagina del percorso, "
                                             "quindi le distanze stradali non verranno "
                                             "recuperate.\r\n\r\nIndirizzo: ") +
                                  address);
            return;
        }

        proc.at(1040);
        totCountTimer = 8;
        nCountTimer = 0;
        TimerFunction->setProperty("Tag", QStringLiteral("GetRouteKm"));
        TimerFunction->start();
    });
}
