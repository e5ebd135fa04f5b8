// jet::RowsApart: the rows of a recordset's source read on another thread
// than the recordset's, over a connection of their own to the same file, so
// that the thread that shows the recordset goes on answering while a large
// table is read. It is prepared on the recordset's thread (prepare, or
// Recordset::readRowsApart for a recordset opened to be read on first use),
// read once on any thread (read), and its rows are handed over on the
// recordset's thread (Recordset::Open with the rows read ahead,
// Recordset::takeRowsApart), which shows them as if it had read them itself:
// the same fields, rows and order, and the same knowledge of whether they
// still match their table.
//
// The rows are the table's as committed at one moment of the read. A whole
// table is read a part at a time, so that a write of the recordset's thread
// waits for one part at most, not for the whole table; parts read while the
// table was written are read again. A table defined anew meanwhile (a column
// added, the file compacted, the table dropped and made again) is read
// again from its first row while it has the fields the recordset described;
// with other fields the read ends without rows and says why, and that it was
// overtaken (endedForNow): a read prepared anew describes the table as it is
// then. Either way the read ends, holding the rows of one try at most. A read of the rows a
// recordset holds again (Recordset::readAgainApart) reads the fields the
// recordset holds, each by its name: a column added meanwhile is none of
// them, and only a field gone from the source ends it without rows. A
// connection's own transaction is seen by that connection alone: a source on
// a connection that has one open is not prepared to be read apart. The read
// holds no lock of the program's on the file (FileLock): a restore may
// replace the file meanwhile, and the rows of the file it replaced are then
// never handed over (the recordsets that would take them are opened anew on
// the new file).
#pragma once

#include "platform/jet/changemark.h"
#include "platform/jet/error.h"
#include "platform/jet/fieldinfo.h"

#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace jet {

class Connection;
class ConnectionCore;
struct RowStore;

class RowsApart {
public:
    // Prepares the read of `source` (as Recordset::Open takes it) on the file
    // that `connection` has open. Null when it cannot be read apart now (the
    // connection has a transaction open). Throws as Open does for a closed
    // connection or a bad source.
    static std::shared_ptr<RowsApart> prepare(const QString& source, const Connection& connection);
    // The same for the recordset state the database layer holds.
    static std::shared_ptr<RowsApart> prepare(const QString& source, const QVariantList& parameters,
                                              const std::shared_ptr<ConnectionCore>& core);
    ~RowsApart();
    RowsApart(const RowsApart&) = delete;
    RowsApart& operator=(const RowsApart&) = delete;

    // Reads the rows, once, on the calling thread (any thread): a failure is
    // kept for the hand-over, never thrown here.
    void read();
    // Asks a read under way, or one still to run, to stop (from any thread):
    // it ends soon, without rows.
    void cancel();
    // Whether read() has ended, and waits for it (from any thread but the
    // one that reads).
    bool ended() const;
    void wait() const;

    // How far the read has come, from any thread: the rows read so far, and
    // the rows of the table it reads (-1 until it has counted them, and for
    // a source that is not a whole table).
    long rowsRead() const { return m_rowsRead.load(std::memory_order_relaxed); }
    long rowsToRead() const { return m_rowsToRead.load(std::memory_order_relaxed); }

    // Whether these are the rows of `source` on `connection` as it is open
    // now (not reopened since the read was prepared).
    bool isOf(const QString& source, const Connection& connection) const;

    // After read() has ended, from the recordset's thread: whether it ended
    // without rows for a reason that passes, so that a read prepared anew
    // (the source described as it is then) may well give them: another
    // program held the file past the busy wait (FileHeld), or the table was
    // defined anew (a column added, dropped, renamed or retyped, the table
    // made again) while the rows were read or since their fields were
    // described (TableDefinedAnew). No for a read that gave its rows, was
    // cancelled, or failed otherwise.
    enum class EndedForNow { No, FileHeld, TableDefinedAnew };
    EndedForNow endedForNow() const;

    // Told on the reading thread after each part of a table read a part at
    // a time, while the file is free for a writer, with the rows read so
    // far: tests change the table there, exactly between two parts. An
    // empty one (the program's) tells nothing. From any thread.
    using BetweenParts = std::function<void(long rowsRead)>;
    static void setBetweenParts(BetweenParts probe);

private:
    friend class Recordset;

    RowsApart() = default;
    // The read of the rows `held` holds, again: their fields, each found by
    // name among the columns the source gives when it is read.
    static std::shared_ptr<RowsApart> prepareAgain(const QString& source,
                                                   const QVariantList& parameters,
                                                   const std::shared_ptr<ConnectionCore>& core,
                                                   const RowStore& held);
    // Whether these are the rows of `source` with `parameters` on the
    // connection of `core` as it is open now.
    bool isOf(const QString& source, const QVariantList& parameters,
              const std::shared_ptr<ConnectionCore>& core) const;
    // A store for the rows, with the fields the recordset described.
    std::shared_ptr<RowStore> emptyRows() const;
    // read()'s work: the rows into m_rows, nothing when stopped; throws
    // what ends the read, having noted whether the table's definition
    // overtook it.
    void readOnce();
    // readOnce's tries on the read's own connection.
    void readTries(ConnectionCore& core);
    // After the read has ended, on the recordset's thread: its rows, standing
    // as the recordset's own read would leave them. Throws the read's error;
    // Error::ObjectClosed for a read that was cancelled.
    std::shared_ptr<RowStore> takeRows();

    QString m_source;
    QVariantList m_parameters;
    QString m_path;
    // The connection it was prepared for, to know it again; never used here.
    std::weak_ptr<ConnectionCore> m_core;
    std::vector<FieldInfo> m_fields;
    bool m_fieldsByName = false; // found by name among the source's columns
    QString m_table;
    int m_keyColumn = -1;
    bool m_wholeTable = false;
    // The file's schema cookie when the fields were described; -1 when it
    // could not be read (the file held at the preparation).
    int m_schema = -1;
    // Taken on the recordset's connection before the rows are read.
    ChangeMark m_mark;

    std::shared_ptr<RowStore> m_rows;
    // The rows a Requery replaced with these, let go of with the read.
    std::shared_ptr<RowStore> m_replaced;
    std::optional<Error> m_failure;
    // The failure came of the table defined anew (see endedForNow); written
    // by the reading thread before it tells that the read has ended.
    bool m_overtaken = false;
    // A try found the fields other than those described, or its statement
    // prepared again for a table defined anew.
    bool m_otherFields = false;
    std::atomic<bool> m_cancelled = false;
    std::atomic<bool> m_ended = false;
    std::atomic<long> m_rowsRead = 0;
    std::atomic<long> m_rowsToRead = -1;
};

} // namespace jet
