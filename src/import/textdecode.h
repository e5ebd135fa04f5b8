// Text files written by other programs. A byte-order mark says the file's
// encoding (UTF-8, UTF-16 or UTF-32) and is dropped; a file without one is
// UTF-8 when its bytes are valid UTF-8, else the Windows-1252 code page that
// spreadsheet programs on the office desktops write. A text holds no NUL
// character: a file with one is damaged, or UTF-16 written without its mark.
#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace TextDecode
