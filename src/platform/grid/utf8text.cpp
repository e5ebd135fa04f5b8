/*
 * Appends a text's UTF-8 bytes to a shared buffer in alternating runs: units below 0x80 are copied
 * byte for byte, and other runs go through toUtf8.
 */
#include "platform/grid/utf8text.h"

void Utf8Text::append(QStringView text, QByteArray* out) {
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qsizetype at = 0;
    // Each pass takes an ASCII run, then a non-ASCII run, either possibly empty, so `at` advances
    // while units remain.
    while (at < size) {
        qsizetype end = at;
        while (end < size && units[end] < 0x80)
            ++end;
        if (end > at) {
            const qsizetype before = out->size();
            out->resize(before + (end - at));
            char* to = out->data() + before;
            for (qsizetype i = at; i < end; ++i)
                *to++ = char(units[i]);
            at = end;
        }
        // A run of other characters, surrogate pairs whole within it.
        while (end < size && units[end] >= 0x80)
            ++end;
        if (end > at) {
            out->append(text.sliced(at, end - at).toUtf8());
            at = end;
        }
    }
}
