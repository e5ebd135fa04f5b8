// SqlFunctions: the Jet functions SQLite lacks or spells differently,
// registered on every connection: Year, Month, Day (of ISO date text), SQR,
// power (for ^), Round with halves to even, IsNull (-1/0), Nz, Date() and
// Now() as ISO text, LIKE with Jet's patterns (* ? # [list] [!list],
// without regard to case), and a NOCASE collation that ignores the case of
// every letter, not only of the ASCII ones.
#pragma once

#include <QString>

struct sqlite3;

namespace jet {

class SqlFunctions {
public:
    // Registers the functions and the collation; returns the SQLite result
    // code.
    static int registerAll(sqlite3* db);

    // Jet's LIKE: * any run, ? one character, # one digit, [abc] / [!abc]
    // a set; case is ignored. Shared with recordset filters.
    static bool likeMatch(const QString& pattern, const QString& value);

    // Rounding with halves to the even digit, as Jet's Round.
    static double roundHalfEven(double value, int decimals);
};

} // namespace jet
