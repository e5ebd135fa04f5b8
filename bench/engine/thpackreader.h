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

// Reads every problem of one file. Sizes as the file gives them: length
// along the container's Z, width along X, height up; each box's "may stand
// vertical" flags go into mayStandOn (Direction "No": the flags are the rule).
std::vector<Instance> readThpackFile(const std::string& path, const std::string& set,
                                     int64_t containerQuantity);

// The box as an exchange row can say it, never looser than its flags: with
// all three sides allowed it keeps its Direction; otherwise one allowed
// side (its height when allowed, else its length, else its width) is made
// the Height and kept upright ("Yes").
check::BoxRow exchangeRow(const check::BoxRow& box);

} // namespace brimloload::bench
