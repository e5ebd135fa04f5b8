// Databases as earlier versions of the program made them. The earliest
// compared the text columns other than the unique codes with case, the codes
// without case under SQLite's own NOCASE, which folds the ASCII letters
// alone, and kept the weights of containers, pallets and articles as decimal
// numbers. The last one compared every text column without case under the
// name NOCASE, which it gave a comparison that folds every letter, and built
// its indexes in that comparison's order. Both kept the pallet of a placed
// box (MG04_BOXID_MG02) as a 32-bit number. Every earlier one, the version
// just before this one too, kept the pallet of a load plan's box
// (PC03_BOXID_MG02) as a decimal number.
#pragma once

#include <QString>

namespace EarlierVersion {

// Rewrites the table and index definitions of the database `file` (closed)
// as the earliest version wrote them and builds its indexes again under
// SQLite's own NOCASE, as that version built them; the rows stay as they
// are. Returns false with `error` set when the file cannot be rewritten.
bool makeOf(const QString& file, QString* error = nullptr);

// The same as the last version wrote them; the rows and the order of the
// indexes stay as they are.
bool makeOfLast(const QString& file, QString* error = nullptr);

// The same as the version just before this one wrote them, which differ
// from this one's in the load plan's pallet column alone.
bool makeOfPrevious(const QString& file, QString* error = nullptr);

} // namespace EarlierVersion
