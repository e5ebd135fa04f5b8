// SourcePlan: a recordset source as the connection runs it: translated,
// prepared and its columns described once, so that a source opened again and
// again (a look-up for every imported row) costs only its rows. Internal to
// the database layer.
#pragma once

#include "platform/jet/fieldinfo.h"

#include <QString>

#include <memory>
#include <vector>

namespace jet {

class ConnectionCore;
class SqliteStatement;

struct SourcePlan {
    // Translates and prepares source (a table name, optionally in [ ], or a
    // SELECT in the Jet dialect) and describes its columns. Throws
    // CommandError for bad SQL or a statement without rows, NotSupported for
    // one that reads another file.
    static std::shared_ptr<SourcePlan> build(ConnectionCore& core, const QString& source);

    std::shared_ptr<SqliteStatement> statement;
    std::vector<FieldInfo> fields;
    QString table;           // the table written to; empty: read-only
    int keyColumn = -1;      // the field that identifies a row
    bool wholeTable = false; // every row and column of `table`, nothing else
    int schema = -1;         // the schema cookie it was described under
    quint64 checks = 0;      // ConnectionCore::textChecksMade() when it was prepared
};

} // namespace jet
