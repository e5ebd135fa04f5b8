// The texts QLocale gives the numbers of the grids: 'f' with a fixed count
// of decimals, with or without the locale's group separators, and 'g' with
// fifteen significant digits without them. A grid of a million rows shows
// tens of millions of numbers and QLocale takes the best part of a
// microsecond over each, so a plain number is written here the way C writes
// it, in the locale's signs: a finite number below 10^15 (and for 'g' not
// below 10^-4, where QLocale turns to an exponent), in a locale whose digits
// are ASCII and whose signs and grouping QLocale shows as assumed when the
// writer is made. Halves are rounded away from zero, as QLocale rounds them
// (C rounds them to even); any other number, or locale, is left to QLocale.
// Either way the text is QLocale's.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

class LocaleNumber {
public:
    explicit LocaleNumber(const QLocale& locale);

    // The writer of the program's locale (QLocale()) as it is now, made
    // again when the default locale changed; one per thread.
    static const LocaleNumber& current();

    // QLocale::toString(value, 'f', decimals), the thousands grouped by the
    // locale's separator when `grouped` and not at all otherwise.
    QString fixed(double value, int decimals, bool grouped) const;
    void appendFixed(double value, int decimals, bool grouped, QByteArray* utf8) const;
    // QLocale::toString(value, 'g', 15), without group separators.
    QString general(double value) const;
    void appendGeneral(double value, QByteArray* utf8) const;

private:
    // Room for the longest plain text: 15 digits, their separators, a
    // sign, a point and the decimals.
    static constexpr int kMostDecimals = 20;
    struct Text {
        char bytes[128];
        int size = 0;
    };
    bool writeFixed(double value, int decimals, bool grouped, Text* text) const;
    bool writeGeneral(double value, Text* text) const;
    // C's digits ("-1234.5") in the locale's signs.
    void localise(const char* digits, const char* end, bool grouped, Text* text) const;

    QLocale m_grouped;
    QLocale m_ungrouped;
    bool m_plain = false;       // the locale shows numbers as assumed
    bool m_groupsPlain = false; // and groups thousands by three
    QByteArray m_point;
    QByteArray m_group;
    QByteArray m_minus;
};
