// SqlFunctions: SQLite user functions standing in for Jet's built-ins.
#include "platform/jet/sqlfunctions.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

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

// Case folding with a fast path for ASCII, which nearly all data is.
inline char16_t fold(QChar c) {
    const char16_t u = c.unicode();
    if (u < 128)
        return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    return c.toCaseFolded().unicode();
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
    const char16_t lc = fold(c);
    bool first = true;
    for (; i < pattern.size(); ++i) {
        if (pattern[i] == u']' && !first)
            break;
        first = false;
        if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
            if (lc >= fold(pattern[i]) && lc <= fold(pattern[i + 2]))
                hit = true;
            i += 2;
        } else if (fold(pattern[i]) == lc) {
            hit = true;
        }
    }
    if (i >= pattern.size())
        return -1;
    matched = hit != negate;
    return i + 1;
}

// The NOCASE collation of the text columns, in place of SQLite's own, which
// folds only the ASCII letters: Jet compares every letter without case
// ("CANTÙ" is "cantù"), as recordset filters do. Texts of ASCII characters
// order exactly as SQLite's own NOCASE orders them, so the indexes of files
// it built stay in order; from the first other character on, the texts are
// compared as recordset filters compare them.
int compareWithoutCase(void*, int sizeA, const void* a, int sizeB, const void* b) {
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    const int common = std::min(sizeA, sizeB);
    int i = 0;
    for (; i < common && pa[i] < 0x80 && pb[i] < 0x80; ++i) {
        const int ca = pa[i] >= 'A' && pa[i] <= 'Z' ? pa[i] + 32 : pa[i];
        const int cb = pb[i] >= 'A' && pb[i] <= 'Z' ? pb[i] + 32 : pb[i];
        if (ca != cb)
            return ca - cb;
    }
    if (i == common)
        return sizeA - sizeB;
    const QString restA = QString::fromUtf8(reinterpret_cast<const char*>(pa + i), sizeA - i);
    const QString restB = QString::fromUtf8(reinterpret_cast<const char*>(pb + i), sizeB - i);
    return restA.compare(restB, Qt::CaseInsensitive);
}

} // namespace

double SqlFunctions::roundHalfEven(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // Decide halves on the decimal text of the value, so that 2.675 (stored a
    // hair below) and 0.125 round as the written number does.
    const double whole = std::floor(scaled);
    const double diff = scaled - whole;
    double rounded;
    if (std::fabs(diff - 0.5) < 1e-9 * std::max(1.0, std::fabs(scaled)))
        rounded = std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1.0;
    else
        rounded = std::round(scaled);
    return rounded / scale;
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
            } else if (pc != u'#' && fold(pc) == fold(value[v])) {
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
    return sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, compareWithoutCase,
                                       nullptr);
}

} // namespace jet
