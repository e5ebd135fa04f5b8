// Encoding detection of imported text files.
#include "import/textdecode.h"

#include <QStringDecoder>

namespace TextDecode {

namespace {

// The line (from 1) of position `at` of the text; CR LF, LF and CR end a line.
int lineOf(const QString& text, qsizetype at) {
    int line = 1;
    for (qsizetype i = 0; i < at; ++i)
        if (text[i] == u'\n' ||
            (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++line;
    return line;
}

// The first character that is no text: a NUL (what an undecodable byte is
// turned into) or half of a surrogate pair; -1 when there is none.
qsizetype firstNonText(const QString& text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isNull() || c.isLowSurrogate())
            return i;
        if (c.isHighSurrogate()) {
            if (i + 1 >= n || !text[i + 1].isLowSurrogate())
                return i;
            ++i;
        }
    }
    return -1;
}

QString encodingName(QStringConverter::Encoding encoding) {
    switch (encoding) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        return QStringLiteral("UTF-16");
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return QStringLiteral("UTF-32");
    default:
        return QStringLiteral("UTF-8");
    }
}

} // namespace

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString fromWindows1252(const QByteArray& bytes) {
    // 0x80 to 0x9F are the only bytes that differ from Latin-1.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

Decoded decodeText(const QByteArray& bytes) {
    Decoded decoded;
    bool invalid = false;
    if (const auto marked = QStringConverter::encodingForData(bytes)) {
        // The mark is the file's word on its encoding, not text of its
        // own: the decoder drops it. A byte it cannot read becomes a NUL,
        // found below with its line.
        QStringDecoder decoder(*marked, QStringDecoder::Flag::Stateless |
                                            QStringDecoder::Flag::ConvertInvalidToNull);
        decoded.text = decoder.decode(bytes);
        decoded.encoding = encodingName(*marked);
        invalid = decoder.hasError();
    } else if (isUtf8(bytes)) {
        decoded.text = QString::fromUtf8(bytes);
        decoded.encoding = QStringLiteral("UTF-8");
    } else {
        decoded.text = fromWindows1252(bytes);
        decoded.encoding = QStringLiteral("Windows-1252");
    }
    const qsizetype at = firstNonText(decoded.text);
    if (at >= 0) {
        decoded.badLine = lineOf(decoded.text, at);
        decoded.nul = !invalid && decoded.text[at].isNull();
    }
    return decoded;
}

QString decode(const QByteArray& bytes) {
    return decodeText(bytes).text;
}

} // namespace TextDecode
