// The packing engine's two entry points, as the program binds them by name.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Price mode of the next Optimize call in this process: -1 takes the container
// prices into account, 0 does not. The answer carries no meaning (always 0).
__attribute__((visibility("default"))) int16_t ConsiderPrice(int16_t mode);

// Runs the engine on the exchange database named in the connection text (the
// data source path followed at once by the access tag). Reads ContainerTable
// and BoxDataTable, replaces LoadTable with one row per placed box in loading
// order, and returns the result code: 0 done, 1 not a usable database (missing,
// empty, damaged, or without the exchange tables), 2 the containers, or the
// most boxes one plan holds (200 000), are not enough for the whole load, 3 a
// box too large for every container, 4 any other error (bad access tag, no
// container offered, missing table, malformed row, two rows of one table with
// the same ID, a number out of range), 5 done with every container used, 6 the
// time limit cut the search short, 8 boxes left out by the weight limits, 9 some
// boxes too large for the containers.
__attribute__((visibility("default"))) int16_t Optimize(const char* connection);

#ifdef __cplusplus
}
#endif
