// SourceRows: a recordset source's rows read into a store of their own, on
// whatever thread runs the source's connection: the recordset's own reads
// and the reads apart from its thread (RowsApart) are one loop. Internal to
// the database layer.
#pragma once

#include "platform/jet/fieldinfo.h"
#include "platform/jet/rowvalues.h"
#include "platform/jet/sqlitestatement.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace jet {

class ConnectionCore;
class HeldColumns;
struct RowStore;
struct SourcePlan;

namespace SourceRows {

// A store for the rows of a source: its fields and table, no row yet.
std::shared_ptr<RowStore> emptyStore(const SourcePlan& plan);

// Told, every few thousand rows and at the end, how many rows have been
// read so far; false stops the read.
using Going = std::function<bool(long rowsRead)>;

// Runs the plan's statement with `parameters` and adds its rows to `store`,
// whose fields are the plan's, or found among them at `columns`;
// expression columns then take the type of their first value. False when
// `going` stopped it (the store then holds the rows read until then).
// Throws as the statement's steps do.
bool read(SourcePlan& plan, const QVariantList& parameters, RowStore& store,
          const Going& going = {});
bool read(SourcePlan& plan, const QVariantList& parameters, RowStore& store,
          const HeldColumns& columns, const Going& going = {});

// What a read of a table a part at a time came to.
enum class PartsRead {
    Whole,        // every row, in the order of their row numbers
    Stopped,      // `going` stopped it
    TableChanged, // the table was defined anew or its rows numbered anew
};

// Reads every row of `table` into `store`, whose fields are columns of it,
// each read by its name, in the order of their row numbers, a few thousand
// rows to a statement: between two of them the file is free for a writer, who
// waits for one of them at most, not for the whole table. `going` is told
// after each of them, while the file is free. A writer may change the rows
// between two of them: the caller that needs one state of the table checks
// that nothing has. A change of the table itself (a column added, the file
// compacted, the table dropped and made again) ends the read at the next
// part as TableChanged, the store holding the rows read until then: the row
// numbers read so far may no longer be the table's. The read never reads a
// row number twice, so it ends whatever is done to the table meanwhile.
// Throws as the statement does: for a field whose column the table lacks.
PartsRead readByRowNumber(ConnectionCore& core, const QString& table, RowStore& store,
                          const Going& going = {});

// The kinds of `fields`, in order, as the value conversion reads them.
std::vector<JetKind> kindsOf(const std::vector<FieldInfo>& fields);

// Packs the values of the statement's current row into builder, one per
// field of `kinds`: from its columns in order, or from the column of each
// field `columns` tells.
void packValues(sqlite3_stmt* s, const std::vector<JetKind>& kinds, RowValues::Builder& builder);
void packValues(sqlite3_stmt* s, const std::vector<JetKind>& kinds, const HeldColumns& columns,
                RowValues::Builder& builder);

// The values of the statement's current row, one per field of `kinds`.
RowValues readValues(sqlite3_stmt* s, const std::vector<JetKind>& kinds,
                     RowValues::Builder& builder);

} // namespace SourceRows

// Binds a source's parameters for one run, and leaves the statement reset
// however the run ends, a failing bind included.
class SourceRun {
public:
    SourceRun(SqliteStatement& statement, const QVariantList& parameters);

private:
    ResetAfterUse m_reset;
};

} // namespace jet
