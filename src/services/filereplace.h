// File moves of the database operations: a rename that replaces its target in
// one step, a copy into a temporary file beside a target, and the test
// whether two paths name one file.
#pragma once

#include <QString>

namespace FileReplace {

// Renames `from` to `to`, replacing `to` in one step when it exists.
// Throws AppError when the rename fails; both files are then as they were.
void replace(const QString& from, const QString& to);

// A path beside `target` for a temporary file of the operation `purpose`.
QString besideTarget(const QString& target, const QString& purpose);

// Copies `source` to `copy` (overwriting); throws AppError on failure and
// leaves no partial copy behind.
void copyFile(const QString& source, const QString& copy);

// Whether both paths name the same existing file (or are equal).
bool sameFile(const QString& a, const QString& b);

} // namespace FileReplace
