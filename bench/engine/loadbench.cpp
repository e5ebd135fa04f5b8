// Benchmark of the packing engine on the public container-loading sets.
// Each instance runs in a child process of its own (up to --jobs at a time),
// one thread each. By default the child hands the engine's core each box
// type's allowed vertical sides as the data file gives them; with --exchange
// it writes a BoxData.mdb, calls the engine through its C entry points and
// reads LoadTable back, the box types mapped to exchange rows never looser
// than the data (Direction "Yes" on one allowed side unless all three are).
// Either way the plan is validated against the data's own rule.
//
// The flags (benchoptions.cpp, printed by --help) may stand in any order.
// --dump DIR writes each layout as DIR/<set>-<n>.csv (type,x,y,z,dx,dy,dz; type
// from 1 in the file's order, x along the container's length, y along its
// width, z up). --limits runs the runaway loads under a 2 GB address-space
// limit, printing wall time and peak memory.
#include "alonsoreader.h"
#include "benchoptions.h"
#include "brimloload.h"
#include "core/loadplanner.h"
#include "exchangefile.h"
#include "layeredpattern.h"
#include "limitcases.h"
#include "palletloads.h"
#include "planvalidator.h"
#include "thpackreader.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace brimloload;
using brimloload::bench::Mode;
using brimloload::bench::Options;

namespace {

struct Outcome {
    int code = -99;
    double seconds = 0;
    double cpuSeconds = 0; // processor time of the engine call: the machine may be busy
    double boxVolume = 0, offeredVolume = 0, offeredWeight = 0, containerVolume = 0;
    int containers = 0, failures = 0;
    long placed = 0, offered = 0;
    std::string firstFailure;
};

// The access tag the engine expects; the benchmark hands the same one over.
constexpr const char* kAccessTag = "<BL7Kq2Xw9RmT>";
// The engine's answer when a time limit cut the plan short.
constexpr int kTimeLimitCode = 6;

double cpuTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The ways a box of the data may stand: the sides its flags allow, kept
// upright where its row says so.
Turns turnsOf(const check::BoxRow& b) {
    const Turns allowed = turnsStandingOn(b.mayStandOn[0], b.mayStandOn[1], b.mayStandOn[2]);
    return b.direction == "No" ? allowed : Turns(allowed & kUpright);
}

// The core's plan as the rows the exchange adapter would write; cut tells
// whether a time limit ended it.
std::vector<check::LoadRow> planOnCore(const bench::Instance& inst, const Options& options,
                                       bool& cut) {
    const check::ContainerRow& c = inst.container;
    LoadRequest request;
    request.containers.push_back({c.id, c.name, Length(c.width), Length(c.length), Length(c.height),
                                  c.quantity, c.maxWeight, LoadSide(c.loadPriority), c.price});
    for (const check::BoxRow& b : inst.boxes) {
        request.boxes.push_back({b.id, b.name, Length(b.width), Length(b.length), Length(b.height),
                                 turnsOf(b), b.quantity, b.weight, b.color, b.dest});
    }
    PlannerLimits limits;
    limits.effort = options.effort;
    limits.searchSeconds = options.budget;
    const LoadPlan plan = planLoad(request, limits);
    cut = plan.outcome.timedOut;
    std::vector<check::LoadRow> rows;
    for (const Placement& p : plan.placements) {
        const BoxType& b = request.boxes[size_t(p.boxType)];
        rows.push_back({int64_t(rows.size() + 1), b.id, b.name, double(p.x), double(p.y),
                        double(p.z), double(p.width), double(p.length), double(p.height), b.color,
                        c.id, c.name, p.containerNumber, p.containerOrder});
    }
    return rows;
}

// The layout for an outside checker: one line per placed box.
void dumpLayout(const bench::Instance& inst, const std::vector<check::LoadRow>& loads,
                const std::string& folder) {
    std::map<int64_t, size_t> typeOf;
    for (size_t i = 0; i < inst.boxes.size(); ++i) {
        typeOf[inst.boxes[i].id] = i + 1;
    }
    const std::string path = folder + "/" + inst.set + "-" + std::to_string(inst.number) + ".csv";
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) {
        std::perror(path.c_str());
        return;
    }
    std::fprintf(out, "type,x,y,z,dx,dy,dz\n");
    for (const check::LoadRow& r : loads) {
        std::fprintf(out, "%zu,%.0f,%.0f,%.0f,%.0f,%.0f,%.0f\n", typeOf[r.boxId], r.posZ, r.posX,
                     r.posY, r.length, r.width, r.height);
    }
    std::fclose(out);
}

Outcome runInstance(const bench::Instance& inst, const std::string& folder,
                    const Options& options) {
    Outcome out;
    for (const check::BoxRow& b : inst.boxes) {
        out.offered += b.quantity;
        out.offeredVolume += b.width * b.length * b.height * double(b.quantity);
        out.offeredWeight += b.weight * double(b.quantity);
    }
    std::vector<check::LoadRow> loads;
    // The engine's own time: the call, or the core's planning, alone.
    double cpuStart = 0;
    std::chrono::steady_clock::time_point start;
    auto startClock = [&] {
        cpuStart = cpuTime();
        start = std::chrono::steady_clock::now();
    };
    auto stopClock = [&] {
        out.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        out.cpuSeconds = cpuTime() - cpuStart;
    };
    if (options.exchange) {
        std::vector<check::BoxRow> rows;
        for (const check::BoxRow& b : inst.boxes) {
            rows.push_back(bench::exchangeRow(b));
        }
        const std::string path = folder + "/BoxData.mdb";
        if (const std::string error = check::writeExchangeFile(path, {inst.container}, rows);
            !error.empty()) {
            out.firstFailure = "cannot write exchange file: " + error;
            out.failures = 1;
            return out;
        }
        const std::string connection =
            std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + kAccessTag;
        ConsiderPrice(0);
        startClock();
        out.code = Optimize(connection.c_str());
        stopClock();
        std::string error;
        loads = check::readLoadTable(path, error);
        if (!error.empty()) {
            out.failures = 1;
            out.firstFailure = "cannot read LoadTable: " + error;
            return out;
        }
    } else {
        bool cut = false;
        startClock();
        loads = planOnCore(inst, options, cut);
        stopClock();
        out.code = cut ? kTimeLimitCode : 0;
    }
    if (!options.dump.empty()) {
        dumpLayout(inst, loads, options.dump);
    }
    // Validated against the data's rows: the exchange mapping is never looser.
    check::ExchangeContent content{{inst.container}, inst.boxes, loads};
    const check::ValidationReport report = check::validatePlan(content);
    out.boxVolume = report.boxVolume;
    out.containerVolume = report.containerVolume;
    out.containers = report.containersUsed;
    out.failures = int(report.failures.size());
    out.placed = long(content.loads.size());
    if (!report.failures.empty()) {
        out.firstFailure = report.failures.front();
    }
    return out;
}

std::string encode(const Outcome& o) {
    std::ostringstream s;
    s.precision(17);
    s << o.code << ' ' << o.seconds << ' ' << o.cpuSeconds << ' ' << o.boxVolume << ' '
      << o.offeredVolume << ' ' << o.offeredWeight << ' ' << o.containerVolume << ' '
      << o.containers << ' ' << o.failures << ' ' << o.placed << ' ' << o.offered << ' '
      << o.firstFailure;
    return s.str();
}

Outcome decode(const std::string& line) {
    Outcome o;
    std::istringstream s(line);
    s >> o.code >> o.seconds >> o.cpuSeconds >> o.boxVolume >> o.offeredVolume >> o.offeredWeight >>
        o.containerVolume >> o.containers >> o.failures >> o.placed >> o.offered;
    std::getline(s, o.firstFailure);
    return o;
}

// One article offered 9999 times on a 1200 x 800 pallet with 1500 mm of
// usable height, sizes x10 as the pieces calculator writes them, plus the
// placeholder row it adds. Prints the count against the best layered pattern.
int runPieces() {
    struct Article {
        int w, l, h;
    };
    const Article articles[] = {{400, 300, 200}, {270, 190, 150}, {330, 220, 180},
                                {250, 150, 100}, {500, 350, 250}, {370, 230, 120},
                                {210, 140, 90},  {600, 390, 300}, {455, 275, 160}};
    const std::string folder =
        std::filesystem::temp_directory_path() / ("brimloload-pieces-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/BoxData.mdb";
    const check::ContainerRow pallet{1, "Pallet", 8000, 12000, 15000, 1, 0, 4, 0};
    std::printf("%-16s %8s %8s %8s %8s\n", "article", "pieces", "layered", "seconds", "invalid");
    bool allGood = true;
    for (const Article& a : articles) {
        const std::vector<check::BoxRow> boxes = {
            {1, "A", a.w * 10.0, a.l * 10.0, a.h * 10.0, "Yes", 9999, 0, 0, 0},
            {2, "Nessuno", 99999, 99999, 99999, "Yes", 1, 0, 0, 0}};
        check::writeExchangeFile(path, {pallet}, boxes);
        const std::string connection =
            std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + kAccessTag;
        ConsiderPrice(0);
        const auto start = std::chrono::steady_clock::now();
        Optimize(connection.c_str());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::string error;
        check::ExchangeContent content{{pallet}, boxes, check::readLoadTable(path, error)};
        const size_t failures = check::validatePlan(content).failures.size();
        const int64_t layered =
            bench::bestLayeredCount(8000, 12000, 15000, a.w * 10, a.l * 10, a.h * 10);
        char name[32];
        std::snprintf(name, sizeof name, "%dx%dx%d", a.w, a.l, a.h);
        std::printf("%-16s %8zu %8lld %8.3f %8zu\n", name, content.loads.size(),
                    static_cast<long long>(layered), seconds, failures);
        allGood =
            allGood && failures == 0 && int64_t(content.loads.size()) >= layered && seconds < 1;
    }
    std::filesystem::remove_all(folder);
    std::printf("%s\n", allGood ? "every case: valid, at least the layered count, under 1 s"
                                : "SOME CASE MISSED THE GOAL");
    return 0;
}

// Containers used per instance against the lower bound from volume and
// weight, and the totals.
void reportMultiContainer(const std::string& set, const std::vector<bench::Instance>& instances,
                          const std::vector<Outcome>& outcomes) {
    std::printf("\n%s  containers used / lower bound (volume, weight)\n", set.c_str());
    long usedTotal = 0, boundTotal = 0;
    int allLoaded = 0, n = 0, invalid = 0;
    double timeMax = 0, cpuMax = 0;
    for (size_t i = 0; i < instances.size(); ++i) {
        if (instances[i].set != set) {
            continue;
        }
        const Outcome& o = outcomes[i];
        const check::ContainerRow& c = instances[i].container;
        long bound = long(std::ceil(o.offeredVolume / (c.width * c.length * c.height) - 1e-9));
        if (c.maxWeight > 0) {
            bound = std::max(bound, long(std::ceil(o.offeredWeight / c.maxWeight - 1e-9)));
        }
        std::printf("  #%-3d %3d / %3ld  %s%s%.2f s (cpu %.2f s)%s%s\n", instances[i].number,
                    o.containers, bound, o.placed == o.offered ? "" : "NOT ALL LOADED ",
                    o.code == kTimeLimitCode ? "CUT BY TIME " : "", o.seconds, o.cpuSeconds,
                    o.failures ? " INVALID: " : "", o.firstFailure.c_str());
        usedTotal += o.containers;
        boundTotal += bound;
        allLoaded += o.placed == o.offered ? 1 : 0;
        invalid += o.failures > 0 ? 1 : 0;
        timeMax = std::max(timeMax, o.seconds);
        cpuMax = std::max(cpuMax, o.cpuSeconds);
        ++n;
    }
    std::printf("%s: %ld containers against a bound of %ld; all boxes loaded in %d/%d; invalid %d; "
                "max %.2f s (cpu %.2f s)\n",
                set.c_str(), usedTotal, boundTotal, allLoaded, n, invalid, timeMax, cpuMax);
}

int checkFile(const std::string& path) {
    std::string error;
    const check::ExchangeContent content = check::readExchangeFile(path, error);
    if (!error.empty()) {
        std::printf("cannot read %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    const check::ValidationReport report = check::validatePlan(content);
    std::printf("%zu placements in %d containers, %.2f %% of their volume; %zu failures\n",
                content.loads.size(), report.containersUsed,
                report.containerVolume > 0 ? 100 * report.boxVolume / report.containerVolume : 0.0,
                report.failures.size());
    for (size_t i = 0; i < report.failures.size() && i < 10; ++i) {
        std::printf("  %s\n", report.failures[i].c_str());
    }
    return report.failures.empty() ? 0 : 1;
}

int runFile(const std::string& path) {
    const std::string connection =
        std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + kAccessTag;
    ConsiderPrice(0);
    const auto start = std::chrono::steady_clock::now();
    const int code = Optimize(connection.c_str());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string error;
    const size_t rows = check::readLoadTable(path, error).size();
    std::printf("code %d, %.2f s, %zu LoadTable rows%s%s\n", code, seconds, rows,
                error.empty() ? "" : "; ", error.c_str());
    return 0;
}

struct Running {
    pid_t pid;
    int fd;
    size_t index;
};

} // namespace

int main(int argc, char** argv) {
    Options options = bench::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s\n\n%s", options.error.c_str(), bench::usage());
        return 2;
    }
    switch (options.mode) {
    case Mode::Help:
        std::fputs(bench::usage(), stdout);
        return 0;
    case Mode::Check:
        return checkFile(options.file);
    case Mode::Run:
        return runFile(options.file);
    case Mode::Limits:
        return bench::runLimitCases(options.limitSeconds, 2LL << 30, options.folder);
    case Mode::Pallets:
        return bench::runPalletLoads(options.jobs > 0 ? options.jobs : 1, options.folder);
    case Mode::Pieces:
        return runPieces();
    case Mode::Sets:
        break;
    }
    if (options.jobs <= 0) {
        options.jobs = 8;
    }
    setenv("BRIMLOLOAD_SEARCH_SECONDS", std::to_string(options.budget).c_str(), 1);
    setenv("BRIMLOLOAD_EFFORT", std::to_string(options.effort).c_str(), 1);
    if (!options.dump.empty()) {
        std::filesystem::create_directories(options.dump);
    }

    std::vector<bench::Instance> instances;
    for (const std::string& set : options.sets) {
        if (set == "alonso2019") {
            const int count = options.first > 0 ? options.first : 112;
            for (int i = 1; i <= count; ++i) {
                const std::vector<bench::Instance> one = bench::readAlonsoFile(
                    options.data + "/alonso/alonso_2019/inst3d" + std::to_string(i) + ".csv", set,
                    i);
                instances.insert(instances.end(), one.begin(), one.end());
            }
            continue;
        }
        const bool multi = set == "thpack9";
        std::vector<bench::Instance> all =
            bench::readThpackFile(options.data + "/" + set + ".txt", set, multi ? 1000 : 1);
        if (all.empty()) {
            std::fprintf(stderr, "no instances in %s/%s.txt\n", options.data.c_str(), set.c_str());
            return 2;
        }
        const size_t n =
            options.first > 0 ? std::min<size_t>(all.size(), options.first) : all.size();
        instances.insert(instances.end(), all.begin(), all.begin() + n);
    }

    const std::string scratch =
        std::filesystem::temp_directory_path() / ("brimloload-bench-" + std::to_string(getpid()));
    std::vector<Outcome> outcomes(instances.size());
    std::vector<Running> running;
    size_t next = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    while (next < instances.size() || !running.empty()) {
        while (next < instances.size() && int(running.size()) < options.jobs) {
            int fds[2];
            if (pipe(fds) != 0) {
                std::perror("pipe");
                return 1;
            }
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const std::string folder = scratch + "/" + std::to_string(next);
                std::filesystem::create_directories(folder);
                const std::string line =
                    encode(runInstance(instances[next], folder, options)) + "\n";
                std::filesystem::remove_all(folder);
                const ssize_t written = write(fds[1], line.data(), line.size());
                _exit(written == ssize_t(line.size()) ? 0 : 1);
            }
            close(fds[1]);
            running.push_back({pid, fds[0], next++});
        }
        int status = 0;
        const pid_t done = wait(&status);
        const auto it = std::find_if(running.begin(), running.end(),
                                     [&](const Running& r) { return r.pid == done; });
        if (it == running.end()) {
            continue;
        }
        std::string line;
        char buffer[4096];
        ssize_t got;
        while ((got = read(it->fd, buffer, sizeof buffer)) > 0) {
            line.append(buffer, size_t(got));
        }
        close(it->fd);
        Outcome o = line.empty() ? Outcome{} : decode(line);
        if (line.empty()) {
            o.failures = 1;
            o.firstFailure = "the instance process died";
        }
        outcomes[it->index] = o;
        const bench::Instance& inst = instances[it->index];
        if (options.verbose || o.failures > 0) {
            std::printf("%s #%d: code %d, %.2f %%, %.2f s, %d container(s), %ld/%ld boxes%s%s\n",
                        inst.set.c_str(), inst.number, o.code,
                        o.containerVolume > 0 ? 100 * o.boxVolume / o.containerVolume : 0.0,
                        o.seconds, o.containers, o.placed, o.offered,
                        o.failures ? ", INVALID:" : "", o.firstFailure.c_str());
            std::fflush(stdout);
        }
        running.erase(it);
    }
    std::filesystem::remove_all(scratch);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    std::printf("\n%-8s %4s %8s %8s %7s %7s %7s %7s %8s %8s %5s\n", "set", "n", "mean %", "worst %",
                "mean s", "max s", "cpu s", "max cpu", "invalid", "all in", "cut");
    double brSum = 0;
    int brCount = 0;
    for (const std::string& set : options.sets) {
        if (set == "thpack9" || set == "alonso2019") {
            continue;
        }
        double sum = 0, worst = 100, timeSum = 0, timeMax = 0, cpuSum = 0, cpuMax = 0;
        int n = 0, invalid = 0, allIn = 0, cut = 0;
        for (size_t i = 0; i < instances.size(); ++i) {
            if (instances[i].set != set) {
                continue;
            }
            const Outcome& o = outcomes[i];
            allIn += o.placed == o.offered ? 1 : 0;
            const check::ContainerRow& c = instances[i].container;
            const double percent = 100 * o.boxVolume / (c.width * c.length * c.height);
            sum += percent;
            worst = std::min(worst, percent);
            timeSum += o.seconds;
            timeMax = std::max(timeMax, o.seconds);
            cpuSum += o.cpuSeconds;
            cpuMax = std::max(cpuMax, o.cpuSeconds);
            invalid += o.failures > 0 ? 1 : 0;
            cut += o.code == kTimeLimitCode ? 1 : 0;
            ++n;
        }
        if (n == 0) {
            continue;
        }
        std::printf("%-8s %4d %8.2f %8.2f %7.2f %7.2f %7.2f %7.2f %8d %8d %5d\n", set.c_str(), n,
                    sum / n, worst, timeSum / n, timeMax, cpuSum / n, cpuMax, invalid, allIn, cut);
        if (set.rfind("thpack", 0) == 0 && set != "thpack8") {
            brSum += sum / n;
            ++brCount;
        }
    }
    if (brCount > 0) {
        std::printf("mean of thpack1-7 classes: %.2f %%\n", brSum / brCount);
    }

    for (const std::string& set : options.sets) {
        if (set == "thpack9" || set == "alonso2019") {
            reportMultiContainer(set, instances, outcomes);
        }
    }
    std::printf("\nwall time %.1f s with %d parallel processes, budget %.1f s, effort %lld per "
                "instance; %s\n",
                wall, options.jobs, options.budget, static_cast<long long>(options.effort),
                options.exchange ? "through the exchange rows, never looser than the data"
                                 : "the engine's core told each type's allowed vertical sides");
    return 0;
}
