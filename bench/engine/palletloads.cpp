// The pallet cases, the least length that holds them, and their top views.
#include "palletloads.h"

#include "core/loadplanner.h"
#include "exchangecontent.h"
#include "leastlength.h"
#include "planvalidator.h"
#include "topview.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <tuple>
#include <vector>

namespace brimloload::bench {

namespace {

struct Vehicle {
    const char* name;
    Length width, length, height;
    LoadSide side;
};

struct PalletKind {
    const char* name;
    Length shortSide, longSide, height; // height 0: nothing may stand on it
};

struct PalletCase {
    const Vehicle* vehicle;
    const PalletKind* pallet;
    int count, customers;
};

struct CaseResult {
    Length extent = 0, least = 0, areaBound = 0, gap = 0;
    bool allLoaded = false, valid = false;
    double seconds = 0;
    std::vector<Placement> placements;
};

const Vehicle kVehicles[] = {
    {"20ft end", 2352, 5898, 2393, LoadSide::EndFromLeft},
    {"40ft end", 2352, 12032, 2393, LoadSide::EndFromLeft},
    {"trailer end", 2450, 13600, 2700, LoadSide::EndFromRight},
    {"trailer side L", 2450, 13600, 2700, LoadSide::SideFromFront},
    {"trailer side R", 2450, 13600, 2700, LoadSide::SideFromBack},
};

const PalletKind kPallets[] = {
    {"EUR", 800, 1200, 0},
    {"EUR stack", 800, 1200, 1100},
    {"IND", 1000, 1200, 0},
    {"IND stack", 1000, 1200, 1100},
};

const int kCounts[] = {1, 2, 3, 5, 6, 8, 11, 13, 17, 21, 25, 26, 33, 34};

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int stackOf(const PalletKind& p, const Vehicle& v) {
    return p.height > 0 ? int(v.height / p.height) : 1;
}

// How far the load reaches from where loading starts, along the length, and
// the longest empty stretch between loaded pallets on the way.
void measure(const Vehicle& v, const std::vector<Placement>& placements, CaseResult& r) {
    std::vector<std::pair<Length, Length>> spans;
    for (const Placement& p : placements) {
        const Length from = v.side == LoadSide::SideFromBack ? v.length - p.z - p.length : p.z;
        spans.push_back({from, from + p.length});
    }
    std::sort(spans.begin(), spans.end());
    for (const auto& [from, to] : spans) {
        r.gap = std::max(r.gap, from - r.extent);
        r.extent = std::max(r.extent, to);
    }
}

bool validates(const Vehicle& v, const LoadRequest& request, const std::vector<Placement>& plan) {
    check::ExchangeContent content;
    content.containers.push_back(
        {1, v.name, double(v.width), double(v.length), double(v.height), 1, 0, int(v.side), 0});
    for (const BoxType& b : request.boxes) {
        content.boxes.push_back({b.id, b.name, double(b.width), double(b.length), double(b.height),
                                 "Yes", b.quantity, b.weight, b.color, b.dest});
    }
    for (const Placement& p : plan) {
        const BoxType& b = request.boxes[size_t(p.boxType)];
        content.loads.push_back({int64_t(content.loads.size() + 1), b.id, b.name, double(p.x),
                                 double(p.y), double(p.z), double(p.width), double(p.length),
                                 double(p.height), b.color, 1, v.name, 1, 1});
    }
    return check::validatePlan(content).failures.empty();
}

CaseResult runCase(const PalletCase& c) {
    const Vehicle& v = *c.vehicle;
    const PalletKind& k = *c.pallet;
    LoadRequest request;
    request.containers.push_back({1, v.name, v.width, v.length, v.height, 1, 0, v.side, 0});
    // Not stackable: as tall as the vehicle, as the program sends it.
    const Length height = k.height > 0 ? k.height : v.height;
    for (int customer = 0; customer < c.customers; ++customer) {
        const int64_t share = c.count / c.customers + (customer < c.count % c.customers ? 1 : 0);
        request.boxes.push_back({customer + 1, k.name, k.shortSide, k.longSide, height, kUpright,
                                 share, 500, customer + 1, c.customers - customer});
    }
    CaseResult r;
    const double start = threadSeconds();
    const LoadPlan plan = planLoad(request);
    r.seconds = threadSeconds() - start;
    r.allLoaded = plan.outcome.everythingLoaded;
    r.valid = validates(v, request, plan.placements);
    r.placements = plan.placements;
    measure(v, plan.placements, r);
    const int floorSpots = (c.count + stackOf(k, v) - 1) / stackOf(k, v);
    r.least = leastLength(k.shortSide, k.longSide, v.width, floorSpots);
    r.areaBound = (floorSpots * k.shortSide * k.longSide + v.width - 1) / v.width;
    return r;
}

std::string caseName(const PalletCase& c) {
    std::string name = std::string(c.vehicle->name) + " " + c.pallet->name + " " +
                       std::to_string(c.count) + " x" + std::to_string(c.customers);
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

} // namespace

int runPalletLoads(int jobs, const std::string& pictureFolder) {
    std::vector<PalletCase> cases;
    for (const Vehicle& v : kVehicles) {
        for (const PalletKind& k : kPallets) {
            for (int count : kCounts) {
                const int spots = (count + stackOf(k, v) - 1) / stackOf(k, v);
                if (leastLength(k.shortSide, k.longSide, v.width, spots) > v.length) {
                    continue; // does not fit
                }
                for (int customers : {1, 2}) {
                    if (customers <= count) {
                        cases.push_back({&v, &k, count, customers});
                    }
                }
            }
        }
    }
    std::vector<CaseResult> results(cases.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int j = 0; j < std::max(1, jobs); ++j) {
        pool.emplace_back([&] {
            for (size_t i = next++; i < cases.size(); i = next++) {
                results[i] = runCase(cases[i]);
            }
        });
    }
    for (std::thread& t : pool) {
        t.join();
    }

    std::printf("%-16s %-10s %3s %4s %7s %7s %7s %6s %6s %6s %6s\n", "vehicle", "pallets", "n",
                "cust", "extent", "least", "area", "over", "gap", "valid", "cpu s");
    int within = 0, together = 0, valid = 0, allLoaded = 0;
    Length worstOver = 0;
    double worstSeconds = 0;
    std::vector<size_t> order(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const PalletCase& c = cases[i];
        const CaseResult& r = results[i];
        const Length over = r.extent - r.least;
        std::printf("%-16s %-10s %3d %4d %7lld %7lld %7lld %6lld %6lld %6s %6.2f%s\n",
                    c.vehicle->name, c.pallet->name, c.count, c.customers, (long long)r.extent,
                    (long long)r.least, (long long)r.areaBound, (long long)over, (long long)r.gap,
                    r.valid ? "yes" : "NO", r.seconds, r.allLoaded ? "" : "  NOT ALL LOADED");
        within += over <= c.pallet->longSide ? 1 : 0;
        together += r.gap == 0 ? 1 : 0;
        valid += r.valid ? 1 : 0;
        allLoaded += r.allLoaded ? 1 : 0;
        worstOver = std::max(worstOver, over);
        worstSeconds = std::max(worstSeconds, r.seconds);
        order[i] = i;
    }
    std::printf("\n%zu cases: all loaded %d, valid %d, within one pallet length of the least %d, "
                "in one piece %d; worst over the least %lld mm; most cpu %.2f s\n",
                cases.size(), allLoaded, valid, within, together, (long long)worstOver,
                worstSeconds);
    if (!pictureFolder.empty()) {
        std::filesystem::create_directories(pictureFolder);
        // The worst cases: by how far they reach beyond the least length, by
        // their longest gap, then by how far beyond the floor-area bound.
        auto badness = [&](size_t i) {
            const CaseResult& r = results[i];
            return std::tuple{r.extent - r.least, r.gap, r.extent - r.areaBound};
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return badness(a) > badness(b); });
        // The eight worst, and the two worst of each vehicle.
        std::vector<size_t> shown;
        for (size_t n = 0; n < order.size(); ++n) {
            const auto sameVehicle = std::count_if(shown.begin(), shown.end(), [&](size_t i) {
                return cases[i].vehicle == cases[order[n]].vehicle;
            });
            if (shown.size() < 8 || sameVehicle < 2) {
                shown.push_back(order[n]);
            }
        }
        for (size_t i : shown) {
            const PalletCase& c = cases[i];
            const std::string path = pictureFolder + "/" + caseName(c) + ".png";
            writeTopView(path, c.vehicle->width, c.vehicle->length, int(c.vehicle->side),
                         results[i].placements);
            std::printf("top view: %s\n", path.c_str());
        }
    }
    const size_t n = cases.size();
    return size_t(valid) == n && size_t(within) == n && size_t(together) == n &&
                   size_t(allLoaded) == n
               ? 0
               : 1;
}

} // namespace brimloload::bench
