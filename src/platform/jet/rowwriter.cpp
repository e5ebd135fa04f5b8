// RowWriter: compare-then-write of one row inside a transaction, so no other
// connection can change the row between the comparison and the write.
#include "platform/jet/rowwriter.h"

#include "platform/jet/connectioncore.h"
#include "platform/jet/error.h"
#include "platform/jet/rowstore.h"
#include "platform/jet/sqlitestatement.h"
#include "platform/jet/valueconvert.h"

#include <sqlite3.h>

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

// The fields that read a column of the table: the ones to compare.
std::vector<int> readFields(const RowStore& store) {
    std::vector<int> fields;
    for (size_t c = 0; c < store.fields.size(); ++c)
        if (!store.fields[c].baseTable.isEmpty())
            fields.push_back(int(c));
    return fields;
}

// The row of the table with that key, read as the recordset reads it.
class StoredRow {
public:
    StoredRow(ConnectionCore& core, RowStore& store) : m_store(store), m_fields(readFields(store)) {
        // Built once for the store: a re-import compares every row it updates.
        if (store.keySelectSql.isEmpty()) {
            QStringList columns;
            for (int c : m_fields)
                columns << quotedName(store.fields[c].baseColumn);
            store.keySelectSql =
                QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") +
                quotedName(store.table) + QStringLiteral(" WHERE ") +
                quotedName(store.fields[store.keyColumn].baseColumn) + QStringLiteral(" = ?");
        }
        m_select = core.cachedStatement(store.keySelectSql);
    }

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
    // in the read fields that `compared` accepts.
    template <typename Compared> bool unchanged(const Row& row, Compared compared) {
        std::vector<QVariant> stored(m_store.fields.size());
        if (!read(row.values.value(m_store.keyColumn), stored))
            return false;
        for (int c : m_fields)
            if (compared(c) && !sameValue(stored[c], row.values.peek(c)))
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

// Locates row in a table without a key by all its stored values.
QString valuesCondition(const RowStore& store, const Row& row, QVariantList& binds) {
    QStringList terms;
    for (size_t c = 0; c < store.fields.size(); ++c) {
        const FieldInfo& f = store.fields[c];
        if (f.baseTable.isEmpty() || f.kind == JetKind::Memo || f.kind == JetKind::Binary)
            continue;
        terms << quotedName(f.baseColumn) + QStringLiteral(" IS ?");
        binds << row.values.value(c);
    }
    return terms.join(QStringLiteral(" AND "));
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

} // namespace

void RowWriter::update(ConnectionCore& core, RowStore& store, Row& row, const QStringList& names,
                       const QVariantList& binds) {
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
    // What the table holds after the write is what the next write compares
    // with (the key may have changed with it).
    const RowEdit& edit = *row.edit;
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

void RowWriter::remove(ConnectionCore& core, RowStore& store, const Row& row) {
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
    inTransaction(core, [&] {
        StoredRow stored(core, store);
        if (!stored.unchanged(row, [](int) { return true; }))
            refuse(true);
        run(core, head + quotedName(store.fields[key].baseColumn) + QStringLiteral(" = ?"),
            {row.values.value(key)});
    });
}

} // namespace jet
