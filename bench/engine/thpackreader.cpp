// Parser for the whitespace-separated thpack format; thpack8 and thpack9 have
// no seed after the problem number, which the line structure tells apart.
#include "thpackreader.h"

#include <fstream>
#include <sstream>

namespace brimloload::bench {

namespace {

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> result;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            result.push_back(line);
        }
    }
    return result;
}

std::vector<double> numbers(const std::string& line) {
    std::istringstream s(line);
    std::vector<double> v;
    double x;
    while (s >> x) {
        v.push_back(x);
    }
    return v;
}

} // namespace

std::vector<Instance> readThpackFile(const std::string& path, const std::string& set,
                                     int64_t containerQuantity) {
    const std::vector<std::string> text = lines(path);
    std::vector<Instance> result;
    if (text.empty()) {
        return result;
    }
    const int problems = int(numbers(text[0]).at(0));
    size_t at = 1;
    for (int p = 0; p < problems && at + 2 < text.size(); ++p) {
        Instance inst;
        inst.set = set;
        inst.number = p + 1;
        ++at; // problem number (and seed)
        const std::vector<double> c = numbers(text[at++]);
        inst.container = {1, "Container", c.at(1), c.at(0), c.at(2), containerQuantity, 0, 0, 0};
        const int types = int(numbers(text[at++]).at(0));
        for (int t = 0; t < types; ++t) {
            const std::vector<double> b = numbers(text[at++]);
            check::BoxRow row;
            row.id = t + 1;
            row.name = "B" + std::to_string(t + 1);
            row.quantity = int64_t(b.at(7));
            row.color = 1000 * (t + 1);
            row.length = b.at(1);
            row.width = b.at(3);
            row.height = b.at(5);
            row.direction = "No";
            row.mayStandOn = {b.at(4) != 0, b.at(2) != 0, b.at(6) != 0};
            inst.boxes.push_back(row);
        }
        result.push_back(inst);
    }
    return result;
}

check::BoxRow exchangeRow(const check::BoxRow& box) {
    check::BoxRow row = box;
    const auto [fw, fl, fh] = box.mayStandOn;
    if (fw && fl && fh) {
        return row; // as free as its Direction already says
    }
    if (!fh && fl) {
        std::swap(row.length, row.height);
    } else if (!fh && fw) {
        std::swap(row.width, row.height);
    }
    row.direction = "Yes";
    row.mayStandOn = {true, true, true}; // Direction "Yes" says it all
    return row;
}

} // namespace brimloload::bench
