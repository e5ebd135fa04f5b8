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

    // The order of the NOCASE collation of the text columns, over UTF-8
    // text, in place of SQLite's own, which folds only the ASCII letters:
    // Jet compares every letter without case ("CANTÙ" is "cantù"), as
    // recordset filters do. Texts of ASCII characters order exactly as
    // SQLite's own NOCASE orders them, so the indexes of files it built stay
    // in order; from the first other character on, the texts are compared as
    // recordset filters compare them (QString's comparison without case).
    // On every comparison of such columns: sorts, joins, index look-ups.
    static int compareWithoutCase(const char* a, int sizeA, const char* b, int sizeB);

    // Rounding to `decimals` decimals with halves to the even digit, as
    // Jet's Round. Exact for every finite double: a half is a true half of
    // the number as written (its shortest decimal text), whatever its size.
    static double roundHalfEven(double value, int decimals);
};

} // namespace jet
