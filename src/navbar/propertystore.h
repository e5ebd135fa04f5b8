// The design-time settings of a bar: every property by name with its
// default, in the order in which the host's saved design lists them. Saving
// leaves out a value equal to its default; loading reads a missing key as
// its default. The store holds values only: applying them is the bar's job.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <utility>
#include <vector>

namespace Trackpane {

class PropertyStore {
public:
    // `keys` lists each property once, in saving order, with its default;
    // the store starts with every default.
    explicit PropertyStore(std::vector<std::pair<QString, QVariant>> keys);

    bool flag(const QString& key) const;
    QString text(const QString& key) const;
    quint32 colour(const QString& key) const;
    void set(const QString& key, const QVariant& value);

    // Writes each value that differs from its default into `bag`, keyed by
    // the property name. Keys of other properties in `bag` are left alone.
    void write(QVariantMap& bag) const;

    // Reads every key from `bag`, converted to the default's kind; a missing
    // or unreadable key takes the default.
    void read(const QVariantMap& bag);

    // The property names in saving order.
    QStringList keys() const;

private:
    QVariant coerce(const QVariant& value, const QVariant& fallback) const;

    std::vector<std::pair<QString, QVariant>> defaults_;
    QVariantMap values_;
};

} // namespace Trackpane
