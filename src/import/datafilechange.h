// DataFileChange: whether a data file changed under the import that reads
// it, judged by its bytes. The import checks the whole file, then reads it
// from its start again and stores its rows as they come; bytes that changed
// meanwhile would be stored by a mapping made for other columns (a file
// rewritten with its columns swapped) or stop short of the rows the check
// counted (a file cut short). Its attributes are no change: backup tools,
// indexers and sync tools set its permissions, owner, access time, links and
// extended attributes, or touch its times, without changing a byte.
//
// The file is looked at after every chunk read, before the chunk's bytes go
// on: a few system calls and a digest a chunk, none a row.
// - Its identity: the file its path names now (another put in its place, or
//   none) against the one open.
// - A regular file's size against its size when it was opened.
// - While it is checked, each chunk's digest is kept. Each chunk of its rows
//   is then compared with the check's chunk in the same place, so no row is
//   stored from a byte the check did not read.
// - Before the first chunk of its rows, when its modification or change
//   time moved since it was opened (a rewrite, or no more than its
//   attributes), its bytes are read once again and compared with the
//   check's, so a file rewritten, even with its size and times put back,
//   stops the import before any row of it is stored.
// A digest has 64 bits, seeded afresh at each start of the program: a chunk
// that changed passes for the same once in 2^64. What is not seen: a pipe's
// bytes, which are read as they come.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <ctime>
#include <vector>

#include <sys/types.h>

struct stat;

class DataFileChange {
public:
    // The file open as `opened` (its fstat), by the name `path`.
    DataFileChange(const QString& path, const struct stat& opened);

    // Looks at the file open as `fd` after `bytes` were read from it (none
    // at its end), before they go on: false when it changed, with why()
    // saying how. While the file is checked, the bytes are kept as a digest;
    // once the rows are read they are compared with the check's.
    bool unchanged(int fd, QByteArrayView bytes);
    // The check is over and the rows are to be read: false when the file
    // changed since the check read its bytes.
    bool sameForRows(int fd);
    // How the file changed, in the planner's words (the file named), and
    // what the planner can do.
    QString why() const { return m_why; }

private:
    struct Chunk {
        qsizetype size;
        size_t digest;
    };
    bool changed(const QString& how);
    bool sameAsChecked(QByteArrayView bytes, const Chunk& chunk) const;

    QString m_path;
    QByteArray m_name; // the path, as the system takes it
    dev_t m_device;
    ino_t m_inode;
    bool m_regular;
    off_t m_size;
    timespec m_modified;
    timespec m_changed;
    bool m_rows = false;         // the check is over
    std::vector<Chunk> m_chunks; // as the check read them
    size_t m_rowChunks = 0;      // chunks of the rows read and found the same
    QString m_why;
};
