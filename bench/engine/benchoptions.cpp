#include "benchoptions.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace brimloload::bench {

namespace {

bool isFlag(const std::string& arg) {
    return arg.rfind("--", 0) == 0 || arg == "-h";
}

const char* flagOf(Mode mode) {
    switch (mode) {
    case Mode::Sets:
        return "";
    case Mode::Help:
        return "--help";
    case Mode::Pieces:
        return "--pieces";
    case Mode::Pallets:
        return "--pallets";
    case Mode::Limits:
        return "--limits";
    case Mode::Run:
        return "--run";
    case Mode::Check:
        return "--check";
    }
    return "";
}

} // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    const size_t n = args.size();
    size_t i = 0;
    // The argument after a flag; refused when there is none.
    auto value = [&](const std::string& flag, const char* what) -> std::string {
        if (i + 1 < n && !isFlag(args[i + 1])) {
            return args[++i];
        }
        if (o.error.empty()) {
            o.error = flag + " needs " + what;
        }
        return "";
    };
    // An argument that may follow a flag.
    auto optional = [&]() -> std::string {
        return i + 1 < n && !isFlag(args[i + 1]) ? args[++i] : "";
    };
    auto setMode = [&](Mode mode) {
        if (o.mode != Mode::Sets && o.mode != mode) {
            o.error =
                std::string(flagOf(o.mode)) + " and " + flagOf(mode) + " cannot be run together";
        }
        o.mode = mode;
    };
    // Asked for, the usage is all there is to do.
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) {
            return a == "--help" || a == "-h";
        }) != args.end()) {
        o.mode = Mode::Help;
        return o;
    }
    for (; i < n && o.error.empty(); ++i) {
        const std::string a = args[i];
        if (a == "--data") {
            o.data = value(a, "a folder");
        } else if (a == "--sets") {
            o.sets.clear();
            std::istringstream s(value(a, "a list of sets"));
            std::string set;
            while (std::getline(s, set, ',')) {
                o.sets.push_back(set);
            }
        } else if (a == "--first") {
            o.first = std::atoi(value(a, "a value").c_str());
        } else if (a == "--budget") {
            o.budget = std::atof(value(a, "a value").c_str());
        } else if (a == "--jobs") {
            o.jobs = std::max(1, std::atoi(value(a, "a value").c_str()));
        } else if (a == "--effort") {
            o.effort = std::atoll(value(a, "a value").c_str());
        } else if (a == "--dump") {
            o.dump = value(a, "a folder");
        } else if (a == "--exchange") {
            o.exchange = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--pieces") {
            setMode(Mode::Pieces);
        } else if (a == "--pallets") {
            setMode(Mode::Pallets);
            o.folder = optional();
        } else if (a == "--limits") {
            setMode(Mode::Limits);
            if (const std::string seconds = optional(); !seconds.empty()) {
                o.limitSeconds = std::atof(seconds.c_str());
                o.folder = optional();
            }
        } else if (a == "--run" || a == "--check") {
            setMode(a == "--run" ? Mode::Run : Mode::Check);
            o.file = value(a, "a file");
        } else {
            o.error = "unknown argument " + a;
        }
    }
    return o;
}

const char* usage() {
    return "usage: brimloload_bench [--data DIR] [--sets thpack1,...,thpack9,alonso2019]\n"
           "                        [--first N] [--budget SECONDS] [--effort N] [--jobs J]\n"
           "                        [--verbose] [--exchange] [--dump DIR]\n"
           "       brimloload_bench --pieces\n"
           "       brimloload_bench --pallets [DIR] [--jobs J]\n"
           "       brimloload_bench --limits [SECONDS [DIR]]\n"
           "       brimloload_bench --run FILE | --check FILE | --help\n"
           "\n"
           "  --data DIR      the folder of the test sets (the shared bench data)\n"
           "  --sets LIST     the sets to run, separated by commas\n"
           "  --first N       the first N instances of each set (0: all)\n"
           "  --budget S      the search's safety stop in seconds; a plan it cut counts as cut\n"
           "  --effort N      the search effort per instance\n"
           "  --jobs J        instances (or pallet loads) run at once; 8 for the sets, 1 for\n"
           "                  the pallet loads\n"
           "  --verbose       one line per instance\n"
           "  --exchange      through BoxData.mdb and the engine's entry points\n"
           "  --dump DIR      each layout as DIR/<set>-<n>.csv\n"
           "  --pieces        the pieces calculator's pallet cases\n"
           "  --pallets [DIR] the real pallet loads that fit, against the least length that\n"
           "                  holds each; top views of the worst into DIR\n"
           "  --limits [S [DIR]] the runaway loads with a hard time limit of S seconds (10);\n"
           "                  DIR keeps their exchange files\n"
           "  --run FILE      the engine once on an exchange file\n"
           "  --check FILE    validates the LoadTable of an exchange file\n"
           "  --help          this text\n";
}

} // namespace brimloload::bench
