// TextLength: the one count of a text's length that every write checks
// against the size of its text column (a recordset's field, a statement run
// as SQL, a grid cell, the import): characters, that is Unicode code points.
// A character beyond the first 65,536 is one, though QString holds it in two
// UTF-16 units; a unit left without its pair is one too, as it is stored as
// one "?". The file's own check of a statement's texts (the collation
// BRIMLO_LENGTH) counts with ofUtf8, so the two always agree.
#pragma once

#include <QString>
#include <QStringView>

namespace jet::TextLength {

// The characters of text.
qsizetype of(QStringView text);

// The characters of UTF-8 text, a NUL and the characters past it included;
// bytes that are no UTF-8 count as the characters the layer reads them as.
qsizetype ofUtf8(const char* text, qsizetype size);

// The first `characters` characters of text, never half of a pair of UTF-16
// units; the whole text when characters is negative or not below its length.
QString left(const QString& text, qsizetype characters);

} // namespace jet::TextLength
