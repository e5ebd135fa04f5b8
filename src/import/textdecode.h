// Text files written by other programs. A byte-order mark says the file's
// encoding (UTF-8, UTF-16 or UTF-32) and is dropped; a file without one is
// UTF-8 when its bytes are valid UTF-8, else the Windows-1252 code page that
// spreadsheet programs on the office desktops write. A text holds no NUL
// character: a file with one is damaged, or UTF-16 written without its mark.
// A large file is decoded chunk by chunk by a StreamDecoder, which reads it
// as decodeText reads it whole once it is told what a file without a mark
// is (a first reading of the whole file finds that out).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringConverter>

#include <optional>

namespace TextDecode {

struct Decoded {
    QString text;
    // The encoding the text was read in, as a planner knows it ("UTF-8",
    // "UTF-16", "UTF-32", "Windows-1252").
    QString encoding;
    // The line (from 1) of the first byte that is not text in that
    // encoding, or of the first NUL; 0 when every byte was read.
    int badLine = 0;
    // Whether that byte is a NUL (rather than bytes the encoding does not
    // allow).
    bool nul = false;
};

// Whether the bytes are well-formed UTF-8.
bool isUtf8(const QByteArray& bytes);
// Windows-1252 to text; the five unassigned bytes map to the C1 controls.
QString fromWindows1252(const QByteArray& bytes);
// The text of a file's bytes, with where it could not be read.
Decoded decodeText(const QByteArray& bytes);
// The text alone, for files whose reader takes what it can.
QString decode(const QByteArray& bytes);

class StreamDecoder {
public:
    // `windows1252`: a file without a mark is read as Windows-1252, not as
    // UTF-8.
    explicit StreamDecoder(bool windows1252 = false) : m_windows1252(windows1252) {}

    // The text of the next bytes of the file; `last` with the file's last
    // bytes. Bytes that end in the middle of a character wait for the next
    // chunk; at the end they are a character that is not text.
    QString decode(QByteArrayView bytes, bool last);

    // As Decoded says; known once the chunk that holds them is decoded.
    QString encoding() const;
    int badLine() const { return m_badLine; }
    bool nul() const { return m_nul; }
    // Whether a file without a mark held bytes that are not UTF-8 (read as
    // UTF-8 they are replacement characters).
    bool notUtf8() const { return m_notUtf8; }

private:
    QString decodeWhole(QByteArrayView bytes);
    void findNonText(const QString& text);

    bool m_windows1252;
    bool m_started = false;
    std::optional<QStringConverter::Encoding> m_marked;
    QByteArray m_pending; // bytes of a character not yet whole
    bool m_notUtf8 = false;
    bool m_invalid = false; // bytes the mark's encoding does not allow
    int m_line = 1;
    bool m_afterCr = false;
    int m_badLine = 0;
    bool m_nul = false;
};

} // namespace TextDecode
