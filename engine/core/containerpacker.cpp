// The container search. A state is the list of empty spaces (cuboids whose
// floor is fully supported), the boxes still to load and the blocks placed.
// Placing a block cuts every space it meets; when boxes go in through the
// opening, the block also blocks everything behind it that it hides, so no
// later box can go there.
#include "containerpacker.h"

#include "indextable.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <limits>
#include <tuple>

namespace brimloload {

namespace {

struct Space {
    Length x0, y0, z0, x1, y1, z1;
    int deadForGroup = -1; // no block of this group fits any more
    int fitList = -1;      // the blocks that fit its size, once known (see Search)
    int fitRound = -1;     // the store's round that fitList belongs to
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
    int64_t value = 0;
    Weight weight = 0;
    int64_t boxes = 0;
    Length extent = 0; // how far the blocks reach in the way the space grows
    int group = 0;
    uint64_t left = 0; // bit i % 64: item i still has boxes to load (see SizedTurn)
};

// What the search asks of a block thousands of times per step, packed tight.
struct BlockKey {
    Length sx, sy, sz;
    int64_t volume;
    int64_t value;
    Weight weight;
};

// What a block takes of the boxes left, apart from its sizes: the hottest
// test of the search reads only this.
struct Needs {
    int32_t item0, need0;
    int32_t item1, need1; // item1 -1 when the block has one item
    int32_t group;
};

// The least extent along each axis of the frame.
struct Extents {
    Length across, up, depth;
    int reach = 0; // the table of row lengths for the boxes left (see Search::reachFor)
};

// One way a box may stand, and the box types that may stand so: bit i for
// item i, items beyond the 64th sharing the bit of i % 64.
struct SizedTurn {
    Length across, up, depth;
    uint64_t types;
};

// What a state (or its completion) is worth: its value, and of equal values
// the lesser extent.
struct Worth {
    int64_t value = -1;
    Length extent = 0;
};

bool better(const Worth& a, const Worth& b) {
    return a.value > b.value || (a.value == b.value && a.extent < b.extent);
}

Worth worthOf(const State& s) {
    return {s.value, s.extent};
}

bool contains(const Space& a, const Space& b) {
    return a.x0 <= b.x0 && a.y0 <= b.y0 && a.z0 <= b.z0 && a.x1 >= b.x1 && a.y1 >= b.y1 &&
           a.z1 >= b.z1;
}

constexpr size_t kMaxBlocks = 12000;
// The widest tree tried; far beyond what the effort allows on real loads.
constexpr int kWidest = 4096;
constexpr int kDeepestLookahead = 3;
// Ways to fill a container, searched in turn: spaces bottom up before across
// or across before bottom up, each with blocks against the nearer side wall
// or always from the left wall. Each wins on some loads.
constexpr int kVariants = 4;
// How many blocks beyond those asked for are weighed for what they waste.
constexpr int kExtraCandidates = 8;

class Search {
public:
    Search(const PackSpace& space, const std::vector<PackItem>& items, int64_t effort,
           const SafetyStop& stop)
        : space_(space), items_(items), effort_(effort), stop_(stop) {
        blocks_ = buildBlocks(items, space.across, space.up, space.depth, kMaxBlocks);
        volumeIsValue_ =
            std::all_of(items.begin(), items.end(), [](const PackItem& i) { return i.value == 0; });
        if (!volumeIsValue_) {
            // Most valuable blocks first; the cut-off by room no longer applies.
            std::stable_sort(blocks_.begin(), blocks_.end(),
                             [](const Block& a, const Block& b) { return a.value > b.value; });
        }
        for (const Block& b : blocks_) {
            keys_.push_back({b.sx, b.sy, b.sz, b.volume, b.value, b.weight});
            // Counts are bounded by the boxes a space may take.
            Needs n{b.parts[0].item, int32_t(b.parts[0].count()), -1, 0, b.group};
            if (b.partCount == 2 && b.parts[1].item == b.parts[0].item) {
                n.need0 += int32_t(b.parts[1].count());
            } else if (b.partCount == 2) {
                n.item1 = b.parts[1].item;
                n.need1 = int32_t(b.parts[1].count());
            }
            needs_.push_back(n);
            sizes_.push_back({int32_t(b.sx), int32_t(b.sy), int32_t(b.sz)});
        }
        for (const PackItem& item : items) {
            orientations_.push_back(orientationsOf(item));
            groupCount_ = std::max(groupCount_, item.group + 1);
            totalVolume_ += item.width * item.length * item.height * item.quantity;
            totalValue_ += (item.value > 0 ? item.value : item.width * item.length * item.height) *
                           item.quantity;
        }
        describeTurns();
        reachFor(items_.size() <= 64 ? offered_ : ~uint64_t(0));
        bound_ = volumeIsValue_ ? std::min(totalVolume_, space.across * space.up * space.depth)
                                : totalValue_;
        // No load of the bound's volume reaches less far than its volume
        // spread over the whole cross-section.
        if (space.growth != Growth::None) {
            const int64_t volume = volumeIsValue_ ? bound_ : totalVolume_;
            const int64_t section =
                space.growth == Growth::Depth ? space.across * space.up : space.up * space.depth;
            leastExtent_ = (volume + section - 1) / section;
        }
        // One box type that always stands on the same height: no vertical line
        // meets more than up / height boxes, so the count is at most that many
        // floors of the floor area.
        const auto offered = std::count_if(items.begin(), items.end(),
                                           [](const PackItem& i) { return i.quantity > 0; });
        for (size_t i = 0; i < items.size(); ++i) {
            const PackItem& item = items[i];
            const std::vector<Orientation>& turns = orientations_[i];
            const bool oneHeight =
                !turns.empty() &&
                std::all_of(turns.begin(), turns.end(),
                            [&](const Orientation& o) { return o.up == turns.front().up; });
            if (offered == 1 && item.quantity > 0 && oneHeight && volumeIsValue_) {
                const int64_t up = turns.front().up;
                const int64_t floors = space.up / up;
                const int64_t perFloor =
                    (space.across * space.depth) / (item.width * item.length * item.height / up);
                bound_ =
                    std::min(bound_, floors * perFloor * item.width * item.length * item.height);
            }
        }
    }

    // bits |= bits << shift, from the top word down so that every source word
    // is still the old one.
    static void orShifted(std::vector<uint64_t>& bits, size_t shift) {
        const size_t whole = shift / 64, part = shift % 64;
        for (size_t i = bits.size(); i-- > whole;) {
            uint64_t moved = bits[i - whole] << part;
            if (part != 0 && i > whole) {
                moved |= bits[i - whole - 1] >> (64 - part);
            }
            bits[i] |= moved;
        }
    }

    // For every thickness up to the space's extent along each axis, the
    // longest row of extents (any number of each) of the box types in `types`
    // that fits within it. Extents beyond the table's reach count as fully
    // usable. One set of tables per set of types, built when first met.
    using Reach = std::array<std::vector<Length>, 3>;
    int reachFor(uint64_t types) {
        const int found = reachIndex_.find(types);
        if (found >= 0) {
            return found;
        }
        if (reach_.size() >= kMaxReachTables) {
            return 0;
        }
        constexpr Length kLongestTable = 1 << 16;
        const Length extent[3] = {space_.across, space_.up, space_.depth};
        Reach tables;
        for (int axis = 0; axis < 3; ++axis) {
            if (extent[axis] > kLongestTable) {
                continue;
            }
            // The sums of extents as a bit set: or-ing it shifted by e, 2e,
            // 4e, ... adds any number of rows of that extent.
            const size_t words = size_t(extent[axis]) / 64 + 1;
            std::vector<uint64_t> fits(words, 0);
            fits[0] = 1;
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i < 64 && (types & (uint64_t(1) << i)) == 0) {
                    continue;
                }
                for (const Orientation& o : orientations_[i]) {
                    const Length e = axis == 0 ? o.across : axis == 1 ? o.up : o.depth;
                    for (Length shift = e; shift <= extent[axis]; shift *= 2) {
                        orShifted(fits, size_t(shift));
                    }
                }
            }
            std::vector<Length>& reach = tables[size_t(axis)];
            reach.assign(size_t(extent[axis]) + 1, 0);
            for (size_t t = 1; t < reach.size(); ++t) {
                reach[t] = (fits[t / 64] >> (t % 64)) & 1 ? Length(t) : reach[t - 1];
            }
        }
        reach_.push_back(std::move(tables));
        reachIndex_.insert(types, int(reach_.size() - 1));
        return int(reach_.size() - 1);
    }

    PackResult run() {
        State start;
        start.spaces.push_back({0, 0, 0, space_.across, space_.up, space_.depth, -1,
                                fitListFor(space_.across, space_.up, space_.depth), fitRound_});
        for (const PackItem& item : items_) {
            start.remaining.push_back(item.quantity);
        }
        start.left = offered_;
        moveToGroup(start, 0);

        State greedy = start;
        complete(greedy);
        best_ = greedy;

        // First a beam search, twice as wide on each pass, filling spaces
        // bottom up before across, against the nearer side wall or from the
        // left in turn (see beamPass). The other two ways gain little there
        // and take effort from the wider beams.
        {
            constexpr int kBeamVariants = 2;
            int width[kBeamVariants] = {2, 2};
            // Loaded through a long side, blocks always go to the start side:
            // the variant from the left would repeat the other.
            bool exhausted[kBeamVariants] = {false, space_.growth == Growth::Across};
            for (int round = 0;
                 !finished() &&
                 !std::all_of(std::begin(exhausted), std::end(exhausted), [](bool e) { return e; });
                 ++round) {
                const int variant = round % kBeamVariants;
                if (exhausted[variant]) {
                    continue;
                }
                acrossFirst_ = false;
                fromLeft_ = variant == 1;
                exhausted[variant] = !beamPass(start, width[variant]) || width[variant] > kWidest;
                width[variant] *= 2;
            }
        }
        // Small loads exhaust the beam long before the effort is spent; the
        // rest goes into a widening pilot search: each pass walks from the
        // empty container, trying the `width` best-ranked blocks for the
        // chosen space and keeping the one whose look-ahead with greedy
        // completion loads the most, then with a deeper look-ahead.
        for (lookahead_ = 1; lookahead_ <= kDeepestLookahead && !finished(); ++lookahead_) {
            int width[kVariants] = {1, 1, 1, 1};
            const bool startSideOnly = space_.growth == Growth::Across;
            bool exhausted[kVariants] = {false, false, startSideOnly, startSideOnly};
            auto allExhausted = [&] {
                return std::all_of(std::begin(exhausted), std::end(exhausted),
                                   [](bool e) { return e; });
            };
            for (int round = 0; !finished() && !allExhausted(); ++round) {
                const int variant = round % kVariants;
                if (exhausted[variant]) {
                    continue;
                }
                acrossFirst_ = (variant & 1) != 0;
                fromLeft_ = (variant & 2) != 0;
                width[variant] = width[variant] < 4 ? width[variant] + 1 : width[variant] * 3 / 2;
                // When no step had as many choices as the width, a wider tree
                // finds nothing new.
                exhausted[variant] = !searchPass(start, width[variant]) || width[variant] > kWidest;
            }
        }
        return result();
    }

private:
    // The next space of a state to fill and the blocks to try there; -1 when
    // the state is complete.
    int nextChoice(State& state, int count, std::vector<int>& candidates) {
        while (true) {
            const int si = selectSpace(state);
            if (si < 0) {
                if (!moveToGroup(state, state.group + 1)) {
                    return -1;
                }
                continue;
            }
            candidates = rankedBlocks(state, si, count);
            if (candidates.empty()) {
                state.spaces[si].deadForGroup = state.group;
                continue;
            }
            return si;
        }
    }

    // One pass of a beam search: the `beam` best states of each step, each
    // grown by its `beam` best-ranked blocks, ranked by what a greedy
    // completion of each reaches. Only the kept states are rebuilt, so memory
    // stays at the beam's width. False when a wider beam would try nothing
    // more: the beam never filled up and no state offered as many blocks.
    bool beamPass(const State& start, int beam) {
        struct Grown {
            Worth worth;
            int parent, block, space;
        };
        std::vector<State> level{start}, next;
        std::vector<Grown> grown;
        std::vector<int> candidates;
        bool wider = false; // a wider beam would try more
        while (!level.empty() && !finished()) {
            grown.clear();
            for (int p = 0; p < int(level.size()) && !finished(); ++p) {
                const int si = nextChoice(level[p], beam, candidates);
                wider = wider || (si >= 0 && int(candidates.size()) == beam);
                for (size_t c = 0; si >= 0 && c < candidates.size() && !finished(); ++c) {
                    // One scratch state for every child: assignment keeps its
                    // buffers, so no child allocates.
                    State& child = scratchChild_;
                    child = level[p];
                    place(child, candidates[c], si);
                    complete(child);
                    if (better(worthOf(child), worthOf(best_))) {
                        best_ = child;
                    }
                    grown.push_back({worthOf(child), p, candidates[c], si});
                }
            }
            std::stable_sort(grown.begin(), grown.end(), [](const Grown& a, const Grown& b) {
                return better(a.worth, b.worth);
            });
            next.clear();
            // Children whose completions load exactly as much are nearly
            // always the same load reached in another order: keep one, the
            // one reaching least far, and the beam holds different loads.
            int64_t lastValue = -1;
            for (size_t i = 0; i < grown.size(); ++i) {
                if (grown[i].worth.value == lastValue) {
                    continue;
                }
                if (int(next.size()) == beam) {
                    wider = true; // a wider beam would have kept this one too
                    break;
                }
                lastValue = grown[i].worth.value;
                next.push_back(level[grown[i].parent]);
                place(next.back(), grown[i].block, grown[i].space);
            }
            level.swap(next);
        }
        return wider;
    }

    // One pass of the widening search; false when no step offered as many
    // blocks as the width allows.
    bool searchPass(const State& start, int width) {
        State state = start;
        bool widthUsed = false;
        while (!finished()) {
            const int si = selectSpace(state);
            if (si < 0) {
                if (!moveToGroup(state, state.group + 1)) {
                    break;
                }
                continue;
            }
            const std::vector<int> candidates = rankedBlocks(state, si, width);
            if (candidates.empty()) {
                state.spaces[si].deadForGroup = state.group;
                continue;
            }
            widthUsed = widthUsed || int(candidates.size()) == width;
            int chosen = candidates.front();
            Worth chosenWorth;
            for (int b : candidates) {
                State trial = state;
                place(trial, b, si);
                const Worth worth = evaluate(std::move(trial), lookahead_);
                if (better(worth, chosenWorth)) {
                    chosenWorth = worth;
                    chosen = b;
                }
                if (finished()) {
                    break;
                }
            }
            place(state, chosen, si);
        }
        return widthUsed;
    }

    // The most a state reaches when its next `depth` choices each try the
    // best-ranked few blocks and the rest is completed greedily.
    Worth evaluate(State state, int depth) {
        if (depth > 0) {
            int si;
            while ((si = selectSpace(state)) >= 0 || moveToGroup(state, state.group + 1)) {
                if (si < 0) {
                    continue;
                }
                const std::vector<int> next = rankedBlocks(state, si, lookaheadWidth_);
                if (next.empty()) {
                    state.spaces[si].deadForGroup = state.group;
                    continue;
                }
                Worth bestWorth;
                for (int b : next) {
                    State trial = state;
                    place(trial, b, si);
                    const Worth worth = evaluate(std::move(trial), depth - 1);
                    bestWorth = better(worth, bestWorth) ? worth : bestWorth;
                    if (finished()) {
                        break;
                    }
                }
                return bestWorth;
            }
        }
        complete(state);
        const Worth worth = worthOf(state);
        if (better(worth, worthOf(best_))) {
            best_ = std::move(state);
        }
        return worth;
    }

    bool finished() {
        if ((best_.value >= bound_ && best_.extent <= leastExtent_) ||
            spent_ + scanned_ / kScansPerPlacement >= effort_) {
            return true;
        }
        if ((++clockChecks_ & 7) == 0 && stop_.now() >= stop_.at) {
            stoppedByClock_ = true;
        }
        return stoppedByClock_;
    }

    // Spaces are filled from the back wall forward, then bottom up or from the
    // nearer side wall: walls build up towards the opening. Through a long
    // side, from the start side along the opening, each stretch from the back
    // wall forward or bottom up.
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

    // The order of the spaces in the current variant: bottom up before across
    // or across before bottom up, across from the nearer side wall or from
    // the left.
    std::tuple<Length, Length, Length> key(const Space& s) const {
        if (space_.growth == Growth::Across) {
            return acrossFirst_ ? std::tuple{s.x0, s.z0, s.y0} : std::tuple{s.x0, s.y0, s.z0};
        }
        const Length side = fromLeft_ ? s.x0 : std::min(s.x0, space_.across - s.x1);
        return acrossFirst_ ? std::tuple{s.z0, side, s.y0} : std::tuple{s.z0, s.y0, side};
    }

    // The largest blocks that fit a space by their sizes alone, found once per
    // distinct space size: most of the search's time went into this scan.
    struct FitList {
        std::vector<int> blocks;
        size_t resumeAt = 0; // first block not looked at yet
    };
    static constexpr size_t kFitListLength = 160;
    static constexpr size_t kMaxFitLists = 60000;

    // The fit list of a space size, kept for every size met; when the store
    // is full it starts a new round, reusing the lists' buffers, and spaces
    // holding a list of an earlier round look theirs up again.
    // Sizes are looked up packed in one word (21 bits each); larger sizes are
    // not kept (-1).
    int fitListFor(Length w, Length h, Length d) {
        constexpr Length kLargest = Length(1) << 21;
        if (w >= kLargest || h >= kLargest || d >= kLargest) {
            return -1;
        }
        const uint64_t key = (uint64_t(w) << 42) | (uint64_t(h) << 21) | uint64_t(d);
        if (const int found = fitIndex_.find(key); found >= 0) {
            return found;
        }
        if (fitCount_ == kMaxFitLists) {
            ++fitRound_;
            fitCount_ = 0;
            fitIndex_.clear();
        }
        if (fitCount_ == fitLists_.size()) {
            fitLists_.emplace_back();
        }
        buildFitList(w, h, d, fitLists_[fitCount_]);
        fitIndex_.insert(key, int(fitCount_));
        return int(fitCount_++);
    }

    const FitList& fitsOf(const Space& s) {
        const int known =
            s.fitRound == fitRound_ ? s.fitList : fitListFor(s.x1 - s.x0, s.y1 - s.y0, s.z1 - s.z0);
        if (known >= 0) {
            return fitLists_[size_t(known)];
        }
        buildFitList(s.x1 - s.x0, s.y1 - s.y0, s.z1 - s.z0, scratchFits_);
        return scratchFits_;
    }

    // Fills `list`, keeping its buffer: the scratch list is rebuilt often.
    void buildFitList(Length w, Length h, Length d, FitList& list) const {
        list.blocks.clear();
        list.blocks.reserve(kFitListLength); // one allocation, not one per doubling
        const int64_t room = w * h * d;
        size_t i = 0;
        if (volumeIsValue_) { // sorted by volume: skip the blocks larger than the room
            i = size_t(std::partition_point(keys_.begin(), keys_.end(),
                                            [&](const BlockKey& k) { return k.volume > room; }) -
                       keys_.begin());
        }
        const int32_t w32 = int32_t(w), h32 = int32_t(h), d32 = int32_t(d);
        for (; i < sizes_.size() && list.blocks.size() < kFitListLength; ++i) {
            const std::array<int32_t, 3>& z = sizes_[i];
            if (z[0] <= w32 && z[1] <= h32 && z[2] <= d32) {
                list.blocks.push_back(int(i));
            }
        }
        list.resumeAt = i;
    }

    // Whether the boxes left make up the block; it must also fit the room.
    bool available(const State& state, int block) const {
        const Needs& n = needs_[size_t(block)];
        return n.group == state.group && state.remaining[size_t(n.item0)] >= n.need0 &&
               (n.item1 < 0 || state.remaining[size_t(n.item1)] >= n.need1) &&
               state.boxes + int64_t(n.need0) + n.need1 <= space_.maxBoxes &&
               (space_.maxWeight <= 0 ||
                state.weight + keys_[size_t(block)].weight <= space_.maxWeight);
    }

    // The blocks to try in a space: the largest few that fit now, best first
    // by their volume less what they waste: a strip beside, above or in front
    // of the block too thin for any box left is lost for good.
    std::vector<int> rankedBlocks(const State& state, int si, int count) {
        const Space& s = state.spaces[si];
        const Length w = s.x1 - s.x0, h = s.y1 - s.y0, d = s.z1 - s.z0;
        const int pool = count + kExtraCandidates;
        std::vector<int> found;
        const FitList& list = fitsOf(s);
        for (size_t n = 0; n < list.blocks.size() && int(found.size()) < pool; ++n) {
            if (available(state, list.blocks[n])) {
                found.push_back(list.blocks[n]);
            }
        }
        for (size_t i = list.resumeAt; i < keys_.size() && int(found.size()) < pool; ++i) {
            ++scanned_;
            const BlockKey& k = keys_[i];
            if (k.sx <= w && k.sy <= h && k.sz <= d && available(state, int(i))) {
                found.push_back(int(i));
            }
        }
        if (found.size() > 1) {
            const Extents& thinnest = thinnestLeft(state);
            std::vector<std::pair<int64_t, int>>& scored = scratchScored_;
            scored.clear();
            for (int b : found) {
                scored.push_back({-score(keys_[b], w, h, d, thinnest), b});
            }
            std::stable_sort(scored.begin(), scored.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (size_t i = 0; i < found.size(); ++i) {
                found[i] = scored[i].second;
            }
        }
        if (int(found.size()) > count) {
            found.resize(size_t(count));
        }
        return found;
    }

    // The part of a strip of thickness t along an axis that rows of boxes
    // could fill: nothing below the thinnest box left, else the longest sum of
    // box extents along that axis that fits.
    Length usable(int table, int axis, Length t, Length thinnest) const {
        if (t < thinnest) {
            return 0;
        }
        const std::vector<Length>& reach = reach_[size_t(table)][size_t(axis)];
        return t < Length(reach.size()) ? reach[size_t(t)] : t;
    }

    int64_t score(const BlockKey& k, Length w, Length h, Length d, const Extents& thinnest) const {
        const Length rx = w - k.sx, ry = h - k.sy, rz = d - k.sz;
        const int t = thinnest.reach;
        const int64_t waste = (rx - usable(t, 0, rx, thinnest.across)) * k.sy * k.sz +
                              (ry - usable(t, 1, ry, thinnest.up)) * k.sx * k.sz +
                              (rz - usable(t, 2, rz, thinnest.depth)) * k.sx * k.sy;
        return k.value - waste * (k.value / k.volume);
    }

    // rankedBlocks(state, si, 1) without allocating: the greedy completion's step.
    int bestBlock(const State& state, int si) {
        const Space& s = state.spaces[si];
        const Length w = s.x1 - s.x0, h = s.y1 - s.y0, d = s.z1 - s.z0;
        const FitList& list = fitsOf(s);
        int found[1 + kExtraCandidates];
        int n = 0;
        for (size_t i = 0; i < list.blocks.size() && n < 1 + kExtraCandidates; ++i) {
            if (available(state, list.blocks[i])) {
                found[n++] = list.blocks[i];
            }
        }
        for (size_t i = list.resumeAt; i < keys_.size() && n < 1 + kExtraCandidates; ++i) {
            ++scanned_;
            const BlockKey& k = keys_[i];
            if (k.sx <= w && k.sy <= h && k.sz <= d && available(state, int(i))) {
                found[n++] = int(i);
            }
        }
        if (n <= 1) {
            return n == 1 ? found[0] : -1;
        }
        const Extents& thinnest = thinnestLeft(state);
        int best = found[0];
        int64_t bestScore = score(keys_[best], w, h, d, thinnest);
        for (int i = 1; i < n; ++i) {
            const int64_t sc = score(keys_[found[i]], w, h, d, thinnest);
            if (sc > bestScore) {
                best = found[i];
                bestScore = sc;
            }
        }
        return best;
    }

    // The box types still to load in this group or a later one.
    uint64_t typesLeft(const State& state) const {
        return state.left & fromGroup_[size_t(state.group)];
    }

    // The least extents of the boxes still to load. Asked at every greedy
    // step, mostly for the same types as the step before: each set is worked
    // out once (up to 64 types), and the store starts a new round when full.
    const Extents& thinnestLeft(const State& state) {
        if (items_.size() > 64) {
            describeTypes(state, manyTypes_);
            return manyTypes_;
        }
        const uint64_t types = typesLeft(state);
        if (types == lastTypes_ && lastTypeSet_ >= 0) {
            return typeSets_[size_t(lastTypeSet_)];
        }
        lastTypes_ = types;
        lastTypeSet_ = typeIndex_.find(types);
        if (lastTypeSet_ >= 0) {
            return typeSets_[size_t(lastTypeSet_)];
        }
        if (typeSets_.size() == kMaxTypeSets) {
            typeSets_.clear();
            typeIndex_.clear();
        }
        lastTypeSet_ = int(typeSets_.size());
        typeIndex_.insert(types, lastTypeSet_);
        Extents& set = typeSets_.emplace_back();
        describeTypes(state, set);
        set.reach = reachFor(types);
        return set;
    }

    // The types (as in SizedTurn) with a way to stand that fits a space of
    // this size, kept per size met; the store starts a new round when full.
    uint64_t typesFitting(Length w, Length h, Length d) {
        constexpr Length kLargest = Length(1) << 21;
        const bool kept = w < kLargest && h < kLargest && d < kLargest;
        const uint64_t key = (uint64_t(w) << 42) | (uint64_t(h) << 21) | uint64_t(d);
        if (kept) {
            if (const int found = sizeIndex_.find(key); found >= 0) {
                return sizeTypes_[size_t(found)];
            }
        }
        uint64_t types = 0;
        for (const SizedTurn& t : turns_) {
            if (t.across <= w && t.up <= h && t.depth <= d) {
                types |= t.types;
            }
        }
        if (kept) {
            if (sizeTypes_.size() == kMaxSizes) {
                sizeTypes_.clear();
                sizeIndex_.clear();
            }
            sizeIndex_.insert(key, int(sizeTypes_.size()));
            sizeTypes_.push_back(types);
        }
        return types;
    }

    // Each item's least extents, the type masks of the groups and the table
    // of distinct ways to stand.
    void describeTurns() {
        fromGroup_.assign(size_t(groupCount_) + 1, 0);
        for (size_t i = 0; i < items_.size(); ++i) {
            const uint64_t bit = uint64_t(1) << (i % 64);
            offered_ |= items_[i].quantity > 0 ? bit : 0;
            for (int g = 0; g <= items_[i].group; ++g) {
                fromGroup_[size_t(g)] |= bit;
            }
            const Length none = std::numeric_limits<Length>::max();
            Extents least{none, none, none};
            for (const Orientation& o : orientations_[i]) {
                least = {std::min(least.across, o.across), std::min(least.up, o.up),
                         std::min(least.depth, o.depth)};
                auto same = [&](const SizedTurn& t) {
                    return t.across == o.across && t.up == o.up && t.depth == o.depth;
                };
                const auto found = std::find_if(turns_.begin(), turns_.end(), same);
                if (found != turns_.end()) {
                    found->types |= bit;
                } else {
                    turns_.push_back({o.across, o.up, o.depth, bit});
                }
            }
            thinnestOf_.push_back(least);
        }
    }

    // The least extent along each axis of any box still to load in this group
    // or a later one, in the ways it may stand: a strip thinner than that,
    // beside, above or in front of a block, stays empty.
    void describeTypes(const State& state, Extents& thinnest) const {
        const Length none = std::numeric_limits<Length>::max();
        thinnest = {none, none, none, 0};
        for (size_t i = 0; i < items_.size(); ++i) {
            if (state.remaining[i] > 0 && items_[i].group >= state.group) {
                thinnest.across = std::min(thinnest.across, thinnestOf_[i].across);
                thinnest.up = std::min(thinnest.up, thinnestOf_[i].up);
                thinnest.depth = std::min(thinnest.depth, thinnestOf_[i].depth);
            }
        }
    }

    // Whether some box of the types left fits the space.
    bool anyFits(uint64_t left, const Space& s) {
        return (typesFitting(s.x1 - s.x0, s.y1 - s.y0, s.z1 - s.z0) & left) != 0;
    }

    void place(State& state, int bi, int si) {
        ++spent_;
        const Block& b = blocks_[bi];
        const Space target = state.spaces[si];
        // Against the nearer side wall (or the left one; through a long side
        // the start side), at the back of the space, on its floor.
        const bool low =
            fromLeft_ || space_.growth == Growth::Across || target.x0 <= space_.across - target.x1;
        const Length x = low ? target.x0 : target.x1 - b.sx;
        const Length y = target.y0, z = target.z0;
        state.placed.push_back({bi, x, y, z});
        if (space_.growth != Growth::None) {
            state.extent =
                std::max(state.extent, space_.growth == Growth::Depth ? z + b.sz : x + b.sx);
        }
        state.volume += b.volume;
        state.value += b.value;
        state.weight += b.weight;
        for (int p = 0; p < b.partCount; ++p) {
            const int item = b.parts[p].item;
            state.remaining[item] -= b.parts[p].count();
            state.boxes += b.parts[p].count();
            if (state.remaining[item] == 0) {
                markUsedUp(state, item);
            }
        }
        const uint64_t left = typesLeft(state);

        const Space real{x, y, z, x + b.sx, y + b.sy, z + b.sz};
        Space cut = real;
        if (space_.loadThroughOpening) {
            cut.z0 = 0; // what the block hides from the opening is out of reach
        }
        // Scratch buffers keep their capacity from one placement to the next.
        std::vector<Space>& kept = scratchKept_;
        std::vector<Space>& pieces = scratchPieces_;
        std::vector<Space>& tops = scratchTops_;
        kept.clear();
        pieces.clear();
        tops.clear();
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
                    tops.push_back(above);
                }
            }
        }
        for (const Space& p : pieces) {
            addSpace(left, kept, p);
        }
        // The block's top first joins its neighbours: a top too small for any
        // box alone may still carry one together with them.
        joinFloors(left, kept, tops);
        for (const Space& p : tops) {
            addSpace(left, kept, p);
        }
        state.spaces.swap(kept);
    }

    // A block's top at the height of a neighbouring floor makes one wider
    // floor: the union of two empty spaces standing on the same level holds
    // the cuboid spanning both along one axis over their common stretch of the
    // other, empty and fully supported. Without it a block could never rest
    // on two blocks of equal height.
    void joinFloors(uint64_t left, std::vector<Space>& spaces, const std::vector<Space>& tops) {
        std::vector<Space>& joined = scratchJoined_;
        joined.clear();
        for (const Space& p : tops) {
            const Length level = p.y0;
            for (size_t j = 0; j < spaces.size(); ++j) {
                const Space& q = spaces[j];
                if (q.y0 != level) {
                    continue;
                }
                const Length y1 = std::min(p.y1, q.y1);
                const bool xMeet = p.x0 <= q.x1 && q.x0 <= p.x1;
                const bool zMeet = p.z0 <= q.z1 && q.z0 <= p.z1;
                const Length zLo = std::max(p.z0, q.z0), zHi = std::min(p.z1, q.z1);
                const Length xLo = std::max(p.x0, q.x0), xHi = std::min(p.x1, q.x1);
                if (xMeet && zLo < zHi) {
                    joined.push_back(
                        {std::min(p.x0, q.x0), level, zLo, std::max(p.x1, q.x1), y1, zHi, -1});
                }
                if (zMeet && xLo < xHi) {
                    joined.push_back(
                        {xLo, level, std::min(p.z0, q.z0), xHi, y1, std::max(p.z1, q.z1), -1});
                }
            }
        }
        for (const Space& j : joined) {
            addSpace(left, spaces, j);
        }
    }

    // Adds a space unless it is useless or inside another; drops the spaces it
    // swallows.
    void addSpace(uint64_t left, std::vector<Space>& spaces, Space p) {
        if (!anyFits(left, p)) {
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
        p.fitList = fitListFor(p.x1 - p.x0, p.y1 - p.y0, p.z1 - p.z0);
        p.fitRound = fitRound_;
        spaces.push_back(p);
    }

    // Clears an item's bit once no item sharing it has boxes left.
    void markUsedUp(State& state, int item) const {
        for (size_t j = size_t(item % 64); j < items_.size(); j += 64) {
            if (state.remaining[j] > 0) {
                return;
            }
        }
        state.left &= ~(uint64_t(1) << (item % 64));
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
            const int first = bestBlock(state, si);
            if (first < 0) {
                state.spaces[si].deadForGroup = state.group;
                continue;
            }
            place(state, first, si);
        }
    }

    PackResult result() const {
        PackResult r;
        r.volume = best_.volume;
        r.weight = best_.weight;
        r.stoppedByClock = stoppedByClock_;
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
    std::vector<Reach> reach_;
    IndexTable reachIndex_{13}; // twice kMaxReachTables
    static constexpr size_t kMaxReachTables = 4096;
    std::vector<Block> blocks_;
    std::vector<BlockKey> keys_;
    std::vector<Needs> needs_;
    std::vector<Space> scratchKept_, scratchPieces_, scratchJoined_, scratchTops_;
    IndexTable fitIndex_{17}; // twice kMaxFitLists and more
    std::vector<FitList> fitLists_;
    size_t fitCount_ = 0; // lists of this round
    int fitRound_ = 0;
    FitList scratchFits_;
    std::vector<std::pair<int64_t, int>> scratchScored_;
    std::vector<std::array<int32_t, 3>> sizes_;
    int groupCount_ = 0;
    int64_t totalVolume_ = 0;
    int64_t totalValue_ = 0;
    bool volumeIsValue_ = true;
    int64_t bound_ = 0;
    Length leastExtent_ = 0;
    int64_t effort_;
    int64_t spent_ = 0;
    // Blocks looked at past a space's fit list. Where weight limits or boxes
    // used up leave most blocks unavailable, these scans and not the
    // placements take the time, so they count towards the effort too.
    int64_t scanned_ = 0;
    static constexpr int64_t kScansPerPlacement = 64;
    const SafetyStop& stop_;
    unsigned clockChecks_ = 0;
    bool stoppedByClock_ = false;
    bool acrossFirst_ = false;
    bool fromLeft_ = false;
    // Each candidate is judged by the best of three further choices (and of
    // three after each of those, once the first level is exhausted), each
    // completed greedily.
    int lookahead_ = 1;
    static constexpr int lookaheadWidth_ = 3;
    State best_;
    State scratchChild_;
    uint64_t offered_ = 0;
    std::vector<uint64_t> fromGroup_; // per group: the types of it and later groups
    static constexpr size_t kMaxTypeSets = 1 << 15;
    std::deque<Extents> typeSets_; // handed out by reference: never moves
    IndexTable typeIndex_{16};     // twice kMaxTypeSets
    static constexpr size_t kMaxSizes = 1 << 16;
    std::vector<uint64_t> sizeTypes_;
    IndexTable sizeIndex_{17}; // twice kMaxSizes
    Extents manyTypes_;
    std::vector<Extents> thinnestOf_;
    std::vector<SizedTurn> turns_;
    uint64_t lastTypes_ = 0;
    int lastTypeSet_ = -1;
};

} // namespace

PackResult packContainer(const PackSpace& space, const std::vector<PackItem>& items, int64_t effort,
                         const SafetyStop& stop) {
    if (items.empty() || space.across <= 0 || space.up <= 0 || space.depth <= 0) {
        return {};
    }
    // No item can contribute more boxes than fit by volume or than the space
    // may take: keeps every count and volume sum of absurd quantities in range.
    std::vector<PackItem> bounded = items;
    const int64_t room = space.across * space.up * space.depth;
    for (PackItem& item : bounded) {
        const int64_t fit = room / std::max<int64_t>(1, item.width * item.length * item.height);
        item.quantity = std::clamp<int64_t>(item.quantity, 0, std::min(fit, space.maxBoxes));
    }
    Search search(space, bounded, effort, stop);
    return search.run();
}

} // namespace brimloload
