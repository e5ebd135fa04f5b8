// jet::Recordset::takeInWrites: the rows a caller's own statements wrote,
// taken into the recordset one by one instead of reading the whole table
// again. The statements are told of row by row by SQLite's update hook,
// which the connection's write record keeps; a route order that numbers ten
// pallets of a million reads ten rows back.
#include "platform/jet/recordset.h"

#include "platform/jet/connectioncore.h"
#include "platform/jet/rowstore.h"
#include "platform/jet/sqlitestatement.h"
#include "platform/jet/valueconvert.h"

#include <algorithm>

namespace jet {

namespace {

// Records the rows of one table that a connection writes, for its lifetime.
class WriteRecording {
public:
    WriteRecording(ConnectionCore& core, const QString& table, std::vector<qint64>* rowids)
        : m_core(core) {
        m_core.recordWrites(table, rowids);
    }
    ~WriteRecording() { m_core.recordWrites(QString(), nullptr); }
    WriteRecording(const WriteRecording&) = delete;
    WriteRecording& operator=(const WriteRecording&) = delete;

private:
    ConnectionCore& m_core;
};

} // namespace

void Recordset::takeInWrites(const std::function<void()>& writes) {
    requireOpen();
    if (m_rowsUnread || !m_core) {
        // Rows not read yet are read as the table holds them after.
        writes();
        return;
    }
    storePending();
    RowStore& store = *m_store;
    ConnectionCore& core = *m_core;
    // Only rows whose key is their row number can be told by it.
    const TableInfo* table = store.table.isEmpty() ? nullptr : core.table(store.table);
    const bool byRowNumber =
        store.wholeTable && table && table->rowidColumn >= 0 && store.keyColumn >= 0 &&
        store.fields[size_t(store.keyColumn)].baseColumn.compare(
            table->columns[size_t(table->rowidColumn)].name, Qt::CaseInsensitive) == 0;
    if (!byRowNumber) {
        writes();
        Resync(adAffectAll, adResyncAllValues);
        return;
    }
    const bool matched = core.unchangedSince(store.mark);
    std::vector<qint64> written;
    {
        WriteRecording recording(core, store.table, &written);
        writes();
    }
    // The table's writes since the mark are the statements' alone when the
    // mark moved past them leaves it current: nothing else wrote the table,
    // and nothing changed the file that the record could not tell of.
    if (matched) {
        ChangeMark past = store.mark;
        past.writes += written.size();
        if (!core.unchangedSince(past)) {
            Resync(adAffectAll, adResyncAllValues);
            return;
        }
        store.mark = past;
    }
    if (!takeInRows(std::move(written))) {
        Resync(adAffectAll, adResyncAllValues);
        return;
    }
    emitChanged(adRsnResynch);
}

bool Recordset::takeInRows(std::vector<qint64> rowids) {
    std::sort(rowids.begin(), rowids.end());
    rowids.erase(std::unique(rowids.begin(), rowids.end()), rowids.end());
    if (rowids.empty())
        return true;
    RowStore& store = *m_store;
    const std::shared_ptr<SqliteStatement> select =
        m_core->cachedStatement(QStringLiteral("SELECT * FROM ") + quotedName(store.table) +
                                QStringLiteral(" WHERE rowid = ?"));
    if (select->columnCount() != int(store.fields.size()))
        return false;
    std::vector<JetKind> kinds;
    kinds.reserve(store.fields.size());
    for (const FieldInfo& f : store.fields)
        kinds.push_back(f.kind);
    const std::vector<Row*> held = rowsHolding(rowids);
    Row* current = currentRowUnchecked();
    bool dropped = false;
    bool added = false;
    RowValues::Builder builder;
    for (size_t i = 0; i < rowids.size(); ++i) {
        ResetAfterUse reset(*select);
        select->bind(1, rowids[i]);
        if (!select->step()) {
            if (held[i]) {
                held[i]->deleted = true;
                held[i]->edit.reset();
                dropped = true;
            }
            continue;
        }
        for (int c = 0; c < int(kinds.size()); ++c)
            ValueConvert::readInto(select->handle(), c, kinds[size_t(c)], builder);
        if (held[i]) {
            held[i]->values = builder.take();
            continue;
        }
        Row& row = store.rows.emplace_back();
        row.values = builder.take();
        row.serial = store.nextSerial++;
        added = true;
    }
    if (dropped) {
        ++store.version;
        ++store.drops;
        rebuildView(current);
    } else if (added) {
        ++store.version;
        syncView();
    }
    return true;
}

} // namespace jet
