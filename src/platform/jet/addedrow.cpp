// The values of an added row, known from what the insert was given.
#include "platform/jet/addedrow.h"

#include "platform/jet/valueconvert.h"

#include <QRegularExpression>

#include <cmath>

namespace jet {

Affinity affinityOf(const QString& declaredType) {
    // SQLite's rules, in their order.
    const QString type = declaredType.toUpper();
    if (type.contains(u"INT"))
        return Affinity::Integer;
    if (type.contains(u"CHAR") || type.contains(u"CLOB") || type.contains(u"TEXT"))
        return Affinity::Text;
    if (type.isEmpty() || type.contains(u"BLOB"))
        return Affinity::Blob;
    if (type.contains(u"REAL") || type.contains(u"FLOA") || type.contains(u"DOUB"))
        return Affinity::Real;
    return Affinity::Numeric;
}

std::optional<QVariant> literalDefault(const QVariant& declared) {
    if (declared.isNull())
        return QVariant();
    const QString text = declared.toString().trimmed();
    if (text.compare(u"NULL", Qt::CaseInsensitive) == 0)
        return QVariant();
    static const QRegularExpression whole(QStringLiteral(R"(^[+-]?\d{1,18}$)"));
    if (whole.match(text).hasMatch())
        return QVariant(text.toLongLong());
    static const QRegularExpression quoted(QStringLiteral(R"(^'((?:[^']|'')*)'$)"));
    const QRegularExpressionMatch m = quoted.match(text);
    if (m.hasMatch())
        return QVariant(m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")));
    return std::nullopt;
}

bool appendStored(JetKind kind, Affinity affinity, const QVariant& value, RowValues::Builder& out) {
    // Bound as ValueConvert::bind binds: null, a yes/no as -1 or 0, whole
    // numbers as integers, floating point as doubles, the rest as text.
    if (value.isNull() || !value.isValid()) {
        out.appendNull();
        return true;
    }
    const bool yesNo = value.typeId() == QMetaType::Bool;
    const bool whole = yesNo || ValueConvert::bindsWhole(value);
    qint64 number = 0;
    if (yesNo)
        number = *static_cast<const bool*>(value.constData()) ? -1 : 0;
    else if (value.typeId() == QMetaType::Int)
        number = *static_cast<const int*>(value.constData());
    else if (whole)
        number = value.toLongLong();
    switch (kind) {
    case JetKind::Text:
    case JetKind::Memo: {
        // A number-like text in a column of numeric affinity becomes a number.
        if (value.typeId() != QMetaType::QString ||
            (affinity != Affinity::Text && affinity != Affinity::Blob))
            return false;
        const auto* text = static_cast<const QString*>(value.constData());
        // A null text is stored empty; broken UTF-16 comes back mended.
        if (text->isNull() || !QStringView(*text).isValidUtf16())
            return false;
        out.append(value);
        return true;
    }
    case JetKind::Byte:
    case JetKind::Short:
    case JetKind::Long:
    case JetKind::Counter:
        // A column of real affinity keeps a whole number as floating point.
        if (!whole || affinity == Affinity::Text || affinity == Affinity::Real)
            return false;
        out.appendInt(number);
        return true;
    case JetKind::YesNo:
        if (!whole || affinity == Affinity::Text)
            return false;
        out.appendBool(number != 0);
        return true;
    case JetKind::Single:
    case JetKind::Double:
    case JetKind::Currency: {
        if (affinity == Affinity::Text)
            return false;
        if (whole) {
            out.appendDouble(double(number));
            return true;
        }
        if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
            return false;
        // NaN is stored as null, and -0 as a whole 0 that reads back as +0.
        const double d = value.toDouble();
        if (!std::isfinite(d) || (d == 0 && std::signbit(d)))
            return false;
        out.appendDouble(d);
        return true;
    }
    default:
        return false;
    }
}

} // namespace jet
