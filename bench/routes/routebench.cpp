// Times cOptimize::OptimizeRoute (the pruned search, with its events and
// yields on a real event loop) for 8, 10, 12 and 14 stops on random and on
// clustered points, against the plain exhaustive walk where that finishes in
// reasonable time, and checks that both give the same route.
//
//     bench_routes [--exhaustive-up-to N] [--seeds S]
//
// Prints one line per point family and stop count: the slowest and the mean
// pruned run over the seeds, the exhaustive walk's mean time, the ratio of
// the two means and whether every route agreed. Goal: 14 stops in under 2 s.
#include "exhaustiveroute.h"

#include "optimisation/coptimize.h"
#include "optimisation/routesearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

using Points = std::vector<RouteSearch::Point>;

// Stops spread over the mainland, start in the north.
Points randomPoints(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> lng(6.6, 18.5), lat(36.6, 47.1);
    Points points{{9.19, 45.46}};
    for (int i = 1; i <= n; ++i)
        points.push_back({lng(random), lat(random)});
    return points;
}

// Stops gathered around three towns: many orders differ by very little, the
// hard case for pruning.
Points clusteredPoints(int n, unsigned seed) {
    std::mt19937 random(seed);
    const RouteSearch::Point towns[] = {{9.19, 45.46}, {11.34, 44.49}, {12.49, 41.90}};
    std::normal_distribution<double> spread(0, 0.05);
    Points points{{10.0, 45.0}};
    for (int i = 1; i <= n; ++i) {
        const auto& town = towns[random() % 3];
        points.push_back({town.longitude + spread(random), town.latitude + spread(random)});
    }
    return points;
}

RouteTable table(const Points& points) {
    RouteTable p;
    for (size_t i = 0; i < points.size(); ++i)
        p.append(QVariantList{points[i].longitude, points[i].latitude, int(i)});
    return p;
}

std::vector<int> orderOf(const RouteTable& route) {
    std::vector<int> order;
    for (const QVariantList& row : route)
        order.push_back(row[2].toInt());
    return order;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int exhaustiveUpTo = 12;
    unsigned seeds = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--exhaustive-up-to") == 0)
            exhaustiveUpTo = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seeds") == 0)
            seeds = unsigned(std::atoi(argv[i + 1]));
    }

    struct Family {
        const char* name;
        Points (*make)(int, unsigned);
    };
    std::printf("%-10s %6s %14s %15s %19s %9s %6s\n", "points", "stops", "pruned max ms",
                "pruned mean ms", "exhaustive mean ms", "ratio", "same");
    bool allSame = true;
    for (const Family family :
         {Family{"random", randomPoints}, Family{"clustered", clusteredPoints}}) {
        for (int n : {8, 10, 12, 14}) {
            double prunedMax = 0, exhaustiveTotal = 0, prunedTotal = 0;
            bool same = true;
            const bool compare = n <= exhaustiveUpTo;
            for (unsigned seed = 1; seed <= seeds; ++seed) {
                const Points points = family.make(n, seed * 7919 + n);
                cOptimize optim;
                QElapsedTimer timer;
                timer.start();
                const RouteTable route = optim.OptimizeRoute(table(points), qint16(n));
                const double pruned = timer.nsecsElapsed() / 1e6;
                prunedMax = std::max(prunedMax, pruned);
                prunedTotal += pruned;
                if (compare) {
                    timer.restart();
                    const RouteSearch::Route reference =
                        ExhaustiveRoute().run(RouteSearch::Distances(points));
                    exhaustiveTotal += timer.nsecsElapsed() / 1e6;
                    same = same && orderOf(route) == reference.order;
                }
            }
            allSame = allSame && same;
            if (compare) {
                std::printf("%-10s %6d %14.2f %15.2f %19.1f %9.1f %6s\n", family.name, n, prunedMax,
                            prunedTotal / seeds, exhaustiveTotal / seeds,
                            exhaustiveTotal / prunedTotal, same ? "yes" : "NO");
            } else {
                std::printf("%-10s %6d %14.2f %15.2f %19s %9s %6s\n", family.name, n, prunedMax,
                            prunedTotal / seeds, "not run", "-", "-");
            }
            std::fflush(stdout);
        }
    }
    return allSame ? 0 : 1;
}
