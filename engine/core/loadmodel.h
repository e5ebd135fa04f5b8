// Plain input and output of the packing algorithm: container types, box
// types and the placements of one plan. No database, no I/O.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brimloload {

// The ways a box may stand, one bit each: which of its own sides is vertical
// and which of the other two runs across the loading opening.
using Turns = uint8_t;
constexpr Turns kHeightUpWidthAcross = 1;
constexpr Turns kHeightUpLengthAcross = 2;
constexpr Turns kLengthUpWidthAcross = 4;
constexpr Turns kLengthUpHeightAcross = 8;
constexpr Turns kWidthUpLengthAcross = 16;
constexpr Turns kWidthUpHeightAcross = 32;
constexpr Turns kUpright = kHeightUpWidthAcross | kHeightUpLengthAcross;
constexpr Turns kAnyWay = 63;

// The turns that keep one of the chosen sides vertical, either way round.
constexpr Turns turnsStandingOn(bool width, bool length, bool height) {
    return Turns((height ? kUpright : 0) |
                 (length ? kLengthUpWidthAcross | kLengthUpHeightAcross : 0) |
                 (width ? kWidthUpLengthAcross | kWidthUpHeightAcross : 0));
}

using Length = int64_t; // millimetres (or whatever unit the caller uses consistently)
using Weight = double;  // kilograms

struct BoxType {
    int64_t id = 0;
    std::string name;
    Length width = 0;
    Length length = 0;
    Length height = 0;
    Turns turns = kUpright; // the ways it may stand; kUpright keeps its height vertical
    int64_t quantity = 0;
    Weight weight = 0;
    int64_t color = 0;
    int dest = 0; // delivery rank: a higher rank is delivered earlier
};

// Loading side of a container, as the container row names it.
enum class LoadSide {
    EndFromLeft = 0,   // through the end at Z = Length, walls start at X = 0
    EndFromRight = 1,  // through the end at Z = Length, walls start at X = Width
    SideFromFront = 2, // through the long side at X = Width, walls start at Z = 0
    SideFromBack = 3,  // through the long side at X = Width, walls start at Z = Length
    Top = 4,           // a pallet loaded from above
};

struct ContainerType {
    int64_t id = 0;
    std::string name;
    Length width = 0;
    Length length = 0;
    Length height = 0;
    int64_t quantity = 0;
    Weight maxWeight = 0; // 0: no limit
    LoadSide side = LoadSide::EndFromLeft;
    double price = 0;
};

// One placed box in its container: X across the width, Y up, Z along the length.
struct Placement {
    int boxType = 0;         // index into the request's box types
    int containerType = 0;   // index into the request's container types
    int containerNumber = 0; // 1-based number among the used containers of that type
    int containerOrder = 0;  // 1-based position of the container in the order of use
    Length x = 0, y = 0, z = 0;
    Length width = 0, height = 0, length = 0; // extents along X, Y and Z
};

struct LoadRequest {
    std::vector<ContainerType> containers;
    std::vector<BoxType> boxes;
    bool considerPrice = false;
};

// Why boxes stayed out of a plan; the adapter turns it into a result code.
struct LoadOutcome {
    bool everythingLoaded = false;
    bool allContainersUsed = false;
    bool someBoxTooLarge = false; // a box type fits no container type at all
    bool nothingLoadable = false; // no box type fits any container type
    bool someBoxTooHeavy = false; // a box type is heavier than every container allows
    bool weightLimited = false;   // boxes stayed out because of the weight limits
    bool timedOut = false;        // the hard time limit ended the search
};

struct LoadPlan {
    std::vector<Placement> placements; // in loading order
    LoadOutcome outcome;
};

} // namespace brimloload
