// RowWriter: an added row stored and read back where only the table can tell,
// and compare-then-write of a stored row inside a transaction, so no other
// connection can change the row between the comparison and the write.
#include "platform/jet/rowwriter.h"

#include "platform/jet/addedrow.h"
#include "platform/jet/connectioncore.h"
#include "platform/jet/error.h"
#include "platform/jet/errortext.h"
#include "platform/jet/rowstore.h"
#include "platform/jet/sqlitestatement.h"
#include "platform/jet/valueconvert.h"

#include <sqlite3.h>

#include <limits>
#include <memory>
#include <vector>

namespace jet {

namespace {

[[noreturn]] void refuse(bool deleting) {
    throw Error(Error::RowChanged,
                deleting ? QStringLiteral("Il record è stato modificato o eliminato da un altro "
                                          "utente dopo la lettura e non è stato eliminato. "
                                          "Aggiornare i dati e ripetere l'operazione.")
                         : QStringLiteral("Il record è stato modificato o eliminato da un altro "
                                          "utente dopo la lettura: le modifiche non sono state "
                                          "salvate. Aggiornare i dati e ripetere la modifica."));
}

// The row to delete is no longer in its table: someone else deleted it.
[[noreturn]] void refuseDeletedElsewhere() {
    throw Error(Error::RowDeleted,
                QStringLiteral("Il record era già stato eliminato da un altro utente dopo la "
                               "lettura."));
}

// Equal as read: same kind and same value, NULL only to NULL. Doubles are
// compared exactly (both were read from the same stored bits).
bool sameValue(const QVariant& stored, const QVariant& kept) {
    if (!stored.isValid() || !kept.isValid())
        return stored.isValid() == kept.isValid();
    if (stored.typeId() != kept.typeId())
        return false;
    if (stored.typeId() == QMetaType::Double)
        return stored.toDouble() == kept.toDouble();
    return stored == kept;
}

// What the store's writes know of `table` (see RowStore), found anew
// whenever the file's schema changed since they were found.
void followTable(ConnectionCore& core, const TableInfo& table, RowStore& store) {
    if (store.columnsSchema >= 0 && store.columnsSchema == core.metadataVersion())
        return;
    const size_t fields = store.fields.size();
    store.insertSql.clear();
    store.rereadSql.clear();
    store.keySelectSql.clear();
    store.tableColumns.assign(fields, -1);
    store.sameKind.assign(fields, false);
    store.addedFields.assign(fields, {});
    store.addsAsGiven = !table.ownTriggers;
    for (size_t c = 0; c < fields; ++c) {
        const FieldInfo& f = store.fields[c];
        if (f.baseTable.isEmpty())
            continue;
        int column = -1;
        if (f.baseTable.compare(table.name, Qt::CaseInsensitive) == 0)
            for (size_t i = 0; column < 0 && i < table.columns.size(); ++i)
                if (table.columns[i].name.compare(f.baseColumn, Qt::CaseInsensitive) == 0)
                    column = int(i);
        store.tableColumns[c] = column;
        store.sameKind[c] = column >= 0 && table.columns[size_t(column)].kind == f.kind;
        // A row added with a column gone or retyped is read back as the
        // table holds it.
        if (!store.sameKind[c]) {
            store.addsAsGiven = false;
            continue;
        }
        RowStore::AddedField& added = store.addedFields[c];
        added.rowid = column == table.rowidColumn;
        added.affinity = table.affinities[size_t(column)];
        added.leftOut = table.leftOutValues[size_t(column)];
    }
    store.columnsSchema = core.metadataVersion();
}

// Refuses a write that needs field c's column when the table no longer has
// it, before anything is written.
void requireColumn(const ConnectionCore& core, const TableInfo& table, const RowStore& store,
                   int c) {
    if (store.tableColumns[size_t(c)] < 0)
        throw Error(Error::ColumnGone, ErrorText::columnGone(core.path(), table.name,
                                                             store.fields[size_t(c)].baseColumn));
}

// The fields that read a column the table still has: the ones read back.
std::vector<int> readFields(const RowStore& store) {
    std::vector<int> fields;
    for (size_t c = 0; c < store.fields.size(); ++c)
        if (store.tableColumns[c] >= 0)
            fields.push_back(int(c));
    return fields;
}

// The statement that reads a stored row by its key: every field that reads a
// column of the table, in field order; built once per store and schema, as
// a re-import compares every row it updates.
const QString& keySelectSql(RowStore& store) {
    if (store.keySelectSql.isEmpty()) {
        QStringList columns;
        for (int c : readFields(store))
            columns << quotedName(store.fields[size_t(c)].baseColumn);
        store.keySelectSql =
            QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") +
            quotedName(store.table) + QStringLiteral(" WHERE ") +
            quotedName(store.fields[size_t(store.keyColumn)].baseColumn) + QStringLiteral(" = ?");
    }
    return store.keySelectSql;
}

// The row of the table with that key, read as the recordset reads it.
class StoredRow {
public:
    StoredRow(ConnectionCore& core, RowStore& store)
        : m_store(store), m_fields(readFields(store)),
          m_select(core.cachedStatement(keySelectSql(store))) {}

    // Reads the row into values (the read fields only); false when the table
    // holds no row with that key.
    bool read(const QVariant& key, std::vector<QVariant>& values) {
        ResetAfterUse reset(*m_select);
        m_select->bind(1, key);
        if (!m_select->step())
            return false;
        for (size_t i = 0; i < m_fields.size(); ++i)
            values[m_fields[i]] =
                ValueConvert::read(m_select->handle(), int(i), m_store.fields[m_fields[i]].kind);
        return true;
    }

    // Whether the table still holds row, with the values the recordset has
    // in the read fields that `compared` accepts and that still hold their
    // kind (a value of a column retyped since compares with nothing read).
    template <typename Compared> bool unchanged(const Row& row, Compared compared) {
        std::vector<QVariant> stored(m_store.fields.size());
        if (!read(row.values.value(m_store.keyColumn), stored))
            return false;
        for (int c : m_fields)
            if (m_store.sameKind[size_t(c)] && compared(c) &&
                !sameValue(stored[c], row.values.peek(c)))
                return false;
        return true;
    }

private:
    const RowStore& m_store;
    std::vector<int> m_fields;
    std::shared_ptr<SqliteStatement> m_select;
};

// Runs work in a transaction of its own (a savepoint inside the caller's);
// any failure rolls it back.
template <typename Work> void inTransaction(ConnectionCore& core, Work work) {
    core.begin();
    try {
        work();
        core.commit();
    } catch (...) {
        try {
            core.rollback();
        } catch (const Error&) {
            // The connection is gone; the failure that brought us here is
            // the one to report.
        }
        throw;
    }
}

// Locates row in a table without a key by all its stored values, in the
// columns the row and the table still share.
QString valuesCondition(const RowStore& store, const Row& row, QVariantList& binds) {
    QStringList terms;
    for (size_t c = 0; c < store.fields.size(); ++c) {
        const FieldInfo& f = store.fields[c];
        if (!store.sameKind[c] || f.kind == JetKind::Memo || f.kind == JetKind::Binary)
            continue;
        terms << quotedName(f.baseColumn) + QStringLiteral(" IS ?");
        binds << row.values.value(c);
    }
    return terms.join(QStringLiteral(" AND "));
}

// Whether the table has handed out its largest identifier, so that no row
// can be added: the last one an AUTOINCREMENT counter gave, or the largest
// row number stored.
bool identifiersUsedUp(ConnectionCore& core, const TableInfo& table) {
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    if (table.withoutRowid)
        return false;
    SqliteStatement stored(core,
                           QStringLiteral("SELECT max(rowid) FROM ") + quotedName(table.name));
    if (stored.step() && sqlite3_column_int64(stored.handle(), 0) == largest)
        return true;
    // The counters' table is there once a table of the file counts.
    SqliteStatement counters(core, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = "
                                                  "'table' AND name = 'sqlite_sequence'"));
    if (!counters.step())
        return false;
    SqliteStatement counted(core, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? "
                                                 "COLLATE NOCASE"));
    counted.bind(1, table.name);
    return counted.step() && sqlite3_column_int64(counted.handle(), 0) == largest;
}

// Runs sql with binds; the number of rows it changed.
int run(ConnectionCore& core, const QString& sql, const QVariantList& binds) {
    const std::shared_ptr<SqliteStatement> statement = core.cachedStatement(sql);
    ResetAfterUse reset(*statement);
    for (int i = 0; i < binds.size(); ++i)
        statement->bind(i + 1, binds[i]);
    statement->step();
    return sqlite3_changes(core.db());
}

// The statement that adds a row setting the fields marked '1' in `set` (all
// defaults when none), built once per set of fields for the store. One row
// is refused before anything of it is written, so OR FAIL leaves the file as
// ABORT would, without the journal of touched pages that ABORT makes SQLite
// keep for every added row.
const QString& insertSql(RowStore& store, const QByteArray& set) {
    const auto found = store.insertSql.constFind(set);
    if (found != store.insertSql.constEnd())
        return found.value();
    QStringList names;
    for (qsizetype c = 0; c < set.size(); ++c)
        if (set[c] == '1')
            names << quotedName(store.fields[size_t(c)].baseColumn);
    const QString table = quotedName(store.table);
    QString sql;
    if (names.isEmpty()) {
        sql = QStringLiteral("INSERT OR FAIL INTO ") + table + QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT OR FAIL INTO ") + table + QStringLiteral(" (") +
              names.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') + u')';
    }
    return store.insertSql.insert(set, sql).value();
}

// The statement that reads an added row back by its rowid: every field that
// reads a column the table still has, in field order (the rowid at least,
// when the table has no other). A RETURNING clause would give the same row,
// but SQLite runs it as a trigger into a table of its own, which costs an
// import more than the second statement.
const QString& rereadSql(RowStore& store) {
    if (store.rereadSql.isEmpty()) {
        QStringList columns;
        for (int c : readFields(store))
            columns << quotedName(store.fields[size_t(c)].baseColumn);
        if (columns.isEmpty())
            columns << QStringLiteral("rowid");
        store.rereadSql = QStringLiteral("SELECT ") + columns.join(u',') +
                          QStringLiteral(" FROM ") + quotedName(store.table) +
                          QStringLiteral(" WHERE rowid = ?");
    }
    return store.rereadSql;
}

// The row just added with `rowid`, as the table stored it, from what the
// insert was given; false where only the table can tell.
bool addedAsGiven(const RowStore& store, const RowEdit& edit, const QByteArray& set, qint64 rowid,
                  RowValues::Builder& out) {
    if (!store.addsAsGiven)
        return false;
    // A tag and a few bytes a value, for most rows.
    out.reserve(store.fields.size() * 6);
    for (size_t c = 0; c < store.fields.size(); ++c) {
        const FieldInfo& f = store.fields[c];
        const RowStore::AddedField& added = store.addedFields[c];
        if (f.baseTable.isEmpty())
            out.append(edit.values[c]);
        else if (set[qsizetype(c)] == '1') {
            if (!appendStored(f.kind, added.affinity, edit.values[c], out))
                return false;
        } else if (added.rowid)
            out.appendInt(rowid);
        else if (!added.leftOut || !appendStored(f.kind, added.affinity, *added.leftOut, out))
            return false;
    }
    return true;
}

} // namespace

RowValues RowWriter::insert(ConnectionCore& core, const TableInfo& table, RowStore& store,
                            const RowEdit& edit, const std::vector<int>& setFields,
                            const QByteArray& set) {
    followTable(core, table, store);
    for (int c : setFields)
        requireColumn(core, table, store, c);
    // Kept prepared: an import adds thousands of rows with the same columns.
    const std::shared_ptr<SqliteStatement> insert = core.cachedStatement(insertSql(store, set));
    {
        ResetAfterUse reset(*insert);
        for (size_t i = 0; i < setFields.size(); ++i)
            insert->bind(int(i) + 1, edit.values[size_t(setFields[i])]);
        try {
            insert->step();
        } catch (const Error& e) {
            // SQLite says its disk is full also when the table's identifiers
            // cannot grow: that is no disk the planner could free.
            if (e.number() == Error::DiskFull && identifiersUsedUp(core, table))
                throw Error(Error::IdentifiersUsedUp,
                            ErrorText::identifiersUsedUp(core.path(), table.name));
            throw;
        }
    }
    const qint64 rowid = sqlite3_last_insert_rowid(core.db());
    {
        // Reading the row back would cost an import as much as adding it.
        RowValues::Builder given;
        if (addedAsGiven(store, edit, set, rowid, given))
            return given.take();
    }
    const std::shared_ptr<SqliteStatement> reread = core.cachedStatement(rereadSql(store));
    ResetAfterUse reset(*reread);
    reread->bind(1, rowid);
    const bool found = reread->step();
    RowValues::Builder stored;
    int column = 0;
    for (size_t c = 0; c < store.fields.size(); ++c) {
        const FieldInfo& f = store.fields[c];
        if (store.tableColumns[c] >= 0 && found)
            ValueConvert::readInto(reread->handle(), column++, f.kind, stored);
        else if (f.baseTable.isEmpty() || !found)
            stored.append(edit.values[c]);
        else
            stored.append(QVariant()); // the table holds no such column now
    }
    return stored.take();
}

void RowWriter::update(ConnectionCore& core, const TableInfo& table, RowStore& store, Row& row,
                       const std::vector<int>& setFields) {
    followTable(core, table, store);
    const RowEdit& edit = *row.edit;
    QStringList names;
    QVariantList binds;
    for (const int c : setFields) {
        requireColumn(core, table, store, c);
        names << quotedName(store.fields[size_t(c)].baseColumn);
        binds << edit.values[size_t(c)];
    }
    // OR FAIL: one row is refused before anything of it is written (see the
    // text checks in ConnectionCore), without a journal of its pages.
    const QString head = QStringLiteral("UPDATE OR FAIL ") + quotedName(store.table) +
                         QStringLiteral(" SET ") + names.join(QStringLiteral(" = ?, ")) +
                         QStringLiteral(" = ? WHERE ");
    if (store.keyColumn < 0) {
        QVariantList all = binds;
        const QString condition = valuesCondition(store, row, all);
        if (run(core, head + condition, all) == 0)
            refuse(false);
        row.values = RowValues(row.edit->values);
        return;
    }
    const int key = store.keyColumn;
    requireColumn(core, table, store, key);
    // What the table holds after the write is what the next write compares
    // with (the key may have changed with it).
    std::vector<QVariant> written = edit.values;
    inTransaction(core, [&] {
        StoredRow stored(core, store);
        if (!stored.unchanged(row, [&](int field) { return bool(edit.changed[field]); }))
            refuse(false);
        QVariantList all = binds;
        all << row.values.value(key);
        run(core, head + quotedName(store.fields[key].baseColumn) + QStringLiteral(" = ?"), all);
        stored.read(edit.values[key], written);
    });
    row.values = RowValues(written);
}

void RowWriter::remove(ConnectionCore& core, const TableInfo& table, RowStore& store,
                       const Row& row) {
    followTable(core, table, store);
    const QString head =
        QStringLiteral("DELETE FROM ") + quotedName(store.table) + QStringLiteral(" WHERE ");
    if (store.keyColumn < 0) {
        QVariantList binds;
        const QString condition = valuesCondition(store, row, binds);
        if (run(core, head + condition, binds) == 0)
            refuse(true);
        return;
    }
    const int key = store.keyColumn;
    requireColumn(core, table, store, key);
    inTransaction(core, [&] {
        StoredRow stored(core, store);
        if (!stored.unchanged(row, [](int) { return true; })) {
            // Nothing holds its key any more: someone deleted it since (a row
            // whose key was changed is gone as well, as a resync sees it).
            std::vector<QVariant> values(store.fields.size());
            if (!stored.read(row.values.value(key), values))
                refuseDeletedElsewhere();
            refuse(true);
        }
        run(core, head + quotedName(store.fields[key].baseColumn) + QStringLiteral(" = ?"),
            {row.values.value(key)});
    });
}

} // namespace jet
