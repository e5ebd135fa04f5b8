// The nearby-customers search: its statement and its run beside the window.
#include "routes/nearbysearch.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/numbertext.h"
#include "services/offwindowthread.h"

namespace NearbySearch {

namespace {

// The distance's factors: the plane's degrees to the system's kilometres.
constexpr double kFactor = 0.9996;
constexpr double kDegreeKm = 100;

} // namespace

QString statement(double lat, double lng, long radius) {
    const QString latText = NumberText::sql(lat);
    const QString lngText = NumberText::sql(lng);
    const QString e = QStringLiteral("      ((AN01_DESTINATIONS.AN01_LATITUDE-") + latText +
                      QStringLiteral(")^2)") + QStringLiteral("      +") +
                      QStringLiteral("      ((AN01_DESTINATIONS.AN01_LONGITUDE-") + lngText +
                      QStringLiteral(")^2)") + QStringLiteral("      ) * ") +
                      NumberText::sql(kFactor);
    const QString distance = QStringLiteral("((SQR( ") + e + QStringLiteral(") * 100)");
    // A destination within the radius lies at most radius / 99.96 degrees
    // away in each direction; the square's half side is a hair wider, so
    // that no rounding of the distance keeps out one the distance lets in.
    const double half = double(radius) / (kFactor * kDegreeKm) * (1 + 1e-9) + 1e-12;
    const QString halfText = NumberText::sql(half);
    const QString square =
        QStringLiteral("AN04_CLIENTI.AN04_DESTIN_AN01 in (select AN01_CODE from "
                       "AN01_DESTINATIONS where AN01_LATITUDE >= ") +
        latText + QStringLiteral(" - ") + halfText + QStringLiteral(" and AN01_LATITUDE <= ") +
        latText + QStringLiteral(" + ") + halfText + QStringLiteral(" and AN01_LONGITUDE >= ") +
        lngText + QStringLiteral(" - ") + halfText + QStringLiteral(" and AN01_LONGITUDE <= ") +
        lngText + QStringLiteral(" + ") + halfText + QStringLiteral(")");
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("select AN04_CODICE") + crlf + QStringLiteral(", AN04_RAGSOC") + crlf +
           QStringLiteral(", AN04_INDIRIZZO") + crlf + QStringLiteral(", AN04_CAP") + crlf +
           QStringLiteral(", AN04_LOCALITA") + crlf + QStringLiteral(", AN04_PROV") + crlf +
           QStringLiteral(", AN04_COUNTRY_AN00") + crlf + QStringLiteral(", AN01_LATITUDE") + crlf +
           QStringLiteral(", AN01_LONGITUDE") + crlf + QStringLiteral(", ") + distance +
           QStringLiteral(" as KM") + crlf + QStringLiteral("from AN04_CLIENTI") + crlf +
           QStringLiteral("inner join AN01_DESTINATIONS ") + crlf +
           QStringLiteral("on AN04_CLIENTI.AN04_DESTIN_AN01 = AN01_DESTINATIONS.AN01_CODE") + crlf +
           QStringLiteral("where ") + square + QStringLiteral(" and ") + distance +
           QStringLiteral(" <= ") + QString::number(radius) + crlf + QStringLiteral("order by ") +
           crlf + QStringLiteral("  ") + distance + QStringLiteral(" asc, AN04_CLIENTI.rowid asc") +
           crlf + QStringLiteral(";") + crlf;
}

std::vector<Customer> run(const jet::Connection& connection, double lat, double lng, long radius,
                          const std::function<void()>& turn) {
    const QString text = statement(lat, lng, radius);
    const QString file = connection.ConnectionString();
    std::vector<Customer> found;
    // The window's connection serves the window's thread alone: the search
    // reads the file through one of its own, which closes with it.
    OffWindowThread::run(
        [&] {
            jet::Connection own(file);
            const auto rows = own.Execute(text);
            if (!rows)
                return;
            for (; !rows->EOF_(); rows->MoveNext()) {
                Customer customer;
                for (int c = 0; c < int(customer.values.size()); ++c)
                    customer.values[size_t(c)] = rows->Fields(c).Value();
                customer.km = rows->Fields(QStringLiteral("KM")).Value();
                found.push_back(std::move(customer));
            }
        },
        turn);
    return found;
}

} // namespace NearbySearch
