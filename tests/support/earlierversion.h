// Databases as the earlier version of the program made them: text columns
// other than the unique codes compared with case, and the weights of
// containers, pallets and articles were decimal numbers.
#pragma once

#include <QString>

namespace EarlierVersion {

// Rewrites the table definitions of the database `file` (closed) as the
// earlier version wrote them; the rows stay as they are. Returns false with
// `error` set when the file cannot be rewritten.
bool makeOf(const QString& file, QString* error = nullptr);

} // namespace EarlierVersion
