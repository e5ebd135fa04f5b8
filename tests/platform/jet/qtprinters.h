// Readable GoogleTest output for Qt values (QString, QVariant, QDateTime).
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <ostream>

// GoogleTest calls a PrintTo overload for a value's type when it prints a failed check, so QString
// values show as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QDateTime& d, std::ostream* os) {
    *os << d.toString(Qt::ISODate).toStdString();
}

// A null value prints as null, any other as its type name and text, so 2 and "2" are told apart.
inline void PrintTo(const QVariant& v, std::ostream* os) {
    if (v.isNull())
        *os << "null";
    else
        *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
