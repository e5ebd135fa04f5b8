// Plain numbers in the locale's signs, with QLocale's rounding; the rest by
// QLocale.
#include "platform/grid/localenumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// Numbers from here on are left to QLocale: C and QLocale agree below it,
// and for 'g' QLocale writes an exponent from here.
constexpr double kPlainBelow = 1e15;
// For 'g', QLocale writes an exponent below this too.
constexpr double kGeneralFrom = 1e-4;
// 10^-4 … 10^15 as doubles; each one lies at or above the power it stands
// for, so a number compared with them finds its decimal exponent.
constexpr double kPowers[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,
                              1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// The longest locale sign written here, in bytes.
constexpr qsizetype kLongestSign = 8;

// Whether |value| × 10^decimals lies exactly halfway between two whole
// numbers, which is where C (to even) and QLocale (away from zero) round
// apart. |value| = mantissa × 2^(exponent − 53), so |value| × 10^decimals
// is mantissa × 5^decimals / 2^shift, worked out in whole numbers.
bool liesOnAHalf(double value, int decimals) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent - decimals;
    // Whole already; or a remainder far below half, as mantissa × 5^20
    // stays below 2^100.
    if (shift <= 0 || shift > 120)
        return false;
    unsigned __int128 scaled = mantissa;
    for (int i = 0; i < decimals; ++i)
        scaled *= 5;
    const unsigned __int128 whole = static_cast<unsigned __int128>(1) << shift;
    return (scaled & (whole - 1)) == whole >> 1;
}

// `value` with `decimals` decimals as C writes it, but a half rounded away
// from zero: its digits one decimal further are exact and end in 5, which
// goes, and the digits left count up by one.
const char* cDigits(double value, int decimals, char* digits, char* end) {
    // A whole number (most numbers of the grids) has no decimals to round:
    // its digits and as many zeros after the point.
    if (value == std::trunc(value) && std::fabs(value) < kPlainBelow &&
        end - digits > decimals + 24) {
        char* last = std::to_chars(digits, end, std::int64_t(value)).ptr;
        if (decimals > 0) {
            *last++ = '.';
            last = std::fill_n(last, decimals, '0');
        }
        return last;
    }
    const bool half = liesOnAHalf(value, decimals);
    const std::to_chars_result written =
        std::to_chars(digits, end, value, std::chars_format::fixed, half ? decimals + 1 : decimals);
    if (written.ec != std::errc())
        return nullptr;
    if (!half)
        return written.ptr;
    char* last = written.ptr - 1;
    if (decimals == 0)
        --last; // the point before the 5 goes with it
    char* first = digits + (*digits == '-' ? 1 : 0);
    for (char* digit = last - 1; digit >= first; --digit) {
        if (*digit == '.')
            continue;
        if (*digit != '9') {
            ++*digit;
            return last;
        }
        *digit = '0';
    }
    // Every digit was a 9: one more in front.
    std::memmove(first + 1, first, size_t(last - first));
    *first = '1';
    return last + 1;
}

bool holdsDigit(const QByteArray& sign) {
    return std::any_of(sign.begin(), sign.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool plainSign(const QByteArray& sign) {
    return !sign.isEmpty() && sign.size() <= kLongestSign && !holdsDigit(sign);
}

} // namespace

LocaleNumber::LocaleNumber(const QLocale& locale) : m_grouped(locale), m_ungrouped(locale) {
    m_ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
    m_point = m_ungrouped.decimalPoint().toUtf8();
    m_minus = m_ungrouped.negativeSign().toUtf8();
    m_group = m_grouped.groupSeparator().toUtf8();
    const QString point = QString::fromUtf8(m_point);
    const QString minus = QString::fromUtf8(m_minus);
    const QString group = QString::fromUtf8(m_group);
    // What is written here has to be what QLocale shows: it is asked once.
    m_plain = m_ungrouped.zeroDigit() == QLatin1String("0") && plainSign(m_point) &&
              plainSign(m_minus) &&
              m_ungrouped.toString(-1234567.25, 'f', 2) ==
                  minus + QStringLiteral("1234567") + point + QStringLiteral("25") &&
              m_ungrouped.toString(-0.5, 'g', 15) ==
                  minus + QLatin1Char('0') + point + QLatin1Char('5') &&
              m_ungrouped.toString(1234567.0, 'g', 15) == QLatin1String("1234567");
    m_groupsPlain =
        m_plain && plainSign(m_group) &&
        m_grouped.toString(123.0, 'f', 0) == QLatin1String("123") &&
        m_grouped.toString(1234.0, 'f', 0) == QLatin1Char('1') + group + QStringLiteral("234") &&
        m_grouped.toString(-1234567.25, 'f', 2) ==
            minus + QLatin1Char('1') + group + QStringLiteral("234") + group +
                QStringLiteral("567") + point + QStringLiteral("25");
}

const LocaleNumber& LocaleNumber::current() {
    thread_local std::optional<LocaleNumber> writer;
    const QLocale locale;
    if (!writer || writer->m_grouped != locale)
        writer.emplace(locale);
    return *writer;
}

void LocaleNumber::localise(const char* digits, const char* end, bool grouped, Text* text) const {
    const auto put = [text](const char* bytes, qsizetype size) {
        std::memcpy(text->bytes + text->size, bytes, size_t(size));
        text->size += int(size);
    };
    if (*digits == '-') {
        put(m_minus.constData(), m_minus.size());
        ++digits;
    }
    const char* point = std::find(digits, end, '.');
    const int whole = int(point - digits);
    for (int i = 0; i < whole; ++i) {
        if (grouped && i > 0 && (whole - i) % 3 == 0)
            put(m_group.constData(), m_group.size());
        text->bytes[text->size++] = digits[i];
    }
    if (point != end) {
        put(m_point.constData(), m_point.size());
        put(point + 1, end - point - 1);
    }
}

bool LocaleNumber::writeFixed(double value, int decimals, bool grouped, Text* text) const {
    if (!m_plain || (grouped && !m_groupsPlain) || decimals < 0 || decimals > kMostDecimals ||
        !std::isfinite(value) || std::fabs(value) >= kPlainBelow)
        return false;
    // QLocale shows a negative zero without its sign.
    if (value == 0)
        value = 0;
    char digits[64];
    const char* end = cDigits(value, decimals, digits, digits + sizeof digits);
    if (!end)
        return false;
    localise(digits, end, grouped, text);
    return true;
}

bool LocaleNumber::writeGeneral(double value, Text* text) const {
    if (!m_plain || !std::isfinite(value))
        return false;
    if (value == 0) {
        text->bytes[text->size++] = '0';
        return true;
    }
    const double size = std::fabs(value);
    if (size < kGeneralFrom || size >= kPlainBelow)
        return false;
    if (value == std::trunc(value)) {
        // Fewer than sixteen digits: all of them, without a point.
        char digits[24];
        localise(digits, std::to_chars(digits, digits + sizeof digits, std::int64_t(value)).ptr,
                 false, text);
        return true;
    }
    // Fifteen significant digits: as many decimals as the digits after the
    // leading one, which C then writes as it writes fixed decimals.
    constexpr int kLowest = -4;
    constexpr int kHighest = 14;
    int exponent = std::clamp(int(std::floor(std::log10(size))), kLowest, kHighest);
    while (exponent > kLowest && size < kPowers[exponent - kLowest])
        --exponent;
    while (exponent < kHighest && size >= kPowers[exponent - kLowest + 1])
        ++exponent;
    char digits[64];
    const char* end = cDigits(value, kHighest - exponent, digits, digits + sizeof digits);
    if (!end)
        return false;
    const char* point = std::find(static_cast<const char*>(digits), end, '.');
    // Rounded up to 10^15: QLocale writes an exponent.
    if (point - digits - (value < 0 ? 1 : 0) > kHighest + 1)
        return false;
    // 'g' shows no trailing zeros, nor a point before none.
    if (point != end) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    localise(digits, end, false, text);
    return true;
}

QString LocaleNumber::fixed(double value, int decimals, bool grouped) const {
    Text text;
    if (writeFixed(value, decimals, grouped, &text))
        return QString::fromUtf8(text.bytes, text.size);
    return (grouped ? m_grouped : m_ungrouped).toString(value, 'f', decimals);
}

void LocaleNumber::appendFixed(double value, int decimals, bool grouped, QByteArray* utf8) const {
    Text text;
    if (writeFixed(value, decimals, grouped, &text))
        utf8->append(text.bytes, text.size);
    else
        utf8->append((grouped ? m_grouped : m_ungrouped).toString(value, 'f', decimals).toUtf8());
}

QString LocaleNumber::general(double value) const {
    Text text;
    if (writeGeneral(value, &text))
        return QString::fromUtf8(text.bytes, text.size);
    return m_ungrouped.toString(value, 'g', 15);
}

void LocaleNumber::appendGeneral(double value, QByteArray* utf8) const {
    Text text;
    if (writeGeneral(value, &text))
        utf8->append(text.bytes, text.size);
    else
        utf8->append(m_ungrouped.toString(value, 'g', 15).toUtf8());
}
