// Declared column types to Jet kinds and ADO types.
#include "platform/jet/fieldinfo.h"

#include <QRegularExpression>

namespace jet {

namespace {

// Sets type, size and precision together from the kind. Attributes are OR'ed in, not replaced, so
// bits already on f survive. Only Text reads size, falling back to 255 when size is zero or
// negative.
void setKind(FieldInfo& f, JetKind kind, long size = 0) {
    f.kind = kind;
    switch (kind) {
    case JetKind::Text:
        f.type = adVarWChar, f.definedSize = size > 0 ? size : 255;
        break;
    case JetKind::Memo:
        // Memo and Binary report a large fixed size together with adFldLong, rather than a length
        // taken from the declaration.
        f.type = adLongVarWChar, f.definedSize = 536870910, f.attributes |= adFldLong;
        break;
    case JetKind::Byte:
        f.type = adUnsignedTinyInt, f.definedSize = 1, f.precision = 3;
        break;
    case JetKind::Short:
        f.type = adSmallInt, f.definedSize = 2, f.precision = 5;
        break;
    case JetKind::Long:
    case JetKind::Counter:
        f.type = adInteger, f.definedSize = 4, f.precision = 10;
        break;
    case JetKind::Single:
        f.type = adSingle, f.definedSize = 4, f.precision = 7;
        break;
    case JetKind::Double:
        f.type = adDouble, f.definedSize = 8, f.precision = 15;
        break;
    case JetKind::Currency:
        f.type = adCurrency, f.definedSize = 8, f.precision = 19, f.numericScale = 4;
        break;
    case JetKind::YesNo:
        f.type = adBoolean, f.definedSize = 2;
        break;
    case JetKind::DateTime:
        f.type = adDate, f.definedSize = 8;
        break;
    case JetKind::Binary:
        f.type = adLongVarBinary, f.definedSize = 1073741823, f.attributes |= adFldLong;
        break;
    case JetKind::Any:
        f.type = adVariant, f.definedSize = 0;
        break;
    }
    // Each fixed-width kind gets adFldFixed; only the three variable-length kinds (Text, Memo,
    // Binary) are left without it.
    if (kind != JetKind::Text && kind != JetKind::Memo && kind != JetKind::Binary)
        f.attributes |= adFldFixed;
}

} // namespace

// Counter shares Long's type, size and precision; autoIncrement is the only thing that sets it
// apart.
FieldInfo fieldInfoForKind(JetKind kind, long size) {
    FieldInfo f;
    setKind(f, kind, size);
    f.autoIncrement = kind == JetKind::Counter;
    return f;
}

FieldInfo fieldInfoForDeclaredType(const QString& declaredType) {
    // Captures the first word and an optional size in parentheses. A second number, such as the
    // scale in DECIMAL(10,2), is matched but dropped. "varchar(50)" gives VARCHAR with size 50;
    // "INTEGER" gives size 0, because toLong of the empty capture is 0.
    static const QRegularExpression sized(
        QStringLiteral(R"(^\s*(\w+)\s*(?:\(\s*(\d+)\s*(?:,\s*\d+\s*)?\))?)"));
    FieldInfo f;
    const QRegularExpressionMatch m = sized.match(declaredType);
    // Upper-casing makes the lookup case-insensitive. An empty declared type, or one that does not
    // start with a word, leaves the name empty, so the kind stays Any.
    const QString name = m.hasMatch() ? m.captured(1).toUpper() : QString();
    const long size = m.hasMatch() ? m.captured(2).toLong() : 0;
    struct Name {
        const char* text;
        JetKind kind;
    };
    static const Name names[] = {
        {"TEXT", JetKind::Text},         {"VARCHAR", JetKind::Text},
        {"CHAR", JetKind::Text},         {"NVARCHAR", JetKind::Text},
        {"STRING", JetKind::Text},       {"MEMO", JetKind::Memo},
        {"LONGTEXT", JetKind::Memo},     {"CLOB", JetKind::Memo},
        {"BYTE", JetKind::Byte},         {"TINYINT", JetKind::Byte},
        {"SHORT", JetKind::Short},       {"SMALLINT", JetKind::Short},
        {"LONG", JetKind::Long},         {"INTEGER", JetKind::Long},
        {"INT", JetKind::Long},          {"SINGLE", JetKind::Single},
        {"REAL", JetKind::Single},       {"DOUBLE", JetKind::Double},
        {"FLOAT", JetKind::Double},      {"NUMERIC", JetKind::Double},
        {"DECIMAL", JetKind::Double},    {"CURRENCY", JetKind::Currency},
        {"MONEY", JetKind::Currency},    {"YESNO", JetKind::YesNo},
        {"BIT", JetKind::YesNo},         {"BOOLEAN", JetKind::YesNo},
        {"LOGICAL", JetKind::YesNo},     {"DATETIME", JetKind::DateTime},
        {"DATE", JetKind::DateTime},     {"TIME", JetKind::DateTime},
        {"COUNTER", JetKind::Counter},   {"AUTOINCREMENT", JetKind::Counter},
        {"BLOB", JetKind::Binary},       {"BINARY", JetKind::Binary},
        {"LONGBINARY", JetKind::Binary},
    };
    JetKind kind = JetKind::Any;
    if (!name.isEmpty()) {
        // Unknown names follow SQLite's affinity rules.
        kind = name.contains(u"CHAR") || name.contains(u"TEXT") ? JetKind::Text
               : name.contains(u"INT")                          ? JetKind::Long
                                                                : JetKind::Double;
        // An exact name overrides the fallback. The loop does not stop early, but each name
        // appears once in the table, so at most one entry matches.
        for (const Name& n : names)
            if (name == QLatin1String(n.text))
                kind = n.kind;
    }
    setKind(f, kind, size);
    if (kind == JetKind::Counter)
        f.autoIncrement = true;
    // BIGINT is not in the table, so the fallback has already made it Long through "INT". Only
    // type, size and precision are widened here; the kind stays Long.
    if (name == u"BIGINT") {
        // A whole number of 64 bits: a column that names a row by its
        // autonumber key holds every key SQLite gives, beyond 32 bits too.
        f.type = adBigInt, f.definedSize = 8, f.precision = 19;
    }
    return f;
}

// Maps an ADO type to the kind that stores it; adBigInt, for instance, maps to Long. Every type
// not listed, the char and wide-char types among them, becomes Text.
JetKind kindForDataType(DataType type) {
    switch (type) {
    case adSmallInt:
    case adTinyInt:
        return JetKind::Short;
    case adUnsignedTinyInt:
        return JetKind::Byte;
    case adInteger:
    case adBigInt:
        return JetKind::Long;
    case adSingle:
        return JetKind::Single;
    case adCurrency:
        return JetKind::Currency;
    case adDouble:
    case adDecimal:
    case adNumeric:
        return JetKind::Double;
    case adDate:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp:
        return JetKind::DateTime;
    case adBoolean:
        return JetKind::YesNo;
    case adLongVarChar:
    case adLongVarWChar:
        return JetKind::Memo;
    case adLongVarBinary:
        return JetKind::Binary;
    case adVariant:
    case adEmpty:
        return JetKind::Any;
    default:
        return JetKind::Text;
    }
}

// Counter counts as numeric along with the six plain number kinds. YesNo, DateTime, Text, Memo,
// Binary and Any do not.
bool holdsNumbers(JetKind kind) {
    switch (kind) {
    case JetKind::Byte:
    case JetKind::Short:
    case JetKind::Long:
    case JetKind::Single:
    case JetKind::Double:
    case JetKind::Currency:
    case JetKind::Counter:
        return true;
    default:
        return false;
    }
}

} // namespace jet
