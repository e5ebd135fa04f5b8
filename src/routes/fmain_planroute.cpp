// The route stored with the current load plan, on the map site's route page.
// Nothing is computed or written: the legs and their air kilometres come from
// the plan, the positions from the destinations and the company as they are.
#include "mainwindow/fmain.h"
#include "optimisation/loadplanpresence.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "routes/routecommon.h"
#include "routes/routetexts.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/procedure.h"
#include "startup/bmain.h"

#include <QRadioButton>
#include <QStringList>

// Opens the current load plan's stored route on the map site's route page. It reads the plan's
// legs, refuses a plan with none or with too many, numbers each leg's arrival point with its
// position and air kilometres, and hands the page's address to the browser.
void fMain::VisualPercorsoPDC() {
    Procedure proc(QStringLiteral("fMain.VisualPercorsoPDC"));
    proc.run([&] {
        proc.at(1000);
        // A missing plan recordset or an empty one ends the method with no message.
        if (!rstPdc || (rstPdc->BOF() && rstPdc->EOF_()))
            return;
        // A recordset that has rows but stands before the first or after the last has no current
        // plan to show.
        if (rstPdc->BOF() || rstPdc->EOF_())
            return;
        // When the plan's presence check answers false, nothing more is done; the two texts passed
        // are the title and heading it is given.
        if (!LoadPlanPresence::require(this, QStringLiteral("Impossibile continuare"),
                                       QStringLiteral("Percorso non visualizzato."), *bMain::cnDati,
                                       *rstPdc))
            return;
        const QString crlf = QStringLiteral("\r\n");
        // The query ends with a line break so that the ORDER BY clause can be appended further
        // down, and the same text serves both the count and the ordered read. For example, plan id
        // 42 gives "where PC04_ID_PC01 = 42".
        const QString legsOfPlan =
            QStringLiteral("select *") + crlf + QStringLiteral("from PC04_ROUTES") + crlf +
            QStringLiteral("where PC04_ID_PC01 = ") +
            bFunction::FormatoDB(rstPdc->Fields(QStringLiteral("PC01_ID")).Value(),
                                 bFunction::Intero, false)
                .toString() +
            crlf;

        proc.at(1005);
        const auto count = bMain::cnDati->Execute(legsOfPlan);
        // When Execute returns no recordset, the plan counts as having zero legs.
        const long n = count ? count->RecordCount() : 0;
        if (n == 0) {
            RouteCommon::tell(*this, QStringLiteral("Impossibile continuare"),
                              QStringLiteral("Impossibile visualizzare un percorso"),
                              QStringLiteral("Questo Piano di Carico non contiene un percorso "
                                             "ottimizzato.\r\n\r\nAvviare l'ordinamento delle "
                                             "destinazioni in magazzino prima "
                                             "dell'ottimizzazione."));
            return;
        }
        // Each leg adds one arrival point, and the company is the start, so n legs make n+1
        // points. Nine legs give ten points and pass; ten legs give eleven and are refused.
        if (n >= 10) {
            RouteCommon::tell(*this, QStringLiteral("Impossibile continuare"),
                              QStringLiteral("Troppe destinazioni"),
                              QStringLiteral("E' stato superato il numero massimo di destinazioni "
                                             "consentite da Google.\r\n\r\nContenersi a un "
                                             "massimo 10 destinazioni diverse (compresa la "
                                             "partenza, cioè la sede aziendale)."));
            return;
        }

        proc.at(1010);
        const RouteCommon::Company company = RouteCommon::company(*this);
        // The route page starts from the company's position, so a company that has not been
        // geolocated stops the method here.
        if (!RouteCommon::companyGeolocated(*this, company))
            return;
        const auto legs =
            bMain::cnDati->Execute(legsOfPlan + QStringLiteral("ORDER BY PC04_N asc") + crlf);
        // All the arrival codes are collected first, so that the whole list can be checked before
        // any position is looked up.
        QStringList codes;
        for (legs->MoveFirst(); !legs->EOF_(); legs->MoveNext())
            codes.append(legs->Fields(QStringLiteral("PC04_A")).Value().toString());
        if (!RouteCommon::codesFitPointList(*this, codes))
            return;

        proc.at(1015);
        QString points;
        long legCount = 0;
        for (legs->MoveFirst(); !legs->EOF_(); legs->MoveNext()) {
            ++legCount;
            const QString code = legs->Fields(QStringLiteral("PC04_A")).Value().toString();
            double lat = 0;
            double lng = 0;
            // The code "SEDE", compared trimmed and in upper case, stands for the company, and its
            // position comes from the company record.
            if (code.trimmed().toUpper() == QLatin1String("SEDE")) {
                lat = company.latitude;
                lng = company.longitude;
            } else {
                const auto place = bMain::cnDati->Execute(
                    QStringLiteral("select * from AN01_DESTINATIONS where AN01_CODE = ") +
                    bFunction::FormatoDB(code, bFunction::Testo, true).toString());
                // A code that is not found among the destinations keeps the position 0, 0.
                if (place && !place->EOF_()) {
                    lat = bFunction::NVL(place->Fields(QStringLiteral("AN01_LATITUDE")), 0)
                              .toDouble();
                    lng = bFunction::NVL(place->Fields(QStringLiteral("AN01_LONGITUDE")), 0)
                              .toDouble();
                }
            }
            const double km =
                bFunction::NVL(legs->Fields(QStringLiteral("PC04_KM_AIR")), 0).toDouble();
            // Points are numbered from 1 in leg order. A null air distance is written as 0.
            points += RouteTexts::pointItem(legCount, code, lat, lng, km);
        }

        proc.at(1020);
        // This is the same option the company card saves as AN05_TIPOPERCORSO. When it is checked
        // the value is 0; when it is unchecked or missing the value is 1.
        const int routeEnd = optCalcoloPercorso[0] && optCalcoloPercorso[0]->isChecked() ? 0 : 1;
        const QString address = RouteTexts::routePageAddress(
            RouteCommon::mapSite(), company.latitude, company.longitude, company.name, points,
            QString(), routeEnd);
        proc.at(1025);
        // When no browser opens the page, the planner's message carries the full address.
        if (!bMain::oFunction->Navigate(this, address))
            RouteCommon::tell(*this, QStringLiteral("Impossibile continuare"),
                              QStringLiteral("Pagina del percorso non aperta"),
                              QStringLiteral("Nessun browser ha aperto la pagina del percorso."
                                             "\r\n\r\nIndirizzo: ") +
                                  address);
    });
}
