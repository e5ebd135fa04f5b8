// Design-time settings of the bars: see propertystore.h.
#include "navbar/propertystore.h"

namespace Trackpane {

PropertyStore::PropertyStore(std::vector<std::pair<QString, QVariant>> keys)
    : defaults_(std::move(keys)) {
    for (const auto& [key, value] : defaults_)
        values_.insert(key, value);
}

bool PropertyStore::flag(const QString& key) const {
    return values_.value(key).toBool();
}

QString PropertyStore::text(const QString& key) const {
    return values_.value(key).toString();
}

quint32 PropertyStore::colour(const QString& key) const {
    // Colours travel as 32-bit patterns; a system colour (high bit set) may
    // come back from a bag as a negative signed number.
    return static_cast<quint32>(values_.value(key).toLongLong());
}

void PropertyStore::set(const QString& key, const QVariant& value) {
    Q_ASSERT(values_.contains(key));
    values_.insert(key, value);
}

void PropertyStore::write(QVariantMap& bag) const {
    for (const auto& [key, fallback] : defaults_) {
        const QVariant value = values_.value(key);
        if (value != fallback)
            bag.insert(key, value);
        else
            bag.remove(key);
    }
}

void PropertyStore::read(const QVariantMap& bag) {
    for (const auto& [key, fallback] : defaults_)
        values_.insert(key, coerce(bag.value(key), fallback));
}

QStringList PropertyStore::keys() const {
    QStringList names;
    for (const auto& entry : defaults_)
        names << entry.first;
    return names;
}

QVariant PropertyStore::coerce(const QVariant& value, const QVariant& fallback) const {
    if (!value.isValid())
        return fallback;
    if (fallback.typeId() == QMetaType::UInt) {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        return ok ? QVariant(static_cast<quint32>(number)) : fallback;
    }
    if (fallback.typeId() == QMetaType::Bool) {
        // Settings files hand flags back as the texts "true" and "false".
        if (value.typeId() == QMetaType::QString)
            return QVariant(value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) ==
                                0 ||
                            value.toString() == QLatin1String("1"));
        return QVariant(value.toBool());
    }
    return QVariant(value.toString());
}

} // namespace Trackpane
