// TextCache: shares one QString among the equal texts of a column while a
// snapshot loads (destinations, customers and names repeat across thousands
// of pallets), saving an allocation and a conversion per repeated value. A
// column whose texts hardly repeat (codes) stops using the cache after a
// sample, so it costs nothing there. Internal to the database layer.
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

namespace jet {

class TextCache {
public:
    QString get(const char* utf8, int size) {
        if (!m_enabled)
            return QString::fromUtf8(utf8, size);
        const std::string_view key(utf8, size_t(size));
        ++m_lookups;
        if (const auto it = m_map.find(key); it != m_map.end()) {
            ++m_hits;
            return it->second;
        }
        QString text = QString::fromUtf8(utf8, size);
        if (m_lookups >= sampleSize && m_hits * 2 < m_lookups) {
            m_enabled = false;
            m_map.clear();
        } else {
            m_map.emplace(std::string(key), text);
        }
        return text;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    static constexpr int sampleSize = 256;
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_map;
    int m_lookups = 0;
    int m_hits = 0;
    bool m_enabled = true;
};

} // namespace jet
