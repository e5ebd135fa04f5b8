// ChangeMark: where a connection's changes stood when a snapshot's rows last
// matched their table. It is taken before the rows are read and moved on by
// the snapshot's own writes; while nothing else has changed the file since,
// the rows held are the table's rows, and reading them again would only give
// them back. Internal to the database layer.
#pragma once

#include <QtGlobal>

namespace jet {

struct ChangeMark {
    qint64 changes = -1;     // rows changed through this connection
    quint64 rollbacks = 0;   // rollbacks that undid changes
    int schema = -1;         // schema cookie
    qint64 dataVersion = -1; // moves when another connection commits
};

} // namespace jet
