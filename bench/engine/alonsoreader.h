// Reads the 2019 pallet-to-truck files (alonso/alonso_2019/inst3d*.csv) as a
// truck-loading instance: each product's demand becomes whole layers of its
// layer type (boxes that stay flat), with the layer's weight, and a delivery
// rank from its day (day 0 is delivered first, so it ranks highest); the
// truck type of the file is offered as often as needed, with its maximum
// weight. The per-stack layer limit and the axle loads have no counterpart in
// the exchange tables and are left out.
#pragma once

#include "thpackreader.h"

namespace brimloload::bench {

// One instance, or nothing when the file cannot be read.
std::vector<Instance> readAlonsoFile(const std::string& path, const std::string& set, int number);

} // namespace brimloload::bench
