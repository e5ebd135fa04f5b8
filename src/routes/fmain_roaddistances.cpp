// The countdown after a route page was opened, the fetch of the route's road
// kilometres and travel time, spread over its legs by their air distance,
// and the route reset.
#include "mainwindow/fmain.h"
#include "mainwindow/statuspictures.h"
#include "platform/commandbars/commandbars.h"
#include "platform/commandbars/statusbar.h"
#include "platform/commandbars/statusbarpane.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "routes/routetexts.h"
#include "services/apperror.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "startup/bmain.h"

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
    CommandLock commandLock(*this);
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

        proc.at(1020);
        const QString crlf = QStringLiteral("\r\n");
        const QString road = bFunction::FormatoDB(roadKm, bFunction::Decimale, false).toString();
        const QString air = bFunction::FormatoDB(airTotal, bFunction::Decimale, false).toString();
        const QString minutes = bFunction::FormatoDB(time, bFunction::Decimale, false).toString();
        bMain::cnTemp->Execute(QStringLiteral("update MG08_TMPROUTE") + crlf +
                               QStringLiteral("set MG08_KM_TER = ROUND(((") + road +
                               QStringLiteral(" / ") + air + QStringLiteral(") * MG08_KM_AIR),1)") +
                               crlf + QStringLiteral(", MG08_TEMPO = ") + minutes +
                               QStringLiteral(" / 100 * round(((100 /") + air +
                               QStringLiteral(") * MG08_KM_AIR),0)") + crlf);

        proc.at(1025);
        showRouteState(*this, QStringLiteral("Percorso recuperato"), StatusPictures::kRouteFound);
        TimerFunction->stop();
    });
}

void fMain::AzzeraPercorso() {
    Procedure proc(QStringLiteral("fMain.AzzeraPercorso"));
    proc.run([&] {
        proc.at(1000);
        if (!bMain::cnTemp)
            throw AppError(QStringLiteral("Object variable or With block variable not set"));
        bMain::cnTemp->Execute(QStringLiteral("delete from MG08_TMPROUTE\r\n"));
        proc.at(1005);
        showRouteState(*this, QStringLiteral("Nessun percorso"), StatusPictures::kNoRoute);
    });
}
