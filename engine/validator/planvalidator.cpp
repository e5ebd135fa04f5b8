// The rule checks. Written apart from the engine on purpose: it reads only the
// rows, in the container's own axes (X across the width, Y up, Z along the
// length), and knows the open side from LoadPriority alone.
#include "planvalidator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace brimloload::check {

namespace {

constexpr double kEps = 1e-6;

struct Extent {
    double lo, hi;
};

bool overlaps(Extent a, Extent b) {
    return a.lo < b.hi - kEps && b.lo < a.hi - kEps;
}
double common(Extent a, Extent b) {
    return std::max(0.0, std::min(a.hi, b.hi) - std::max(a.lo, b.lo));
}

Extent xOf(const LoadRow& r) {
    return {r.posX, r.posX + r.width};
}
Extent yOf(const LoadRow& r) {
    return {r.posY, r.posY + r.height};
}
Extent zOf(const LoadRow& r) {
    return {r.posZ, r.posZ + r.length};
}

// True when `front` stands between `box` and the open side, hiding it.
bool standsBetween(const LoadRow& front, const LoadRow& box, int loadPriority) {
    switch (loadPriority) {
    case 2:
    case 3: // open side at X = Width
        return front.posX >= box.posX + box.width - kEps && overlaps(yOf(front), yOf(box)) &&
               overlaps(zOf(front), zOf(box));
    case 4: // a pallet loaded from above
        return front.posY >= box.posY + box.height - kEps && overlaps(xOf(front), xOf(box)) &&
               overlaps(zOf(front), zOf(box));
    default: // open end at Z = Length
        return front.posZ >= box.posZ + box.length - kEps && overlaps(xOf(front), xOf(box)) &&
               overlaps(yOf(front), yOf(box));
    }
}

bool sameSizes(double a, double b) {
    return std::fabs(a - b) < kEps;
}

bool keepsSizes(const LoadRow& r, const BoxRow& b) {
    std::vector<double> placed = {r.width, r.length, r.height};
    std::vector<double> own = {b.width, b.length, b.height};
    std::sort(placed.begin(), placed.end());
    std::sort(own.begin(), own.end());
    for (int i = 0; i < 3; ++i) {
        if (!sameSizes(placed[i], own[i])) {
            return false;
        }
    }
    return true;
}

bool isUpright(const BoxRow& b) {
    std::string d = b.direction;
    std::transform(d.begin(), d.end(), d.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return d != "no";
}

bool standsOnAllowedSide(const LoadRow& r, const BoxRow& b) {
    const double sides[] = {b.width, b.length, b.height};
    for (int i = 0; i < 3; ++i) {
        if (b.mayStandOn[size_t(i)] && sameSizes(r.height, sides[i])) {
            return true;
        }
    }
    return false;
}

class Checker {
public:
    explicit Checker(const ExchangeContent& c) : c_(c) {}

    ValidationReport run() {
        checkRows();
        for (const auto& [key, rows] : byContainer_) {
            checkContainer(key.first, rows);
        }
        checkCounts();
        return std::move(report_);
    }

private:
    void fail(const LoadRow* r, const std::string& what) {
        std::ostringstream s;
        if (r != nullptr) {
            s << "row " << r->id << ": ";
        }
        s << what;
        report_.failures.push_back(s.str());
    }

    void checkRows() {
        int64_t lastId = 0;
        bool first = true;
        for (const LoadRow& r : c_.loads) {
            if (!first && r.id <= lastId) {
                fail(&r, "IDs are not strictly ascending");
            }
            first = false;
            lastId = r.id;
            const auto box = std::find_if(c_.boxes.begin(), c_.boxes.end(),
                                          [&](const BoxRow& b) { return b.id == r.boxId; });
            const auto cont =
                std::find_if(c_.containers.begin(), c_.containers.end(),
                             [&](const ContainerRow& k) { return k.id == r.containerId; });
            if (box == c_.boxes.end() || cont == c_.containers.end()) {
                fail(&r, "refers to a box or container that was not offered");
                continue;
            }
            if (r.boxName != box->name || r.boxColor != box->color) {
                fail(&r, "box name or colour differs from the offer");
            }
            if (r.containerName != cont->name) {
                fail(&r, "container name differs from the offer");
            }
            if (!keepsSizes(r, *box)) {
                fail(&r, "placed sizes are not the box's sizes");
            } else if (isUpright(*box) && !sameSizes(r.height, box->height)) {
                fail(&r, "an upright box was laid down");
            } else if (!standsOnAllowedSide(r, *box)) {
                fail(&r, "stands on a side that may not stand vertical");
            }
            if (r.posX < -kEps || r.posY < -kEps || r.posZ < -kEps ||
                r.posX + r.width > cont->width + kEps || r.posY + r.height > cont->height + kEps ||
                r.posZ + r.length > cont->length + kEps) {
                fail(&r, "sticks out of its container");
            }
            ++placedOfBox_[r.boxId];
            byContainer_[{r.containerId, r.containerNum}].push_back(&r);
            report_.boxVolume += r.width * r.height * r.length;
        }
    }

    const ContainerRow* containerOf(int64_t id) const {
        for (const ContainerRow& k : c_.containers) {
            if (k.id == id) {
                return &k;
            }
        }
        return nullptr;
    }

    const BoxRow* boxOf(int64_t id) const {
        for (const BoxRow& b : c_.boxes) {
            if (b.id == id) {
                return &b;
            }
        }
        return nullptr;
    }
    int destOf(int64_t boxId) const { return boxOf(boxId) != nullptr ? boxOf(boxId)->dest : 0; }
    double weightOf(int64_t boxId) const {
        return boxOf(boxId) != nullptr ? boxOf(boxId)->weight : 0;
    }

    void checkContainer(int64_t containerId, const std::vector<const LoadRow*>& rows) {
        const ContainerRow* cont = containerOf(containerId);
        if (cont == nullptr) {
            return;
        }
        ++report_.containersUsed;
        ++containersOfType_[containerId];
        report_.containerVolume += cont->width * cont->length * cont->height;
        const LoadRow& firstRow = *rows.front();
        double weight = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const LoadRow& n = *rows[i];
            weight += weightOf(n.boxId);
            if (n.containerName != firstRow.containerName ||
                n.containerCount != firstRow.containerCount) {
                fail(&n, "one container carries two names or two positions in the order of use");
            }
            double supported = 0;
            for (size_t j = 0; j < rows.size(); ++j) {
                if (i == j) {
                    continue;
                }
                const LoadRow& e = *rows[j];
                if (j > i) {
                    if (overlaps(xOf(e), xOf(n)) && overlaps(yOf(e), yOf(n)) &&
                        overlaps(zOf(e), zOf(n))) {
                        fail(&n, "overlaps row " + std::to_string(e.id));
                    }
                    continue;
                }
                if (sameSizes(e.posY + e.height, n.posY)) {
                    supported += common(xOf(e), xOf(n)) * common(zOf(e), zOf(n));
                }
                if (standsBetween(e, n, cont->loadPriority)) {
                    fail(&n,
                         "loaded behind row " + std::to_string(e.id) + ", which blocks the way");
                }
            }
            for (const LoadRow* e : rows) {
                if (destOf(n.boxId) > destOf(e->boxId) &&
                    standsBetween(*e, n, cont->loadPriority)) {
                    fail(&n, "an earlier delivery stands behind a later one (row " +
                                 std::to_string(e->id) + ")");
                }
            }
            if (n.posY > kEps && std::fabs(supported - n.width * n.length) > 1e-3) {
                fail(&n, "not wholly supported by boxes loaded before it");
            }
        }
        if (cont->maxWeight > 0 && weight > cont->maxWeight + kEps) {
            fail(&firstRow, "container load is above its maximum weight");
        }
        countOrder_.push_back({firstRow.id, firstRow.containerCount});
    }

    void checkCounts() {
        for (const auto& [boxId, count] : placedOfBox_) {
            for (const BoxRow& b : c_.boxes) {
                if (b.id == boxId && count > b.quantity) {
                    fail(nullptr, "more boxes of " + b.name + " than offered");
                }
            }
        }
        std::map<int64_t, std::set<int64_t>> numbers;
        for (const auto& [key, rows] : byContainer_) {
            numbers[key.first].insert(key.second);
        }
        for (const auto& [id, used] : numbers) {
            if (*used.begin() != 1 || *used.rbegin() != int64_t(used.size())) {
                fail(nullptr, "ContainerNum does not number the containers of a type 1, 2, ...");
            }
        }
        for (const auto& [id, count] : containersOfType_) {
            const ContainerRow* k = containerOf(id);
            if (k != nullptr && count > k->quantity) {
                fail(nullptr, "more containers of " + k->name + " than offered");
            }
        }
        // ContainerCount numbers the containers 1, 2, … in the order of their first load.
        std::sort(countOrder_.begin(), countOrder_.end());
        for (size_t i = 0; i < countOrder_.size(); ++i) {
            if (countOrder_[i].second != int64_t(i + 1)) {
                fail(nullptr, "ContainerCount does not follow the order of use");
                break;
            }
        }
    }

    const ExchangeContent& c_;
    ValidationReport report_;
    std::map<int64_t, int64_t> placedOfBox_;
    std::map<int64_t, int> containersOfType_;
    std::map<std::pair<int64_t, int64_t>, std::vector<const LoadRow*>> byContainer_;
    std::vector<std::pair<int64_t, int64_t>> countOrder_;
};

} // namespace

ValidationReport validatePlan(const ExchangeContent& content) {
    return Checker(content).run();
}

} // namespace brimloload::check
