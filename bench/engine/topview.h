// A top view of one container's load as a PNG picture: the floor with the
// container's length running left to right, each pallet in its customer's
// colour (darker when it stands on another), the opening drawn in red and the
// wall where loading starts in green.
#pragma once

#include "core/loadmodel.h"

#include <string>
#include <vector>

namespace brimloload::bench {

// loadPriority is the container's loading-side code as the exchange row gives it.
bool writeTopView(const std::string& path, Length width, Length length, int loadPriority,
                  const std::vector<Placement>& placements);

} // namespace brimloload::bench
