// The destination code that belongs to a city: the city with its
// apostrophes removed, upper-cased, trimmed and cut to the 15 characters a
// destination code holds (counted as the database counts them: a character
// beyond the first 65,536 is one, and is never cut in two), then trimmed
// again so that no code ends in a blank. Destinations saved before that last trim may still carry
// one; the look-up also tries that older form.
//
// Two cities can share their first 15 characters ("San Giovanni in
// Persiceto" and "San Giovanni in Fiore"). The first city keeps the plain
// code; a later one takes the first free alternative of a bounded list,
// the code cut shorter and followed by " 2", " 3" and so on. A code that
// was not cut names its city alone.
#pragma once

#include <QString>

namespace CityCode {

inline constexpr int kCodeLength = 15;
// The plain code and the alternatives " 2" to " 99".
inline constexpr int kCandidates = 99;

// The city code; the empty text for a city of blanks only.
QString of(const QString& city);
// The code as it was cut before the second trim (may end in a blank).
QString olderFormOf(const QString& city);
// Candidate `index` of the city (0 is the plain code), never longer than 15.
QString candidate(const QString& city, int index);
// Whether the city is longer than a code holds, so that its code is cut and
// may be shared with another city that begins alike.
bool isCut(const QString& city);
// Whether two city texts name the same city: blanks around them, letter
// case and apostrophes do not count.
bool sameCity(const QString& a, const QString& b);

} // namespace CityCode
