#include "optimisation/runinput.h"

#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlfunctions.h"

#include <QLocale>

#include <cmath>
#include <optional>
#include <utility>

namespace {

// The engine's own limits: sizes are whole millimetres of at least one, and
// nothing larger than a kilometre is a load space or a pallet.
constexpr double kLargestSize = 1e6;

// What the engine's tables hold: counts and colours as 32-bit whole numbers,
// a route order ten times over as a 16-bit delivery rank.
constexpr double kLargestWhole = 2147483647.0;
constexpr double kSmallestWhole = -2147483648.0;
constexpr double kLargestOrder = 3276.7;
constexpr double kSmallestOrder = -3276.8;

// A number as the engine's whole-number columns store it.
double whole(double value) {
    return jet::SqlFunctions::roundHalfEven(value, 0);
}

struct Column {
    const char* field;
    const char* name; // with its article, as the message says it
};

// A number as the planner reads it; one past what anybody writes out digit
// by digit keeps its exponent ("1E+300").
QString shown(double value) {
    const char format = std::fabs(value) < 1e15 ? 'f' : 'g';
    return QLocale().toString(value, format, QLocale::FloatingPointShortest);
}

// The row as the planner knows it: by its code or name, else by its id.
QString rowName(jet::Recordset& rs, const char* kind, const char* nameField, const char* idField) {
    const QString name = rs.Fields(QString::fromLatin1(nameField)).Value().toString().trimmed();
    if (!name.isEmpty())
        return QLatin1String(kind) + QStringLiteral(" \"") + name + u'"';
    return QLatin1String(kind) + QStringLiteral(" con ID ") +
           rs.Fields(QString::fromLatin1(idField)).Value().toString();
}

QString mendText(const char* kind) {
    return QStringLiteral(" Correggere ") + QLatin1String(kind) +
           QStringLiteral(" nel magazzino e ripetere l'ottimizzazione.");
}

QString notANumber(const QString& what, const QVariant& value) {
    return what + QStringLiteral(" \"") + value.toString() +
           QStringLiteral("\", che non è un numero.");
}

// Why a size cannot be used; empty when it can.
QString sizeFault(const QVariant& value, const Column& column) {
    const QString what = QLatin1String(column.name);
    bool isNumber = false;
    const double size = value.toDouble(&isNumber);
    if (value.isNull())
        return what + QStringLiteral(" non indicata: ogni misura deve essere di almeno 1 mm.");
    if (!isNumber || !std::isfinite(size))
        return notANumber(what, value);
    // Below one millimetre once rounded (compared before any rounding: a
    // number past 64 bits has no whole number to round to).
    if (size < 0.5)
        return what + QStringLiteral(" di ") + shown(size) +
               QStringLiteral(" mm: ogni misura deve essere di almeno 1 mm.");
    if (size > kLargestSize)
        return what + QStringLiteral(" di ") + shown(size) +
               QStringLiteral(" mm: nessuna misura può superare ") + shown(kLargestSize) +
               QStringLiteral(" mm.");
    return QString();
}

QString weightFault(const QVariant& value, const Column& column) {
    bool isNumber = false;
    const double weight = value.toDouble(&isNumber);
    if (value.isNull())
        return QString();
    if (!isNumber || !std::isfinite(weight))
        return notANumber(QLatin1String(column.name), value);
    if (weight < 0)
        return QLatin1String(column.name) + QStringLiteral(" di ") + shown(weight) +
               QStringLiteral(" kg: un peso non può essere negativo.");
    return QString();
}

// The first fault of the row on which `rs` stands; empty when none.
QString rowFault(jet::Recordset& rs, std::initializer_list<Column> sizes, const Column& weight) {
    for (const Column& column : sizes) {
        const QString fault =
            sizeFault(rs.Fields(QString::fromLatin1(column.field)).Value(), column);
        if (!fault.isEmpty())
            return fault;
    }
    return weightFault(rs.Fields(QString::fromLatin1(weight.field)).Value(), weight);
}

// How many of the row are at hand; nothing when the field holds a text that
// is no number, which the message names.
std::optional<double> quantity(jet::Recordset& rs, const char* field) {
    const QVariant value = rs.Fields(QString::fromLatin1(field)).Value();
    bool isNumber = false;
    const double count = value.toDouble(&isNumber);
    if (value.isNull())
        return 0.0;
    if (!isNumber || !std::isfinite(count))
        return std::nullopt;
    return count;
}

// Why the quantity `count` read from `field` cannot be offered; empty when
// it can.
QString quantityFault(jet::Recordset& rs, const char* field, const std::optional<double>& count) {
    if (!count)
        return notANumber(QStringLiteral("la quantità"),
                          rs.Fields(QString::fromLatin1(field)).Value());
    if (whole(*count) > kLargestWhole)
        return QStringLiteral("la quantità di ") + shown(*count) +
               QStringLiteral(": nessuna quantità può superare ") + shown(kLargestWhole) + u'.';
    if (whole(*count) < kSmallestWhole)
        return QStringLiteral("la quantità di ") + shown(*count) +
               QStringLiteral(": una quantità non può essere negativa.");
    return QString();
}

// A value that is no number, where a number is read; empty when it is one
// or holds nothing.
QString numberFault(jet::Recordset& rs, const char* field, const char* name) {
    const QVariant value = rs.Fields(QString::fromLatin1(field)).Value();
    bool isNumber = false;
    value.toDouble(&isNumber);
    if (value.isNull() || isNumber)
        return QString();
    return notANumber(QLatin1String(name), value);
}

// The pallet's colour, route order and rotation, which the engine's table
// holds as whole numbers.
QString palletCodeFault(jet::Recordset& rs) {
    for (const auto& [field, name] :
         {std::pair{"MG02_COLOR", "il colore"}, std::pair{"MG02_ORDER", "l'ordine di carico"},
          std::pair{"MG02_ROTATION_MG00", "la rotazione"}})
        if (QString fault = numberFault(rs, field, name); !fault.isEmpty())
            return fault;
    const double colour = rs.Fields(QStringLiteral("MG02_COLOR")).Value().toDouble();
    if (!std::isfinite(colour) || whole(colour) > kLargestWhole || whole(colour) < kSmallestWhole)
        return QStringLiteral("il colore ") + shown(colour) +
               QStringLiteral(", che non è un colore.");
    const double order = rs.Fields(QStringLiteral("MG02_ORDER")).Value().toDouble();
    if (whole(10 * order) > whole(10 * kLargestOrder))
        return QStringLiteral("l'ordine di carico ") + shown(order) +
               QStringLiteral(": nessun ordine di carico può superare ") + shown(kLargestOrder) +
               u'.';
    if (whole(10 * order) < whole(10 * kSmallestOrder))
        return QStringLiteral("l'ordine di carico ") + shown(order) +
               QStringLiteral(": nessun ordine di carico può essere inferiore a ") +
               shown(kSmallestOrder) + u'.';
    return QString();
}

void moveFirst(jet::Recordset& rs) {
    if (!(rs.BOF() && rs.EOF_()))
        rs.MoveFirst();
}

const QString kNotStarted = QStringLiteral("Ottimizzazione non avviata.");

// The pallet table, as the run's statements and the planner's words name it.
const QString kPalletTable = QStringLiteral("MG02_BOXES");

} // namespace

namespace RunInput {

const QStringList& neededPalletColumns() {
    static const QStringList columns = {
        QStringLiteral("MG02_ID"),         QStringLiteral("MG02_CODE"),
        QStringLiteral("MG02_LENGTH"),     QStringLiteral("MG02_WIDTH"),
        QStringLiteral("MG02_HEIGHT"),     QStringLiteral("MG02_QTA"),
        QStringLiteral("MG02_WEIGHT"),     QStringLiteral("MG02_ROTATION_MG00"),
        QStringLiteral("MG02_COLOR"),      QStringLiteral("MG02_ORDER"),
        QStringLiteral("MG02_IMPILABILE"), QStringLiteral("MG02_LASTHEIGHT")};
    return columns;
}

Fault missingPalletColumn(const jet::Recordset& selected, const QString& file) {
    for (const QString& column : neededPalletColumns())
        if (selected.fieldIndex(column) < 0)
            return {kNotStarted,
                    QStringLiteral("La tabella dei pallet ") + kPalletTable +
                        QStringLiteral(" del file \"") + file +
                        QStringLiteral("\" non ha la colonna ") + column +
                        QStringLiteral(", che serve all'ottimizzazione: la tabella è stata "
                                       "cambiata da un'altra postazione o da un altro "
                                       "programma. Nulla è stato modificato. Ripristinare la "
                                       "colonna e ripetere l'ottimizzazione.")};
    return {};
}

Fault firstFault(jet::Recordset& containers, jet::Recordset& selected) {
    auto available = containers.Clone();
    available->setFilter(QStringLiteral(" MG01_DISPONIBILE = True "));
    bool anyOffered = false;
    for (moveFirst(*available); !available->EOF_(); available->MoveNext()) {
        const std::optional<double> count = quantity(*available, "MG01_QTA");
        QString fault = quantityFault(*available, "MG01_QTA", count);
        if (fault.isEmpty())
            fault = rowFault(*available,
                             {{"MG01_LENGTH", "la lunghezza"},
                              {"MG01_WIDTH", "la larghezza"},
                              {"MG01_HIEGHT", "l'altezza"}},
                             {"MG01_MAXWEIGHT", "il peso massimo"});
        if (!fault.isEmpty())
            return {kNotStarted, rowName(*available, "Il container", "MG01_NAME", "MG01_ID") +
                                     QStringLiteral(" ha ") + fault + mendText("il container")};
        // The engine leaves out a container type of which none is at hand.
        anyOffered = anyOffered || *count >= 1;
    }
    if (!anyOffered)
        return {QStringLiteral("Nessun container disponibile."),
                QStringLiteral("Segnare come disponibile almeno un container con quantità "
                               "maggiore di zero e ripetere l'ottimizzazione.")};

    for (moveFirst(selected); !selected.EOF_(); selected.MoveNext()) {
        // Every selected pallet is written into the engine's table, the
        // ones of which none is at hand too (the engine leaves them out).
        const std::optional<double> count = quantity(selected, "MG02_QTA");
        QString fault = quantityFault(selected, "MG02_QTA", count);
        if (fault.isEmpty())
            fault = palletCodeFault(selected);
        if (fault.isEmpty() && *count >= 1)
            fault = rowFault(selected,
                             {{"MG02_LENGTH", "la lunghezza"},
                              {"MG02_WIDTH", "la larghezza"},
                              {"MG02_HEIGHT", "l'altezza"}},
                             {"MG02_WEIGHT", "il peso"});
        if (!fault.isEmpty())
            return {kNotStarted, rowName(selected, "Il pallet", "MG02_CODE", "MG02_ID") +
                                     QStringLiteral(" ha ") + fault + mendText("il pallet")};
    }
    return {};
}

} // namespace RunInput
