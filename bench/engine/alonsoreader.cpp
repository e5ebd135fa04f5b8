// Parser for the section-headed format: "#products n", "#layers n",
// "#pallets n", "#trucks n", each followed by n lines of numbers.
#include "alonsoreader.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace brimloload::bench {

namespace {

using Section = std::vector<std::vector<double>>;

std::map<std::string, Section> sections(const std::string& path) {
    std::ifstream in(path);
    std::map<std::string, Section> result;
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        if (line[0] == '#') {
            std::istringstream s(line.substr(1));
            s >> current;
            continue;
        }
        std::istringstream s(line);
        std::vector<double> v;
        double x;
        while (s >> x) {
            v.push_back(x);
        }
        if (!v.empty() && !current.empty()) {
            result[current].push_back(v);
        }
    }
    return result;
}

} // namespace

std::vector<Instance> readAlonsoFile(const std::string& path, const std::string& set, int number) {
    std::map<std::string, Section> s = sections(path);
    const Section& products = s["products"];
    const Section& layers = s["layers"];
    const Section& trucks = s["trucks"];
    if (products.empty() || layers.empty() || trucks.empty() || trucks[0].size() < 5) {
        return {};
    }
    std::map<int, const std::vector<double>*> layerById;
    for (const std::vector<double>& l : layers) {
        if (l.size() >= 7) {
            layerById[int(l[0])] = &l;
        }
    }
    Instance inst;
    inst.set = set;
    inst.number = number;
    const std::vector<double>& t = trucks[0];
    inst.container = {1, "Truck", t[1], t[2], t[3], 1000, t[4], 0, 0};
    // Products that share a layer type and a day make one box type.
    std::map<std::pair<int, int>, int64_t> demand;
    for (const std::vector<double>& p : products) {
        if (p.size() >= 14) {
            demand[{int(p[13]), int(p[1])}] += int64_t(p[2]);
        }
    }
    int64_t id = 0;
    for (const auto& [key, units] : demand) {
        const auto found = layerById.find(key.first);
        if (found == layerById.end() || (*found->second)[6] <= 0) {
            continue;
        }
        const std::vector<double>& l = *found->second;
        check::BoxRow row;
        row.id = ++id;
        row.name = "L" + std::to_string(key.first) + "D" + std::to_string(key.second);
        row.width = std::round(l[1]);
        row.length = std::round(l[2]);
        row.height = std::round(l[3]);
        row.weight = l[4];
        row.direction = "Yes";
        row.quantity = (units + int64_t(l[6]) - 1) / int64_t(l[6]);
        row.color = id;
        row.dest = 2 - key.second;
        inst.boxes.push_back(row);
    }
    return {inst};
}

} // namespace brimloload::bench
