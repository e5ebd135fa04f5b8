// jet::Recordset: re-reads that cost what they have to, not a walk of the
// whole table on the recordset's thread: the rows of some keys read alone
// (the pallets ticked for a run among a million), and every row read on
// another thread while the recordset's goes on answering; and the re-read
// of a source described anew, which keeps its row.
#include "platform/jet/recordset.h"

#include "platform/jet/connectioncore.h"
#include "platform/jet/error.h"
#include "platform/jet/heldcolumns.h"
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
    syncView();
    Row* current = currentRowUnchecked();
    // A field held is gone from the table: the rows are read under its
    // description as it is now.
    if (!givesHeldFields()) {
        requeryKeeping(current);
        return;
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const std::vector<Row*> held = rowsHolding(keys);
    QStringList markers;
    for (size_t i = 0; i < kKeysPerStatement; ++i)
        markers << QStringLiteral("?");
    const std::shared_ptr<SqliteStatement> select = m_core->cachedStatement(
        QStringLiteral("SELECT ") + columnList(store.fields) + QStringLiteral(" FROM ") +
        quotedName(store.table) + QStringLiteral(" WHERE ") +
        quotedName(store.fields[size_t(store.keyColumn)].baseColumn) + QStringLiteral(" IN (") +
        markers.join(QStringLiteral(", ")) + u')');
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

void Recordset::requeryKeeping(const Row* current) {
    requireOpen();
    // The key is taken before the rows it is read from go.
    const QVariant keep = current && !current->isNew && m_store->keyColumn >= 0
                              ? current->values.value(m_store->keyColumn)
                              : QVariant();
    storePending();
    dropRowsApart();
    loadFromSource();
    m_rowsUnread = false;
    showRowsRequeried(keep);
}

std::shared_ptr<RowsApart> Recordset::readAgainApart() {
    requireOpen();
    if (m_rowsUnread || !m_core)
        return nullptr;
    return RowsApart::prepareAgain(m_source, m_parameters, m_core, *m_store);
}

void Recordset::resyncFrom(RowsApart& read, RowsNotHeld notHeld) {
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
    // Rows of the fields held, in their order, unless the recordset was
    // described anew since the read was prepared.
    const std::optional<HeldColumns> columns =
        rows ? HeldColumns::find(rows->fields, m_store->fields) : std::nullopt;
    if (!columns || !columns->isInOrder() || m_store->keyColumn < 0) {
        Resync(adAffectAll, adResyncAllValues, notHeld);
        return;
    }
    storePending();
    if (rowsMatchTable()) {
        resynced(false);
        return;
    }
    syncView();
    Row* current = currentRowUnchecked();
    std::vector<RowValues> joining;
    RowMatcher matcher(*m_store, nullptr, notHeld == RowsNotHeld::Joined ? &joining : nullptr);
    bool unmatched = false; // a row read the recordset does not hold
    for (Row& row : rows->rows)
        if (!matcher.match(std::move(row.values)))
            unmatched = true;
    Reread reread;
    reread.dropped = matcher.dropUnseen();
    reread.added = joinRows(std::move(joining));
    // Every row of the table read, each one held: the rows are the table's.
    if (m_store->wholeTable && (!unmatched || notHeld == RowsNotHeld::Joined))
        m_store->mark = rows->mark;
    resynced(showRowsReread(current, reread));
}

} // namespace jet
