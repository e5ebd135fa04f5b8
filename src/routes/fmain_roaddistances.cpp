// The countdown after a route page was opened, the fetch of the route's road
// kilometres and travel time, spread over its legs by their air distance,
// and the route reset. Stops deleted elsewhere meanwhile keep their legs
// without road distances, and the planner is told.
#include "mainwindow/fmain.h"
#include "mainwindow/statuspictures.h"
#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "routes/routecommon.h"
#include "routes/routetexts.h"
#include "services/apperror.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/databasefailure.h"
#include "services/procedure.h"
#include "startup/bmain.h"

#include <QStringList>
#include <QTimer>

#include <cmath>

namespace {

const QString& routeJob() {
    static const QString job = QStringLiteral("GetRouteKm");
    return job;
}

// Two and a half times round the Earth: a route of at most ten legs never
// comes near it, so a longer distance is a fault of the service.
constexpr double kMaxRoadKm = 100000.0;

// A year of driving counted in seconds, the finest unit a road service gives
// its times in: the longest route above never takes that long, whatever unit
// the service counts in, so a longer time is a fault of the service too.
constexpr double kMaxTravelTime = 366.0 * 24 * 60 * 60;

bool plausibleRoadKm(double km) {
    return std::isfinite(km) && km >= 0 && km <= kMaxRoadKm;
}

bool plausibleTravelTime(double time) {
    return std::isfinite(time) && time >= 0 && time <= kMaxTravelTime;
}

void showRouteState(fMain& window, const QString& text, int icon) {
    StatusBarPane* pane = window.stBar ? window.stBar->pane(5) : nullptr;
    if (!pane)
        return;
    pane->setText(text);
    if (icon != 0)
        pane->setIcon(icon, window.CmdBars->image(icon));
}

// The stops of the route legs whose destination, or every pallet going
// there, is no longer stored. The pallets are looked up in the data, not in
// the selection: the planner may change the selection while the route waits
// for its distances, and a stop is no less driven for that.
QStringList vanishedStops(fMain& window) {
    const QString crlf = QStringLiteral("\r\n");
    const auto legs = bMain::cnTemp->Execute(
        QStringLiteral("select MG08_DA, MG08_A from MG08_TMPROUTE order by MG08_N"));
    QStringList stops;
    for (; legs && !legs->EOF_(); legs->MoveNext())
        for (const char* end : {"MG08_DA", "MG08_A"}) {
            const QString code =
                bFunction::NVL(legs->Fields(QLatin1String(end)), QString()).toString();
            if (code != QLatin1String("SEDE") && !stops.contains(code))
                stops.append(code);
        }
    const std::shared_ptr<jet::Connection> pallets = window.ConnectionOf(window.rstBoxes.get());
    QStringList gone;
    for (const QString& code : stops) {
        bool present = RouteCommon::destinationStored(code);
        if (present && pallets) {
            const QString literal = bFunction::FormatoDB(code, bFunction::Testo, false).toString();
            const auto pallet =
                pallets->Execute(QStringLiteral("select top 1 MG02_ID from MG02_BOXES") + crlf +
                                 QStringLiteral("where MG02_DESTIN_AN01 = ") + literal);
            present = pallet && !pallet->EOF_();
        }
        if (!present)
            gone.append(code);
    }
    return gone;
}

} // namespace

void fMain::TimerFunction_Timer() {
    // A tick that arrives while the fetch waits for its answer changes
    // nothing: the fetch switches the timer off when it returns.
    if (bRecuperoPercorso)
        return;
    ++nCountTimer;
    const bool routeCountdown = TimerFunction->property("Tag").toString() == routeJob();
    if (routeCountdown)
        showRouteState(*this,
                       QStringLiteral("Recupero percorso. Attendi ") +
                           QString::number(totCountTimer - nCountTimer) +
                           QStringLiteral(" secondi"),
                       StatusPictures::kRouteCountdown);
    if (nCountTimer < totCountTimer)
        return;
    showRouteState(*this, QString(), 0);
    GridLock gridLock(*this);
    bRecuperoPercorso = true;
    TimerGetRouteKm();
    bRecuperoPercorso = false;
    TimerFunction->stop();
}

void fMain::TimerGetRouteKm() {
    Procedure proc(QStringLiteral("fMain.TimerGetRouteKm"));
    proc.run([&] {
        proc.at(1000);
        if (TimerFunction->property("Tag").toString() != routeJob()) {
            TimerFunction->stop();
            return;
        }
        proc.at(1005);
        const QString answer = bMain::oFunction->GetRouteKm();
        proc.at(1010);
        const QStringList parts = answer.split(QLatin1Char('*'));
        bool kmOk = false;
        bool timeOk = false;
        const double roadKm = RouteTexts::readPlain(parts.value(0), &kmOk);
        const double time = parts.size() > 1 ? RouteTexts::readPlain(parts.value(1), &timeOk) : 0;
        if (answer.trimmed().isEmpty())
            throw AppError(QStringLiteral("Il servizio delle distanze stradali non ha risposto; "
                                          "il percorso resta con le sole distanze in linea "
                                          "d'aria."));
        // A value that is not one number whole ("12,5", "1e300x") is
        // refused: the number it begins with is not the number the service
        // gave.
        if (!kmOk || !timeOk)
            throw AppError(QStringLiteral("Il servizio delle distanze stradali non ha risposto "
                                          "con chilometri e tempo scritti come numeri; il "
                                          "percorso resta con le sole distanze in linea d'aria: ") +
                           answer.left(80));
        if (!plausibleRoadKm(roadKm) || !plausibleTravelTime(time))
            throw AppError(QStringLiteral("Il servizio delle distanze stradali ha risposto con "
                                          "chilometri o tempo impossibili; il percorso resta "
                                          "con le sole distanze in linea d'aria: ") +
                           answer.left(80));

        proc.at(1015);
        const auto total = bMain::cnTemp->Execute(
            QStringLiteral("select sum(MG08_KM_AIR) as TOT_KM from MG08_TMPROUTE"));
        double airTotal = 0;
        if (total && !total->EOF_())
            airTotal = bFunction::NVL(total->Fields(QStringLiteral("TOT_KM")), 0).toDouble();
        if (airTotal == 0)
            throw AppError(QStringLiteral("Il percorso non ha tratte con una distanza in linea "
                                          "d'aria su cui ripartire le distanze stradali."));

        // The window answered during the countdown and the fetch: another
        // workstation may have deleted a stop's destination or its pallets.
        // A leg that touches such a stop is no longer driven; it keeps its
        // air distance alone, and the others get their share of the road.
        proc.at(1017);
        const QStringList gone = vanishedStops(*this);

        proc.at(1020);
        const QString crlf = QStringLiteral("\r\n");
        const QString road = bFunction::FormatoDB(roadKm, bFunction::Decimale, false).toString();
        const QString air = bFunction::FormatoDB(airTotal, bFunction::Decimale, false).toString();
        const QString minutes = bFunction::FormatoDB(time, bFunction::Decimale, false).toString();
        QString stillDriven;
        if (!gone.isEmpty()) {
            QStringList codes;
            for (const QString& code : gone)
                codes.append(bFunction::FormatoDB(code, bFunction::Testo, false).toString());
            const QString list = codes.join(QLatin1Char(','));
            stillDriven = QStringLiteral("where MG08_DA not in (") + list +
                          QStringLiteral(") and MG08_A not in (") + list + QLatin1Char(')') + crlf;
        }
        long updated = 0;
        bMain::cnTemp->Execute(
            QStringLiteral("update MG08_TMPROUTE") + crlf +
                QStringLiteral("set MG08_KM_TER = ROUND(((") + road + QStringLiteral(" / ") + air +
                QStringLiteral(") * MG08_KM_AIR),1)") + crlf + QStringLiteral(", MG08_TEMPO = ") +
                minutes + QStringLiteral(" / 100 * round(((100 /") + air +
                QStringLiteral(") * MG08_KM_AIR),0)") + crlf + stillDriven,
            &updated);

        proc.at(1025);
        if (gone.isEmpty())
            showRouteState(*this, QStringLiteral("Percorso recuperato"),
                           StatusPictures::kRouteFound);
        else if (updated > 0)
            showRouteState(*this, QStringLiteral("Percorso recuperato in parte"),
                           StatusPictures::kRouteFound);
        TimerFunction->stop();
        if (!gone.isEmpty())
            RouteCommon::tell(
                *this, QStringLiteral("Distanze stradali"),
                QStringLiteral("Il percorso è cambiato durante il recupero"),
                QStringLiteral("Mentre le distanze stradali venivano recuperate, queste "
                               "destinazioni o i loro pallet sono stati eliminati: ") +
                    gone.join(QStringLiteral(", ")) +
                    QStringLiteral(".\r\n\r\nLe tratte che le toccano restano con le sole "
                                   "distanze in linea d'aria") +
                    (updated > 0 ? QStringLiteral("; le altre hanno ricevuto le distanze "
                                                  "stradali.")
                                 : QStringLiteral("; nessuna tratta le ha ricevute.")) +
                    QStringLiteral(" Aprire di nuovo il percorso sulla mappa per ricalcolarlo."));
    });
}

void fMain::stopRoadDistanceCountdown() {
    if (!TimerFunction || !TimerFunction->isActive())
        return;
    TimerFunction->stop();
    // The countdown's own text would stand still in the pane.
    if (TimerFunction->property("Tag").toString() == routeJob())
        showRouteState(*this, QString(), 0);
}

WindowLocks::CountdownHold::CountdownHold(fMain& window) : m_countdown(window.TimerFunction) {
    m_counting = m_countdown && m_countdown->isActive();
    if (m_counting)
        m_countdown->stop();
}

WindowLocks::CountdownHold::~CountdownHold() {
    if (m_counting && m_countdown)
        m_countdown->start();
}

void fMain::showNoRoute() {
    stopRoadDistanceCountdown();
    showRouteState(*this, QStringLiteral("Nessun percorso"), StatusPictures::kNoRoute);
}

void fMain::AzzeraPercorso() {
    // The legs go: a countdown left running would fetch distances for none.
    stopRoadDistanceCountdown();
    Procedure proc(QStringLiteral("fMain.AzzeraPercorso"));
    QString refused;
    proc.run([&] {
        proc.at(1000);
        if (!bMain::cnTemp)
            throw AppError(QStringLiteral("Object variable or With block variable not set"));
        refused = DatabaseFailure::passingText(bMain::cnTemp->DataSource(), [] {
            bMain::cnTemp->Execute(QStringLiteral("delete from MG08_TMPROUTE\r\n"));
        });
        // Legs the file kept stay shown as they are.
        if (!refused.isEmpty())
            return;
        proc.at(1005);
        showNoRoute();
    });
    // The legs left would go into the next load plan as its route.
    if (!refused.isEmpty())
        bMain::oFunction->ShowMessage(
            this, TSK, QStringLiteral("Attenzione"), QStringLiteral("Percorso non azzerato."),
            QStringLiteral("Il percorso calcolato in precedenza non è stato eliminato: un piano "
                           "di carico creato ora lo riprenderebbe.\r\n\r\n") +
                refused,
            1, 1);
}
