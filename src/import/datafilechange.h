// DataFileChange: whether a data file changed under the import that reads
// it. The import checks the whole file, then reads it from its start again
// and stores its rows as they come; bytes that changed meanwhile would be
// stored by a mapping made for other columns (a file rewritten with its
// columns swapped) or stop short of the rows the check counted (a file cut
// short). So what the file was when it was opened is looked at again after
// every chunk read, before the chunk's rows go on: a few system calls a
// chunk, none a row.
// - Its identity: the file its path names now (another put in its place, or
//   none) against the one open.
// - A regular file's size, and its modification time to the nanosecond.
// - A regular file's permissions and owner.
// - A regular file's head: its first bytes, to a little past the end of its
//   first record (the names line), as the check read them, read again in
//   place. A rewrite may keep the size and, within one tick of the file
//   system's clock, both times too; a rewrite with the columns swapped still
//   changes the names.
// - A regular file's change time, which the system moves on every write and
//   every change of the file's attributes, and which no program can set
//   back: a rewrite that keeps the size and puts the modification time back
//   (a copy that keeps times, over the file) still moves it. So does any
//   other change of its attributes, said as such.
// What is not seen: bytes past the head rewritten to the same size within
// that tick, and a pipe's bytes, which are read as they come.
#pragma once

#include <QByteArray>
#include <QString>

#include <ctime>

#include <sys/types.h>

struct stat;

class DataFileChange {
public:
    // The file open as `opened` (its fstat), by the name `path`.
    DataFileChange(const QString& path, const struct stat& opened);

    // The file's first bytes as the check read them; the head is then read
    // again at every look.
    void setHead(const QByteArray& head) { m_head = head; }

    // Looks at the file open as `fd` again: false when it changed, with
    // why() saying how.
    bool unchanged(int fd);
    // How the file changed, in the planner's words (the file named).
    QString why() const { return m_why; }

private:
    bool changed(const QString& how);

    QString m_path;
    QByteArray m_name; // the path, as the system takes it
    dev_t m_device;
    ino_t m_inode;
    bool m_regular;
    off_t m_size;
    timespec m_modified;
    timespec m_changed;
    mode_t m_mode;
    uid_t m_owner;
    gid_t m_group;
    QByteArray m_head;
    QByteArray m_again; // the head read again
    QString m_why;
};
