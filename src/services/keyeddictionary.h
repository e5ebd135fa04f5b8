// A keyed dictionary that keeps its keys in the order they were added, as the
// main window's pallet selection (dicMagId, dicMagSel) uses it: the grid adds
// a key to both, a second tick removes and writes it anew (so it moves to the
// end), select-all rebuilds both.
//
// A selection may name every pallet of a large warehouse, so an entry costs
// little. A key of the form the selection gives its rows, "K" followed by a
// whole number (the row's bookmark) that fits in 32 bits, is kept as that
// number; an item that is a Boolean or a whole number that fits in 32 bits
// is kept as that number too, and not at all while every item is the same
// (the flags of select-all) or the number of its own key (the pallet ids of
// select-all). Select-all so costs four bytes an entry. Keys added in
// ascending order of their numbers (the rows in their key order) are found
// by halving over the keys themselves; any other key goes through a hash as
// well. Keys and items of other forms (a key or an id beyond 32 bits among
// them) are kept as they came, beside. Every operation but Keys() and the
// iteration is O(1) or O(log n), amortised.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <span>
#include <vector>

class KeyedDictionary {
public:
    // A key given by its number: the key "K" followed by the number written
    // as QString::number writes it. Any 64-bit number; one beyond 32 bits is
    // the same key as its text, kept as a text.
    struct Numbered {
        qint64 number;
    };
    // The number of a key "K" + number kept as a number; none for any other
    // key (also for a number written with a sign "+", leading zeros or
    // beyond 32 bits, which is kept as its text).
    static std::optional<qint32> numberOf(const QString& key);

    // Adds a new key at the end. Returns false (and changes nothing) when the
    // key exists already.
    bool Add(const QString& key, const QVariant& item);
    bool Add(Numbered key, const QVariant& item);
    bool Exists(const QString& key) const { return find(key) >= 0; }
    // The item under `key`, with the type it was given; an invalid QVariant
    // when the key is absent.
    QVariant Item(const QString& key) const;
    QVariant Item(Numbered key) const;
    // Replaces the item in place, or adds the key at the end when absent.
    void setItem(const QString& key, const QVariant& item);
    // Returns false when the key was absent.
    bool Remove(const QString& key);
    bool Remove(Numbered key);
    void RemoveAll();
    int Count() const { return int(m_keys.size()) - m_removed; }
    // Room for `entries` entries, for a rebuild of known size.
    void reserve(int entries) { m_keys.reserve(size_t(entries)); }
    // Adds the keys given by their numbers, in their order, as Add does one
    // by one (a key there already is passed over), each with `item`; or
    // (addEachWithOwnNumber) each with its own number as a qlonglong, as
    // select-all writes a pallet's id beside its key. Numbers that rise and
    // fit in 32 bits, added to an empty dictionary with an item kept as a
    // number, are taken in at once: select-all of every pallet.
    void addEach(std::span<const qint64> numbers, const QVariant& item);
    void addEachWithOwnNumber(std::span<const qint64> numbers);
    // Keys in the order they were added.
    QStringList Keys() const;

    // One entry, read where it stands; valid until the dictionary changes.
    class Entry {
    public:
        QString key() const;
        // The key's number when it is kept as a number (numberOf).
        std::optional<qint32> number() const;
        QVariant item() const;

    protected:
        Entry(const KeyedDictionary* dictionary, size_t slot)
            : m_dictionary(dictionary), m_slot(slot) {}
        const KeyedDictionary* m_dictionary;
        size_t m_slot;
    };
    // The item this dictionary holds under the key of another's entry.
    QVariant Item(const Entry& sameKey) const;

    // The entries in the order their keys were added.
    class const_iterator : public Entry {
    public:
        const Entry& operator*() const { return *this; }
        const_iterator& operator++();
        bool operator==(const const_iterator& other) const { return m_slot == other.m_slot; }
        bool operator!=(const const_iterator& other) const { return m_slot != other.m_slot; }

    private:
        friend class KeyedDictionary;
        const_iterator(const KeyedDictionary* dictionary, size_t slot);
        void skipRemoved();
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_keys.size()}; }

private:
    enum class KeyKind : quint8 { Numbered, Text, Removed };
    enum class ItemKind : quint8 { Bool, Int, LongLong, Other };
    // An item as its kind and a 32-bit value; an item of kind Other is kept
    // in m_others, and its value is its index there.
    struct Compact {
        ItemKind kind;
        qint32 value;
    };

    // The slot of a live key, -1 when absent.
    int find(const QString& key) const;
    int find(Numbered key) const;
    int findNumber(qint32 number) const;
    // Whether a numbered key added now would go on the ordered run.
    bool extendsOrderedRun(qint32 number) const;
    // Appends a slot for a key that is not there yet.
    bool append(qint32 key, KeyKind kind, const QVariant& item);
    // Takes `numbers` in as the keys of an empty dictionary when they rise
    // and fit in 32 bits, their items to be set by rule; false, nothing
    // changed, otherwise.
    bool takeRisingNumbers(std::span<const qint64> numbers);
    KeyKind keyKindAt(size_t slot) const {
        return m_keyKinds.empty() ? KeyKind::Numbered : m_keyKinds[slot];
    }
    void setKeyKind(size_t slot, KeyKind kind);
    // The item as a kind and value, when it needs nothing kept beside.
    static std::optional<Compact> packed(const QVariant& item);
    // The same, an item of another form kept beside.
    Compact compact(const QVariant& item);
    QVariant itemAt(size_t slot) const;
    qint32 itemValueAt(size_t slot) const;
    // Writes the item of a slot (a new one: `fresh`), holding the items by
    // rule while they keep to one.
    void storeItem(size_t slot, const QVariant& item, bool fresh);
    QString keyAt(size_t slot) const;
    bool removeSlot(int slot);
    // Drops the removed slots and what only they held, keeping the order.
    void compactSlots();

    // Per slot: the number of a numbered key, or the index of its text in
    // m_texts.
    std::vector<qint32> m_keys;
    // Per slot, once some slot is not a live numbered key; empty before.
    std::vector<KeyKind> m_keyKinds;
    // Slots [0, m_ordered) hold numbered keys in strictly ascending order
    // (removed ones keep their number), found by halving; every later
    // numbered key is in m_byNumber, every text key in m_byText.
    size_t m_ordered = 0;
    QHash<qint32, qint32> m_byNumber;
    QHash<QString, qint32> m_byText;
    std::vector<QString> m_texts;
    // The items: their kind, one for all (m_itemKind) until two differ;
    // their value by rule while every item is m_sameValue (m_sameHolds) or
    // the number of its key (m_keyHolds), else one per slot.
    ItemKind m_itemKind = ItemKind::Bool;
    std::vector<ItemKind> m_itemKinds;
    bool m_sameHolds = true;
    bool m_keyHolds = true;
    qint32 m_sameValue = 0;
    std::vector<qint32> m_itemValues;
    std::vector<QVariant> m_others;
    int m_removed = 0;
};
