// Rows of the three exchange tables as tests and benchmarks see them, kept
// apart from the engine's own types so that checking a plan shares no code
// with making it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace brimloload::check {

struct ContainerRow {
    int64_t id = 0;
    std::string name;
    double width = 0, length = 0, height = 0;
    int64_t quantity = 0;
    double maxWeight = 0;
    int loadPriority = 0;
    double price = 0;
};

struct BoxRow {
    int64_t id = 0;
    std::string name;
    double width = 0, length = 0, height = 0;
    std::string direction = "Yes";
    int64_t quantity = 0;
    double weight = 0;
    int64_t color = 0;
    int dest = 0;
    // Which of its sides (width, length, height) may stand vertical; tighter
    // than Direction where the offer comes from data that says so.
    std::array<bool, 3> mayStandOn = {true, true, true};
};

struct LoadRow {
    int64_t id = 0;
    int64_t boxId = 0;
    std::string boxName;
    double posX = 0, posY = 0, posZ = 0;
    double width = 0, length = 0, height = 0;
    int64_t boxColor = 0;
    int64_t containerId = 0;
    std::string containerName;
    int64_t containerNum = 0;
    int64_t containerCount = 0;
};

struct ExchangeContent {
    std::vector<ContainerRow> containers;
    std::vector<BoxRow> boxes;
    std::vector<LoadRow> loads; // ascending ID
};

} // namespace brimloload::check
