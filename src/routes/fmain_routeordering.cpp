// The ordering of the delivery destinations of the selected pallets: the
// shortest open route from the company over their distinct destinations,
// written as each pallet's stop number MG02_ORDER.
#include "mainwindow/fmain.h"
#include "navbar/navbar.h"
#include "optimisation/coptimize.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "routes/routecommon.h"
#include "services/apperror.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/keyeddictionary.h"
#include "services/procedure.h"
#include "startup/bmain.h"
#include "warehouse/warehousecommon.h"

#include <QStringList>

namespace {

constexpr int kMostDestinations = 14;

QString codeLiteral(const QString& code) {
    return bFunction::FormatoDB(code, bFunction::Testo, false).toString();
}

} // namespace

void fMain::AbilitaPilsantiMappa(bool enable) {
    if (navMagazzino)
        navMagazzino->setDisplayOrderMaps(enable);
}

void fMain::navMagazzino_OrdinaDestinazioni() {
    OrdinaPunti(0);
}

void fMain::cOptim_RouteProgress(double xProg) {
    if (prgPane)
        prgPane->setValue(int(xProg));
}

void fMain::cOptim_RouteFinish(double, double, qint16) {
    if (prgPane)
        prgPane->setValue(0);
    if (cOptim && cOptim->TipoRoute == 0)
        AbilitaPilsantiMappa(true);
}

void fMain::OrdinaPunti(qint16 tipoRoute) {
    GridLock gridLock(*this);
    // New stop numbers make the legs of the route page opened last stale.
    stopRoadDistanceCountdown();
    Procedure proc(QStringLiteral("fMain.OrdinaPunti"));
    const bool done = proc.run([&] {
        proc.at(1000);
        AbilitaPilsantiMappa(false);
        const RouteCommon::Company company = RouteCommon::company(*this);
        if (!RouteCommon::companyGeolocated(*this, company)) {
            AbilitaPilsantiMappa(true);
            return;
        }

        proc.at(1005);
        const QString filter = bMain::oFunction->GetFiltroBoxesSel(dicMagId.get(), dicMagSel.get());
        if (filter.isEmpty())
            throw AppError(QStringLiteral("Selezione dei pallet non disponibile"));
        jet::Connection& pallets = RouteCommon::palletConnection(*this);

        proc.at(1010);
        const QString crlf = QStringLiteral("\r\n");
        const auto destinations =
            pallets.Execute(QStringLiteral("SELECT MG02_DESTIN_AN01") + crlf +
                            QStringLiteral("FROM MG02_BOXES ") + crlf + QStringLiteral("where ") +
                            filter + crlf + QStringLiteral("and MG02_DESTIN_AN01 is not null ") +
                            crlf + QStringLiteral("GROUP BY MG02_DESTIN_AN01"));
        const long n = destinations ? destinations->RecordCount() : 0;
        if (n == 0) {
            AbilitaPilsantiMappa(true);
            RouteCommon::tell(*this, QStringLiteral("Impossibile continuare"),
                              QStringLiteral("Nessun pallet selezionato"),
                              QStringLiteral("Verrà ottimizzato il percorso solo per i pallet "
                                             "selezionati.\r\n\r\nSeleziona i pallet prima di "
                                             "ordinare le destinazioni."));
            return;
        }
        if (n > kMostDestinations) {
            AbilitaPilsantiMappa(true);
            RouteCommon::tell(*this, QStringLiteral("Impossibile continuare"),
                              QStringLiteral("Troppe destinazioni"),
                              QStringLiteral("E' stato superato il numero massimo di "
                                             "destinazioni.\r\n\r\nInserire massimo 14 "
                                             "destinazioni diverse."));
            return;
        }

        proc.at(1015);
        RouteTable points;
        points.append(QVariantList{company.longitude, company.latitude, company.code});
        for (destinations->MoveFirst(); !destinations->EOF_(); destinations->MoveNext())
            points.append(QVariantList{
                0.0, 0.0,
                destinations->Fields(QStringLiteral("MG02_DESTIN_AN01")).Value().toString()});

        // A destination missing from the master data, or without a position,
        // stops the ordering before anything is written.
        proc.at(1020);
        bool valid = true;
        for (long j = 1; j <= n && valid; ++j) {
            const auto place = bMain::cnDati->Execute(
                QStringLiteral("select top 1 AN01_LATITUDE, AN01_LONGITUDE") + crlf +
                QStringLiteral("from AN01_DESTINATIONS ") + crlf +
                QStringLiteral("where AN01_CODE = ") + codeLiteral(points[j][2].toString()) + ' ');
            if (!place || place->EOF_()) {
                valid = false;
                break;
            }
            const QVariant lng = place->Fields(QStringLiteral("AN01_LONGITUDE")).Value();
            const QVariant lat = place->Fields(QStringLiteral("AN01_LATITUDE")).Value();
            if (lng.isNull() || lat.isNull() || lng.toDouble() == 0 || lat.toDouble() == 0) {
                valid = false;
                break;
            }
            points[j][0] = lng.toDouble();
            points[j][1] = lat.toDouble();
        }
        if (!valid) {
            AbilitaPilsantiMappa(true);
            RouteCommon::tell(
                *this, QStringLiteral("Impossibile continuare"),
                QStringLiteral("Destinazioni non valide"),
                QStringLiteral("Alcuni pallet NON hanno destinazioni. Oppure le destinazioni non "
                               "sono presenti in anagrafica, o non Geolocalizzate correttamente."
                               "\r\n\r\nControllare che tutte le destinazioni siano presenti in "
                               "anagrafica e verificare i valori di latitudine e longitudine."));
            return;
        }

        proc.at(1025);
        // The search counts its progress up to 100; an optimisation or a
        // load plan may have left the pane on another scale.
        if (prgPane)
            prgPane->setMaximum(100);
        cOptimize search;
        connect(&search, &cOptimize::RouteProgress, this, &fMain::cOptim_RouteProgress);
        connect(&search, &cOptimize::RouteFinish, this, &fMain::cOptim_RouteFinish);
        search.TipoRoute = tipoRoute;
        cOptim = &search;
        const RouteTable route = search.OptimizeRoute(points, qint16(n));
        cOptim = nullptr;
        // The search reported its own failure; the earlier numbers stay.
        if (route.size() != n + 1) {
            AbilitaPilsantiMappa(true);
            return;
        }

        // The window answered while the search ran: another workstation may
        // have deleted a destination, or all its pallets, meanwhile. Such a
        // stop gets no number, and the others are numbered one after the
        // other in the route's order, so no number goes unused.
        proc.at(1030);
        QStringList gone;
        QList<bool> present{true};
        for (long k = 1; k <= n; ++k) {
            present.append(RouteCommon::destinationStored(route[k][2].toString()));
            if (!present.last())
                gone.append(route[k][2].toString());
        }
        // The new numbers replace the old ones all at once or not at all.
        // Every pallet's stop number is cleared, but only those not clear
        // are written.
        const auto writeNumbers = [&] {
            pallets.BeginTrans();
            try {
                WarehouseCommon::clearStopNumbers(pallets);
                long last = 0;
                for (long k = 1; k <= n; ++k) {
                    if (!present[k])
                        continue;
                    const long number = last + 1;
                    long numbered = 0;
                    pallets.Execute(
                        QStringLiteral("update MG02_BOXES set MG02_ORDER = ") +
                            QString::number(number) + QStringLiteral(" where MG02_DESTIN_AN01 = ") +
                            codeLiteral(route[k][2].toString()) + QStringLiteral(" and ") + filter,
                        &numbered);
                    if (numbered > 0)
                        last = number;
                    else
                        gone.append(route[k][2].toString());
                }
                pallets.CommitTrans();
            } catch (...) {
                pallets.RollbackTrans();
                throw;
            }
        };
        // The grid takes in the rows written, ten of a million after a route
        // of ten pallets, instead of reading every pallet again; unless
        // someone else wrote the pallets since they were read: then every
        // pallet is read again, apart from the window's thread.
        if (rstBoxes->rowsMatchTable()) {
            rstBoxes->takeInWrites(writeNumbers);
        } else {
            writeNumbers();
            WarehouseCommon::readAgainApart(*this, *rstBoxes);
        }

        proc.at(1035);
        AbilitaPilsantiMappa(true);
        if (!gone.isEmpty())
            RouteCommon::tell(
                *this, QStringLiteral("Ordinamento destinazioni"),
                QStringLiteral("Destinazioni eliminate durante l'ordinamento"),
                QStringLiteral("Mentre le destinazioni venivano ordinate, queste destinazioni o "
                               "i loro pallet sono stati eliminati: ") +
                    gone.join(QStringLiteral(", ")) +
                    QStringLiteral(".\r\n\r\nI pallet rimasti per queste destinazioni non hanno un "
                                   "numero di fermata; le altre sono numerate di seguito."));
    });
    if (!done) {
        cOptim = nullptr;
        AbilitaPilsantiMappa(true);
    }
}
