// What tells a file from another one put under its name: its size, the time
// it was last written and its inode. A rename keeps all three; a copy, a
// file written since or another file moved into its place does not. The
// journal of an open keeps the work database's, so that the start puts back
// only the file the open set aside.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

struct FileIdentity {
    qint64 size = 0;
    qint64 modifiedNs = 0; // nanoseconds since the epoch
    quint64 inode = 0;

    bool operator==(const FileIdentity&) const = default;

    // The file under `path` itself, a link not followed; none when nothing
    // is there or it cannot be read.
    static std::optional<FileIdentity> of(const QString& path);

    // As one line of text, and back; none for a text that is not one.
    QByteArray text() const;
    static std::optional<FileIdentity> fromText(const QByteArray& text);
};
