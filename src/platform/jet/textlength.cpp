// TextLength: characters counted as every write counts them.
#include "platform/jet/textlength.h"

namespace jet::TextLength {

namespace {

bool pairAt(QStringView text, qsizetype i) {
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

// The characters of UTF-8 text, -1 when it is not well-formed (a surrogate,
// a character past U+10FFFF, a longer form than needed, a byte out of place).
qsizetype wellFormedCharacters(const unsigned char* p, qsizetype size) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < size; ++count) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return -1;
        }
        if (size - i <= more || p[i + 1] < low || p[i + 1] > high)
            return -1;
        for (int k = 2; k <= more; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return -1;
        i += more + 1;
    }
    return count;
}

} // namespace

qsizetype of(QStringView text) {
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (pairAt(text, i))
            ++pairs, ++i;
    return text.size() - pairs;
}

qsizetype ofUtf8(const char* text, qsizetype size) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const qsizetype count = wellFormedCharacters(p, size);
    if (count >= 0)
        return count;
    // Only a statement can store bytes that are no UTF-8; they count as the
    // characters the layer reads them as. QString::fromUtf8 passes over a
    // byte order mark at the start, which the file holds.
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return 1 + ofUtf8(text + 3, size - 3);
    return of(QString::fromUtf8(text, size));
}

QString left(const QString& text, qsizetype characters) {
    if (characters < 0)
        return text;
    qsizetype end = 0;
    for (qsizetype counted = 0; end < text.size() && counted < characters; ++counted)
        end += pairAt(text, end) ? 2 : 1;
    return text.left(end);
}

} // namespace jet::TextLength
