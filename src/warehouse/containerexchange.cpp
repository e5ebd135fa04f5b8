#include "warehouse/containerexchange.h"

#include "platform/grid/typednumber.h"
#include "platform/jet/errortext.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "platform/jet/textlength.h"
#include "warehouse/warehousecommon.h"

#include <QVariant>

#include <cmath>
#include <optional>
#include <string_view>

namespace ContainerExchange {
namespace {

using WarehouseCommon::fieldText;

// Whole: sizes and quantity, whose columns hold whole numbers only.
// Rounded: the weight, kept in whole kilograms as the grid keeps a typed one,
// so a weight with decimals (typed, or stored by an older version or an
// import) is saved rounded, halves to the even kilogram.
enum class Kind { Whole, Rounded, Decimal };

struct NumberBox {
    const char* field;
    QString Values::*text;
    const char* label;
    Kind kind;
    bool emptyIsNoValue;
};

const NumberBox kNumbers[] = {
    {"MG01_LENGTH", &Values::txtLunghezza, "Lunghezza", Kind::Whole, false},
    {"MG01_WIDTH", &Values::txtLarghezza, "Larghezza", Kind::Whole, false},
    {"MG01_HIEGHT", &Values::txtAltezza, "Altezza", Kind::Whole, false},
    {"MG01_QTA", &Values::txtQta, "Quantità", Kind::Whole, false},
    {"MG01_MAXWEIGHT", &Values::txtPeso, "Max peso", Kind::Rounded, false},
    {"MG01_COSTO", &Values::txtCostoMedio, "Costo medio", Kind::Decimal, false},
    {"MG01_KMTARIFFA", &Values::txtKmCompresi, "Km compr. in tariffa", Kind::Decimal, true},
};

// The value a box stores: a null QVariant for an empty box that may be
// empty; nullopt when the text is refused.
std::optional<QVariant> valueOf(const NumberBox& box, const QString& text) {
    if (text.trimmed().isEmpty())
        return box.emptyIsNoValue ? std::optional<QVariant>(QVariant()) : std::nullopt;
    const std::optional<double> typed = TypedNumber::read(text);
    if (!typed || *typed < 0)
        return std::nullopt;
    if (box.kind == Kind::Decimal)
        return QVariant(*typed);
    const double value =
        box.kind == Kind::Rounded ? WarehouseCommon::roundHalfEvenTo(*typed, 0) : *typed;
    if (value != std::floor(value) || value > 2147483647.0)
        return std::nullopt;
    return QVariant(qint64(value));
}

} // namespace

Values fromContainer(jet::Recordset& rs) {
    Values v;
    v.txtNome = fieldText(rs, "MG01_NAME");
    v.txtLunghezza = fieldText(rs, "MG01_LENGTH");
    v.txtLarghezza = fieldText(rs, "MG01_WIDTH");
    v.txtAltezza = fieldText(rs, "MG01_HIEGHT");
    v.txtQta = fieldText(rs, "MG01_QTA");
    v.txtPeso = fieldText(rs, "MG01_MAXWEIGHT");
    v.LatoDiCarico = qint16(rs.Fields("MG01_LATOCARICO").Value().toInt());
    v.InizioCarico = qint16(rs.Fields("MG01_LATOINIZIO").Value().toInt());
    v.txtCostoMedio = fieldText(rs, "MG01_COSTO");
    v.txtKmCompresi = fieldText(rs, "MG01_KMTARIFFA");
    return v;
}

QString check(const Values& values, jet::Recordset& rs) {
    const long nameSize = rs.Fields("MG01_NAME").DefinedSize();
    if (nameSize > 0 && jet::TextLength::of(values.txtNome) > nameSize)
        return QStringLiteral("Il nome del container supera i %1 caratteri.").arg(nameSize);
    for (const NumberBox& box : kNumbers) {
        if (!valueOf(box, values.*(box.text)))
            return QStringLiteral("\"%1\": il valore \"%2\" non è valido. Inserire un numero%3 "
                                  "non negativo.")
                .arg(QString::fromUtf8(box.label), jet::ErrorText::shownValue(values.*(box.text)),
                     box.kind == Kind::Whole ? QStringLiteral(" intero") : QString());
    }
    if (values.LatoDiCarico < 0 || values.LatoDiCarico > 1 || values.InizioCarico < 0 ||
        values.InizioCarico > 1)
        return QStringLiteral("Lato di carico o lato di inizio non validi.");
    return {};
}

void writeBack(const Values& values, jet::Recordset& rs) {
    rs.Fields("MG01_NAME").setValue(values.txtNome);
    for (const NumberBox& box : kNumbers) {
        if (box.field == std::string_view("MG01_COSTO")) {
            rs.Fields("MG01_LATOCARICO").setValue(values.LatoDiCarico);
            rs.Fields("MG01_LATOINIZIO").setValue(values.InizioCarico);
        }
        rs.Fields(QLatin1String(box.field)).setValue(*valueOf(box, values.*(box.text)));
    }
}

} // namespace ContainerExchange
