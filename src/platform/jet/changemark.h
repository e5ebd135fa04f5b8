// ChangeMark: where the writes to one table stood when a snapshot's rows last
// matched it. It is taken before the rows are read and moved on by the
// snapshot's own writes; while nothing else has written to that table since
// (through any connection of the program, or another workstation's), the
// rows held are the table's rows, and reading them again would only give
// them back. Writes to other tables leave it as it is. Internal to the
// database layer.
#pragma once

#include <QtGlobal>

#include <memory>

namespace jet {

struct TableWrites;

struct ChangeMark {
    // The count of writes to the table, kept for the file by FileWrites;
    // null when the rows are never known to match (another connection of
    // the program had unsaved writes to the table when they were read, or a
    // table whose writes cannot be counted).
    std::shared_ptr<TableWrites> table;
    quint64 writes = 0;    // the table's count when the rows matched
    quint64 epoch = 0;     // the file's changes no table was told of
    quint64 rollbacks = 0; // rollbacks that undid changes on the connection
    int schema = -1;       // schema cookie
};

} // namespace jet
