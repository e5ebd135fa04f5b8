// Insertion-ordered keyed dictionary, kept compact for numbered keys.
#include "services/keyeddictionary.h"

#include <algorithm>
#include <utility>

namespace {

// The text of a numbered key, as a key beyond 32 bits is kept.
QString textOf(KeyedDictionary::Numbered key) {
    // numberOf refuses such a key, so it lives as a text key: Numbered{5000000000} is stored and
    // found as "K5000000000".
    return QLatin1Char('K') + QString::number(key.number);
}

} // namespace

// Only the canonical spelling of a 32-bit number counts, so "K12" and Numbered{12} name one key:
// "K007", "K-0" and "K" stay text keys, while "K0" gives 0. Eleven digits still fit qint64 before
// the range check refuses "K2147483648".
std::optional<qint32> KeyedDictionary::numberOf(const QString& key) {
    // "K", an optional "-", then digits without a leading zero (but "0").
    const qsizetype size = key.size();
    if (size < 2 || size > 12 || key[0] != u'K')
        return std::nullopt;
    const bool negative = key[1] == u'-';
    const qsizetype first = negative ? 2 : 1;
    if (first == size || (key[first] == u'0' && (size - first > 1 || negative)))
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = first; i < size; ++i) {
        const char16_t c = key[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    value = negative ? -value : value;
    if (!std::in_range<qint32>(value))
        return std::nullopt;
    return qint32(value);
}

// ---- keys -------------------------------------------------------------------

int KeyedDictionary::findNumber(qint32 number) const {
    // Binary search over the leading run of rising numbered keys. A removed slot there keeps its
    // number, so the search stays valid, and the hash is asked instead, since it holds a key added
    // again after removal.
    const auto ordered = m_keys.begin() + qsizetype(m_ordered);
    const auto at = std::lower_bound(m_keys.begin(), ordered, number);
    if (at != ordered && *at == number) {
        const size_t slot = size_t(at - m_keys.begin());
        if (keyKindAt(slot) != KeyKind::Removed)
            return int(slot);
    }
    return m_byNumber.value(number, -1);
}

int KeyedDictionary::find(const QString& key) const {
    if (const std::optional<qint32> number = numberOf(key))
        return findNumber(*number);
    return m_byText.value(key, -1);
}

int KeyedDictionary::find(Numbered key) const {
    return std::in_range<qint32>(key.number) ? findNumber(qint32(key.number))
                                             : m_byText.value(textOf(key), -1);
}

bool KeyedDictionary::extendsOrderedRun(qint32 number) const {
    // The run grows only while every slot belongs to it: once a key went to a hash, later keys
    // follow it there until compaction.
    return m_ordered == m_keys.size() && (m_keys.empty() || m_keys.back() < number);
}

void KeyedDictionary::setKeyKind(size_t slot, KeyKind kind) {
    // m_keyKinds stays empty while every key is numbered; the first other kind fills it for all
    // slots, the new one included, because append pushes the key first.
    if (m_keyKinds.empty() && kind == KeyKind::Numbered)
        return;
    if (m_keyKinds.empty())
        m_keyKinds.assign(m_keys.size(), KeyKind::Numbered);
    m_keyKinds[slot] = kind;
}

QString KeyedDictionary::keyAt(size_t slot) const {
    if (keyKindAt(slot) == KeyKind::Text)
        return m_texts[size_t(m_keys[slot])];
    return QLatin1Char('K') + QString::number(m_keys[slot]);
}

bool KeyedDictionary::append(qint32 key, KeyKind kind, const QVariant& item) {
    const size_t slot = m_keys.size();
    // A numbered key goes to the ordered run or the number hash, a text key to the text hash under
    // its index in m_texts.
    if (kind == KeyKind::Numbered && extendsOrderedRun(key))
        ++m_ordered;
    else if (kind == KeyKind::Numbered)
        m_byNumber.insert(key, qint32(slot));
    else
        m_byText.insert(m_texts[size_t(key)], qint32(slot));
    m_keys.push_back(key);
    if (!m_keyKinds.empty())
        m_keyKinds.push_back(kind);
    setKeyKind(slot, kind);
    if (!m_itemKinds.empty())
        m_itemKinds.push_back(m_itemKind);
    if (!m_itemValues.empty())
        m_itemValues.push_back(0);
    storeItem(slot, item, true);
    return true;
}

bool KeyedDictionary::Add(Numbered key, const QVariant& item) {
    if (!std::in_range<qint32>(key.number))
        return Add(textOf(key), item);
    const qint32 number = qint32(key.number);
    // A number past the end of the ordered run, which holds every key, is
    // new: select-all adds its rows so, without a search for each.
    if (!extendsOrderedRun(number) && findNumber(number) >= 0)
        return false;
    return append(number, KeyKind::Numbered, item);
}

bool KeyedDictionary::Add(const QString& key, const QVariant& item) {
    // A canonical numbered text takes the numbered path, so both spellings share one slot.
    if (const std::optional<qint32> number = numberOf(key))
        return Add(Numbered{*number}, item);
    // A key already present is left as it is, and false is returned.
    if (m_byText.contains(key))
        return false;
    // The text stays in m_texts even after its key is removed, until compaction rebuilds the
    // dictionary.
    m_texts.push_back(key);
    return append(qint32(m_texts.size() - 1), KeyKind::Text, item);
}

bool KeyedDictionary::takeRisingNumbers(std::span<const qint64> numbers) {
    // Only an empty dictionary takes strictly rising 32-bit numbers here; they make up the whole
    // ordered run with no hash entries. On refusal nothing has changed.
    if (!m_keys.empty() || numbers.empty())
        return false;
    for (size_t i = 0; i < numbers.size(); ++i)
        if (!std::in_range<qint32>(numbers[i]) || (i > 0 && numbers[i - 1] >= numbers[i]))
            return false;
    m_keys.assign(numbers.begin(), numbers.end());
    m_ordered = m_keys.size();
    m_itemKinds.clear();
    m_itemValues.clear();
    return true;
}

void KeyedDictionary::addEach(std::span<const qint64> numbers, const QVariant& item) {
    // The items by rule, as Add would leave them: every item the same, and
    // the number of its key too when there is one key that is its item.
    const std::optional<Compact> c = packed(item);
    if (c && takeRisingNumbers(numbers)) {
        m_itemKind = c->kind;
        m_sameHolds = true;
        m_sameValue = c->value;
        // With one key equal to its item the key rule holds as well, as storeItem would set it;
        // Bool items never take the key rule.
        m_keyHolds = c->kind != ItemKind::Bool && m_keys.size() == 1 && c->value == m_keys[0];
        return;
    }
    // An item kept beside, or refused numbers, fall back to one Add each, with duplicates skipped.
    for (const qint64 number : numbers)
        Add(Numbered{number}, item);
}

void KeyedDictionary::addEachWithOwnNumber(std::span<const qint64> numbers) {
    // The items by rule, as Add would leave them: each its key's number, and
    // all the same while there is one.
    if (takeRisingNumbers(numbers)) {
        m_itemKind = ItemKind::LongLong;
        m_keyHolds = true;
        // Every item is its own key, and with a single key that value is also the one shared by
        // all.
        m_sameHolds = m_keys.size() == 1;
        m_sameValue = m_keys[0];
        return;
    }
    for (const qint64 number : numbers)
        Add(Numbered{number}, QVariant(qlonglong(number)));
}

bool KeyedDictionary::removeSlot(int at) {
    if (at < 0)
        return false;
    const size_t slot = size_t(at);
    // Slots of the ordered run have no hash entry; they stay in m_keys, marked removed, so the
    // binary search still works.
    if (keyKindAt(slot) == KeyKind::Text)
        m_byText.remove(m_texts[size_t(m_keys[slot])]);
    else if (slot >= m_ordered)
        m_byNumber.remove(m_keys[slot]);
    setKeyKind(slot, KeyKind::Removed);
    ++m_removed;
    // Removed slots are kept while they are fewer than the live ones, so a
    // removal costs O(1) amortised.
    if (m_removed > 64 && m_removed > Count())
        compactSlots();
    return true;
}

bool KeyedDictionary::Remove(const QString& key) {
    return removeSlot(find(key));
}

bool KeyedDictionary::Remove(Numbered key) {
    return removeSlot(find(key));
}

void KeyedDictionary::RemoveAll() {
    *this = KeyedDictionary();
}

// Rebuilding through Add keeps insertion order, drops removed slots with the texts and items kept
// beside for them, and lets rising numbered keys form the ordered run again.
void KeyedDictionary::compactSlots() {
    KeyedDictionary kept;
    kept.reserve(Count());
    for (const Entry& entry : *this) {
        if (const std::optional<qint32> number = entry.number())
            kept.Add(Numbered{*number}, entry.item());
        else
            kept.Add(entry.key(), entry.item());
    }
    *this = std::move(kept);
}

QStringList KeyedDictionary::Keys() const {
    QStringList keys;
    keys.reserve(Count());
    for (const Entry& entry : *this)
        keys.append(entry.key());
    return keys;
}

// ---- items ------------------------------------------------------------------

std::optional<KeyedDictionary::Compact> KeyedDictionary::packed(const QVariant& item) {
    // Bool, Int and a LongLong within 32 bits pack into a kind and a value; a qlonglong 5000000000
    // or a string does not. Int and LongLong stay apart, so an item comes back with its type.
    switch (item.typeId()) {
    case QMetaType::Bool:
        return Compact{ItemKind::Bool, item.value<bool>() ? 1 : 0};
    case QMetaType::Int:
        return Compact{ItemKind::Int, item.value<int>()};
    case QMetaType::LongLong:
        if (std::in_range<qint32>(item.value<qlonglong>()))
            return Compact{ItemKind::LongLong, qint32(item.value<qlonglong>())};
        break;
    default:
        break;
    }
    return std::nullopt;
}

KeyedDictionary::Compact KeyedDictionary::compact(const QVariant& item) {
    if (const std::optional<Compact> c = packed(item))
        return *c;
    // Other items go to m_others, and the value kept for them is their index there.
    m_others.push_back(item);
    return {ItemKind::Other, qint32(m_others.size() - 1)};
}

qint32 KeyedDictionary::itemValueAt(size_t slot) const {
    // The same-item rule wins over the key rule, which wins over the stored values.
    if (m_sameHolds)
        return m_sameValue;
    return m_keyHolds ? m_keys[slot] : m_itemValues[slot];
}

QVariant KeyedDictionary::itemAt(size_t slot) const {
    const qint32 value = itemValueAt(slot);
    switch (m_itemKinds.empty() ? m_itemKind : m_itemKinds[slot]) {
    case ItemKind::Bool:
        return QVariant(value != 0);
    case ItemKind::Int:
        return QVariant(int(value));
    case ItemKind::LongLong:
        return QVariant(qlonglong(value));
    case ItemKind::Other:
        break;
    }
    return m_others[size_t(value)];
}

void KeyedDictionary::storeItem(size_t slot, const QVariant& item, bool fresh) {
    // An item kept beside takes the place of the one it replaces.
    if (!fresh && !packed(item) &&
        (m_itemKinds.empty() ? m_itemKind : m_itemKinds[slot]) == ItemKind::Other) {
        // Replacing a kept-beside item with another overwrites its place in m_others instead of
        // adding one.
        m_others[size_t(itemValueAt(slot))] = item;
        return;
    }
    const Compact c = compact(item);
    const bool numberedKey = keyKindAt(slot) == KeyKind::Numbered;
    const bool isNumber = c.kind == ItemKind::Int || c.kind == ItemKind::LongLong;
    // With a single slot, whether fresh or replaced, the rules start over from this item.
    if (m_keys.size() == 1) {
        // The first item sets the rules the others may keep to.
        m_itemKind = c.kind;
        m_itemKinds.clear();
        m_sameValue = c.value;
        // An Other's value is its own index, so two Others never count as the same item.
        m_sameHolds = c.kind != ItemKind::Other;
        // Adding Numbered{7} with qlonglong 7 sets the key rule.
        m_keyHolds = numberedKey && isNumber && c.value == m_keys[0];
        m_itemValues.clear();
        if (!m_sameHolds && !m_keyHolds)
            m_itemValues.assign(1, c.value);
        return;
    }
    // The first item of another kind creates per-slot kinds, filled with the shared kind.
    if (m_itemKinds.empty() && c.kind != m_itemKind)
        m_itemKinds.assign(m_keys.size(), m_itemKind);
    if (!m_itemKinds.empty())
        m_itemKinds[slot] = c.kind;
    const bool same = m_sameHolds && c.kind != ItemKind::Other && c.value == m_sameValue;
    const bool key = m_keyHolds && numberedKey && isNumber && c.value == m_keys[slot];
    // Values are written out before the flags change, because itemValueAt reads them: items 1, 1,
    // 1 under the same rule plus a fourth item 2 give 1, 1, 1, 1, then the last becomes 2. A
    // dropped rule never returns.
    if ((m_sameHolds || m_keyHolds) && !same && !key) {
        // No rule holds any longer: every item gets its value written.
        m_itemValues.resize(m_keys.size());
        for (size_t s = 0; s < m_keys.size(); ++s)
            m_itemValues[s] = itemValueAt(s);
    }
    m_sameHolds = same;
    m_keyHolds = key;
    if (!m_itemValues.empty())
        m_itemValues[slot] = c.value;
}

QVariant KeyedDictionary::Item(const QString& key) const {
    const int slot = find(key);
    return slot < 0 ? QVariant() : itemAt(size_t(slot));
}

QVariant KeyedDictionary::Item(Numbered key) const {
    const int slot = find(key);
    return slot < 0 ? QVariant() : itemAt(size_t(slot));
}

QVariant KeyedDictionary::Item(const Entry& sameKey) const {
    const std::optional<qint32> number = sameKey.number();
    // The entry's key is looked up here, so an entry of another dictionary finds the same key in
    // this one.
    return number ? Item(Numbered{*number}) : Item(sameKey.key());
}

void KeyedDictionary::setItem(const QString& key, const QVariant& item) {
    const int slot = find(key);
    // An absent key is added at the end; a present one keeps its place in the order.
    if (slot < 0)
        Add(key, item);
    else
        storeItem(size_t(slot), item, false);
}

// ---- entries ----------------------------------------------------------------

QString KeyedDictionary::Entry::key() const {
    return m_dictionary->keyAt(m_slot);
}

std::optional<qint32> KeyedDictionary::Entry::number() const {
    if (m_dictionary->keyKindAt(m_slot) == KeyKind::Numbered)
        return m_dictionary->m_keys[m_slot];
    return std::nullopt;
}

QVariant KeyedDictionary::Entry::item() const {
    return m_dictionary->itemAt(m_slot);
}

KeyedDictionary::const_iterator::const_iterator(const KeyedDictionary* dictionary, size_t slot)
    : Entry(dictionary, slot) {
    skipRemoved();
}

void KeyedDictionary::const_iterator::skipRemoved() {
    const std::vector<KeyKind>& kinds = m_dictionary->m_keyKinds;
    if (kinds.empty())
        return;
    while (m_slot < kinds.size() && kinds[m_slot] == KeyKind::Removed)
        ++m_slot;
}

KeyedDictionary::const_iterator& KeyedDictionary::const_iterator::operator++() {
    ++m_slot;
    skipRemoved();
    return *this;
}
