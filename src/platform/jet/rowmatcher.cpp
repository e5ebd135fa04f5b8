// RowMatcher: the rows a source gives again, found in the store in its order
// or by key.
#include "platform/jet/rowmatcher.h"

#include "platform/jet/rowstore.h"

#include <algorithm>
#include <limits>

namespace jet {

namespace {

// A key that is a number, exactly (every qint64 fits a long double's
// mantissa); nullopt for any other key.
std::optional<long double> number(const QVariant& key) {
    switch (key.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return static_cast<long double>(key.toLongLong());
    case QMetaType::Double:
        return static_cast<long double>(key.toDouble());
    default:
        return std::nullopt;
    }
}

} // namespace

QString keyText(const QVariant& key) {
    return key.toString().toCaseFolded();
}

RowMatcher::RowMatcher(RowStore& store, Row* only, std::vector<RowValues>* notHeld)
    : m_store(store), m_notHeld(notHeld), m_key(store.keyColumn) {
    if (only) {
        m_inOrder = false;
        m_byKey.insert(keyText(only->values.peek(m_key)), only);
    }
}

Row* RowMatcher::nextRow() {
    std::deque<Row>& rows = m_store.rows;
    while (m_next < rows.size() && rows[m_next].deleted)
        ++m_next;
    return m_next < rows.size() ? &rows[m_next] : nullptr;
}

template <class Same> bool RowMatcher::nextInStep(const Same& same) {
    Row* row = nextRow();
    if (!row || !same(row->values))
        return false;
    // The same row as the store holds, unless the source's keys stopped
    // rising after rows were passed.
    if (m_rising.value_or(false)) {
        const std::optional<long double> key = number(row->values.peek(m_key));
        if (!key || *key <= m_lastSourceKey)
            return false;
        m_lastSourceKey = *key;
    }
    ++m_next;
    return true;
}

bool RowMatcher::match(RowValues::Builder& built) {
    if (!m_inOrder)
        return matchByKey(built.take());
    if (nextInStep([&](const RowValues& held) { return built.holds(held); })) {
        built.discard();
        return true;
    }
    return matchInOrder(built.take());
}

bool RowMatcher::match(RowValues values) {
    if (!m_inOrder)
        return matchByKey(std::move(values));
    if (nextInStep([&](const RowValues& held) { return held == values; }))
        return true;
    return matchInOrder(std::move(values));
}

bool RowMatcher::notHeld(RowValues values) {
    if (m_notHeld)
        m_notHeld->push_back(std::move(values).outOfRoom());
    return false;
}

bool RowMatcher::matchInOrder(RowValues values) {
    const QVariant wanted = values.peek(m_key);
    const QString wantedText = keyText(wanted);
    const std::optional<long double> wantedNumber = number(wanted);
    // Whether the source's keys still rise with this row, once rows were
    // passed or left out on the strength of their rising.
    const auto sourceRises = [&] {
        return wantedNumber && *wantedNumber > m_lastSourceKey;
    };
    for (Row* row = nextRow(); row; row = nextRow()) {
        const QVariant held = row->values.peek(m_key);
        if (keyText(held) == wantedText) {
            if (m_rising.value_or(false)) {
                if (!sourceRises())
                    break;
                m_lastSourceKey = *wantedNumber;
            }
            ++m_next;
            if (!(row->values == values))
                row->values = std::move(values).outOfRoom();
            return true;
        }
        // Out of step: the merge below is sound only when the store's keys
        // rise from its first row to its last.
        if (!m_rising)
            m_rising = storeRises();
        const std::optional<long double> heldNumber = number(held);
        if (!*m_rising || !heldNumber || !sourceRises())
            break;
        if (*heldNumber > *wantedNumber) {
            // The store's next key is past this one: it holds no such row.
            m_lastSourceKey = *wantedNumber;
            return notHeld(std::move(values));
        }
        // The source has passed the store's row: gone, unless the source's
        // keys stop rising after all.
        m_passed.push_back(row);
        ++m_next;
    }
    if (!nextRow() && (!m_rising || sourceRises())) {
        // Past the store's last row: a row added since the store was read.
        if (m_rising)
            m_lastSourceKey = *wantedNumber;
        return notHeld(std::move(values));
    }
    switchToKeys();
    return matchByKey(std::move(values));
}

bool RowMatcher::storeRises() {
    // Every row not deleted, those already matched included: the source gave
    // them in step, in the store's order.
    m_lastSourceKey = -std::numeric_limits<long double>::infinity();
    std::optional<long double> last;
    for (size_t i = 0; i < m_store.rows.size(); ++i) {
        const Row& row = m_store.rows[i];
        if (row.deleted)
            continue;
        const std::optional<long double> key = number(row.values.peek(m_key));
        if (!key || (last && *key <= *last))
            return false;
        if (i < m_next)
            m_lastSourceKey = *key;
        last = key;
    }
    return true;
}

void RowMatcher::switchToKeys() {
    m_inOrder = false;
    for (Row* row : m_passed)
        m_byKey.insert(keyText(row->values.peek(m_key)), row);
    m_passed.clear();
    for (Row* row = nextRow(); row; row = nextRow()) {
        m_byKey.insert(keyText(row->values.peek(m_key)), row);
        ++m_next;
    }
}

bool RowMatcher::matchByKey(RowValues values) {
    const auto [first, last] = m_byKey.equal_range(keyText(values.peek(m_key)));
    if (first == last)
        return notHeld(std::move(values));
    for (auto it = first; it != last; ++it) {
        Row* row = it.value();
        m_seen.push_back(row);
        if (row->values == values)
            continue;
        // Rows that share a key (in other letters) each get a copy.
        row->values = std::next(it) == last ? std::move(values).outOfRoom()
                                            : RowValues(values.all(int(m_store.fields.size())));
    }
    return true;
}

bool RowMatcher::dropUnseen() {
    bool removed = false;
    const auto drop = [&](Row* row) {
        row->deleted = true;
        removed = true;
    };
    if (m_inOrder) {
        for (Row* row : m_passed)
            drop(row);
        for (Row* row = nextRow(); row; row = nextRow())
            drop(row);
        return removed;
    }
    std::sort(m_seen.begin(), m_seen.end());
    for (Row* row : std::as_const(m_byKey))
        if (!std::binary_search(m_seen.begin(), m_seen.end(), row))
            drop(row);
    return removed;
}

} // namespace jet
