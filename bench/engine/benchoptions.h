// The command line of the engine benchmark: what to run and with which
// settings.
#pragma once

#include "core/loadplanner.h"

#include <string>
#include <vector>

namespace brimloload::bench {

enum class Mode {
    Sets,    // the container-loading test sets
    Help,    // the usage
    Pieces,  // the pieces calculator's pallet cases
    Pallets, // the real pallet loads that fit
    Limits,  // the runaway loads under limits
    Run,     // the engine once on an exchange file
    Check,   // the plan of an exchange file validated
};

struct Options {
    Mode mode = Mode::Sets;
    std::string data = BRIMLO_BENCH_DATA;
    std::vector<std::string> sets = {"thpack1", "thpack2", "thpack3", "thpack4", "thpack5",
                                     "thpack6", "thpack7", "thpack8", "thpack9"};
    int first = 10;
    double budget = PlannerLimits{}.searchSeconds; // the search's safety stop
    int jobs = 0;                                  // 0: the mode's default
    bool verbose = false;
    bool exchange = false;
    long long effort = PlannerLimits{}.effort;
    std::string dump;
    std::string file;         // --run, --check
    std::string folder;       // --pallets, --limits
    double limitSeconds = 10; // --limits
    std::string error;        // why the command line was refused; empty when it was not
};

// Reads the arguments (without the program's name).
Options parseOptions(const std::vector<std::string>& args);

// What --help prints.
const char* usage();

} // namespace brimloload::bench
