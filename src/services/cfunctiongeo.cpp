// cFunction: air distance between two points on the globe.
#include "services/cfunction.h"
#include "services/procedure.h"

#include <cmath>

namespace {
// The program's own π (15 digits), used by both conversions and the arc
// cosine, so distances agree with those computed before.
constexpr double kPi = 3.14159265358979;
} // namespace

double cFunction::deg2rad(double deg) {
    return deg * kPi / 180.0;
}

double cFunction::rad2deg(double rad) {
    return rad * 180.0 / kPi;
}

double cFunction::acos(double x) {
    // Rounding can bring the cosine of two equal (or opposite) points just
    // past 1 (or -1); those are the ends of the range, not failures.
    if (x >= 1.0)
        return 0.0;
    if (x <= -1.0)
        return kPi;
    return kPi / 2.0 - std::atan(x / std::sqrt(1.0 - x * x));
}

double cFunction::GetDistanzaKm2Punti(double lat1, double lng1, double lat2, double lng2) {
    Procedure proc(QStringLiteral("cFunction.GetDistanzaKm2Punti"));
    return proc.run(0.0, [&] {
        proc.at(1000);
        // The same point is 0 km; the formula's rounding would give a few
        // centimetres or, past 1, a failing arc cosine.
        if (lat1 == lat2 && lng1 == lng2)
            return 0.0;
        const double theta = lng1 - lng2;
        proc.at(1005);
        const double c =
            std::sin(deg2rad(lat1)) * std::sin(deg2rad(lat2)) +
            std::cos(deg2rad(lat2)) * std::cos(deg2rad(lat1)) * std::cos(deg2rad(theta));
        proc.at(1010);
        double d = rad2deg(acos(c));
        d = d * 60.0 * 1.1515;
        return d * 1.609344;
    });
}
