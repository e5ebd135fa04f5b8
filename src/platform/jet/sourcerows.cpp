// SourceRows: the loop that reads a source's rows into a store.
#include "platform/jet/sourcerows.h"

#include "platform/jet/connectioncore.h"
#include "platform/jet/heldcolumns.h"
#include "platform/jet/rowstore.h"
#include "platform/jet/sourceplan.h"
#include "platform/jet/sqlitestatement.h"
#include "platform/jet/valueconvert.h"

#include <sqlite3.h>

#include <limits>

namespace jet {

namespace {

// How many rows are read between two words to the caller.
constexpr long kRowsBetweenWords = 4096;

// How many rows one statement of a read by row numbers reads: a few
// hundredths of a second of the file's time.
constexpr long kRowsPerStatement = 16384;

// Expression columns take the type of their first value.
void typeExpressions(RowStore& store) {
    for (int c = 0; c < int(store.fields.size()); ++c) {
        FieldInfo& f = store.fields[c];
        if (f.kind != JetKind::Any)
            continue;
        for (const Row& row : store.rows) {
            const QVariant v = row.values.peek(c);
            if (v.isNull())
                continue;
            f.type = v.typeId() == QMetaType::Int        ? adInteger
                     : v.typeId() == QMetaType::LongLong ? adBigInt
                     : v.typeId() == QMetaType::Double   ? adDouble
                                                         : adVarWChar;
            break;
        }
    }
}

} // namespace

SourceRun::SourceRun(SqliteStatement& statement, const QVariantList& parameters)
    : m_reset(statement) {
    // A failing bind leaves the statement reset too: the member is whole.
    for (int i = 0; i < parameters.size(); ++i)
        statement.bind(i + 1, parameters[i]);
}

namespace SourceRows {

std::shared_ptr<RowStore> emptyStore(const SourcePlan& plan) {
    auto store = std::make_shared<RowStore>();
    store->fields = plan.fields;
    store->table = plan.table;
    store->keyColumn = plan.keyColumn;
    store->wholeTable = plan.wholeTable;
    return store;
}

std::vector<JetKind> kindsOf(const std::vector<FieldInfo>& fields) {
    std::vector<JetKind> kinds;
    kinds.reserve(fields.size());
    for (const FieldInfo& f : fields)
        kinds.push_back(f.kind);
    return kinds;
}

void packValues(sqlite3_stmt* s, const std::vector<JetKind>& kinds, RowValues::Builder& builder) {
    for (int c = 0; c < int(kinds.size()); ++c)
        ValueConvert::readInto(s, c, kinds[c], builder);
}

void packValues(sqlite3_stmt* s, const std::vector<JetKind>& kinds, const HeldColumns& columns,
                RowValues::Builder& builder) {
    if (columns.isInOrder()) {
        packValues(s, kinds, builder);
        return;
    }
    for (int c = 0; c < int(kinds.size()); ++c)
        ValueConvert::readInto(s, columns.columnOf(c), kinds[c], builder);
}

RowValues readValues(sqlite3_stmt* s, const std::vector<JetKind>& kinds,
                     RowValues::Builder& builder) {
    packValues(s, kinds, builder);
    return builder.take();
}

bool read(SourcePlan& plan, const QVariantList& parameters, RowStore& store, const Going& going) {
    return read(plan, parameters, store, HeldColumns::inOrder(), going);
}

bool read(SourcePlan& plan, const QVariantList& parameters, RowStore& store,
          const HeldColumns& columns, const Going& going) {
    const std::vector<JetKind> kinds = kindsOf(store.fields);
    {
        SourceRun run(*plan.statement, parameters);
        sqlite3_stmt* s = plan.statement->handle();
        RowValues::Builder builder;
        long rows = 0;
        while (plan.statement->step()) {
            Row& row = store.rows.emplace_back();
            packValues(s, kinds, columns, builder);
            row.values = builder.take(store.room);
            row.serial = store.nextSerial++;
            if (going && ++rows % kRowsBetweenWords == 0 && !going(rows))
                return false;
        }
        if (going && !going(rows))
            return false;
    }
    typeExpressions(store);
    return true;
}

PartsRead readByRowNumber(ConnectionCore& core, const QString& table, RowStore& store,
                          const Going& going) {
    const std::vector<JetKind> kinds = kindsOf(store.fields);
    const int numberColumn = int(kinds.size());
    // The store's columns by name: a column added to the table meanwhile
    // is none of them.
    SqliteStatement part(core, QStringLiteral("SELECT ") + columnList(store.fields) +
                                   QStringLiteral(", _rowid_ FROM ") + quotedName(table) +
                                   QStringLiteral(" WHERE _rowid_ > ?1 ORDER BY _rowid_ LIMIT ") +
                                   QString::number(kRowsPerStatement));
    sqlite3_stmt* s = part.handle();
    RowValues::Builder builder;
    qint64 after = std::numeric_limits<qint64>::min();
    long rows = 0;
    for (;;) {
        long inPart = 0;
        {
            // Ended and reset before the next one: the file's read lock goes.
            SourceRun run(part, {after});
            bool more = part.step();
            // A part after a change of the schema (a column added, VACUUM,
            // the table made again) is prepared again by SQLite at its first
            // step, with the columns the table has now and its rows as they
            // are numbered now: not the rows the parts before read.
            if (part.timesPreparedAgain() != 0)
                return PartsRead::TableChanged;
            for (; more; more = part.step()) {
                const qint64 number = sqlite3_column_int64(s, numberColumn);
                if (number <= after)
                    return PartsRead::TableChanged;
                Row& row = store.rows.emplace_back();
                packValues(s, kinds, builder);
                row.values = builder.take(store.room);
                row.serial = store.nextSerial++;
                after = number;
                ++inPart;
            }
        }
        rows += inPart;
        if (going && !going(rows))
            return PartsRead::Stopped;
        if (inPart < kRowsPerStatement)
            break;
    }
    typeExpressions(store);
    return PartsRead::Whole;
}

} // namespace SourceRows

} // namespace jet
