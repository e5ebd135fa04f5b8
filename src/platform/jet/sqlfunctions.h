// SqlFunctions: the Jet functions SQLite lacks or spells differently,
// registered on every connection: Year, Month, Day (of ISO date text), SQR,
// power (for ^), Round with halves to even, IsNull (-1/0), Nz, Date() and
// Now() as ISO text, LIKE with Jet's patterns (* ? # [list] [!list],
// without regard to case), and the collation of the text columns, which
// ignores the case of every letter, not only of the ASCII ones.
#pragma once

#include <QString>

struct sqlite3;

namespace jet {

class SqlFunctions {
public:
    // The collation of the program's text columns, declared in their
    // tables: compareWithoutCase. The name is the program's own, never
    // SQLite's NOCASE, which every other reader of the file has as SQLite
    // defines it: such a reader then fails on those columns instead of
    // reading or writing their indexes in an order of its own.
    static constexpr const char* kTextCollation = "BRIMLO_NOCASE";

    // Orders texts by their length in characters, as every write counts
    // them (TextLength), a recordset's check of a value too. A text check
    // compares with it instead of calling length(): a statement that calls a
    // function may fail midway, so SQLite keeps a journal of every page
    // each added row touches.
    static constexpr const char* kLengthCollation = "BRIMLO_LENGTH";

    // Registers the functions and the two collations; returns the SQLite
    // result code.
    static int registerAll(sqlite3* db);

    // Registers the text collation alone, for whoever builds the program's
    // tables outside the layer (the installation).
    static int registerTextCollation(sqlite3* db);

    // Gives NOCASE on `db` the comparison of the text collation, in place of
    // SQLite's own. The version before this one did so on every connection
    // and declared NOCASE on every text column: the indexes of the files it
    // wrote are in that comparison's order.
    static int foldEveryLetterInNocase(sqlite3* db);

    // Jet's LIKE: * any run, ? one character, # one digit, [abc] / [!abc]
    // a set; case is ignored. Shared with recordset filters.
    static bool likeMatch(const QString& pattern, const QString& value);

    // The order of the text collation, over UTF-8 text: Jet compares every
    // letter without case ("CANTÙ" is "cantù"). Texts of ASCII characters
    // order exactly as SQLite's own NOCASE orders them; from the first other
    // character on, the texts are compared as the QStrings they read as
    // (QString's comparison without case). On every comparison of such
    // columns: sorts, joins, index look-ups.
    static int compareWithoutCase(const char* a, int sizeA, const char* b, int sizeB);

    // The same order over the texts as the layer reads them from the file:
    // ASCII characters as above, then unit by folded unit (QString's
    // comparison without case). Recordset sorts and filters compare with
    // it, so that they order a table's texts as its index does.
    static int compareWithoutCase(QStringView a, QStringView b);

    // A unit of UTF-16 text folded for the comparison without case, or the
    // folded character of a pair, which stands in the place of its low unit.
    static char32_t foldedUnit(char32_t unitOrCharacter) {
        // A fast path for ASCII, which nearly all data is.
        if (unitOrCharacter < 128)
            return unitOrCharacter >= U'A' && unitOrCharacter <= U'Z' ? unitOrCharacter + 32
                                                                      : unitOrCharacter;
        return QChar::toCaseFolded(unitOrCharacter);
    }

    // Rounding to `decimals` decimals with halves to the even digit, as
    // Jet's Round. Exact for every finite double: a half is a true half of
    // the number as written (its shortest decimal text), whatever its size.
    static double roundHalfEven(double value, int decimals);
};

} // namespace jet
