// Runaway inputs: loads whose sheer size once let the engine's memory and
// time grow without bound. Each runs in a child process of its own under an
// address-space limit; the figures are its wall time and peak memory.
#pragma once

#include <string>

namespace brimloload::bench {

// Runs every case with the given hard time limit (seconds) and address-space
// limit (bytes) and prints one line per case; 0 when each finished within the
// time limit plus a second and under 1 GB. With a folder, each case's
// exchange file stays there as <n>.mdb for runs of its own (--run).
int runLimitCases(double timeLimit, long long addressSpace, const std::string& keepIn);

} // namespace brimloload::bench
