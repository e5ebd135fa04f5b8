// Real pallet loads that fit: EUR and industrial pallets, stackable or not,
// for one or two customers, in 20- and 40-foot containers and a 13.6 m
// trailer loaded through the end or the long side. For each, how far the load
// reaches from where loading starts against the least length that holds the
// same pallets, and the longest empty stretch between loaded pallets.
#pragma once

#include <string>

namespace brimloload::bench {

// Runs every case with up to `jobs` threads, prints the table and writes a
// top view (PNG) of the worst cases into pictureFolder when it is not empty.
// Returns 0 when every case is valid, within one pallet length of the least
// length and in one piece.
int runPalletLoads(int jobs, const std::string& pictureFolder);

} // namespace brimloload::bench
