// The runaway inputs, written as exchange files and run through the engine's
// C entry points in a forked child, as the program would run them.
#include "limitcases.h"

#include "brimloload.h"
#include "exchangefile.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace brimloload::bench {

namespace {

constexpr const char* kAccessTag = "<BL7Kq2Xw9RmT>";

struct LimitCase {
    const char* name;
    std::vector<check::ContainerRow> containers;
    std::vector<check::BoxRow> boxes;
};

check::ContainerRow fortyFoot(int64_t quantity) {
    return {1, "C40", 2350, 12030, 2390, quantity, 0, 0, 0};
}

std::vector<LimitCase> cases() {
    std::vector<LimitCase> all;
    all.push_back({"1 mm cubes, quantity 1e18, three containers",
                   {fortyFoot(3)},
                   {{1, "Cube", 1, 1, 1, "Yes", 1'000'000'000'000'000'000, 0, 0, 0}}});
    all.push_back({"10 mm cubes, quantity 1e9, three containers",
                   {fortyFoot(3)},
                   {{1, "Cube", 10, 10, 10, "Yes", 1'000'000'000, 0, 0, 0}}});
    // Sizes from a fixed linear congruential sequence: the same load on every run.
    LimitCase many{"3000 box types of 50 each, three containers", {fortyFoot(3)}, {}};
    uint32_t seed = 12345;
    auto next = [&](int low, int high) {
        seed = seed * 1664525u + 1013904223u;
        return double(low + int((seed >> 8) % uint32_t(high - low + 1)));
    };
    for (int i = 1; i <= 3000; ++i) {
        many.boxes.push_back({i, "B" + std::to_string(i), next(150, 800), next(150, 800),
                              next(150, 800), i % 3 == 0 ? "No" : "Yes", 50, next(1, 40),
                              int64_t(i), 0});
    }
    all.push_back(many);
    return all;
}

} // namespace

int runLimitCases(double timeLimit, long long addressSpace, const std::string& keepIn) {
    const std::string folder =
        std::filesystem::temp_directory_path() / ("brimloload-limits-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/BoxData.mdb";
    std::printf("time limit %.1f s, address space %.0f MB\n", timeLimit,
                double(addressSpace) / (1 << 20));
    std::printf("%-46s %6s %8s %10s %9s\n", "case", "code", "seconds", "peak MB", "placed");
    bool allGood = true;
    int number = 0;
    for (const LimitCase& c : cases()) {
        ++number;
        if (const std::string error = check::writeExchangeFile(path, c.containers, c.boxes);
            !error.empty()) {
            std::printf("%s: cannot write the exchange file: %s\n", c.name, error.c_str());
            allGood = false;
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            const rlimit limit{rlim_t(addressSpace), rlim_t(addressSpace)};
            setrlimit(RLIMIT_AS, &limit);
            setenv("BRIMLOLOAD_TIME_LIMIT", std::to_string(timeLimit).c_str(), 1);
            ConsiderPrice(0);
            const std::string connection =
                std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + kAccessTag;
            _exit(Optimize(connection.c_str()) & 0xff);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double peakMb = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
        std::string error;
        const size_t placed = check::readLoadTable(path, error).size();
        const int code = WIFEXITED(status) ? int(int8_t(WEXITSTATUS(status))) : -100;
        std::printf("%-46s %6d %8.2f %10.0f %9zu%s\n", c.name, code, seconds, peakMb, placed,
                    WIFSIGNALED(status) ? "  KILLED" : "");
        std::fflush(stdout);
        allGood = allGood && WIFEXITED(status) && seconds <= timeLimit + 1 && peakMb < 1024;
        if (!keepIn.empty()) {
            std::filesystem::create_directories(keepIn);
            std::filesystem::copy_file(path, keepIn + "/" + std::to_string(number) + ".mdb",
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    std::filesystem::remove_all(folder);
    std::printf("%s\n", allGood ? "every case: within the time limit plus 1 s and under 1 GB"
                                : "SOME CASE MISSED THE GOAL");
    return allGood ? 0 : 1;
}

} // namespace brimloload::bench
