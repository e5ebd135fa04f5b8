// jet::Recordset::takeInWrites: the rows a caller's own statements wrote,
// taken into the recordset one by one instead of reading the whole table
// again. The statements are told of row by row by SQLite's update hook,
// which the connection's write record keeps; a route order that numbers ten
// pallets of a million reads ten rows back. takeInFieldOfEveryRow: a
// statement that gave every row one value in one field, taken in without
// reading any row but one: the quantities of a million pallets set to 0.
#include "platform/jet/recordset.h"

#include "platform/jet/connectioncore.h"
#include "platform/jet/heldcolumns.h"
#include "platform/jet/rowstore.h"
#include "platform/jet/sourcerows.h"
#include "platform/jet/sqlitestatement.h"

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
        // Rows not read yet are read as the table holds them after; rows a
        // read apart may already hold are from before.
        dropRowsApart();
        writes();
        return;
    }
    storePending();
    RowStore& store = *m_store;
    ConnectionCore& core = *m_core;
    // Only rows whose key is their row number can be told by it.
    const std::shared_ptr<const TableInfo> table =
        store.table.isEmpty() ? nullptr : core.table(store.table);
    const bool byRowNumber =
        store.wholeTable && table && table->rowidColumn >= 0 && store.keyColumn >= 0 &&
        store.fields[size_t(store.keyColumn)].baseColumn.compare(
            table->columns[size_t(table->rowidColumn)].name, Qt::CaseInsensitive) == 0;
    if (!byRowNumber) {
        writes();
        Resync(adAffectAll, adResyncAllValues);
        return;
    }
    // Rows that matched the table go on from their own mark; the others from
    // where the table stands now, for the check that the record saw every
    // write the statements made.
    const bool matched = core.unchangedSince(store.mark);
    ChangeMark past = matched ? store.mark : core.changeMark(store.table);
    std::vector<qint64> written;
    {
        WriteRecording recording(core, store.table, &written);
        writes();
    }
    // The table's writes since the mark are the statements' alone, and the
    // record holds them all, when the mark moved past them leaves it
    // current: nothing else wrote the table, and nothing changed the file
    // that the record could not tell of (a delete of every row).
    past.writes += written.size();
    if (!core.unchangedSince(past)) {
        Resync(adAffectAll, adResyncAllValues);
        return;
    }
    if (matched)
        store.mark = past;
    bool moved = false;
    if (!takeInRows(std::move(written), &moved)) {
        Resync(adAffectAll, adResyncAllValues);
        return;
    }
    resynced(moved);
}

bool Recordset::takeInFieldOfEveryRow(const QString& field, long rowsWritten) {
    requireOpen();
    if (m_rowsUnread) {
        // Rows not read yet are read as the table holds them after; rows a
        // read apart may already hold are from before.
        dropRowsApart();
        return true;
    }
    if (!m_core)
        return false;
    RowStore& store = *m_store;
    const int column = store.indexOf(field);
    if (column < 0 || !store.wholeTable)
        return false;
    // The table's writes since the rows matched it are the statement's
    // alone, one per row held, when the mark moved past them is current.
    ChangeMark past = store.mark;
    past.writes += quint64(std::max(rowsWritten, 0L));
    if (!m_core->unchangedSince(past))
        return false;
    long held = 0;
    for (const Row& row : store.rows)
        if (!row.deleted)
            ++held;
    if (held != rowsWritten)
        return false;
    if (held > 0) {
        // Every row holds the same value now: read once, as a read of the
        // rows would give it.
        const FieldInfo& info = store.fields[size_t(column)];
        const std::shared_ptr<SqliteStatement> select = m_core->cachedStatement(
            QStringLiteral("SELECT ") + quotedName(info.baseColumn) + QStringLiteral(" FROM ") +
            quotedName(store.table) + QStringLiteral(" LIMIT 1"));
        ResetAfterUse reset(*select);
        if (!select->step())
            return false;
        RowValues::Builder builder;
        RowValues::Replacement value(
            column, SourceRows::readValues(select->handle(), SourceRows::kindsOf({info}), builder)
                        .value(0));
        for (Row& row : store.rows)
            if (!row.deleted)
                row.values.replace(value, &store.room);
    }
    store.mark = past;
    resynced(false);
    return true;
}

bool Recordset::takeInRows(std::vector<qint64> rowids, bool* moved) {
    *moved = false;
    std::sort(rowids.begin(), rowids.end());
    rowids.erase(std::unique(rowids.begin(), rowids.end()), rowids.end());
    if (rowids.empty())
        return true;
    if (!givesHeldFields())
        return false;
    RowStore& store = *m_store;
    const std::shared_ptr<SqliteStatement> select = m_core->cachedStatement(
        QStringLiteral("SELECT ") + columnList(store.fields) + QStringLiteral(" FROM ") +
        quotedName(store.table) + QStringLiteral(" WHERE rowid = ?"));
    const std::vector<JetKind> kinds = SourceRows::kindsOf(store.fields);
    const std::vector<Row*> held = rowsHolding(rowids);
    Row* current = currentRowUnchecked();
    Reread reread;
    RowValues::Builder builder;
    for (size_t i = 0; i < rowids.size(); ++i) {
        ResetAfterUse reset(*select);
        select->bind(1, rowids[i]);
        if (!select->step()) {
            if (held[i]) {
                held[i]->deleted = true;
                held[i]->edit.reset();
                reread.dropped = true;
            }
            continue;
        }
        RowValues values = SourceRows::readValues(select->handle(), kinds, builder);
        if (held[i]) {
            held[i]->values = std::move(values);
            continue;
        }
        store.append(std::move(values));
        reread.added = true;
    }
    *moved = showRowsReread(current, reread);
    return true;
}

} // namespace jet
