// A keyed dictionary that keeps its keys in the order they were added, as the
// main window's pallet selection (dicMagId, dicMagSel) uses it: the grid adds
// a key to both, a second tick removes and writes it anew (so it moves to the
// end), select-all rebuilds both. All operations but Keys() are O(1), so a
// selection of every row of a large warehouse stays cheap.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <list>
#include <utility>

class KeyedDictionary {
public:
    using Entry = std::pair<QString, QVariant>;
    using const_iterator = std::list<Entry>::const_iterator;

    KeyedDictionary() = default;
    KeyedDictionary(const KeyedDictionary& other) { *this = other; }
    KeyedDictionary& operator=(const KeyedDictionary& other);

    // Adds a new key at the end. Returns false (and changes nothing) when the
    // key exists already.
    bool Add(const QString& key, const QVariant& item);
    bool Exists(const QString& key) const { return m_index.contains(key); }
    // The item under `key`; an invalid QVariant when the key is absent.
    QVariant Item(const QString& key) const;
    // Replaces the item in place, or adds the key at the end when absent.
    void setItem(const QString& key, const QVariant& item);
    // Returns false when the key was absent.
    bool Remove(const QString& key);
    void RemoveAll();
    int Count() const { return static_cast<int>(m_entries.size()); }
    // Keys in the order they were added.
    QStringList Keys() const;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    std::list<Entry> m_entries;
    QHash<QString, std::list<Entry>::iterator> m_index;
};
