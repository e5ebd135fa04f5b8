#include "warehouse/calculatorexchange.h"

#include "platform/grid/typednumber.h"
#include "platform/jet/field.h"
#include "platform/jet/recordset.h"
#include "platform/jet/textlength.h"
#include "startup/leadingnumber.h"
#include "warehouse/warehousecommon.h"

#include <QLocale>
#include <QVariant>
#include <optional>

#include <cmath>

namespace CalculatorExchange {
namespace {

using WarehouseCommon::fieldText;
using WarehouseCommon::localNumber;

// The article columns written back, with the field each text goes to and
// the name the planner knows the size by.
struct Target {
    const char* field;
    QString Fields::*text;
    const char* label;
};

const Target kSizes[] = {
    {"MG03_LENGTHPALL", &Fields::txtLungPallet, "Lunghezza pallet"},
    {"MG03_WIDTHPALL", &Fields::txtLargPallet, "Larghezza pallet"},
    {"MG03_HEIGHTPALL", &Fields::txtAltPallet, "Altezza pallet"},
    {"MG03_SPESSPALLET", &Fields::txtSpessPallet, "Spessore base pallet"},
    {"MG03_LENGT", &Fields::txtLungArt, "Lunghezza articolo"},
    {"MG03_WIDTH", &Fields::txtLargArt, "Larghezza articolo"},
    {"MG03_HEIGHT", &Fields::txtAltArt, "Spessore articolo"},
};

// A typed size: nullopt when it is no number; a null QVariant for the empty
// text.
std::optional<QVariant> sizeOf(const QString& text) {
    if (text.trimmed().isEmpty())
        return QVariant();
    const std::optional<double> value = TypedNumber::read(text);
    if (!value || *value < 0 || *value != std::floor(*value) || *value > 2147483647.0)
        return std::nullopt;
    return QVariant(qint64(*value));
}

} // namespace

Fields fromArticle(jet::Recordset& rstArticoli) {
    Fields f;
    f.txtCodArt = fieldText(rstArticoli, "MG03_CODE");
    f.txtLungArt = fieldText(rstArticoli, "MG03_LENGT");
    f.txtLargArt = fieldText(rstArticoli, "MG03_WIDTH");
    f.txtAltArt = fieldText(rstArticoli, "MG03_HEIGHT");
    f.txtCodPallet = fieldText(rstArticoli, "MG03_CODEPALL");
    f.txtLungPallet = fieldText(rstArticoli, "MG03_LENGTHPALL");
    f.txtLargPallet = fieldText(rstArticoli, "MG03_WIDTHPALL");
    f.txtAltPallet = fieldText(rstArticoli, "MG03_HEIGHTPALL");
    f.txtSpessPallet = fieldText(rstArticoli, "MG03_SPESSPALLET");
    f.txtSpzLung = f.txtLungPallet;
    f.txtSpzLarg = f.txtLargPallet;
    f.txtSpzAlt =
        localNumber(LeadingNumber::parse(f.txtAltPallet) - LeadingNumber::parse(f.txtSpessPallet));
    const QVariant pieces = rstArticoli.Fields("MG03_QTAPALLET").Value();
    f.lblPezziPerPallet =
        pieces.isNull() ? QString() : QLocale().toString(qint64(std::llround(pieces.toDouble())));
    return f;
}

double piecesOfLabel(const QString& caption) {
    QString t = caption;
    t.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
    return LeadingNumber::parse(t.trimmed());
}

QString checkWriteBack(const Fields& fields, jet::Recordset& rstArticoli) {
    for (const Target& t : kSizes) {
        const QString& typed = fields.*(t.text);
        // A size the article has cannot be emptied: the grid never leaves
        // one without a value. One it never had may stay without.
        if (typed.trimmed().isEmpty() &&
            !rstArticoli.Fields(QLatin1String(t.field)).Value().isNull())
            return QStringLiteral("%1: manca la misura. Servono numeri interi non negativi.")
                .arg(QString::fromUtf8(t.label));
        if (!sizeOf(typed))
            return QStringLiteral("%1: \"%2\" non è una misura valida: servono numeri interi non "
                                  "negativi.")
                .arg(QString::fromUtf8(t.label), typed);
    }
    // The code goes back as typed, blanks and all, as the grid stores it.
    const long codeSize = rstArticoli.Fields("MG03_CODEPALL").DefinedSize();
    if (codeSize > 0 && jet::TextLength::of(fields.txtCodPallet) > codeSize)
        return QStringLiteral("Il codice pallet supera i %1 caratteri.").arg(codeSize);
    const QString pieces = fields.lblPezziPerPallet.trimmed();
    if (!pieces.isEmpty() && piecesOfLabel(pieces) < 0)
        return QStringLiteral("Il numero di pezzi per pallet non è valido.");
    return {};
}

void writeBack(const Fields& fields, jet::Recordset& rstArticoli) {
    const QString pieces = fields.lblPezziPerPallet.trimmed();
    rstArticoli.Fields("MG03_QTAPALLET")
        .setValue(pieces.isEmpty() ? QVariant() : QVariant(piecesOfLabel(pieces)));
    rstArticoli.Fields("MG03_CODEPALL").setValue(fields.txtCodPallet);
    for (const Target& t : kSizes)
        rstArticoli.Fields(QLatin1String(t.field)).setValue(*sizeOf(fields.*(t.text)));
}

} // namespace CalculatorExchange
