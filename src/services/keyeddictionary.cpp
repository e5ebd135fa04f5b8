// Insertion-ordered keyed dictionary.
#include "services/keyeddictionary.h"

KeyedDictionary& KeyedDictionary::operator=(const KeyedDictionary& other) {
    if (this == &other)
        return *this;
    RemoveAll();
    for (const Entry& e : other.m_entries)
        Add(e.first, e.second);
    return *this;
}

bool KeyedDictionary::Add(const QString& key, const QVariant& item) {
    if (m_index.contains(key))
        return false;
    m_entries.emplace_back(key, item);
    m_index.insert(key, std::prev(m_entries.end()));
    return true;
}

QVariant KeyedDictionary::Item(const QString& key) const {
    const auto it = m_index.constFind(key);
    return it == m_index.cend() ? QVariant() : (*it)->second;
}

void KeyedDictionary::setItem(const QString& key, const QVariant& item) {
    const auto it = m_index.find(key);
    if (it == m_index.end())
        Add(key, item);
    else
        (*it)->second = item;
}

bool KeyedDictionary::Remove(const QString& key) {
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return false;
    m_entries.erase(*it);
    m_index.erase(it);
    return true;
}

void KeyedDictionary::RemoveAll() {
    m_entries.clear();
    m_index.clear();
}

QStringList KeyedDictionary::Keys() const {
    QStringList keys;
    keys.reserve(Count());
    for (const Entry& e : m_entries)
        keys.append(e.first);
    return keys;
}
