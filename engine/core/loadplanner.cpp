// Container choice and the mapping of each container's packing (done in its
// loading frame) back to the container's own axes.
#include "loadplanner.h"

#include "loadorder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace brimloload {

namespace {

// One box type is quickly searched through; the pieces calculator waits for
// it with the window open, so it gets a sixth of the effort.
constexpr int64_t kSingleTypeShare = 6;
// The least effort a container's search gets, however many share the plan's.
constexpr int64_t kLeastEffort = 2000;

bool throughOpening(LoadSide side) {
    return side != LoadSide::Top;
}

// The loading frame of a container: across the opening, up, and in depth.
PackSpace frameOf(const ContainerType& c) {
    PackSpace s;
    const bool endLoaded = c.side == LoadSide::EndFromLeft || c.side == LoadSide::EndFromRight ||
                           c.side == LoadSide::Top;
    s.across = endLoaded ? c.width : c.length;
    s.depth = endLoaded ? c.length : c.width;
    s.up = c.height;
    s.maxWeight = c.maxWeight;
    s.loadThroughOpening = throughOpening(c.side);
    s.growth = c.side == LoadSide::Top ? Growth::None : endLoaded ? Growth::Depth : Growth::Across;
    return s;
}

Placement toContainerAxes(const PackedBox& b, const ContainerType& c) {
    Placement p;
    p.y = b.y;
    p.height = b.dy;
    switch (c.side) {
    case LoadSide::EndFromLeft:
    case LoadSide::Top:
        p.x = b.x, p.width = b.dx, p.z = b.z, p.length = b.dz;
        break;
    case LoadSide::EndFromRight:
        p.x = c.width - b.x - b.dx, p.width = b.dx, p.z = b.z, p.length = b.dz;
        break;
    case LoadSide::SideFromFront:
        p.x = b.z, p.width = b.dz, p.z = b.x, p.length = b.dx;
        break;
    case LoadSide::SideFromBack:
        p.x = b.z, p.width = b.dz, p.z = c.length - b.x - b.dx, p.length = b.dx;
        break;
    }
    return p;
}

bool fitsInside(const BoxType& box, const ContainerType& c) {
    PackItem item{box.width, box.length, box.height, box.turns, 1, 0, 0};
    const PackSpace s = frameOf(c);
    for (const Orientation& o : orientationsOf(item)) {
        if (o.across <= s.across && o.up <= s.up && o.depth <= s.depth) {
            return true;
        }
    }
    return false;
}

int64_t boxVolume(const BoxType& b) {
    return b.width * b.length * b.height;
}
int64_t containerVolume(const ContainerType& c) {
    return c.width * c.length * c.height;
}

struct Candidate {
    int type = -1;
    PackResult packed;
    bool takesAll = false;
};

// The two time limits of one whole plan, as points on the limits' clock.
struct TimeLimits {
    SafetyStop search, hard;
};

class Planner {
public:
    Planner(const LoadRequest& request, const PlannerLimits& limits, const TimeLimits& time,
            int favourLarge)
        : request_(request), limits_(limits), time_(time), favourLarge_(favourLarge) {}

    LoadPlan run() {
        classifyBoxes();
        int64_t effortLeft = limits_.effort;
        if (std::count_if(remaining_.begin(), remaining_.end(), [](int64_t q) { return q > 0; }) ==
            1) {
            effortLeft /= kSingleTypeShare;
        }
        std::vector<int> used(request_.containers.size(), 0);
        int order = 0;
        while (remainingVolume() > 0 && int64_t(plan_.placements.size()) < limits_.mostBoxes) {
            if (order > 0 && time_.hard.now() >= time_.hard.at) {
                plan_.outcome.timedOut = true; // the plan so far is the answer
                break;
            }
            std::vector<int> open;
            for (int t = 0; t < int(request_.containers.size()); ++t) {
                if (used[t] < request_.containers[t].quantity) {
                    open.push_back(t);
                }
            }
            if (open.empty()) {
                break;
            }
            // Each container type tried for the next container gets an equal
            // share of the effort left for the containers still expected.
            const int estimate = containersStillNeeded(open, used);
            const int64_t effort =
                std::max(effortLeft / estimate / int64_t(open.size()), kLeastEffort);
            Candidate chosen;
            for (int t : open) {
                Candidate c = pack(t, effort, used);
                effortLeft = std::max<int64_t>(0, effortLeft - effort);
                if (better(c, chosen)) {
                    chosen = std::move(c);
                }
            }
            if (chosen.type < 0 || chosen.packed.boxes.empty()) {
                break;
            }
            ++order;
            ++used[chosen.type];
            record(chosen, used[chosen.type], order);
        }
        finishOutcome(used);
        return std::move(plan_);
    }

private:
    void classifyBoxes() {
        std::vector<int> dests;
        remaining_.assign(request_.boxes.size(), 0);
        for (int i = 0; i < int(request_.boxes.size()); ++i) {
            const BoxType& b = request_.boxes[i];
            if (b.quantity <= 0) {
                continue;
            }
            bool fitsSomewhere = false, lightEnough = false;
            for (const ContainerType& c : request_.containers) {
                if (c.quantity > 0 && fitsInside(b, c)) {
                    fitsSomewhere = true;
                    lightEnough = lightEnough || c.maxWeight <= 0 || b.weight <= c.maxWeight;
                }
            }
            if (!fitsSomewhere) {
                plan_.outcome.someBoxTooLarge = true;
            } else if (!lightEnough) {
                plan_.outcome.someBoxTooHeavy = true;
            } else {
                // No more than all offered containers could hold by volume, nor
                // than one plan may hold: keeps memory, time and the volume
                // sums of absurd quantities within bounds.
                double room = 0;
                for (const ContainerType& c : request_.containers) {
                    room += double(c.quantity) *
                            std::floor(double(containerVolume(c)) / double(boxVolume(b)));
                }
                remaining_[i] =
                    int64_t(std::min({double(b.quantity), room, double(limits_.mostBoxes)}));
                dests.push_back(b.dest);
                largestBox_ = std::max(largestBox_, boxVolume(b));
            }
        }
        plan_.outcome.nothingLoadable =
            dests.empty() && plan_.outcome.someBoxTooLarge && !plan_.outcome.someBoxTooHeavy;
        std::sort(dests.begin(), dests.end());
        dests.erase(std::unique(dests.begin(), dests.end()), dests.end());
        for (int i = 0; i < int(dests.size()); ++i) {
            groupOfDest_[dests[i]] = i;
        }
    }

    double remainingVolume() const {
        double v = 0;
        for (size_t i = 0; i < remaining_.size(); ++i) {
            v += double(remaining_[i]) * double(boxVolume(request_.boxes[i]));
        }
        return v;
    }

    // How many more containers the search should expect to fill: the volume
    // bound from the largest open type, but no more than are left to use.
    int containersStillNeeded(const std::vector<int>& open, const std::vector<int>& used) const {
        double largest = 1, left = 0;
        for (int t : open) {
            largest = std::max(largest, double(containerVolume(request_.containers[t])));
            left += double(request_.containers[t].quantity - used[t]);
        }
        const double bound = std::ceil(remainingVolume() / largest);
        return int(std::clamp(std::min(bound, left), 1.0, 1'000'000.0));
    }

    // The boxes offered to one container. When the containers left cannot take
    // everything, the latest groups go first: whole groups from the highest
    // delivery rank down while they fit, and the group that overflows.
    std::vector<PackItem> offeredItems(int type, const std::vector<int>& used) const {
        double capacityLeft = 0;
        for (int t = 0; t < int(request_.containers.size()); ++t) {
            capacityLeft += double(containerVolume(request_.containers[t])) *
                            double(request_.containers[t].quantity - used[t]);
        }
        int lowestGroup = 0;
        if (remainingVolume() > capacityLeft && groupOfDest_.size() > 1) {
            std::map<int, double> volumeOfGroup;
            for (size_t i = 0; i < remaining_.size(); ++i) {
                if (remaining_[i] > 0) {
                    volumeOfGroup[groupOfDest_.at(request_.boxes[i].dest)] +=
                        double(remaining_[i]) * double(boxVolume(request_.boxes[i]));
                }
            }
            double sum = 0;
            const double room = double(containerVolume(request_.containers[type]));
            for (auto it = volumeOfGroup.rbegin(); it != volumeOfGroup.rend(); ++it) {
                lowestGroup = it->first;
                sum += it->second;
                if (sum >= room) {
                    break;
                }
            }
        }
        std::vector<PackItem> items;
        for (size_t i = 0; i < request_.boxes.size(); ++i) {
            const BoxType& b = request_.boxes[i];
            PackItem item{b.width, b.length, b.height, b.turns, remaining_[i], b.weight, 0};
            if (favourLarge_ && largestBox_ > 0) {
                // Worth more than their volume: the large boxes go in first and
                // the small ones fill the gaps, instead of small boxes filling the
                // first containers and large ones leaving gaps in the last.
                item.value = boxVolume(b) * (1 + favourLarge_ * boxVolume(b) / largestBox_);
            }
            if (remaining_[i] > 0) {
                item.group = groupOfDest_.at(b.dest);
                if (item.group < lowestGroup) {
                    item.quantity = 0;
                }
            }
            items.push_back(item);
        }
        return items;
    }

    Candidate pack(int type, int64_t effort, const std::vector<int>& used) {
        const ContainerType& c = request_.containers[type];
        const std::vector<PackItem> items = offeredItems(type, used);
        Candidate result;
        result.type = type;
        PackSpace space = frameOf(c);
        space.maxBoxes = limits_.mostBoxes - int64_t(plan_.placements.size());
        // Either limit stops the search; out of time a container still gets
        // its greedy fill.
        SafetyStop stop = time_.search;
        stop.at = std::min(time_.search.at, time_.hard.at);
        result.packed = packContainer(space, items, effort, stop);
        if (result.packed.stoppedByClock) {
            plan_.outcome.timedOut = true;
        }
        const int64_t loaded = int64_t(result.packed.boxes.size());
        int64_t left = 0;
        for (size_t i = 0; i < remaining_.size(); ++i) {
            left += remaining_[i];
        }
        result.takesAll = loaded == left;
        return result;
    }

    // Prefers a container that takes everything left (the smallest, or with
    // prices the cheapest); otherwise the most volume loaded (with prices per
    // unit of price).
    bool better(const Candidate& a, const Candidate& b) const {
        if (b.type < 0) {
            return true;
        }
        const ContainerType& ca = request_.containers[a.type];
        const ContainerType& cb = request_.containers[b.type];
        if (a.takesAll != b.takesAll) {
            return a.takesAll;
        }
        if (a.takesAll) {
            if (request_.considerPrice && ca.price != cb.price) {
                return ca.price < cb.price;
            }
            return containerVolume(ca) < containerVolume(cb);
        }
        if (request_.considerPrice && ca.price > 0 && cb.price > 0) {
            return double(a.packed.volume) / ca.price > double(b.packed.volume) / cb.price;
        }
        if (a.packed.volume != b.packed.volume) {
            return a.packed.volume > b.packed.volume;
        }
        return containerVolume(ca) < containerVolume(cb);
    }

    void record(const Candidate& chosen, int number, int order) {
        const ContainerType& c = request_.containers[chosen.type];
        for (const PackedBox& b : wallOrder(chosen.packed.boxes, frameOf(c).growth)) {
            Placement p = toContainerAxes(b, c);
            p.boxType = b.item;
            p.containerType = chosen.type;
            p.containerNumber = number;
            p.containerOrder = order;
            plan_.placements.push_back(p);
            --remaining_[b.item];
        }
        weightLeftInUsed_.push_back(c.maxWeight > 0 ? c.maxWeight - chosen.packed.weight : -1);
    }

    void finishOutcome(const std::vector<int>& used) {
        LoadOutcome& o = plan_.outcome;
        std::vector<int64_t> placed(request_.boxes.size(), 0);
        for (const Placement& p : plan_.placements) {
            ++placed[size_t(p.boxType)];
        }
        o.everythingLoaded = true;
        for (size_t i = 0; i < request_.boxes.size(); ++i) {
            o.everythingLoaded =
                o.everythingLoaded && placed[i] >= std::max<int64_t>(0, request_.boxes[i].quantity);
        }
        double offeredContainers = 0, usedContainers = 0;
        for (size_t t = 0; t < request_.containers.size(); ++t) {
            offeredContainers += double(std::max<int64_t>(0, request_.containers[t].quantity));
            usedContainers += used[t];
        }
        o.allContainersUsed = offeredContainers > 0 && usedContainers == offeredContainers;
        // Weight-bound when no used container could take even the lightest box left.
        Weight lightest = -1;
        for (size_t i = 0; i < remaining_.size(); ++i) {
            if (remaining_[i] > 0 && (lightest < 0 || request_.boxes[i].weight < lightest)) {
                lightest = request_.boxes[i].weight;
            }
        }
        o.weightLimited = lightest > 0 && !weightLeftInUsed_.empty() &&
                          std::all_of(weightLeftInUsed_.begin(), weightLeftInUsed_.end(),
                                      [&](Weight w) { return w >= 0 && w < lightest; });
    }

    const LoadRequest& request_;
    const PlannerLimits& limits_;
    const TimeLimits& time_;
    int favourLarge_; // 0: boxes are worth their volume; k: a box of the largest type k + 1 times
    int64_t largestBox_ = 0;
    std::vector<int64_t> remaining_;
    std::map<int, int> groupOfDest_;
    std::vector<Weight> weightLeftInUsed_; // per used container; -1 without a limit
    LoadPlan plan_;
};

int containersUsed(const LoadPlan& plan) {
    int used = 0;
    for (const Placement& p : plan.placements) {
        used = std::max(used, p.containerOrder);
    }
    return used;
}

int64_t loadedVolume(const LoadRequest& request, const LoadPlan& plan) {
    int64_t v = 0;
    for (const Placement& p : plan.placements) {
        v += boxVolume(request.boxes[p.boxType]);
    }
    return v;
}

// More than one container may be needed: then the plan is made several
// times, once filling each container as full as it goes and then putting the
// large boxes first, more or less strongly; the plan with fewer containers
// (the lower price, or more volume loaded) wins.
bool severalContainersLikely(const LoadRequest& request) {
    double offeredContainers = 0, largest = 0, boxes = 0;
    for (const ContainerType& c : request.containers) {
        offeredContainers += double(std::max<int64_t>(0, c.quantity));
        largest = std::max(largest, double(containerVolume(c)));
    }
    for (const BoxType& b : request.boxes) {
        boxes += double(std::max<int64_t>(0, b.quantity)) * double(boxVolume(b));
    }
    return offeredContainers > 1 && boxes > largest;
}

double priceOf(const LoadRequest& request, const LoadPlan& plan) {
    std::map<int, int> orderToType;
    for (const Placement& p : plan.placements) {
        orderToType[p.containerOrder] = p.containerType;
    }
    double price = 0;
    for (const auto& [order, type] : orderToType) {
        price += request.containers[type].price;
    }
    return price;
}

bool betterPlan(const LoadRequest& request, const LoadPlan& a, const LoadPlan& b) {
    if (a.outcome.everythingLoaded != b.outcome.everythingLoaded) {
        return a.outcome.everythingLoaded;
    }
    if (!a.outcome.everythingLoaded) {
        return loadedVolume(request, a) > loadedVolume(request, b);
    }
    if (request.considerPrice) {
        return priceOf(request, a) < priceOf(request, b);
    }
    return containersUsed(a) < containersUsed(b);
}

// Favouring large boxes multiplies values by up to 31: not for containers so
// large that their value would leave the integer range.
bool valuesMayGrow(const LoadRequest& request) {
    return std::all_of(request.containers.begin(), request.containers.end(),
                       [](const ContainerType& c) {
                           return containerVolume(c) < std::numeric_limits<int64_t>::max() / 64;
                       });
}

// The point `seconds` after start; a limit too far to be told apart from
// none is none.
Clock::time_point after(Clock::time_point start, double seconds) {
    const double largest = std::chrono::duration<double>(Clock::time_point::max() - start).count();
    if (seconds >= largest) {
        return Clock::time_point::max();
    }
    return start + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(std::max(0.0, seconds)));
}

} // namespace

LoadPlan planLoad(const LoadRequest& request, const PlannerLimits& limits) {
    TimeLimits time{{{}, limits.clock}, {{}, limits.clock}};
    const Clock::time_point start = time.search.now();
    time.search.at = after(start, limits.searchSeconds);
    time.hard.at = after(start, limits.timeLimitSeconds);
    if (!severalContainersLikely(request) || !valuesMayGrow(request)) {
        return Planner(request, limits, time, 0).run();
    }
    const int emphasis[] = {0, 4, 30};
    const int runs = int(std::size(emphasis));
    PlannerLimits share = limits;
    share.effort = limits.effort / runs;
    LoadPlan best;
    for (int i = 0; i < runs; ++i) {
        LoadPlan plan = Planner(request, share, time, emphasis[i]).run();
        const bool cut = plan.outcome.timedOut;
        if (i == 0 || betterPlan(request, plan, best)) {
            best = std::move(plan);
        }
        if (cut) {
            best.outcome.timedOut = true; // out of time: the plans made so far must do
            break;
        }
    }
    return best;
}
} // namespace brimloload
