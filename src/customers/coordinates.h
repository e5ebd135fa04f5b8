// Reading coordinates, whatever the workstation's number format.
//
// The geocoding service writes its numbers with a point, so they are read
// with a point as the decimal separator and rounded to 7 decimal places, a
// half going to the even digit (rounded on the decimal digits themselves,
// so 0.00000005 really is a half). A planner's coordinates are read as
// every typed number is (TypedNumber), and must lie on the globe.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Coordinates {

struct Position {
    double latitude = 0;
    double longitude = 0;
};

// A number written by the service: an optional sign, digits, an optional
// point and digits. Nothing else (no blanks, no comma, no exponent).
std::optional<double> fromService(const QString& text);

// The largest latitude and longitude, either way, in degrees.
constexpr double kLatitudeLimit = 90;
constexpr double kLongitudeLimit = 180;

// A coordinate typed by the user, read by TypedNumber; nothing when it is no
// number or lies beyond `limit` degrees either way. "45,464" and "45.4642"
// are coordinates; "45.464" reads 45464, which is none, and is refused
// rather than stored.
std::optional<double> fromTyped(const QString& text, double limit);

// Both coordinates of a location fragment ("<location>", "<lat>…</lat>",
// "<lng>…</lng>"), or nothing when the fragment lacks one of them or
// either is not a number. Both are read before the caller assigns either.
std::optional<Position> fromFragment(const QString& fragment);

// The search text of the parts (country, city, street): each part as
// stored, joined by ", " even when empty.
QString searchText(const QStringList& parts);

} // namespace Coordinates
