// SqlFunctions: SQLite user functions standing in for Jet's built-ins.
#include "platform/jet/sqlfunctions.h"

#include "platform/jet/textlength.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace jet {

namespace {

QString argText(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Year/Month/Day of "yyyy-MM-dd..." text; NULL for NULL or non-dates.
template <int Which> void dateComponent(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = argText(argv[0]);
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, Which == 0 ? d.year() : Which == 1 ? d.month() : d.day());
}

void sqrFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const double x = sqlite3_value_double(argv[0]);
    if (x < 0) {
        sqlite3_result_error(ctx, "Chiamata di procedura non valida: SQR di un numero negativo",
                             -1);
        return;
    }
    sqlite3_result_double(ctx, std::sqrt(x));
}

void powerFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx,
                          std::pow(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1])));
}

void roundFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const int decimals = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    sqlite3_result_double(ctx,
                          SqlFunctions::roundHalfEven(sqlite3_value_double(argv[0]), decimals));
}

void isNullFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? -1 : 0);
}

void nzFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_int(ctx, 0);
}

void nowFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void dateFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
}

// like(pattern, value) is what SQLite calls for "value LIKE pattern".
void likeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, SqlFunctions::likeMatch(argText(argv[0]), argText(argv[1])) ? 1 : 0);
}

// Matches one set "[...]" starting at pattern[p] (the '['); returns the
// index after ']' or -1 when unclosed; sets matched.
int matchSet(const QString& pattern, int p, QChar c, bool& matched) {
    int i = p + 1;
    bool negate = false;
    if (i < pattern.size() && pattern[i] == u'!') {
        negate = true;
        ++i;
    }
    bool hit = false;
    const char32_t lc = SqlFunctions::foldedUnit(c.unicode());
    bool first = true;
    for (; i < pattern.size(); ++i) {
        if (pattern[i] == u']' && !first)
            break;
        first = false;
        if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
            if (lc >= SqlFunctions::foldedUnit(pattern[i].unicode()) &&
                lc <= SqlFunctions::foldedUnit(pattern[i + 2].unicode()))
                hit = true;
            i += 2;
        } else if (SqlFunctions::foldedUnit(pattern[i].unicode()) == lc) {
            hit = true;
        }
    }
    if (i >= pattern.size())
        return -1;
    matched = hit != negate;
    return i + 1;
}

// The ASCII characters two texts (of UTF-8 bytes or UTF-16 units) begin
// with, compared as SQLite's NOCASE compares them: the order when they
// decide it (a difference, or the end of a text); otherwise nothing, and
// `at` is where the first other character stands in either text.
template <typename Unit>
std::optional<int> compareAsciiStart(const Unit* a, qsizetype sizeA, const Unit* b, qsizetype sizeB,
                                     qsizetype& at) {
    const qsizetype common = std::min(sizeA, sizeB);
    qsizetype i = 0;
    for (; i < common && a[i] < 0x80 && b[i] < 0x80; ++i) {
        const int ca = a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i];
        const int cb = b[i] >= 'A' && b[i] <= 'Z' ? b[i] + 32 : b[i];
        if (ca != cb)
            return ca - cb;
    }
    if (i == common)
        return sizeA < sizeB ? -1 : sizeA > sizeB ? 1 : 0;
    at = i;
    return std::nullopt;
}

// Unit i of text folded: a unit on its own, the low unit of a pair as the
// folded character of the pair; the high unit stays as it is.
char32_t foldedUnitAt(QStringView text, qsizetype i) {
    const char16_t unit = text[i].unicode();
    if (QChar::isLowSurrogate(unit) && i > 0 && text[i - 1].isHighSurrogate())
        return SqlFunctions::foldedUnit(QChar::surrogateToUcs4(text[i - 1].unicode(), unit));
    return SqlFunctions::foldedUnit(unit);
}

// Two texts unit by folded unit, the shorter of two that agree first: as
// QString's comparison without case.
int compareFoldedUnits(QStringView a, QStringView b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        // Equal units fold alike: a low surrogate after equal units has the
        // same high one before it.
        if (a[i] == b[i])
            continue;
        const char32_t unitA = foldedUnitAt(a, i);
        const char32_t unitB = foldedUnitAt(b, i);
        if (unitA != unitB)
            return unitA < unitB ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The UTF-16 units of well-formed UTF-8 text, each folded as foldedUnitAt
// folds the units of a QString: a unit on its own, the low surrogate of a
// pair together with its high one, which stays as it is. Read in place, so
// that a comparison costs no allocation.
class FoldedUnits {
public:
    FoldedUnits(const unsigned char* begin, const unsigned char* end) : m_p(begin), m_end(end) {}

    bool atEnd() const { return m_pending == 0 && m_p == m_end; }

    // The next unit; false when the text is not well-formed UTF-8 there.
    bool next(char32_t& unit) {
        if (m_pending != 0) {
            unit = std::exchange(m_pending, 0);
            return true;
        }
        char32_t point = 0;
        if (!decode(point))
            return false;
        if (QChar::requiresSurrogates(point)) {
            unit = QChar::highSurrogate(point);
            m_pending = SqlFunctions::foldedUnit(point);
        } else {
            unit = SqlFunctions::foldedUnit(point);
        }
        return true;
    }

private:
    bool decode(char32_t& point) {
        const unsigned char lead = *m_p;
        int more = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            point = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            point = lead & 0x1F, more = 1, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            point = lead & 0x0F, more = 2, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            point = lead & 0x07, more = 3, least = 0x10000;
        } else {
            return false;
        }
        if (m_end - m_p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((m_p[i] & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (m_p[i] & 0x3F);
        }
        if (point < least || point > 0x10FFFF || QChar::isSurrogate(point))
            return false;
        m_p += more + 1;
        return true;
    }

    const unsigned char* m_p;
    const unsigned char* m_end;
    char32_t m_pending = 0; // the folded low unit of a pair, once its high one is read
};

// The comparison without case of two UTF-8 texts, decoded as
// QString::fromUtf8 decodes them; the texts in QStrings when one is not
// well-formed or begins with a byte order mark, which QString::fromUtf8 reads
// its own way.
int compareDecodedWithoutCase(const unsigned char* a, int sizeA, const unsigned char* b,
                              int sizeB) {
    const auto startsWithMark = [](const unsigned char* p, int size) {
        return size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
    };
    if (!startsWithMark(a, sizeA) && !startsWithMark(b, sizeB)) {
        FoldedUnits unitsA(a, a + sizeA);
        FoldedUnits unitsB(b, b + sizeB);
        char32_t unitA = 0;
        char32_t unitB = 0;
        for (;;) {
            if (unitsA.atEnd() || unitsB.atEnd())
                return int(!unitsA.atEnd()) - int(!unitsB.atEnd());
            if (!unitsA.next(unitA) || !unitsB.next(unitB))
                break;
            if (unitA != unitB)
                return int(unitA) - int(unitB);
        }
    }
    const QString textA = QString::fromUtf8(reinterpret_cast<const char*>(a), sizeA);
    const QString textB = QString::fromUtf8(reinterpret_cast<const char*>(b), sizeB);
    return compareFoldedUnits(textA, textB);
}

// The text collation, on the texts SQLite hands it.
int textCollation(void*, int sizeA, const void* a, int sizeB, const void* b) {
    return SqlFunctions::compareWithoutCase(static_cast<const char*>(a), sizeA,
                                            static_cast<const char*>(b), sizeB);
}

// Texts by their length, as every write counts it.
int lengthCollation(void*, int sizeA, const void* a, int sizeB, const void* b) {
    const qsizetype lengthA = TextLength::ofUtf8(static_cast<const char*>(a), sizeA);
    const qsizetype lengthB = TextLength::ofUtf8(static_cast<const char*>(b), sizeB);
    return lengthA < lengthB ? -1 : lengthA > lengthB ? 1 : 0;
}

} // namespace

int SqlFunctions::compareWithoutCase(const char* a, int sizeA, const char* b, int sizeB) {
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    qsizetype i = 0;
    if (const std::optional<int> order = compareAsciiStart(pa, sizeA, pb, sizeB, i))
        return *order;
    return compareDecodedWithoutCase(pa + i, sizeA - int(i), pb + i, sizeB - int(i));
}

int SqlFunctions::compareWithoutCase(QStringView a, QStringView b) {
    qsizetype i = 0;
    if (const std::optional<int> order =
            compareAsciiStart(a.utf16(), a.size(), b.utf16(), b.size(), i))
        return *order;
    // The file decodes what follows the ASCII characters afresh, which
    // passes over a byte order mark it begins with. A mark at the very
    // start the layer passed over already as it read the text.
    const auto afresh = [i](QStringView text) {
        text = text.mid(i);
        return i > 0 && text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    };
    return compareFoldedUnits(afresh(a), afresh(b));
}

double SqlFunctions::roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value) || (decimals >= 0 && value == std::trunc(value)))
        return value;
    if (decimals == 0 && std::fabs(value) >= 1 && std::fabs(value) < 0x1p52) {
        // Below 2^52 the fraction is exact and a half is a true half, as
        // written too: no other double's shortest text ends in .5.
        const double whole = std::floor(value);
        const double fraction = value - whole;
        if (fraction != 0.5)
            return fraction < 0.5 ? whole : whole + 1;
        return std::fmod(whole, 2) == 0 ? whole : whole + 1;
    }
    // Halves are decided on the digits of the number as written, the
    // shortest decimal text that reads back as the same double: 2.675
    // (stored a hair below) and 0.125 round as the written number does, and
    // only a true half of it rounds to the even digit, however large the
    // number is.
    char text[32];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const std::string_view shortest(text, std::size_t(written.ptr - text));
    const bool negative = shortest.front() == '-';
    const std::size_t exponentAt = shortest.find('e');
    std::string digits;
    for (const char c : shortest.substr(negative ? 1 : 0, exponentAt - (negative ? 1 : 0)))
        if (c != '.')
            digits += c;
    const char* exponentText = shortest.data() + exponentAt + 1;
    if (*exponentText == '+')
        ++exponentText;
    int exponent = 0;
    std::from_chars(exponentText, shortest.data() + shortest.size(), exponent);
    // Digit i stands for 10^(exponent - i); the first `kept` ones remain.
    const long long kept = static_cast<long long>(exponent) + decimals + 1;
    if (kept >= static_cast<long long>(digits.size()))
        return value;
    if (kept < 0)
        return 0.0;
    std::string rounded = digits.substr(0, std::size_t(kept));
    const char dropped = digits[std::size_t(kept)];
    const bool aboveHalf =
        dropped > '5' || (dropped == '5' && digits.find_first_not_of('0', std::size_t(kept) + 1) !=
                                                std::string::npos);
    const bool half = dropped == '5' && !aboveHalf;
    const bool odd = !rounded.empty() && (rounded.back() - '0') % 2 == 1;
    if (aboveHalf || (half && odd)) {
        auto digit = rounded.rbegin();
        for (; digit != rounded.rend() && *digit == '9'; ++digit)
            *digit = '0';
        if (digit == rounded.rend())
            rounded.insert(rounded.begin(), '1');
        else
            ++*digit;
    }
    if (rounded.empty())
        return 0.0;
    const std::string result = (negative ? "-" : "") + rounded + 'e' +
                               std::to_string(static_cast<long long>(exponent) - kept + 1);
    double back = value;
    std::from_chars(result.data(), result.data() + result.size(), back);
    return back;
}

bool SqlFunctions::likeMatch(const QString& pattern, const QString& value) {
    // Iterative matcher with one backtrack point for the last '*'.
    int p = 0, v = 0, starP = -1, starV = 0;
    const int pn = int(pattern.size()), vn = int(value.size());
    while (v < vn) {
        if (p < pn) {
            const QChar pc = pattern[p];
            if (pc == u'*') {
                starP = p++;
                starV = v;
                continue;
            }
            if (pc == u'?') {
                ++p, ++v;
                continue;
            }
            if (pc == u'#' && value[v].isDigit()) {
                ++p, ++v;
                continue;
            }
            if (pc == u'[') {
                bool matched = false;
                const int next = matchSet(pattern, p, value[v], matched);
                if (next > 0 && matched) {
                    p = next, ++v;
                    continue;
                }
                if (next < 0 && value[v] == u'[') {
                    ++p, ++v;
                    continue;
                }
            } else if (pc != u'#' && SqlFunctions::foldedUnit(pc.unicode()) ==
                                         SqlFunctions::foldedUnit(value[v].unicode())) {
                ++p, ++v;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP + 1;
        v = ++starV;
    }
    while (p < pn && pattern[p] == u'*')
        ++p;
    return p == pn;
}

int SqlFunctions::registerAll(sqlite3* db) {
    struct Def {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    const Def defs[] = {
        {"year", 1, dateComponent<0>, true}, {"month", 1, dateComponent<1>, true},
        {"day", 1, dateComponent<2>, true},  {"sqr", 1, sqrFunction, true},
        {"power", 2, powerFunction, true},   {"round", 1, roundFunction, true},
        {"round", 2, roundFunction, true},   {"jet_isnull", 1, isNullFunction, true},
        {"nz", 1, nzFunction, true},         {"nz", 2, nzFunction, true},
        {"now", 0, nowFunction, false},      {"date", 0, dateFunction, false},
        {"like", 2, likeFunction, true},
    };
    for (const Def& d : defs) {
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(db, d.name, d.args, flags, nullptr, d.fn, nullptr,
                                                  nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    const int rc = sqlite3_create_collation_v2(db, kLengthCollation, SQLITE_UTF8, nullptr,
                                               lengthCollation, nullptr);
    return rc == SQLITE_OK ? registerTextCollation(db) : rc;
}

int SqlFunctions::registerTextCollation(sqlite3* db) {
    return sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, textCollation,
                                       nullptr);
}

int SqlFunctions::foldEveryLetterInNocase(sqlite3* db) {
    return sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, textCollation, nullptr);
}

} // namespace jet
