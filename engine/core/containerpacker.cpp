// The container search. A state is the list of empty spaces (cuboids whose
// floor is fully supported), the boxes still to load and the blocks placed.
// Placing a block cuts every space it meets; when boxes go in through the
// opening, the block also blocks everything behind it that it hides, so no
// later box can go there.
#include "containerpacker.h"

#include <algorithm>
#include <tuple>

namespace brimloload {

namespace {

struct Space {
    Length x0, y0, z0, x1, y1, z1;
    int deadForGroup = -1; // no block of this group fits any more
};

struct PlacedBlock {
    int block;
    Length x, y, z;
};

struct State {
    std::vector<Space> spaces;
    std::vector<int64_t> remaining;
    std::vector<PlacedBlock> placed;
    int64_t volume = 0;
    Weight weight = 0;
    int group = 0;
};

// What the search asks of a block thousands of times per step, packed tight.
struct BlockKey {
    Length sx, sy, sz;
    int64_t volume;
    Weight weight;
    int group;
    int item0, item1; // item1 -1 when the block has one item
    int64_t need0, need1;
};

bool contains(const Space& a, const Space& b) {
    return a.x0 <= b.x0 && a.y0 <= b.y0 && a.z0 <= b.z0 && a.x1 >= b.x1 && a.y1 >= b.y1 &&
           a.z1 >= b.z1;
}

class Search {
public:
    Search(const PackSpace& space, const std::vector<PackItem>& items, int64_t effort,
           Clock::time_point deadline)
        : space_(space), items_(items), effort_(effort), deadline_(deadline) {
        blocks_ = buildBlocks(items, space.across, space.up, space.depth, 12000);
        for (const Block& b : blocks_) {
            BlockKey k{b.sx,
                       b.sy,
                       b.sz,
                       b.volume,
                       b.weight,
                       b.group,
                       b.parts[0].item,
                       -1,
                       b.parts[0].count(),
                       0};
            if (b.partCount == 2) {
                if (b.parts[1].item == b.parts[0].item) {
                    k.need0 += b.parts[1].count();
                } else {
                    k.item1 = b.parts[1].item;
                    k.need1 = b.parts[1].count();
                }
            }
            keys_.push_back(k);
        }
        for (const PackItem& item : items) {
            orientations_.push_back(orientationsOf(item));
            groupCount_ = std::max(groupCount_, item.group + 1);
            totalVolume_ += item.width * item.length * item.height * item.quantity;
        }
        bound_ = std::min(totalVolume_, space.across * space.up * space.depth);
        // One upright box type: no vertical line meets more than up / height
        // boxes, so the count is at most that many floors of the floor area.
        const auto offered = std::count_if(items.begin(), items.end(),
                                           [](const PackItem& i) { return i.quantity > 0; });
        for (const PackItem& item : items) {
            if (offered == 1 && item.quantity > 0 && item.upright) {
                const int64_t floors = space.up / item.height;
                const int64_t perFloor = (space.across * space.depth) / (item.width * item.length);
                bound_ =
                    std::min(bound_, floors * perFloor * item.width * item.length * item.height);
            }
        }
    }

    PackResult run() {
        State start;
        start.spaces.push_back({0, 0, 0, space_.across, space_.up, space_.depth});
        for (const PackItem& item : items_) {
            start.remaining.push_back(item.quantity);
        }
        moveToGroup(start, 0);

        State greedy = start;
        complete(greedy);
        best_ = greedy;

        // Widen the tree step by step, for each space order in turn; each pass
        // walks from the empty container, trying the `width` largest blocks that
        // fit the chosen space and keeping the one whose greedy completion loads
        // the most.
        int width[2] = {1, 1};
        bool exhausted[2] = {false, false};
        for (int round = 0; !finished() && !(exhausted[0] && exhausted[1]); ++round) {
            const int order = round % 2;
            if (exhausted[order]) {
                continue;
            }
            acrossFirst_ = order == 1;
            width[order] = width[order] < 4 ? width[order] + 1 : width[order] * 3 / 2;
            // When every step had a single choice a wider tree finds nothing new.
            exhausted[order] = !searchPass(start, width[order]);
        }
        return result();
    }

private:
    // One pass of the widening search; false when no step offered a choice.
    bool searchPass(const State& start, int width) {
        State state = start;
        bool anyChoice = false;
        while (!finished()) {
            const int si = selectSpace(state);
            if (si < 0) {
                if (!moveToGroup(state, state.group + 1)) {
                    break;
                }
                continue;
            }
            const std::vector<int> candidates = fittingBlocks(state, si, width);
            if (candidates.empty()) {
                state.spaces[si].deadForGroup = state.group;
                continue;
            }
            anyChoice = anyChoice || candidates.size() > 1;
            int chosen = candidates.front();
            int64_t chosenVolume = -1;
            for (int b : candidates) {
                State trial = state;
                place(trial, b, si);
                complete(trial);
                if (trial.volume > chosenVolume) {
                    chosenVolume = trial.volume;
                    chosen = b;
                }
                if (trial.volume > best_.volume) {
                    best_ = std::move(trial);
                }
                if (finished()) {
                    break;
                }
            }
            place(state, chosen, si);
        }
        return anyChoice;
    }

    bool finished() {
        if (best_.volume >= bound_ || spent_ >= effort_) {
            return true;
        }
        if ((++clockChecks_ & 63) == 0 && Clock::now() >= deadline_) {
            deadlineReached_ = true;
        }
        return deadlineReached_;
    }

    // Spaces are filled from the back wall forward, then bottom up or from the
    // nearer side wall: walls build up towards the opening.
    int selectSpace(const State& state) const {
        int best = -1;
        for (int i = 0; i < int(state.spaces.size()); ++i) {
            const Space& s = state.spaces[i];
            if (s.deadForGroup == state.group) {
                continue;
            }
            if (best < 0 || key(s) < key(state.spaces[best])) {
                best = i;
            }
        }
        return best;
    }

    // Two orders are searched in turn: bottom up before across, and across
    // before bottom up; each wins on some loads.
    std::tuple<Length, Length, Length> key(const Space& s) const {
        const Length side = std::min(s.x0, space_.across - s.x1);
        return acrossFirst_ ? std::tuple{s.z0, side, s.y0} : std::tuple{s.z0, s.y0, side};
    }

    std::vector<int> fittingBlocks(const State& state, int si, int width) const {
        std::vector<int> result;
        const Space& s = state.spaces[si];
        const Length w = s.x1 - s.x0, h = s.y1 - s.y0, d = s.z1 - s.z0;
        const int64_t room = w * h * d;
        const Weight weightLeft = space_.maxWeight > 0 ? space_.maxWeight - state.weight : 0;
        // Blocks are sorted by volume: skip those larger than the space at once.
        const auto first = std::partition_point(keys_.begin(), keys_.end(),
                                                [&](const BlockKey& k) { return k.volume > room; });
        for (auto it = first; it != keys_.end() && int(result.size()) < width; ++it) {
            const BlockKey& k = *it;
            if (k.sx > w || k.sy > h || k.sz > d || k.group != state.group ||
                state.remaining[k.item0] < k.need0 ||
                (k.item1 >= 0 && state.remaining[k.item1] < k.need1) ||
                (space_.maxWeight > 0 && k.weight > weightLeft)) {
                continue;
            }
            result.push_back(int(it - keys_.begin()));
        }
        return result;
    }

    bool anyItemFits(const State& state, const Space& s) const {
        for (int i = 0; i < int(items_.size()); ++i) {
            if (state.remaining[i] <= 0 || items_[i].group < state.group) {
                continue;
            }
            for (const Orientation& o : orientations_[i]) {
                if (o.across <= s.x1 - s.x0 && o.up <= s.y1 - s.y0 && o.depth <= s.z1 - s.z0) {
                    return true;
                }
            }
        }
        return false;
    }

    void place(State& state, int bi, int si) {
        ++spent_;
        const Block& b = blocks_[bi];
        const Space target = state.spaces[si];
        // Against the nearer side wall, at the back of the space, on its floor.
        const Length x = (target.x0 <= space_.across - target.x1) ? target.x0 : target.x1 - b.sx;
        const Length y = target.y0, z = target.z0;
        state.placed.push_back({bi, x, y, z});
        state.volume += b.volume;
        state.weight += b.weight;
        for (int p = 0; p < b.partCount; ++p) {
            state.remaining[b.parts[p].item] -= b.parts[p].count();
        }

        const Space real{x, y, z, x + b.sx, y + b.sy, z + b.sz};
        Space cut = real;
        if (space_.loadThroughOpening) {
            cut.z0 = 0; // what the block hides from the opening is out of reach
        }
        std::vector<Space> kept, pieces;
        kept.reserve(state.spaces.size() + 8);
        for (const Space& s : state.spaces) {
            const bool overlaps = s.x0 < cut.x1 && cut.x0 < s.x1 && s.y0 < cut.y1 &&
                                  cut.y0 < s.y1 && s.z0 < cut.z1 && cut.z0 < s.z1;
            if (!overlaps) {
                kept.push_back(s);
                continue;
            }
            if (s.x0 < cut.x0) {
                pieces.push_back({s.x0, s.y0, s.z0, cut.x0, s.y1, s.z1, s.deadForGroup});
            }
            if (cut.x1 < s.x1) {
                pieces.push_back({cut.x1, s.y0, s.z0, s.x1, s.y1, s.z1, s.deadForGroup});
            }
            if (s.y0 < cut.y0) {
                pieces.push_back({s.x0, s.y0, s.z0, s.x1, cut.y0, s.z1, s.deadForGroup});
            }
            if (s.z0 < cut.z0) {
                pieces.push_back({s.x0, s.y0, s.z0, s.x1, s.y1, cut.z0, s.deadForGroup});
            }
            if (cut.z1 < s.z1) {
                pieces.push_back({s.x0, s.y0, cut.z1, s.x1, s.y1, s.z1, s.deadForGroup});
            }
            // Above the block only where the block itself carries the floor.
            if (real.y1 < s.y1) {
                Space above{std::max(s.x0, real.x0),
                            real.y1,
                            std::max(s.z0, real.z0),
                            std::min(s.x1, real.x1),
                            s.y1,
                            std::min(s.z1, real.z1),
                            -1};
                if (above.x0 < above.x1 && above.z0 < above.z1) {
                    pieces.push_back(above);
                }
            }
        }
        for (const Space& p : pieces) {
            addSpace(state, kept, p);
        }
        state.spaces = std::move(kept);
    }

    // Adds a space unless it is useless or inside another; drops the spaces it
    // swallows.
    void addSpace(const State& state, std::vector<Space>& spaces, const Space& p) const {
        if (!anyItemFits(state, p)) {
            return;
        }
        for (const Space& k : spaces) {
            if (contains(k, p)) {
                return;
            }
        }
        spaces.erase(std::remove_if(spaces.begin(), spaces.end(),
                                    [&](const Space& k) { return contains(p, k); }),
                     spaces.end());
        spaces.push_back(p);
    }

    // Moves to the first group from `from` on that still has boxes; false when
    // none is left.
    bool moveToGroup(State& state, int from) const {
        for (int g = from; g < groupCount_; ++g) {
            for (int i = 0; i < int(items_.size()); ++i) {
                if (items_[i].group == g && state.remaining[i] > 0) {
                    state.group = g;
                    return true;
                }
            }
        }
        state.group = groupCount_;
        return false;
    }

    void complete(State& state) {
        while (true) {
            const int si = selectSpace(state);
            if (si < 0) {
                if (!moveToGroup(state, state.group + 1)) {
                    return;
                }
                continue;
            }
            const std::vector<int> first = fittingBlocks(state, si, 1);
            if (first.empty()) {
                state.spaces[si].deadForGroup = state.group;
                continue;
            }
            place(state, first.front(), si);
        }
    }

    PackResult result() const {
        PackResult r;
        r.volume = best_.volume;
        r.weight = best_.weight;
        r.deadlineReached = deadlineReached_;
        for (const PlacedBlock& pb : best_.placed) {
            const Block& b = blocks_[pb.block];
            std::vector<PackedBox> boxes;
            for (int p = 0; p < b.partCount; ++p) {
                const BlockPart& part = b.parts[p];
                for (int k = 0; k < part.nz; ++k) {
                    for (int j = 0; j < part.ny; ++j) {
                        for (int i = 0; i < part.nx; ++i) {
                            boxes.push_back({part.item, pb.x + part.ox + i * part.box.across,
                                             pb.y + part.oy + j * part.box.up,
                                             pb.z + part.oz + k * part.box.depth, part.box.across,
                                             part.box.up, part.box.depth});
                        }
                    }
                }
            }
            // Inside a block: back to front, bottom up, so each box has its
            // support and nothing in front of it yet.
            std::stable_sort(boxes.begin(), boxes.end(),
                             [](const PackedBox& a, const PackedBox& c) {
                                 return std::tie(a.z, a.y, a.x) < std::tie(c.z, c.y, c.x);
                             });
            r.boxes.insert(r.boxes.end(), boxes.begin(), boxes.end());
        }
        return r;
    }

    const PackSpace& space_;
    const std::vector<PackItem>& items_;
    std::vector<std::vector<Orientation>> orientations_;
    std::vector<Block> blocks_;
    std::vector<BlockKey> keys_;
    int groupCount_ = 0;
    int64_t totalVolume_ = 0;
    int64_t bound_ = 0;
    int64_t effort_;
    int64_t spent_ = 0;
    Clock::time_point deadline_;
    unsigned clockChecks_ = 0;
    bool deadlineReached_ = false;
    bool acrossFirst_ = false;
    State best_;
};

} // namespace

PackResult packContainer(const PackSpace& space, const std::vector<PackItem>& items, int64_t effort,
                         Clock::time_point deadline) {
    if (items.empty() || space.across <= 0 || space.up <= 0 || space.depth <= 0) {
        return {};
    }
    Search search(space, items, effort, deadline);
    return search.run();
}

} // namespace brimloload
