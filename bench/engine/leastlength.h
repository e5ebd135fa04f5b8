// The least length of a strip that holds a number of identical rectangles
// lying flat, each either way round: the reference against which the pallet
// loads measure how far the engine's plans reach.
#pragma once

#include "core/loadmodel.h"

namespace brimloload::bench {

// The least length of a strip `width` wide that holds `count` rectangles of
// `shortSide` by `longSide`, each placed either way round, sides parallel to
// the strip's; -1 when one does not fit across the strip at all.
Length leastLength(Length shortSide, Length longSide, Length width, int count);

} // namespace brimloload::bench
