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

// How many of the bytes make whole characters of the encoding (UTF-8 when
// none is given); the others begin a character that the next bytes end.
qsizetype wholeCharacters(QByteArrayView bytes,
                          std::optional<QStringConverter::Encoding> encoding) {
    const qsizetype size = bytes.size();
    const auto byte = [&](qsizetype i) {
        return static_cast<unsigned char>(bytes[i]);
    };
    switch (encoding.value_or(QStringConverter::Utf8)) {
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
    case QStringConverter::Utf16: {
        qsizetype whole = size & ~qsizetype(1);
        if (whole >= 2) {
            const bool little = *encoding != QStringConverter::Utf16BE;
            const unsigned unit = little ? byte(whole - 2) | byte(whole - 1) << 8
                                         : byte(whole - 2) << 8 | byte(whole - 1);
            // The first half of a pair waits for its second.
            if ((unit & 0xFC00) == 0xD800)
                whole -= 2;
        }
        return whole;
    }
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
    case QStringConverter::Utf32:
        return size & ~qsizetype(3);
    default:
        for (qsizetype i = size - 1; i >= 0 && i >= size - 4; --i) {
            const unsigned char b = byte(i);
            if ((b & 0xC0) == 0x80)
                continue;
            if (b < 0xC0)
                return size;
            const qsizetype needed = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            return size - i < needed ? i : size;
        }
        return size;
    }
}

qsizetype markLength(QStringConverter::Encoding encoding) {
    switch (encoding) {
    case QStringConverter::Utf8:
        return 3;
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return 4;
    default:
        return 2;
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

QString StreamDecoder::decode(QByteArrayView bytes, bool last) {
    m_pending.append(bytes.data(), bytes.size());
    if (!m_started) {
        // The longest mark is four bytes.
        if (m_pending.size() < 4 && !last)
            return {};
        m_started = true;
        m_marked = QStringConverter::encodingForData(m_pending);
        if (m_marked)
            m_pending.remove(0, markLength(*m_marked));
    }
    const qsizetype whole =
        m_windows1252 && !m_marked ? m_pending.size() : wholeCharacters(m_pending, m_marked);
    QString text = decodeWhole(QByteArrayView(m_pending).first(whole));
    m_pending.remove(0, whole);
    if (last && !m_pending.isEmpty()) {
        // The file ends inside a character: that character is no text.
        m_pending.clear();
        if (m_marked) {
            m_invalid = true;
            text.append(QChar(0));
        } else {
            m_notUtf8 = true;
            text.append(QChar::ReplacementCharacter);
        }
    }
    if (m_badLine == 0)
        findNonText(text);
    return text;
}

QString StreamDecoder::decodeWhole(QByteArrayView bytes) {
    if (m_marked) {
        // The mark is already dropped: one that stands inside the text is a
        // character of it.
        QStringDecoder decoder(*m_marked, QStringDecoder::Flag::Stateless |
                                              QStringDecoder::Flag::ConvertInvalidToNull |
                                              QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder.decode(bytes);
        m_invalid = m_invalid || decoder.hasError();
        return text;
    }
    if (m_windows1252)
        return fromWindows1252(bytes.toByteArray());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    m_notUtf8 = m_notUtf8 || decoder.hasError();
    return text;
}

void StreamDecoder::findNonText(const QString& text) {
    const qsizetype at = firstNonText(text);
    const qsizetype end = at < 0 ? text.size() : at;
    // Lines end in CR LF, LF or CR; a CR LF may be split between two chunks.
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (c == u'\n') {
            if (!m_afterCr)
                ++m_line;
            m_afterCr = false;
        } else if (c == u'\r') {
            ++m_line;
            m_afterCr = true;
        } else {
            m_afterCr = false;
        }
    }
    if (at >= 0) {
        m_badLine = m_line;
        m_nul = !m_invalid && text[at].isNull();
    }
}

QString StreamDecoder::encoding() const {
    if (m_marked)
        return encodingName(*m_marked);
    return m_windows1252 ? QStringLiteral("Windows-1252") : QStringLiteral("UTF-8");
}

} // namespace TextDecode
