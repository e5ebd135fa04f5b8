// The search of the nearby-customers window: the customers whose
// destination lies within a radius of a point, nearest first, by the
// system's plane distance D = (√(Δlat² + Δlng²) × 0.9996) × 100 in degrees.
//
// The statement reads every customer, as the plain join does, but looks a
// customer's destination up only when the destination lies in the square
// around the point that holds the circle of the radius: the destinations in
// it are found once, in one pass over their table, where the plain join
// looked up the destination of each of a million customers. The square is a
// little wider than the circle, and the distance is still compared as the
// plain join compares it, so the same customers come, in the same order.
#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace jet {
class Connection;
}

namespace NearbySearch {

// One customer found, as the statement gives it: AN04_CODICE, AN04_RAGSOC,
// AN04_INDIRIZZO, AN04_CAP, AN04_LOCALITA, AN04_PROV, AN04_COUNTRY_AN00, and
// the distance KM.
struct Customer {
    std::array<QVariant, 7> values;
    QVariant km;
};

// The statement for a point and a radius in whole kilometres: one row per
// customer whose destination lies at most `radius` away, ordered by rising
// distance; customers at the same distance in the order of the customers'
// table.
QString statement(double lat, double lng, long radius);

// Runs the statement on a connection of its own to the file of
// `connection`, on a thread of its own, and calls `turn` (one turn of the
// message loop) until it has ended. Throws jet::Error as the statement
// fails.
std::vector<Customer> run(const jet::Connection& connection, double lat, double lng, long radius,
                          const std::function<void()>& turn);

} // namespace NearbySearch
