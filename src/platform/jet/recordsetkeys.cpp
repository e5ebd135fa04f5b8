// jet::Recordset::missingKeys, rowsHolding and appendRowsOfKeys: which rows
// of the recordset hold some whole-number keys, found without a walk over
// the rows when they are held in the order of their key.
#include "platform/jet/recordset.h"

#include "platform/jet/filterexpression.h"
#include "platform/jet/rowstore.h"

#include <QHash>

#include <algorithm>

namespace jet {

namespace {

// The key a row answers to (its bookmark); none when it is no whole number.
std::optional<qint64> wholeKeyOf(const Row& row, int keyColumn) {
    if (keyColumn < 0)
        return row.serial;
    // Read as the type it holds: no conversion for each of many rows.
    const QVariant key = row.values.peek(keyColumn);
    if (key.typeId() == QMetaType::Int)
        return key.value<int>();
    if (key.typeId() == QMetaType::LongLong)
        return key.value<qlonglong>();
    return std::nullopt;
}

// Whether the rows are in ascending order of whole-number keys. Rows are
// only ever added at the end of a store, so the answer is kept and only the
// rows added since the last question are looked at.
bool keysAscending(RowStore& store) {
    if (store.keysOutOfOrder)
        return false;
    const std::deque<Row>& rows = store.rows;
    size_t i = store.keysAscendingUpTo;
    std::optional<qint64> before = i > 0 ? wholeKeyOf(rows[i - 1], store.keyColumn) : std::nullopt;
    for (; i < rows.size(); ++i) {
        const std::optional<qint64> key = wholeKeyOf(rows[i], store.keyColumn);
        if (!key || (before && *before > *key)) {
            store.keysOutOfOrder = true;
            return false;
        }
        before = key;
    }
    store.keysAscendingUpTo = rows.size();
    return true;
}

} // namespace

std::vector<qint64> Recordset::missingKeys(std::vector<qint64> keys) const {
    requireOpen();
    readRowsOnUse();
    if (!std::is_sorted(keys.begin(), keys.end()))
        std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const std::vector<Row*> held = rowsHolding(keys);
    std::vector<qint64> missing;
    for (size_t i = 0; i < keys.size(); ++i)
        if (!held[i])
            missing.push_back(keys[i]);
    return missing;
}

bool Recordset::appendRowsOfKeys() {
    RowStore& store = *m_store;
    // A whole table's key names one live row at most.
    if (store.keyColumn < 0 || !store.wholeTable)
        return false;
    const std::optional<std::vector<qint64>> keys = m_filter->wholeNumbersOf(store.keyColumn);
    // Every key a whole number, in the rows' order: a row passes the filter
    // when its key is among the filter's, and the rows holding them, found
    // in the order of their keys, are in the store's order.
    if (!keys || !keysAscending(store))
        return false;
    for (Row* row : rowsHolding(*keys))
        if (row)
            m_view.push_back(row);
    return true;
}

std::vector<Row*> Recordset::rowsHolding(const std::vector<qint64>& keys) const {
    RowStore& store = *m_store;
    std::deque<Row>& rows = store.rows;
    const int keyColumn = store.keyColumn;
    // A row whose key is not a whole number sorts before every key: such
    // rows put the store out of order, and it is walked instead.
    const auto keyAt = [&](size_t at) {
        return at < rows.size() ? wholeKeyOf(rows[at], keyColumn) : std::nullopt;
    };
    const auto less = [&](const Row& row, qint64 key) {
        const std::optional<qint64> own = wholeKeyOf(row, keyColumn);
        return !own || *own < key;
    };
    // The first row from `at` on whose key is not below `key`: strides
    // forward, then halves.
    const auto firstNotBelow = [&](size_t at, qint64 key) {
        size_t stride = 1;
        size_t to = at;
        while (to < rows.size() && less(rows[to], key)) {
            at = to + 1;
            to = at + stride;
            stride *= 2;
        }
        const auto end = rows.begin() + qsizetype(std::min(to, rows.size()));
        return size_t(std::lower_bound(rows.begin() + qsizetype(at), end, key, less) -
                      rows.begin());
    };
    // The first row after `at` (whose key `own` is below `key`) whose key
    // is not below `key`. A table numbers its rows one after another, so the
    // row as far on as the key is beyond `own` is looked at first: with no
    // gap in the numbers it is the one, else the search narrows from there.
    const auto seek = [&](size_t at, std::optional<qint64> own, qint64 key) {
        if (!own || key - *own < 2 || qint64(rows.size() - at) <= key - *own)
            return firstNotBelow(at + 1, key);
        const size_t guess = at + size_t(key - *own);
        if (less(rows[guess], key))
            return firstNotBelow(guess + 1, key);
        if (less(rows[guess - 1], key))
            return guess;
        return size_t(std::lower_bound(rows.begin() + qsizetype(at + 1),
                                       rows.begin() + qsizetype(guess), key, less) -
                      rows.begin());
    };
    // The keys asked go up, so each search starts where the last one ended:
    // a key held by the next row costs one look at that row.
    std::vector<Row*> held(keys.size(), nullptr);
    bool missing = false;
    size_t from = 0;
    for (size_t k = 0; k < keys.size(); ++k) {
        const qint64 key = keys[k];
        constexpr size_t kAhead = 16;
        if (from + kAhead < rows.size())
            rows[from + kAhead].values.prefetch();
        std::optional<qint64> own = keyAt(from);
        if (from < rows.size() && (!own || *own < key)) {
            from = seek(from, own, key);
            own = keyAt(from);
        }
        // A deleted row may hold the key before a live one that took it.
        while (!held[k] && own == key) {
            if (!rows[from].deleted)
                held[k] = &rows[from];
            own = keyAt(++from);
        }
        missing = missing || !held[k];
    }
    // A key found is held whatever the order; one not found is missing only
    // when the order holds, or when a walk does not find it either.
    if (!missing || keysAscending(store))
        return held;
    QHash<qint64, size_t> unseen;
    for (size_t k = 0; k < keys.size(); ++k)
        if (!held[k])
            unseen.insert(keys[k], k);
    for (Row& row : store.rows) {
        if (row.deleted)
            continue;
        if (const std::optional<qint64> key = wholeKeyOf(row, keyColumn))
            if (const auto found = unseen.constFind(*key); found != unseen.cend()) {
                held[*found] = &row;
                unseen.erase(found);
            }
    }
    return held;
}

} // namespace jet
