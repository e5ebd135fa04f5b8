#include "optimisation/loadingsidetext.h"

namespace LoadingSideText {

void apply(bool startSide, QVariant* value) {
    const QString code = value->toString().trimmed();
    if (code == QLatin1String("0"))
        *value = startSide ? QStringLiteral("Sinistra") : QStringLiteral("Larghezza");
    else if (code == QLatin1String("1"))
        *value = startSide ? QStringLiteral("Destra") : QStringLiteral("Lunghezza");
}

} // namespace LoadingSideText
