// The words the result and load-plan grids show for the loading-side codes.
#pragma once

#include <QVariant>

namespace LoadingSideText {

// Replaces code 0 or 1 of the loading side ("Larghezza", "Lunghezza") or of
// the side loading starts from ("Sinistra", "Destra") by its word; any other
// value stays as it is.
void apply(bool startSide, QVariant* value);

} // namespace LoadingSideText
