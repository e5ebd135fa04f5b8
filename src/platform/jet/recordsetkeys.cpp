// jet::Recordset::missingKeys, rowsHolding, appendRowsOfKeys and positionOf:
// which rows of the recordset hold some keys, found without a walk over the
// rows when they are held in the order of their key. A print asks for each
// of its rows by bookmark: a walk each time made it cost the square of its
// rows.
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

bool sameKey(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return false;
    bool oa = false, ob = false;
    const double da = a.toDouble(&oa), db = b.toDouble(&ob);
    if (oa && ob)
        return da == db;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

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

long Recordset::positionOf(const QVariant& bookmark) const {
    const int key = m_store->keyColumn;
    const auto bookmarkOf = [key](const Row& row) {
        return key >= 0 && !row.isNew ? row.values.peek(key) : QVariant(qint64(row.serial));
    };
    // A whole table's key, or a row's own number, names one row shown at
    // most (a row being added answers to its number, which a key may equal):
    // the row just named, the current one or the next is then the one asked
    // for when it has that bookmark.
    if (key < 0 || m_store->wholeTable)
        for (const long at : {m_namedPosition, m_pos, m_pos + 1})
            if (at >= 0 && at < long(m_view.size()) && (key < 0 || !m_view[size_t(at)]->isNew) &&
                sameKey(bookmarkOf(*m_view[size_t(at)]), bookmark))
                return at;
    if (const std::optional<long> found = positionByHalving(bookmark))
        return *found;
    for (size_t i = 0; i < m_view.size(); ++i)
        if (sameKey(bookmarkOf(*m_view[i]), bookmark))
            return long(i);
    return -1;
}

std::optional<long> Recordset::positionByHalving(const QVariant& bookmark) const {
    RowStore& store = *m_store;
    const int keyColumn = store.keyColumn;
    const int type = bookmark.typeId();
    // Without a sort the rows shown follow the store's order, the row being
    // added last; a whole table's keys, or the rows' own numbers, are each
    // held once.
    if ((type != QMetaType::Int && type != QMetaType::LongLong) || !m_sortKeys.empty() ||
        (keyColumn >= 0 && !store.wholeTable) || !keysAscending(store))
        return std::nullopt;
    const qint64 wanted = bookmark.toLongLong();
    const bool adding = m_pending && !m_view.empty() && m_view.back() == m_pending;
    const auto shownEnd = m_view.end() - (adding ? 1 : 0);
    // Every row of the store has a whole-number key once they are in order.
    const auto found =
        std::lower_bound(m_view.begin(), shownEnd, wanted, [keyColumn](const Row* row, qint64 key) {
            return *wholeKeyOf(*row, keyColumn) < key;
        });
    if (found != shownEnd && *wholeKeyOf(**found, keyColumn) == wanted)
        return long(found - m_view.begin());
    if (adding && qint64(m_pending->serial) == wanted)
        return long(m_view.size()) - 1;
    return -1;
}

} // namespace jet
