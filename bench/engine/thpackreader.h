// Reads the container-loading test files (thpack1 … thpack9): per problem the
// container and the box types with their "may stand vertical" flags.
#pragma once

#include "exchangecontent.h"

#include <string>
#include <vector>

namespace brimloload::bench {

struct Instance {
    std::string set; // file name without extension
    int number = 0;  // 1-based position in the file
    check::ContainerRow container;
    std::vector<check::BoxRow> boxes;
};

// Reads every problem of one file. Sizes: length along the container's Z,
// width along X, height up. A box whose only vertical side is one of its
// three sides is turned so that side is its Height and kept upright
// ("Yes"); a box with two or three possible vertical sides may lie any way
// ("No"), which is all the exchange format can say.
// With strictTurns a box with exactly two possible vertical sides keeps one
// of them (its own height when allowed) upright instead of lying any way: a
// tighter rule than the file's where the looser one would be wider.
std::vector<Instance> readThpackFile(const std::string& path, const std::string& set,
                                     int64_t containerQuantity, bool strictTurns = false);

} // namespace brimloload::bench
