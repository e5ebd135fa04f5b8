// File moves of the database operations: a rename that replaces its target in
// one step, a copy into a temporary file beside a target, the test whether
// two paths name one file, and the whole-file writes of small files (the
// settings files, the journal of an open).
#pragma once

#include "platform/jet/error.h"

#include <QString>

class QByteArray;

namespace FileReplace {

// A copy that failed, with the database layer's number for its cause (a full
// disk, a folder that cannot be written, a failing disk...), so the user is
// told what to do about it. `readFile()` names the source when reading it
// failed, and is empty when writing the copy failed; `folderInTheWay()`
// names the copy when a folder stands where it is to be written.
class CopyFailure : public jet::Error {
public:
    CopyFailure(long number, const QString& description, QString readFile,
                QString folderInTheWay = {})
        : jet::Error(number, description), m_readFile(std::move(readFile)),
          m_folderInTheWay(std::move(folderInTheWay)) {}
    const QString& readFile() const { return m_readFile; }
    const QString& folderInTheWay() const { return m_folderInTheWay; }

private:
    QString m_readFile;
    QString m_folderInTheWay;
};

// Renames `from` to `to`, replacing `to` in one step when it exists.
// Throws AppError when the rename fails; both files are then as they were.
void replace(const QString& from, const QString& to);

// A path beside `target` for a temporary file of the operation `purpose`.
QString besideTarget(const QString& target, const QString& purpose);

// Copies `source` to `copy` (overwriting, together with the journal a write
// to the old `copy` that was cut short left) and waits until the copy is on
// the disk; throws CopyFailure on failure and leaves no partial copy behind.
void copyFile(const QString& source, const QString& copy);

// Removes `copy`, a database copy of one of the program's operations, with
// the journal the database layer keeps beside a file while it writes it. A
// journal left by a write cut short (killed, a power cut) would be played
// back into the next copy of that name as if it were that copy's own.
void removeCopy(const QString& copy);

// Whether both paths name the same existing file (or are equal).
bool sameFile(const QString& a, const QString& b);

// Whether an existing file was made read-only: its owner may not write it,
// or the user running the program may not (a superuser as well, who could
// write it all the same). False for a file that does not exist.
bool isReadOnly(const QString& path);

// The words that say a read-only file was left as it was, naming it.
QString readOnlyText(const QString& path);

// What a whole-file write does with a file the user made read-only.
enum class ReadOnlyFile { Refuse, Replace };

// Writes `bytes` as the whole content of `path` in one step: into a file of
// its own beside it, on the disk before it is renamed over `path`, so a
// failure or a kill leaves the old file whole. A replaced file keeps its
// permissions; a read-only one is refused, or, when `readOnly` says it is to
// be replaced, made writable for its owner first. Throws AppError naming the
// file and the cause.
void writeWhole(const QString& path, const QByteArray& bytes,
                ReadOnlyFile readOnly = ReadOnlyFile::Refuse);

} // namespace FileReplace
