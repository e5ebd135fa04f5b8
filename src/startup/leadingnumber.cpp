#include "startup/leadingnumber.h"

#include "services/apperror.h"

#include <QString>

#include <cmath>

namespace LeadingNumber {

double parse(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    // Only ASCII digits count; isDigit alone would also accept digits of other scripts.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    // A lone sign or point, such as "-.", has no digits and gives 0.
    if (digits == 0)
        return 0.0;
    qsizetype end = i;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        const qsizetype expStart = j;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        // The exponent is taken only when it has digits: "12e" and "12e+" give 12.
        if (j > expStart)
            end = j;
    }
    return text.mid(start, end - start).toString().toDouble();
}

double roundHalfEven(double value) {
    // std::remainder rounds the quotient to even on ties: remainder(2.5, 1) is 0.5, giving 2;
    // remainder(3.5, 1) is -0.5, giving 4.
    return value - std::remainder(value, 1.0);
}

std::int16_t toInt16(double value) {
    const double whole = roundHalfEven(value);
    // Written as a negation, so a NaN also fails the test and throws.
    if (!(whole >= -32768.0 && whole <= 32767.0))
        throw AppError(QStringLiteral("Overflow"));
    return static_cast<std::int16_t>(whole);
}

} // namespace LeadingNumber
