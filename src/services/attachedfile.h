// A database file attached to a connection under a name of its own, so that
// one statement of that connection reads a table of each file; detached
// when it goes. It is made once the transaction that reads through it has
// begun (a transaction begun with the file attached takes it for writing
// too), and goes after that transaction has ended (SQLite gives a file
// back only then).
#pragma once

#include <QString>

namespace jet {
class Connection;
} // namespace jet

class AttachedFile {
public:
    // Attaches the database file `path` to `connection` as `schema`, in
    // place of anything an earlier attachment left under that name. Throws
    // when it cannot: no such file (SQLite would make an empty one), a file
    // that is no database.
    AttachedFile(jet::Connection& connection, const QString& path, const QString& schema);
    // Detaches it; a connection closed meanwhile has nothing attached, and
    // one still in a transaction that read the file keeps it until the next
    // attachment under the name.
    ~AttachedFile();
    AttachedFile(const AttachedFile&) = delete;
    AttachedFile& operator=(const AttachedFile&) = delete;

private:
    jet::Connection& m_connection;
    QString m_schema;
};
