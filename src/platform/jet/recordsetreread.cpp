// jet::Recordset: re-reads that cost what they have to, not a walk of the
// whole table on the recordset's thread: the rows of some keys read alone
// (the pallets ticked for a run among a million), and every row read on
// another thread while the recordset's goes on answering.
#include "platform/jet/recordset.h"

#include "platform/jet/connectioncore.h"
#include "platform/jet/error.h"
#include "platform/jet/rowmatcher.h"
#include "platform/jet/rowsapart.h"
#include "platform/jet/rowstore.h"
#include "platform/jet/sourcerows.h"
#include "platform/jet/sqlitestatement.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace jet {

namespace {

// The rows looked up by one statement, its markers always as many, so it is
// prepared once.
constexpr size_t kKeysPerStatement = 500;

std::optional<qint64> wholeKey(const QVariant& key) {
    if (key.typeId() == QMetaType::Int || key.typeId() == QMetaType::LongLong)
        return key.toLongLong();
    return std::nullopt;
}

} // namespace

void Recordset::resyncRows(std::vector<qint64> keys) {
    if (!beginResync())
        return;
    // Rows known to be the table's would be read back as they are.
    if (rowsMatchTable()) {
        resynced(false);
        return;
    }
    RowStore& store = *m_store;
    if (!store.wholeTable || store.keyColumn < 0) {
        Resync(adAffectAll, adResyncAllValues);
        return;
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    syncView();
    Row* current = currentRowUnchecked();
    const std::vector<Row*> held = rowsHolding(keys);
    QStringList markers;
    for (size_t i = 0; i < kKeysPerStatement; ++i)
        markers << QStringLiteral("?");
    const std::shared_ptr<SqliteStatement> select = m_core->cachedStatement(
        QStringLiteral("SELECT * FROM ") + quotedName(store.table) + QStringLiteral(" WHERE ") +
        quotedName(store.fields[size_t(store.keyColumn)].baseColumn) + QStringLiteral(" IN (") +
        markers.join(QStringLiteral(", ")) + u')');
    // The table no longer has the recordset's fields: every row is read as
    // Resync reads it.
    if (select->columnCount() != int(store.fields.size())) {
        Resync(adAffectAll, adResyncAllValues);
        return;
    }
    const std::vector<JetKind> kinds = SourceRows::kindsOf(store.fields);
    RowValues::Builder builder;
    std::vector<bool> found(keys.size(), false);
    for (size_t first = 0; first < keys.size(); first += kKeysPerStatement) {
        const size_t end = std::min(keys.size(), first + kKeysPerStatement);
        ResetAfterUse reset(*select);
        for (size_t i = 0; i < kKeysPerStatement; ++i)
            select->bind(int(i) + 1, first + i < end ? QVariant(keys[first + i]) : QVariant());
        while (select->step()) {
            RowValues values = SourceRows::readValues(select->handle(), kinds, builder);
            const std::optional<qint64> key = wholeKey(values.peek(store.keyColumn));
            if (!key)
                continue;
            const auto at = std::lower_bound(keys.begin() + qsizetype(first),
                                             keys.begin() + qsizetype(end), *key);
            if (at == keys.begin() + qsizetype(end) || *at != *key)
                continue;
            const size_t i = size_t(at - keys.begin());
            found[i] = true;
            if (held[i] && !(held[i]->values == values))
                held[i]->values = std::move(values);
        }
    }
    bool dropped = false;
    for (size_t i = 0; i < keys.size(); ++i)
        if (held[i] && !found[i]) {
            held[i]->deleted = true;
            held[i]->edit.reset();
            dropped = true;
        }
    resynced(dropped && showRowsDropped(current));
}

std::shared_ptr<RowsApart> Recordset::readAgainApart() {
    requireOpen();
    if (m_rowsUnread || !m_core)
        return nullptr;
    return RowsApart::prepare(m_source, m_parameters, m_core);
}

void Recordset::resyncFrom(RowsApart& read) {
    requireOpen();
    std::shared_ptr<RowStore> rows;
    if (!m_rowsUnread && m_core && read.ended() && read.m_core.lock() == m_core &&
        read.m_source == m_source && read.m_parameters == m_parameters) {
        try {
            rows = read.takeRows();
        } catch (const Error&) {
            // That read failed: the rows are read here.
        }
    }
    if (!rows || rows->fields.size() != m_store->fields.size() || m_store->keyColumn < 0) {
        Resync(adAffectAll, adResyncAllValues);
        return;
    }
    storePending();
    if (rowsMatchTable()) {
        resynced(false);
        return;
    }
    syncView();
    Row* current = currentRowUnchecked();
    RowMatcher matcher(*m_store, nullptr);
    bool unmatched = false; // a row read the recordset does not hold
    for (Row& row : rows->rows)
        if (!matcher.match(std::move(row.values), true))
            unmatched = true;
    const bool removed = matcher.dropUnseen();
    // Every row of the table read, each one held: the rows are the table's.
    if (m_store->wholeTable && !unmatched)
        m_store->mark = rows->mark;
    resynced(removed && showRowsDropped(current));
}

} // namespace jet
